#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

// The notice to one member that a depot's server moved: where the depot is
// reached now, and which Spaces live on it.
struct CChangeServerMessage
{
    QString svrServerGlobalID;
    quint32 svrAddressID = 0;
    QString srvUrl;
    quint32 srvPageSize = 0;
    QStringList globalSpaceIds;
};

// The outgoing server-change jobs of the registration client. The client's
// job queue is not part of this build: the jobs are kept here, in order, until
// the queue takes them.
class CServerChangeJobs
{
public:
    static void add(const CChangeServerMessage& message);
    // The queued jobs in order; the queue is empty afterwards.
    static QList<CChangeServerMessage> take();
};
