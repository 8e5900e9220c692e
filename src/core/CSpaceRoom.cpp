#include "core/CSpace.h"

#include <QMutexLocker>

#include "CGlobal.h"

// Files that wait for room on the disk of the Space folder. The state is
// the Space's as long as one of them is not in: the status counts them,
// and the start and the end of the wait are logged once each.
void CSpace::noteWaitingForRoom(quint32 fileID, bool waiting)
{
    int count = 0;
    bool began = false;
    bool ended = false;
    {
        QMutexLocker locker(&m_RoomMutex);
        const bool wasWaiting = !m_WaitingForRoom.isEmpty();
        if (waiting)
            m_WaitingForRoom.insert(fileID);
        else if (!m_WaitingForRoom.remove(fileID))
            return;
        count = m_WaitingForRoom.size();
        began = !wasWaiting && count > 0;
        ended = wasWaiting && count == 0;
    }
    if (began) {
        LOG_WARNING << "Space" << getSpaceName()
                    << "has not enough room on the disk of its folder; files wait until there is room:"
                    << getSpaceRoot().toString();
        setErrorFlag(EF_WaitingForRoom);
    } else if (ended) {
        LOG_INFO << "Space" << getSpaceName() << "found room for the files that waited";
        clearErrorFlag(EF_WaitingForRoom);
    } else {
        // The count in the status changed.
        emit doSpaceModified(getSpaceID());
    }
}

int CSpace::filesWaitingForRoom() const
{
    QMutexLocker locker(&m_RoomMutex);
    return m_WaitingForRoom.size();
}
