#pragma once

#include <QDebug>
#include <QString>
#include <string>

#include "misc/ATransfer.h"

// A result as text for a test's failure message.
inline std::string qmV3Text(const ATransfer& result)
{
    QString text;
    QDebug(&text) << result;
    return text.toStdString();
}
