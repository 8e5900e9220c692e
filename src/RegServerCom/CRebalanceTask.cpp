/*
 * Runs one round of checks against the registration server and then books the task's next run. The
 * server list is refreshed first; if that fails, the round ends there with a shorter wait.
 * Otherwise the server's balancing reply may bring a URL, which goes to the poller, and a
 * distributor, which is saved with the registration. The list refresh works through an entry's
 * URLs, and its callers share one mutex and one time stamp.
 */
#include "RegServerCom/CRebalanceTask.h"

#include "CDistributorInfo.h"
#include "CGlobal.h"
#include "CSettings.h"
#include "CXMLReader.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegServerPollerTask.h"
#include "RegServerCom/CRegServerUrls.h"
#include "RegServerCom/CRegistration.h"
#include "cryptography/CHash.h"

CRebalanceTask::CRebalanceTask(CRegServer* regServer)
    : CRegServerTask(regServer, kTypeCode, QStringLiteral("CRebalanceTask"), QString())
{ }

bool CRebalanceTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    return checkOnlineAndLoggedIn(checkTimeLimit, yield, fromInsideRun);
}

void CRebalanceTask::performTask()
{
    if (!m_RegServer)
        return;
    if (!updateRegServerList()) {
        // A random value of 45 gives 45 % 20 + 10 = 15 minutes; the range is 10 to 29 minutes.
        scheduleIn(retryDelayMs(randomUInt32()));
        return;
    }
    QString url;
    QString distributor;
    if (getBalancedRegServerURL(url, distributor)) {
        if (!url.isEmpty())
            m_RegServer->poller()->checkRegServerUrl(url);
        if (!distributor.isEmpty() && distributor != m_RegServer->getDistributor()) {
            if (distributor.size() > CRegServer::kMaxServerValue) {
                LOG_CRITICAL << "Ignoring an unusable distributor from the server:" << distributor.left(256);
            } else if (m_RegServer->getMyCloudServer(true)) {
                // Taken over only after the cloud server was obtained: on a failure the old
                // distributor stays, so the next run sees the difference again and retries.
                m_RegServer->setDistributor(distributor);
                if (!m_RegServer->saveRegistrationData(false))
                    LOG_WARNING << "The new distributor could not be saved";
            } else {
                LOG_CRITICAL << "Failed to get new cloud server for" << distributor;
            }
        }
    }
    if (m_RegServer->getLoginStatus() == CRegServer::eLoggedIn)
        m_RegServer->getRegistrationInfo();
    scheduleIn(nextRunDelayMs(randomUInt32()));
}

bool CRebalanceTask::updateRegServerList()
{
    if (!m_RegServer)
        return false;
    QMutexLocker locker(&m_ListMutex);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!m_LastListRefresh.isNull() && now < m_LastListRefresh.addSecs(kListRefreshSeconds))
        return true;
    // Set before the download, so failed attempts are spaced as well. The shortest retry of
    // performTask(), 10 minutes, lies beyond the 300 seconds, so this stamp does not suppress it.
    m_LastListRefresh = now;

    const QString name = m_RegServer->getRegServerName();
    if (!name.isEmpty()) {
        const CRegServerUrls entry = m_RegServer->getRegServerUrls(name);
        if (entry.isValid() && !entry.urls(CRegServerUrls::eRegServer).isEmpty()) {
            bool allBadUrls = false;
            if (fetchThroughEntry(entry, &allBadUrls))
                return true;
            // A single attempt that failed for another reason than its URL ends the refresh here;
            // the fallback is for an entry whose URLs are all unusable.
            if (!allBadUrls)
                return false;
        }
    }
    // The distributor's own list address: the way back to a usable list.
    const CDistributorInfo info = settings()->getDistributorInfo();
    CRegServerUrls fallback;
    fallback.setName(info.regServerName);
    if (info.regServerListUrl.isEmpty() || !fallback.setRegServerUrl(info.regServerListUrl))
        return false;
    bool allBadUrls = false;
    return fetchThroughEntry(fallback, &allBadUrls);
}

// Works on its own copy of the entry, so moving on to the next URL leaves the caller's entry as it
// was. An entry without URLs gives false with allBadUrls true.
bool CRebalanceTask::fetchThroughEntry(CRegServerUrls entry, bool* allBadUrls)
{
    *allBadUrls = true;
    const int attempts = entry.urls(CRegServerUrls::eRegServer).size();
    for (int i = 0; i < attempts; ++i) {
        const int code = fetchRegServerList(entry);
        if (code == 0)
            return true;
        if (code != kBadUrlCode)
            *allBadUrls = false;
        // The next attempt takes the entry's next URL.
        entry.pickRegServerUrl();
    }
    return false;
}

int CRebalanceTask::fetchRegServerList(const CRegServerUrls& entry)
{
    QByteArray list;
    const int code = CRegistrationData::getRegServerList(entry, &list);
    if (code != 0)
        return code;
    // This code differs from kBadUrlCode, so an empty or refused list clears allBadUrls and keeps
    // updateRegServerList() from going on to the fallback address.
    if (list.isEmpty())
        return kEmptyListCode;
    return m_RegServer->setRegServerListFromServer(list, m_RegServer->getRegServerName(), entry.name())
        ? 0
        : kEmptyListCode;
}

bool CRebalanceTask::getBalancedRegServerURL(QString& url, QString& distributor)
{
    CRegistration registration;
    registration.setRegServerOfLogin(m_RegServer);
    int result = 0;
    const QString reply = registration.getBalanceServer(&result);
    if (reply.isEmpty()) {
        LOG_CRITICAL << "Failed to getBalanceServer" << result;
        return false;
    }
    CXMLReader reader;
    if (!reader.loadInXMLByString(reply)) {
        LOG_CRITICAL << "Failed to parse XML";
        return false;
    }
    url = reader.getString(QStringLiteral("url")).trimmed();
    distributor = reader.getString(QStringLiteral("distributor")).trimmed();
    return true;
}
