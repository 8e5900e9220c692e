#include "CRegServer.h"

#include <QCoreApplication>

#include "CSettingData.h"
#include "CSettings.h"
#include "CSingleton.h"
#include "CSwitchBoard.h"
#include "RegServerCom/ILoginStatusListener.h"
#include "RegServerCom/CRegistration.h"
#include "core/CServer.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "RegServerCom/CInvitation.h"
#include "RegServerCom/CInvitationSenderTask.h"
#include "RegServerCom/CPublicUserData.h"
#include "RegServerCom/CRegRepoTask.h"
#include "RegServerCom/CRegRepository.h"
#include "RegServerCom/CInviteUserLookupTask.h"
#include "RegServerCom/CRegServerPollerTask.h"
#include "RegServerCom/CSendMessageTask.h"
#include "RegServerCom/CTransactionGuard.h"
#include "RegServerCom/CRebalanceTask.h"
#include "RegServerCom/CSetUserInfoTask.h"
#include "RegServerCom/CWipeOutTask.h"
#include "core/CGlobalIDGenerator.h"
#include "core/IAccountStateHook.h"
#include "core/ILoginDataHook.h"
#include "db/CDBQuery.h"

QM_DEFINE_SINGLETON(CRegServer, regServer)

CRegServer::CRegServer()
{
    static const char* const kTaskNames[eTaskCount] = {
        "CRegServerPollerTask", "CRebalanceTask",        "CSendMessageTask",        "CRegRepoTask",
        "CSetUserInfoTask",     "CInvitationSenderTask", "CInviteUserLookupTask", "CWipeOutTask"};
    for (int i = 0; i < eTaskCount; ++i)
        m_Tasks[i] = std::make_unique<CRegServerTaskHandle>(QString::fromLatin1(kTaskNames[i]));
    m_InvitationSender = std::make_unique<CInvitationSenderTask>(this);
    m_Tasks[eInvitationSenderTask]->setTask(m_InvitationSender.get());
    m_Repository = std::make_unique<CRegRepository>(this);
    m_RegRepoTask = std::make_unique<CRegRepoTask>(this);
    m_Tasks[eRegRepoTask]->setTask(m_RegRepoTask.get());
    m_UserLookupTask = std::make_unique<CInviteUserLookupTask>(this);
    m_Tasks[eInviteUserLookupTask]->setTask(m_UserLookupTask.get());
    m_Poller = std::make_unique<CRegServerPollerTask>(this);
    m_Tasks[ePollerTask]->setTask(m_Poller.get());
    m_SendMessageTask = std::make_unique<CSendMessageTask>(this);
    m_Tasks[eSendMessageTask]->setTask(m_SendMessageTask.get());
    m_WipeOutTask = std::make_unique<CWipeOutTask>(this);
    m_Tasks[eWipeOutTask]->setTask(m_WipeOutTask.get());
    m_RebalanceTask = std::make_unique<CRebalanceTask>(this);
    m_Tasks[eRebalanceTask]->setTask(m_RebalanceTask.get());
    m_SetUserInfoTask = std::make_unique<CSetUserInfoTask>(this);
    m_Tasks[eSetUserInfoTask]->setTask(m_SetUserInfoTask.get());

    const bool updateConnected = connect(this, &CRegServer::doUpdateAvailableChanged, CSwitchBoard::instance(),
                                         &CSwitchBoard::doUpdateAvailableChanged, Qt::QueuedConnection);
    KX_ASSERT(updateConnected);
    const bool deletedConnected = connect(this, &CRegServer::doInvitationDeleted, CSwitchBoard::instance(),
                                          &CSwitchBoard::doInvitationDeleted, Qt::QueuedConnection);
    KX_ASSERT(deletedConnected);
    const bool newConnected = connect(this, &CRegServer::doGotNewInvitation, CSwitchBoard::instance(),
                                      &CSwitchBoard::doGotNewInvitation, Qt::QueuedConnection);
    KX_ASSERT(newConnected);
}

