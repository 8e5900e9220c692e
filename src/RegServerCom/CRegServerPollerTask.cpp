#include "RegServerCom/CRegServerPollerTask.h"

#include <cmath>
#include <limits>

#include <QUrl>

#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "CXMLReader.h"
#include "RegServerCom/CInvitation.h"
#include "RegServerCom/CMessageSender.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegServerAccess.h"
#include "RegServerCom/CRegistration.h"
#include "RegServerCom/CWipeOutTask.h"
#include "core/CNetworkState.h"
#include "core/CSpaceInfo.h"
#include "core/CSpaceInvitation.h"
#include "core/CSpaceManager.h"
#include "core/CUserContact.h"
#include "cryptography/CSBaseKey.h"
#include "CSVarbin.h"
#include "cryptography/XRGMStore.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "transfer/CTransferManager.h"


CRegServerPollerTask::CRegServerPollerTask(CRegServer* regServer)
    : CRegServerTask(regServer, kTypeCode, QStringLiteral("CRegServerPollerTask"), QString())
    , m_LastPollTime(QDateTime::currentDateTimeUtc())
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    const auto forward = [](bool connect_result) { KX_ASSERT(connect_result); };
    forward(connect(this, &CRegServerPollerTask::doNoNewInvitation, hub, &CSwitchBoard::doNoNewInvitation,
                    Qt::QueuedConnection));
    forward(connect(this, &CRegServerPollerTask::doGotNewInvitation, hub, &CSwitchBoard::doGotNewInvitation,
                    Qt::QueuedConnection));
    forward(connect(this, &CRegServerPollerTask::doRegEmailChanged, hub, &CSwitchBoard::doRegEmailChanged,
                    Qt::QueuedConnection));
    forward(connect(this, &CRegServerPollerTask::doSpaceDeletedOnServer, hub, &CSwitchBoard::doSpaceDeletedOnServer,
                    Qt::QueuedConnection));
    forward(connect(this, &CRegServerPollerTask::doRegistrationStatusChanged, hub,
                    &CSwitchBoard::doRegistrationStatusChanged, Qt::QueuedConnection));
    forward(connect(this, &CRegServerPollerTask::doClientVersionExpired, hub, &CSwitchBoard::doClientVersionExpired,
                    Qt::QueuedConnection));
    forward(connect(this, &CRegServerPollerTask::doUserDeactivated, hub, &CSwitchBoard::doUserDeactivated,
                    Qt::QueuedConnection));
    forward(connect(this, &CRegServerPollerTask::doUserReactivated, hub, &CSwitchBoard::doUserReactivated,
                    Qt::QueuedConnection));
    forward(connect(this, &CRegServerPollerTask::doDeviceWipeOut, hub, &CSwitchBoard::doDeviceWipeOut,
                    Qt::QueuedConnection));
}

QDateTime CRegServerPollerTask::lastPollTime() const
{
    QMutexLocker locker(&m_TimeMutex);
    return m_LastPollTime;
}

void CRegServerPollerTask::setLastPollTime(const QDateTime& time)
{
    QMutexLocker locker(&m_TimeMutex);
    m_LastPollTime = time;
}

void CRegServerPollerTask::initServerPollerTask()
{
    if (!m_RegServer)
        return;
    struct Row
    {
        quint32 id;
        QString text;
        bool read;
        quint32 serverMessageID;
    };
    // Read first: rows are deleted on the way.
    QList<Row> stored;
    {
        CDBQuery rows = CDBAPI().getInvitations(m_RegServer->registrationID());
        while (rows.next())
            stored.append(Row{rows.getUInt(QStringLiteral("ID")), rows.getString(QStringLiteral("MessageText")),
                              rows.getInt(QStringLiteral("Read")) != 0, rows.getUInt(QStringLiteral("ServerMessageID"))});
    }
    const bool autoAccept = settings()->getBool(static_cast<int>(ESetting::AutoAcceptInvitation));
    for (const Row& row : qAsConst(stored)) {
        const quint32 id = row.id;
        auto invitation = QSharedPointer<CInvitation>::create();
        if (!invitation->setDocument(row.text)) {
            LOG_WARNING << "Dropping stored invitation that cannot be read" << id;
            CDBAPI().deleteRows(QStringLiteral("tbl_invitation"), QStringLiteral("ID"), id);
            continue;
        }
        invitation->m_ID = id;
        invitation->m_Read = row.read;
        invitation->m_ServerMessageID = row.serverMessageID;
        if (invitation->getType() == INV_TYPE_INVITE && autoAccept) {
            QString error;
            if (joinInvitation(*m_RegServer, *invitation, &error)) {
                QMutexLocker locker(&m_RegServer->invitationMutex());
                m_RegServer->deleteInvitation(id);
                continue;
            }
            LOG_WARNING << "auto accept invitation failed:" << error;
        }
        m_RegServer->addInvitation(invitation);
    }
    if (!m_RegServer->getInvitations().isEmpty())
        emit doGotNewInvitation(false);
}

