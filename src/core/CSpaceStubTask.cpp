#include "core/CSpaceStubTask.h"

CSpaceStubTask::CSpaceStubTask(int typeCode, quint32 spaceID, const QString& className, const QString& description,
                               qint64 timeLimitMs)
    : CSpaceTask(typeCode, static_cast<int>(spaceID), className, description, timeLimitMs)
{
}

void CSpaceStubTask::performTask()
{
    ++m_Runs;
}

CStubTask::CStubTask(int typeCode, const QString& name)
    : CTask(typeCode, name, QString())
{
}

void CStubTask::performTask()
{
    ++m_Runs;
}