CRegServer::~CRegServer()
{
    // The handle must not reach the task while it goes.
    m_Tasks[eInvitationSenderTask]->setTask(nullptr);
    m_InvitationSender->detach();
    m_Tasks[eRegRepoTask]->setTask(nullptr);
    m_RegRepoTask->detach();
    m_Tasks[eInviteUserLookupTask]->setTask(nullptr);
    m_UserLookupTask->detach();
    m_Tasks[ePollerTask]->setTask(nullptr);
    m_Poller->detach();
    m_Tasks[eSendMessageTask]->setTask(nullptr);
    m_SendMessageTask->detach();
    m_Tasks[eWipeOutTask]->setTask(nullptr);
    m_WipeOutTask->detach();
    m_Tasks[eRebalanceTask]->setTask(nullptr);
    m_RebalanceTask->detach();
    m_Tasks[eSetUserInfoTask]->setTask(nullptr);
    m_SetUserInfoTask->detach();
}

int CRegServer::getLoginStatus() const
{
    const QSharedDataPointer<CLoginSharedData> d = data();
    // Order matters: a wrong password hides every later flag, and a wiped-out
    // device is reported even when its user is disabled too.
    if (d->m_DeviceID == 0 || d->m_MD5PassWd.isEmpty())
        return eNotRegistered;
    if (!d->m_Activated)
        return eNotActivated;
    if (d->m_PasswordWrong)
        return ePasswordWrong;
    if (d->m_DeviceWipedOut)
        return eDeviceWipedOut;
    if (d->m_UserDisabled)
        return eUserDisabled;
    if (d->m_LoginExpired)
        return ePasswordWrong;
    return eLoggedIn;
}

bool CRegServer::hasValidLogin() const
{
    const int status = getLoginStatus();
    return status == eLoggedIn || status == eUserDisabled || status == eDeviceWipedOut;
}

bool CRegServer::needsLoginDialog(bool checkProfile) const
{
    if (getRegistrationID() == 0 || !hasValidLogin())
        return true;
    if (checkProfile && settings()->getBool(static_cast<int>(ESetting::RequireProfile))) {
        const CUserProfile profile = getProfile();
        if (profile.name.isEmpty() || profile.email.isEmpty())
            return true;
    }
    return false;
}

void CRegServer::setAccountDisabled(bool disabled)
{
    modify([disabled](CLoginSharedData& d) { d.m_UserDisabled = disabled; });
}

void CRegServer::setDeviceWipedOut(bool wipedOut)
{
    modify([wipedOut](CLoginSharedData& d) { d.m_DeviceWipedOut = wipedOut; });
}

bool CRegServer::saveGuarded(const std::function<void()>& change)
{
    CTransactionGuard guard(this);
    if (!guard.begin())
        return false;
    change();
    // Leaving the guard uncommitted rolls the record back.
    if (!saveRegistrationData(false))
        return false;
    guard.savedWith([this] { return saveRegistrationData(false); });
    return guard.commit();
}

void CRegServer::markNotActivated()
{
    if (saveGuarded([this] { setActivated(false); }))
        notifyLoginStatusChanged();
}

void CRegServer::markPasswordWrong(bool wrong, const QString& shadowKey)
{
    if (isPasswordWrong() == wrong)
        return;
    const bool saved = saveGuarded([&] {
        setPasswordWrong(wrong, shadowKey);
        if (!wrong)
            setLoginExpired(false);
    });
    if (saved)
        notifyLoginStatusChanged();
}

void CRegServer::markLoginExpired(bool expired)
{
    if (data()->m_LoginExpired == expired)
        return;
    if (saveGuarded([&] { setLoginExpired(expired); }))
        notifyLoginStatusChanged();
}

void CRegServer::markUserDisabled(bool disabled)
{
    if (isAccountDisabled() == disabled)
        return;
    if (saveGuarded([&] { setAccountDisabled(disabled); }))
        notifyLoginStatusChanged();
}

void CRegServer::markDeviceWipedOut()
{
    if (isDeviceWipedOut())
        return;
    task(eWipeOutTask).request(QStringLiteral("wipe-out %1").arg(getRegistrationID()));
    if (getRegistrationID() != 0)
        m_WipeOutTask->addRegistration(getRegistrationID());
    if (saveGuarded([this] { setDeviceWipedOut(true); }))
        notifyLoginStatusChanged();
}

