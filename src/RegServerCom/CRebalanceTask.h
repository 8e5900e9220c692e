#pragma once

#include <QDateTime>
#include <QObject>
#include <QRecursiveMutex>

#include "RegServerCom/CInvitationSenderTask.h"

class CRegServerUrls;

// Keeps the client's view of its registration server current: every one to
// four hours it refreshes the registration-server list, adopts the URL the
// server wants to be reached under and, when the server names another
// distributor, fetches the user's hosting server for it; while logged in it
// also refreshes the account data.
class CRebalanceTask : public QObject, public CRegServerTask
{
    Q_OBJECT

public:
    static constexpr int kTypeCode = 16;
    // A list downloaded this recently counts as current.
    static constexpr qint64 kListRefreshSeconds = 300;
    static constexpr int kBadUrlCode = -1009;
    static constexpr int kEmptyListCode = -1001;

    explicit CRebalanceTask(CRegServer* regServer);

    void performTask() override;
    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;

    // Any thread: refreshes the list at most once in five minutes; true when
    // it is current.
    bool updateRegServerList();
    // One download of the list through the entry's current URL: 0 or a code.
    int fetchRegServerList(const CRegServerUrls& entry);
    // The URL and distributor the server wants used; false when unknown.
    bool getBalancedRegServerURL(QString& url, QString& distributor);

    // Minutes until the next run after a failed list refresh / a full run.
    static qint64 retryDelayMs(quint32 random) { return qint64(random % 20 + 10) * 60000; }
    static qint64 nextRunDelayMs(quint32 random) { return qint64(random % 180 + 60) * 60000; }

private:
    // Tries each URL of the entry once; true at the first success. allBadUrls
    // tells whether every attempt failed for an unusable URL.
    bool fetchThroughEntry(CRegServerUrls entry, bool* allBadUrls);

    QRecursiveMutex m_ListMutex; // guards m_LastListRefresh, serialises refreshes
    QDateTime m_LastListRefresh;
};
