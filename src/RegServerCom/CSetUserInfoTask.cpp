/*
 * Keeps user profiles in step with the registration server in both directions. Each run first
 * publishes the user's own changed values and language, and only when nothing is left to publish
 * goes on to look for changes in other users' profiles. That second part works in cycles: address
 * book entries are marked, then handled in batches over several runs until no mark is left. The
 * runs are chained by scheduleIn, with a delay that depends on how the last step ended.
 */
#include "RegServerCom/CSetUserInfoTask.h"

#include "CGlobal.h"
#include "CSettings.h"
#include "RegServerCom/CPublicUserData.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegistration.h"
#include "RegServerCom/CTransactionGuard.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "db/CDBQuery.h"

namespace {

// The server does not support the function.
constexpr int kUnsupported = -1014;
// Ends a batch as failed, so its entries keep their marks; kUnsupported, by contrast, lets the
// batch finish.
constexpr int kUnreachable = -2000;

// The bits of the six public values, in the order of the publication:
// initials, picture, name, e-mail, phone, mobile.
constexpr int kProfileBits[6] = {CLoginSharedData::eChangedInitials, CLoginSharedData::eChangedPic,
                                 CLoginSharedData::eChangedName,     CLoginSharedData::eChangedEmail,
                                 CLoginSharedData::eChangedPhone,    CLoginSharedData::eChangedMobile};

// The index follows the order of kProfileBits, and storePublished uses the same one. A change to
// the order has to be made in all three places and in the field table of publish().
QString profileValue(const CLoginData& login, int index)
{
    switch (index) {
    case 0: return login.getInitials();
    case 1: return login.getProfilePic();
    case 2: return login.getProfileName();
    case 3: return login.getProfileEmail();
    case 4: return login.getProfilePhone();
    default: return login.getProfileMobile();
    }
}

// Stores the value as published, which clears its bit.
void storePublished(CLoginData& login, int index, const QString& value)
{
    switch (index) {
    case 0: login.setInitials(value, true); break;
    case 1: login.setProfilePic(value, true); break;
    case 2: login.setProfileName(value, true); break;
    case 3: login.setProfileEmail(value, true); break;
    case 4: login.setProfilePhone(value, true); break;
    default: login.setProfileMobile(value, true); break;
    }
}

// Empty when the row is missing, cannot be read or holds no profile; downloadUpdatedProfiles skips
// such addresses.
QString storedProfileText(quint32 addressID)
{
    CDBQuery row =
        CDBQuery::makeCachedQuery(QStringLiteral("SELECT UserProfile FROM tbl_addressbook WHERE ID = ?"));
    row.bind(0, addressID);
    if (!row.execute() || !row.next())
        return QString();
    return QString::fromUtf8(row.getByteArray(QStringLiteral("UserProfile")));
}

} // namespace

// The first profile check is due a minute after construction, unless a refresh is requested
// earlier.
CSetUserInfoTask::CSetUserInfoTask(CRegServer* regServer)
    : CRegServerTask(regServer, kTypeCode, QStringLiteral("CSetUserInfoTask"), QString())
    , m_NextCheckTime(QDateTime::currentDateTimeUtc().addSecs(60))
{ }

bool CSetUserInfoTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    return checkOnlineAndLoggedIn(checkTimeLimit, yield, fromInsideRun);
}

void CSetUserInfoTask::performTask()
{
    if (!m_RegServer)
        return;
    const QString settingLanguage = settings()->getString(static_cast<int>(ESetting::Language));
    if (m_RegServer->getPubDataSecret().isEmpty()) {
        scheduleIn(kNoSecretDelayMs);
        return;
    }
    // Wherever publish() returns false it has already scheduled the next run.
    if (!publish(settingLanguage))
        return;
    checkProfiles();
}

