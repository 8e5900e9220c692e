#include "CRegistrationData.h"

#include <QFileInfo>

#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "RegServerCom/CAccountTasks.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

CRegistrationData::CRegistrationData()
{
    const bool registrationConnected = connect(this, &CRegistrationData::doRegistrationChanged,
                                               CSwitchBoard::instance(), &CSwitchBoard::doRegistrationChanged,
                                               Qt::QueuedConnection);
    KX_ASSERT(registrationConnected);
    const bool profileConnected = connect(this, &CRegistrationData::doProfileChanged, CSwitchBoard::instance(),
                                          &CSwitchBoard::doProfileChanged, Qt::QueuedConnection);
    KX_ASSERT(profileConnected);
}

CRegistrationData::~CRegistrationData() = default;

bool CRegistrationData::loadRegistrationData(CPhrase* error)
{
    m_RegistrationID = 0;
    CDBQuery rows = CDBAPI().getRegistrations(0);
    bool anyRow = false;
    while (rows.isActive() && rows.next()) {
        anyRow = true;
        const quint32 current = rows.getUInt(QStringLiteral("Current"));
        if (current & eWipeOut)
            CAccountTasks::instance()->addWipeOut(int(rows.getUInt(QStringLiteral("ID"))));
        if (current & eCurrent) {
            if (!loadRegistrationRow(rows, error))
                return false;
            m_LoadedRegistrationID = m_RegistrationID.load();
        }
    }
    if (!anyRow && !migrateLegacyFiles(error))
        return false;
    if (m_RegistrationID == 0)
        resetToPreLogin();
    notifyLoginStatusChanged();
    return true;
}

bool CRegistrationData::migrateLegacyFiles(CPhrase* error)
{
    // Only a record read from such a file is moved; whatever the record held
    // before belongs to no row.
    const QString fileName = registrationFilePath();
    const bool legacyRecord = !fileName.isEmpty()
        && (QFileInfo::exists(fileName) || QFileInfo::exists(fileName + QStringLiteral("-tmp")));
    if (!readRegistrationFile(error))
        return false;
    loadLegacyRegServerList();
    const QString userName = getUserName();
    if (legacyRecord && !userName.isEmpty()) {
        quint32 id = 0;
        QByteArray list = packRegServerList();
        if (list.isNull())
            list = QByteArray("");
        if (!CDBAPI().insertRegistration(&id, userName, getEffectiveEmail(), eCurrent, packLoginData(), list,
                                         QByteArray(""))) {
            LOG_CRITICAL << "Failed to add registration data to database";
            if (error)
                *error = CPhrase::sentence(CPhrase::eFailedToAddRegistration);
            return false;
        }
        m_RegistrationID = id;
        m_LoadedRegistrationID = id;
    }
    // Only after the row holds them: a failed start reads the files again.
    removeRegistrationFile();
    removeLegacyRegServerList();
    return true;
}

bool CRegistrationData::loadRegistrationRow(const CDBQuery& query, CPhrase* error)
{
    // The row becomes the record's only when its data is read: a save must
    // never write one user's record into another user's row.
    if (!unpackLoginData(query.getByteArray(QStringLiteral("LoginData")), error))
        return false;
    m_RegistrationID = query.getUInt(QStringLiteral("ID"));
    unpackRegServerList(query.getByteArray(QStringLiteral("RegServerList")), getRegServerName(),
                        QStringLiteral("- List From DB -"), true, true);
    return true;
}

bool CRegistrationData::saveRegistrationData(bool profileChanged)
{
    const QString userName = getUserName();
    const QByteArray packed = packLoginData();
    if (userName.isEmpty()) {
        LOG_CRITICAL << "Unable to save registration information, no user name!";
        return false;
    }
    if (packed.isNull()) {
        LOG_CRITICAL << "Unable to save registration information, failed to pack login data!";
        return false;
    }
    if (m_RegistrationID != 0) {
        if (!CDBAPI().setRegistrationLogin(m_RegistrationID, userName, getEffectiveEmail(), packed)) {
            LOG_CRITICAL << "Failed to update registration data to database";
            return false;
        }
    } else {
        const int current = data()->m_UseAuthService ? (eCurrent | eAuthService) : eCurrent;
        QByteArray list = packRegServerList();
        if (list.isNull())
            list = QByteArray("");
        QByteArray repo = regRepoData();
        if (repo.isNull())
            repo = QByteArray("");
        quint32 id = 0;
        if (!CDBAPI().insertRegistration(&id, userName, getEffectiveEmail(), current, packed, list, repo)) {
            LOG_CRITICAL << "Failed to add registration data to database";
            return false;
        }
        m_RegistrationID = id;
        m_LoadedRegistrationID = id;
    }
    if (profileChanged)
        emit doProfileChanged();
    else
        emit doRegistrationChanged();
    return true;
}