bool CRegServer::resetDeviceRegistration(bool defaultToLogin)
{
    if (getDeviceID() != 0 && !getMD5Password().isEmpty()) {
        if (!removeRegistration())
            return false;
        const bool saved = saveGuarded([&] {
            setDefaultToLogin(defaultToLogin);
            setUserID(0);
            setDeviceID(0);
            setAuthenticationCode(QString());
            setShadowKey(QString());
            setActivated(false);
            setPasswordWrong(false, QStringLiteral(""));
            setLoginExpired(false);
        });
        if (!saved)
            return false;
        notifyLoginStatusChanged();
        return true;
    }
    if (getRegistrationID() > 0 && data()->m_DefaultToLogin != defaultToLogin)
        return saveGuarded([&] { setDefaultToLogin(defaultToLogin); });
    return true;
}

void CRegServer::notifyLoginStatusChanged()
{
    if (!ILoginStatusListener::hook()->loginStatusChanged())
        ++m_UnheardStatusChanges;
}

void CRegServer::onNetworkOnline()
{
    const int status = getLoginStatus();
    const auto wake = [this](ETask which, bool wanted) {
        if (wanted)
            task(which).scheduleAsap(0);
        else
            task(which).detach();
    };
    wake(ePollerTask, hasValidLogin());
    wake(eSendMessageTask, status == eLoggedIn);
    wake(eInvitationSenderTask, status == eLoggedIn);
    wake(eRegRepoTask, status == eLoggedIn);
    wake(eSetUserInfoTask, status == eLoggedIn);

    if (isAccountDisabled() || isDeviceWipedOut() || !spaceManagerExists())
        return;
    CSpaceIterator spaces = spaceManager()->getSpaceIterator();
    QSharedPointer<CSpace> space;
    // The gates read the Space's state without its lock, as the task
    // scheduling does everywhere.
    while (spaces.next(space)) {
        space->scheduleLogPollerTask();
        space->scheduleDownloaderTask();
        if (space->canSync()) {
            space->scheduleMessageBuilderTask();
            space->scheduleTransferOutTask();
        }
    }
}

void CRegServer::onRegServerRequestFailed(const QString& regServerName)
{
    if (regServerName.isEmpty() || regServerName != getRegServerName())
        return;
    task(eRebalanceTask).request(QStringLiteral("rebalance"));
    // The rebalance run sends requests of its own: when those fail too, they must
    // not wake it again at once. One wake per list-refresh interval is enough.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    qint64 last = m_LastRebalanceWake.load();
    if (last != 0 && now - last < CRebalanceTask::kListRefreshSeconds * 1000 && now >= last)
        return;
    if (m_LastRebalanceWake.compare_exchange_strong(last, now))
        task(eRebalanceTask).scheduleAsap(0);
}

void CRegServer::requestUserInfoUpdate()
{
    task(eSetUserInfoTask).request(QStringLiteral("refresh-profiles"));
    if (m_SetUserInfoTask)
        m_SetUserInfoTask->requestProfileRefresh();
    task(eSetUserInfoTask).scheduleAsap(0);
}

QString CRegServer::regServerName() const
{
    return data()->m_RegServerName;
}

void CRegServer::setLogin(quint32 registrationID, const QString& userName, const QString& regServerName,
                          int loginStatus)
{
    modify([&](CLoginSharedData& d) {
        d.m_UserName = userName;
        d.m_RegServerName = regServerName;
        if (loginStatus == eNotRegistered) {
            d.m_DeviceID = 0;
        } else {
            // Without a server conversation the registration stands for the device.
            if (d.m_DeviceID == 0)
                d.m_DeviceID = qMax<quint64>(1, registrationID);
            if (d.m_MD5PassWd.isEmpty())
                d.m_MD5PassWd = QStringLiteral("-");
        }
        d.m_Activated = loginStatus != eNotActivated;
        d.m_PasswordWrong = loginStatus == ePasswordWrong;
        d.m_LoginExpired = false;
        d.m_UserDisabled = loginStatus == eUserDisabled;
        d.m_DeviceWipedOut = loginStatus == eDeviceWipedOut;
    });
    setRegistrationID(registrationID);
}

