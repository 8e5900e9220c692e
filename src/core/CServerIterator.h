#pragma once

#include <QList>
#include <QSharedPointer>

class CServer;
class CSpaceManager;

// Walks a snapshot of server IDs, handing out each server that still exists,
// locked. The caller releases each server before it asks for the next.
class CServerIterator
{
public:
    CServerIterator(CSpaceManager* manager, const QList<quint32>& ids);
    virtual ~CServerIterator();

    // The next existing server, locked; false at the end with ref cleared.
    bool next(QSharedPointer<CServer>& ref);
    const QList<quint32>& ids() const { return m_IDs; }

private:
    CSpaceManager* m_Manager;
    QList<quint32> m_IDs;
    int m_Position = -1;
};
