#include "CSnapshot.h"

CSnapshot::CSnapshot(QObject* parent)
    : QObject(parent)
{
}

CSnapshot::~CSnapshot() = default;