int CRegServerPollerTask::getPollInterval() const
{
    qint64 seconds = qMax(settings()->getInt(static_cast<int>(ESetting::PollInterval)), m_ServerPollFloor.load());
    if (m_Background.load()) {
        const double factor = qMax(1.0, settings()->getDouble(static_cast<int>(ESetting::BackgroundPollFactor)));
        seconds = qint64(std::floor(double(seconds) * factor + 0.5));
    }
    return int(qBound<qint64>(kMinimumPollSeconds, seconds, std::numeric_limits<int>::max() / 1000));
}

void CRegServerPollerTask::setBackground(bool background)
{
    if (m_Background.exchange(background) == background)
        return;
    const QDateTime due = lastPollTime().addSecs(getPollInterval());
    if (QDateTime::currentDateTimeUtc() >= due)
        scheduleAsap(0, false);
}

void CRegServerPollerTask::pollRegServer()
{
    m_ReportNoInvitation = true;
    scheduleAsap(0, false);
}

bool CRegServerPollerTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    if (!CTask::checkRunnable(checkTimeLimit, yield, fromInsideRun))
        return false;
    if (!m_RegServer) {
        KX_ASSERT(m_RegServer);
        return false;
    }
    if (CNetworkState::instance()->getSyncState() != CNetworkStateTypes::eSyncOnline)
        return false;
    const int status = m_RegServer->getLoginStatus();
    return status == CRegServer::eLoggedIn || status == CRegServer::eUserDisabled
        || status == CRegServer::eDeviceWipedOut;
}

void CRegServerPollerTask::performTask()
{
    if (!m_RegServer)
        return;
    const QString distributor = m_RegServer->getDistributor();
    const QString platform = CSettings::getWindowsVersion();
    if (m_RegServer->getDeviceID() == 0) {
        scheduleIn(kNoDeviceDelayMs);
        return;
    }
    bool succeeded = true;
    bool gotNewInvitation = false;
    bool refreshRegistration = false;
    CNetworkState* network = CNetworkState::instance();
    for (int fetched = 0;; ++fetched) {
        if (fetched >= kMaxMessagesPerPoll) {
            LOG_WARNING << "poll ended after" << fetched << "messages; the rest comes with the next poll";
            break;
        }
        network->setLastRegServerContact(QDateTime::currentDateTime());
        setLastPollTime(QDateTime::currentDateTimeUtc());
        int result = 0;
        const QString reply =
            m_RegServer->getMessage(distributor, QString(), platform, m_LastMessageID.load(), &result);
        if (!reply.isEmpty()) {
            network->setRegserverState(CNetworkStateTypes::eRegServerReachable);
            if (processRegServerResult(reply, refreshRegistration, gotNewInvitation))
                continue;
            break;
        }
        if (result == CRegServerAccess::eComms) {
            network->setRegserverState(CNetworkStateTypes::eRegServerUnreachable);
            succeeded = false;
            break;
        }
        handleResultCode(result);
        break;
    }
    if (gotNewInvitation)
        emit doGotNewInvitation(true);
    else if (m_ReportNoInvitation.load())
        emit doNoNewInvitation();

    if (succeeded && m_RegServer->getLoginStatus() == CRegServer::eLoggedIn
        && network->getRegserverState() == CNetworkStateTypes::eRegServerReachable
        && (m_RegServer->getAuthenticationCode().isEmpty() || refreshRegistration))
        m_RegServer->getRegistrationInfo();
    scheduleIn(qint64(getPollInterval()) * 1000);
}