bool CRegServer::loadRegistrationRow(const CDBQuery& query, CPhrase* error)
{
    if (!CRegistrationData::loadRegistrationRow(query, error))
        return false;
    const QByteArray repo = query.getByteArray(QStringLiteral("RegRepoData"));
    // Without a saved state the first run synchronises everything.
    m_Repository->forget();
    if (repo.isEmpty())
        m_Repository->setSynchronize(true);
    else
        m_Repository->loadToDo(repo);
    return true;
}

QByteArray CRegServer::regRepoData() const
{
    return m_Repository->getRepoData();
}

bool CRegServer::regRepoNeedsSynchronize() const
{
    return m_Repository->isSynchronize();
}

bool CRegServer::updateProfile(const CUserProfile& profile)
{
    const CUserProfile before = getProfile();
    setProfile(profile);
    if (getProfile() == before)
        return true;
    CTransactionGuard guard(this);
    if (!guard.begin() || !saveRegistrationData(true))
        return false;
    guard.savedWith([this] { return saveRegistrationData(true); });
    return guard.commit();
}

bool CRegServer::setProfilePicture(const QByteArray& image)
{
    const QString previous = getProfilePic();
    const QString next = image.isEmpty() ? QString() : QString::fromLatin1(CGlobalIDGenerator::instance()->generate());
    // The file is complete before any record names it.
    if (!image.isEmpty() && !CPublicUserData::saveProfilePicture(next, image))
        return false;
    CTransactionGuard guard(this);
    if (guard.begin()) {
        setProfilePic(next, false);
        if (saveRegistrationData(true) && guard.commit()) {
            CPublicUserData::removeProfilePicture(previous);
            return true;
        }
    }
    CPublicUserData::removeProfilePicture(next);
    return false;
}

bool CRegServer::getMyCloudServer(bool force)
{
    const QString title = cloudServerTitle();
    if (QSharedPointer<CServer> existing = spaceManager()->findServerByName(title)) {
        existing->unlock();
        if (!force)
            return true;
    }
    if (!hasDeviceAndPassword()) {
        LOG_CRITICAL << "Cannot get KX cloud server, no device";
        return false;
    }
    CRegistration registration;
    registration.setRegServerOfLogin(this);
    int code = 0;
    const QByteArray depot = registration.getRepository(&code);
    if (depot.isEmpty()) {
        // Not every account comes with a server of its own: that is no fault.
        if (code == 0)
            LOG_INFO << "The registration server offers this account no cloud server of its own" << getDeviceID();
        else
            LOG_WARNING << "Cannot get KX cloud server" << getDeviceID() << code;
        return false;
    }
    bool isNew = false;
    return spaceManager()->importServerFromData(depot, true, title, true, true, isNew);
}

QString CRegServer::cloudServerTitle() const
{
    return QCoreApplication::translate("CRegServer", "%1's Quillmere Server").arg(getDisplayName(false));
}

namespace {
// Reaches the client only when asked, so that registering creates nothing.
class CRegServerHook final : public IAccountStateHook
{
public:
    bool isAccountDisabled() const override { return regServer()->isAccountDisabled(); }
    bool isDeviceWipedOut() const override { return regServer()->isDeviceWipedOut(); }
};

class CLoginDataHook final : public ILoginDataHook
{
public:
    quint32 registrationID() const override { return regServer()->registrationID(); }
    QString userName() const override { return regServer()->userName(); }
    QString regServerName() const override { return regServer()->regServerName(); }
    int loginStatus() const override { return regServer()->loginStatus(); }
};
} // namespace

void CRegServer::registerHook()
{
    static CRegServerHook* const s_Hook = new CRegServerHook();
    IAccountStateHook::setHook(s_Hook);
    static CLoginDataHook* const s_LoginHook = new CLoginDataHook();
    ILoginDataHook::setHook(s_LoginHook);
}