// Sends the changed values and the language, then records them as published. True means there is
// nothing left to send, either because nothing had changed or because everything sent was still
// current at the commit.
bool CSetUserInfoTask::publish(const QString& settingLanguage)
{
    const QSharedDataPointer<CLoginSharedData> data = m_RegServer->data();
    // An empty string means the language is not part of this publication.
    const QString language = settingLanguage != data->m_Language ? settingLanguage : QString();
    const int changed = data->m_Changed;
    if (language.isEmpty() && changed == 0)
        return true;

    SPublished published;
    // A stored number of 7 is published as 8. It is written to the record only after the server
    // accepted the data, so a failed attempt uses 8 again.
    published.pubMod = data->m_PubMod + 1;
    published.language = language;
    CPublicUserData publicData;
    if (changed != 0) {
        for (int i = 0; i < 6; ++i) {
            if (changed & kProfileBits[i])
                published.values[i] = profileValue(*m_RegServer, i);
        }
        QString* const fields[6] = {&publicData.m_Initials, &publicData.m_ProfilePic, &publicData.m_FullName,
                                    &publicData.m_ProfileEmail, &publicData.m_Phone, &publicData.m_Mobile};
        // Null and empty differ here: null means not part of this publication, empty means the
        // user cleared the value. If only the phone was changed, and to nothing, the phone slot
        // becomes "" and the other five stay null, which is how commitPublishedInfo tells them
        // apart.
        for (int i = 0; i < 6; ++i) {
            *fields[i] = published.values[i];
            // A published empty value stays given.
            if ((changed & kProfileBits[i]) && fields[i]->isNull())
                *fields[i] = QStringLiteral("");
            if ((changed & kProfileBits[i]) && published.values[i].isNull())
                published.values[i] = QStringLiteral("");
        }
    }
    const bool withPicture = !publicData.m_ProfilePic.isEmpty();
    const int result = m_RegServer->sendUserInfo(language, withPicture, publicData);
    if (result != 0) {
        LOG_WARNING << "CSetUserInfoTask, setRegistrationInfo() failed!" << result;
        scheduleIn(result == kUnsupported ? kUnsupportedDelayMs : kRetryDelayMs);
        return false;
    }
    bool committed = false;
    bool unchanged = false;
    commitPublishedInfo(published, &committed, &unchanged);
    if (!committed) {
        scheduleIn(kRetryDelayMs);
        return false;
    }
    // Something was edited during the request. Its change is still pending, so a further run is
    // scheduled to publish it.
    if (!unchanged) {
        scheduleIn(kChangedMeanwhileDelayMs);
        return false;
    }
    return true;
}

// Records what the server accepted inside a transaction. Each value is compared with the present
// one first, as the user may have edited it during the request: a value that differs keeps its
// changed bit and sets unchanged to false. The caller must look at committed first, since
// unchanged starts out true and says nothing if the transaction could not begin.
void CSetUserInfoTask::commitPublishedInfo(const SPublished& published, bool* committed, bool* unchanged)
{
    *committed = false;
    *unchanged = true;
    CTransactionGuard guard(m_RegServer);
    if (!guard.begin())
        return;
    m_RegServer->setPubMod(published.pubMod);
    if (!published.language.isEmpty()) {
        if (published.language == settings()->getString(static_cast<int>(ESetting::Language)))
            m_RegServer->setLanguage(published.language);
        else
            *unchanged = false;
    }
    for (int i = 0; i < 6; ++i) {
        if (published.values[i].isNull())
            continue;
        if (profileValue(*m_RegServer, i) == published.values[i])
            storePublished(*m_RegServer, i, published.values[i]);
        else
            *unchanged = false;
    }
    // Leaving the guard uncommitted rolls the record back.
    if (!m_RegServer->saveRegistrationData(false))
        return;
    guard.savedWith([this] { return m_RegServer->saveRegistrationData(false); });
    *committed = guard.commit();
}