bool CRegServerPollerTask::processRegServerResult(const QString& reply, bool& refreshRegistration,
                                                  bool& gotNewInvitation)
{
    CXMLReader reader;
    if (!reader.loadInXMLByString(reply) || !reply.contains(QLatin1String("<quillmere>"))) {
        LOG_WARNING << "Invalid xml data recieved: " << reply.left(1024);
        return false;
    }
    checkRegServerUrl(reader.getString(QStringLiteral("regserver")).trimmed());

    const QString versionUpdate = reader.getString(QStringLiteral("versionupdate")).trimmed();
    if (!versionUpdate.isEmpty()) {
        const int value = versionUpdate.toInt();
        if (m_RegServer->updateAvailable() != value) {
            m_RegServer->setUpdateAvailable(value);
            emit m_RegServer->doUpdateAvailableChanged();
        }
    }

    const QString debug = reader.getString(QStringLiteral("debug")).trimmed();
    if (!debug.isEmpty()) {
        bool isNumber = false;
        const uint level = debug.toUInt(&isNumber);
        CLog* log = CLog::activeLog();
        // Levels outside none..debug are not ours to take.
        if (isNumber && level <= uint(kMaxLogLevel) && log && int(level) != log->level())
            log->reinitializeLogging(log->getLogPath(), int(level), log->channel(), log->isPerThread());
    }

    const QString interval = reader.getString(QStringLiteral("intervall")).trimmed();
    if (!interval.isEmpty()) {
        bool isNumber = false;
        const quint64 seconds = interval.toULongLong(&isNumber);
        if (isNumber)
            m_ServerPollFloor = qint64(qMin<quint64>(seconds / 5, kMaxServerFloorSeconds));
    }

    const QString shadowKey = reader.getString(QStringLiteral("shadowkey"));
    const QString privMod = reader.getString(QStringLiteral("prim")).trimmed();
    const QString pubMod = reader.getString(QStringLiteral("pubm")).trimmed();
    if (!privMod.isEmpty() && privMod.toULongLong() != m_RegServer->data()->m_PrivMod)
        refreshRegistration = true;
    if (!pubMod.isEmpty() && pubMod.toULongLong() != m_RegServer->data()->m_PubMod)
        refreshRegistration = true;

    if (!handleResultCode(CRegServer::checkAndLogError(reader)))
        return false;

    if (m_RegServer->isPasswordWrong())
        m_RegServer->markPasswordWrong(false, shadowKey.isEmpty() ? QString() : shadowKey);
    if (m_RegServer->data()->m_LoginExpired)
        m_RegServer->markLoginExpired(false);
    if (m_RegServer->isAccountDisabled()) {
        m_RegServer->markUserDisabled(false);
        emit doUserReactivated();
    }

    const QString messageIdText = reader.getString(QStringLiteral("messageid")).trimmed();
    const QString message = reader.getString(QStringLiteral("message"));
    const int messageID = messageIdText.toInt();
    if (messageID <= 0 || message.isEmpty())
        return false;
    CSVarbin plain;
    XRGMStore store;
    if (!store.decryptMessage(message.toUtf8().constData(), CSBaseKey::defaultPassPhrase(), plain)) {
        LOG_CRITICAL << "ERROR" << store.error().code() << ":" << store.error().message() << "message" << messageID
                     << "cannot be decrypted and is dropped";
        return acknowledgeMessage(messageID);
    }
    const QByteArray bytes(plain.chars(), int(plain.length()));
    const int end = bytes.indexOf('\0');
    return processRegServerMessage(messageID, QString::fromUtf8(end < 0 ? bytes : bytes.left(end)),
                                   CMessageSender::fromReply(reader), gotNewInvitation);
}

bool CRegServerPollerTask::handleResultCode(int code)
{
    switch (code) {
    case 0:
        return true;
    case -1000:
        m_RegServer->markNotActivated();
        emit doRegistrationStatusChanged();
        return false;
    case -3:
        m_RegServer->markPasswordWrong(true, QStringLiteral(""));
        emit doRegistrationStatusChanged();
        return false;
    case -25:
        m_RegServer->markLoginExpired(true);
        emit doRegistrationStatusChanged();
        return false;
    case -14:
        m_RegServer->markUserDisabled(true);
        emit doUserDeactivated();
        return false;
    case -11:
        m_RegServer->setClientVersionExpired(true);
        emit doClientVersionExpired();
        return false;
    case -10:
    case -1008:
        if (m_RegServer->resetDeviceRegistration(true))
            emit doRegistrationStatusChanged();
        return false;
    case -2:
        if (m_RegServer->resetDeviceRegistration(false))
            emit doRegistrationStatusChanged();
        return false;
    case -17:
        LOG_INFO << "received REG_WIPEOUT_DEVICE";
        return handleDeviceWipeOut();
    case -1001:
        return false;
    default:
        LOG_WARNING << "Got error when polling Reg Server" << code;
        return false;
    }
}

void CRegServerPollerTask::checkRegServerUrl(const QString& url)
{
    if (url.isEmpty())
        return;
    // The address comes from outside: only a whole http(s) URL with a host is taken.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.size() > CRegServer::kMaxServerValue) {
        LOG_WARNING << "Ignoring unusable RegServerURL from the server:" << url.left(256);
        return;
    }
    LOG_INFO << "Setting new RegServerURL:" << url;
    m_RegServer->setRegServerUrl(url);
}

bool CRegServerPollerTask::acknowledgeMessage(int messageID)
{
    CRegistration registration;
    registration.setRegServerOfLogin(m_RegServer);
    if (registration.deleteMessage(quint64(qMax(0, messageID))) < 0)
        return false;
    int last = m_LastMessageID.load();
    while (messageID > last && !m_LastMessageID.compare_exchange_weak(last, messageID)) { }
    return true;
}

bool CRegServerPollerTask::handleDeviceWipeOut()
{
    if (!m_RegServer->isDeviceWipedOut()) {
        m_RegServer->markDeviceWipedOut();
        emit doDeviceWipeOut();
        CTransferManager::instance()->abortAll();
        CTask::cancelAll();
        if (spaceManagerExists())
            spaceManager()->stopFileSystemWatcher(false);
    }
    if (!m_WipeOutStarted.exchange(true)) {
        if (m_RegServer->registrationID() != 0)
            m_RegServer->wipeOutTask()->addRegistration(m_RegServer->registrationID());
        m_RegServer->task(CRegServer::eWipeOutTask).scheduleAsap(0);
    }
    return true;
}
