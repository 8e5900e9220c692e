#include "core/CHistory.h"

#include "CGlobal.h"
#include "CSingleton.h"

QM_DEFINE_SINGLETON(CHistory, history)

CHistory::CHistory() = default;

CHistory::~CHistory() = default;

bool CHistory::addOutgoingEvent(CSpace& space, const CEvent& event, quint32 historyID, quint32 fileID,
                                quint32 versionID, const QString& localPath, const QString& localName)
{
    Q_UNUSED(space);
    Q_UNUSED(event);
    Q_UNUSED(historyID);
    Q_UNUSED(fileID);
    Q_UNUSED(versionID);
    Q_UNUSED(localPath);
    Q_UNUSED(localName);
    ++m_OutgoingEvents;
    return true;
}

void CHistory::spaceDeleted(quint32 spaceID)
{
    LOG_TRACE << "Space deleted on server:" << spaceID;
    ++m_SpaceDeletedCalls;
}