// Runs one step of the check cycle. m_CheckDue stays true from the marking of the addresses until
// a run finds no marked row, so a cycle can span many runs without marking everything anew.
void CSetUserInfoTask::checkProfiles()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // While a cycle is running the condition stops at m_CheckDue, so a refresh request is not
    // consumed and starts another cycle afterwards.
    if (!m_CheckDue && (m_RefreshRequested.exchange(false) || m_NextCheckTime.isNull() || m_NextCheckTime <= now)) {
        m_CheckDue = true;
        // A null time says that the time of the next cycle is still to be set, which happens when
        // this one ends.
        m_NextCheckTime = QDateTime();
        userManager()->markAddressesForModificationCheck();
    }
    if (!m_CheckDue) {
        scheduleIn(kRetryDelayMs);
        return;
    }
    QList<QPair<quint32, QString>> rows;
    {
        // Sorting by server puts the entries of one server next to each other, which the batching
        // below relies on. The limit bounds the work of one run.
        CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral(
            "SELECT ID, RegServerName FROM tbl_addressbook WHERE RegistrationID = ? AND (AddressFlags & ?) != 0 "
            "AND (AddressFlags & ?) = 0 ORDER BY RegServerName LIMIT ?"));
        query.bind(0, m_RegServer->registrationID());
        query.bind(1, quint32(CUserAddress::A_CheckForModification));
        query.bind(2, quint32(CUserAddress::A_Invisible));
        query.bind(3, kMaxMarkedRows);
        if (query.execute()) {
            while (query.next())
                rows.append(qMakePair(query.getUInt(QStringLiteral("ID")),
                                      query.getString(QStringLiteral("RegServerName"))));
        }
    }
    if (rows.isEmpty()) {
        m_CheckDue = false;
        if (m_NextCheckTime.isNull()) {
            // The setting can lengthen the interval, but a smaller, zero or negative value is
            // raised to kMinRefreshSeconds.
            const qint64 seconds = qMax<qint64>(
                kMinRefreshSeconds, settings()->getInt(static_cast<int>(ESetting::UserProfileRefreshFreq)));
            m_NextCheckTime = now.addSecs(seconds);
        }
        scheduleIn(kRetryDelayMs);
        return;
    }
    QString server = rows.first().second;
    QList<quint32> batch;
    bool allDone = true;
    // A batch is sent off when the server name changes: rows for servers A, A, B give a batch of
    // two for A inside the loop and one of one for B after it. The first failure stops the run,
    // and entries not handled keep their marks.
    for (const auto& row : qAsConst(rows)) {
        if (row.second != server) {
            if (!downloadUpdatedProfiles(server, batch)) {
                allDone = false;
                break;
            }
            batch.clear();
            server = row.second;
        }
        batch.append(row.first);
    }
    if (allDone && !batch.isEmpty() && !downloadUpdatedProfiles(server, batch))
        allDone = false;
    scheduleIn(allDone ? kNextBatchDelayMs : kBatchFailedDelayMs);
}

// Asks one server which of the given users changed and reloads those profiles. True means the
// batch is done and its marks are cleared; false leaves the marks, so a later run picks the same
// entries again.
bool CSetUserInfoTask::downloadUpdatedProfiles(const QString& regServerName, const QList<quint32>& addressIDs)
{
    CRegistration registration;
    registration.setLogin(m_RegServer);
    registration.setRegServerByName(regServerName);
    // The own user ID counts only on the user's own server, as the same number elsewhere belongs
    // to someone else. For other servers it is 0, which excludes nobody further.
    const quint64 ownUserID =
        regServerName.compare(m_RegServer->getRegServerName(), Qt::CaseInsensitive) == 0 ? m_RegServer->getUserID() : 0;

    QStringList request;
    QStringList names;
    for (quint32 id : addressIDs) {
        const CUserAddress address = userManager()->getAddress(id);
        if (address.getUserID() == 0 || address.getUserID() == ownUserID || storedProfileText(id).isEmpty())
            continue;
        // Each user is asked about with the modification number known here: user 12 at 3 and user
        // 15 at 0 give "12:3,15:0".
        request << QStringLiteral("%1:%2").arg(address.getUserID()).arg(address.getPubMod());
        names << address.getUserRegName();
    }
    if (!request.isEmpty()) {
        QString changeList;
        const int result = registration.getUserDataChangeList(request.join(QLatin1Char(',')), &changeList);
        if (result != 0) {
            const QString users = QStringLiteral("(Usernames: %1)").arg(names.join(QStringLiteral(", ")));
            // A server without this function can never answer, so the batch falls through and its
            // marks are cleared. An unreachable one fails the batch, to be tried again.
            if (result == kUnsupported || result == kUnreachable) {
                LOG_WARNING << "Error occurred when geting user data change list" << result << users;
                if (result == kUnreachable)
                    return false;
            } else {
                LOG_CRITICAL << "Error occurred when geting user data change list" << result << users;
                return false;
            }
        } else {
            for (const QString& part : changeList.split(QLatin1Char(','))) {
                bool isNumber = false;
                const quint64 userID = part.toULongLong(&isNumber);
                // Parts that are not numbers are skipped, including the single empty part that
                // splitting an empty answer yields.
                if (!isNumber || userID == 0)
                    continue;
                const quint32 addressID = userManager()->findAddressIDByUserID(userID);
                // Only users that were asked about are reloaded.
                if (addressID != 0 && addressIDs.contains(addressID))
                    userManager()->refreshAddressProfile(addressID);
            }
        }
    }
    // Every entry of the batch loses its mark: it is looked at again in the
    // next cycle, so a failed reload cannot hold the cycle up.
    for (quint32 id : addressIDs)
        userManager()->unsetAddressFlag(id, CUserAddress::A_CheckForModification);
    return true;
}