void CRegistrationData::setOtherUserPhrase(CPhrase* error) const
{
    if (!error)
        return;
    const int phrase = data()->m_UseAuthService ? CPhrase::ePleaseLoginAs : CPhrase::eAlreadyRegisteredAs;
    *error = CPhrase::sentence(phrase, getDisplayName(false));
}

bool CRegistrationData::selectRegistration(const QString& name, CPhrase* error, bool* found)
{
    if (found)
        *found = false;
    if (name.isEmpty())
        return true;
    if (name.compare(getUserName(), Qt::CaseInsensitive) == 0
        || name.compare(getEffectiveEmail(), Qt::CaseInsensitive) == 0) {
        if (found)
            *found = true;
        return true;
    }
    if (isLoginCompleted()) {
        setOtherUserPhrase(error);
        return false;
    }
    CDBQuery rows = CDBAPI().findRegistration(name);
    if (rows.isActive() && rows.next() && !(rows.getUInt(QStringLiteral("Current")) & eWipeOut)) {
        if (!loadRegistrationRow(rows, error))
            return false;
        if (found)
            *found = true;
        return true;
    }
    // Another user whose login is not completed keeps the current row: the
    // new user starts from the pre-login state and gets a row of its own,
    // or it would take over the first user's Spaces, address book,
    // invitations and jobs.
    resetToPreLogin();
    return true;
}

void CRegistrationData::resetToPreLogin()
{
    m_RegistrationID = 0;
    QString distributor;
    QString regServerName;
    QByteArray list;
    {
        QMutexLocker locker(&m_ListMutex);
        distributor = m_PreLoginDistributor;
        regServerName = m_PreLoginRegServerName;
        list = m_PreLoginList;
    }
    modify([&](CLoginSharedData& d) {
        d.m_UserName.clear();
        d.m_Activated = false;
        d.m_PasswordWrong = false;
        d.m_LoginExpired = false;
        d.m_UserDisabled = false;
        d.m_UseAuthService = false;
        d.m_ShadowKey.clear();
        d.m_Distributor = distributor;
        d.m_RegServerName = regServerName;
        d.m_UserID = 0;
        d.m_DeviceID = 0;
        d.m_UserEmail.clear();
        d.m_NewUserEmail.clear();
        d.m_MD5PassWd.clear();
        d.m_SHA256PassWd.clear();
        d.m_AuthServiceCookie.clear();
    });
    unpackRegServerList(list, regServerName, QStringLiteral("* Temp Pre-login List *"), true, true);
    QMutexLocker locker(&m_ListMutex);
    m_ListFetched[0] = !list.isEmpty();
}

void CRegistrationData::savePreLoginState()
{
    const QString distributor = getDistributor();
    const QString regServerName = getRegServerName();
    const QByteArray list = packRegServerList();
    QMutexLocker locker(&m_ListMutex);
    m_PreLoginDistributor = distributor;
    m_PreLoginRegServerName = regServerName;
    m_PreLoginList = list;
}

bool CRegistrationData::setPreLoginState(const QString& distributor, const QByteArray& list,
                                         const QString& regServerName, const QString& source)
{
    {
        QMutexLocker locker(&m_ListMutex);
        m_PreLoginRegServerName = regServerName;
        m_PreLoginDistributor = distributor;
    }
    setRegServerName(regServerName);
    setDistributor(distributor);
    return setRegServerListFromServer(list, regServerName, source);
}

QString CRegistrationData::getPreLoginDistributor() const
{
    QMutexLocker locker(&m_ListMutex);
    return m_PreLoginDistributor;
}

bool CRegistrationData::hasDeviceAndPassword() const
{
    const QSharedDataPointer<CLoginSharedData> d = data();
    return d->m_DeviceID != 0 && !d->m_MD5PassWd.isEmpty();
}

void CRegistrationData::notifyLoginStatusChanged()
{
    CAccountTasks::instance()->notifyLoginStatusChanged();
}
