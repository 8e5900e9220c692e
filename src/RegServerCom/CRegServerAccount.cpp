// CRegServer: the rules for user names and passwords, the password check,
// the account data the registration server holds ("getinfo", "setinfo") and
// the removal of a device registration.
#include <functional>

#include <QMap>
#include <QMutexLocker>
#include <QRegularExpression>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CXMLReader.h"
#include "CPhrase.h"
#include "RegServerCom/CPublicUserData.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegistration.h"
#include "RegServerCom/CTransactionGuard.h"
#include "core/CUserManager.h"

namespace {

// Compared with the RegNameComplexity setting in validateUserName; a setting outside 0 to 2
// matches no branch there, which leaves only the test for reserved characters.
enum ENameComplexity { eBasicAscii = 0, eNonSpaceAscii = 1, ePrintableUnicode = 2 };

constexpr int kMinStrictPasswordLength = 8;
constexpr int kMinTemporaryPasswordLength = 4;

// Codes of "remove" that mean the device or user is gone or locked out
// already: the local registration may go all the same.
bool isToleratedRemoveCode(int code)
{
    // A code in this list lets removeRegistration log a warning, delete the device key and return
    // true. Any other failure, such as -2000 for lost communication, makes it return false with
    // the key still in place.
    return code == -1008 || code == -25 || code == -10 || code == -3 || code == -2;
}

} // namespace

// Checks the character set of the configured mode first, then the characters reserved in every
// mode; the first failure sets the phrase and ends the check. An empty name is refused only in the
// basic mode, whose pattern needs at least one character; the loops of the other modes have
// nothing to look at.
bool CRegServer::validateUserName(const QString& userName, CPhrase* phrase)
{
    const qint64 complexity = settings()->getInt(ESetting::RegNameComplexity);
    if (complexity == eBasicAscii) {
        static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9]|_|\\.|\\-)+$"));
        if (!pattern.match(userName).hasMatch()) {
            setPhrase(phrase, 66);
            return false;
        }
    } else if (complexity == eNonSpaceAscii) {
        for (const QChar c : userName) {
            // Together with the upper bound below, this leaves the codes 33 to 126: no space, no
            // control character, no DEL and nothing beyond ASCII.
            if (c.unicode() <= 32) {
                setPhrase(phrase, 67);
                return false;
            }
            if (c.unicode() >= 127) {
                setPhrase(phrase, 68);
                return false;
            }
        }
    } else if (complexity == ePrintableUnicode) {
        // The loop sees UTF-16 units, not whole characters. One outside the basic plane arrives as
        // two surrogates, which are not printable, so U+1F600 is refused with the code "d83d" in
        // phrase 70. A plain space (32) is accepted in this mode.
        for (const QChar c : userName) {
            const QString code = QString::number(c.unicode(), 16);
            if (c.unicode() <= 31) {
                setPhrase(phrase, 69, code);
                return false;
            }
            if (!c.isPrint()) {
                setPhrase(phrase, 70, code);
                return false;
            }
        }
    }
    // The basic pattern already excludes both characters, so this matters for the other modes:
    // "a;b" passes the ASCII loop, as ';' is 59, and is refused here.
    if (userName.contains(QLatin1Char('$')) || userName.contains(QLatin1Char(';'))) {
        setPhrase(phrase, 71);
        return false;
    }
    return true;
}

bool CRegServer::validatePassword(const QString& password, CPhrase* phrase, bool strict)
{
    if (password.isEmpty()) {
        setPhrase(phrase, 137);
        return false;
    }
    // The length counts UTF-16 units: seven are refused, eight pass. Without the strict flag any
    // password that is not empty is accepted.
    if (strict && password.size() < kMinStrictPasswordLength) {
        setPhrase(phrase, 138, QString::number(kMinStrictPasswordLength));
        return false;
    }
    return true;
}

bool CRegServer::validatePasswordConfirmation(const QString& confirmation, const QString& password, CPhrase* phrase)
{
    // Tested before the comparison so that a field left blank gets its own phrase instead of the
    // mismatch one.
    if (confirmation.isEmpty()) {
        setPhrase(phrase, 139);
        return false;
    }
    if (confirmation != password) {
        setPhrase(phrase, 140);
        return false;
    }
    return true;
}

bool CRegServer::validateTemporaryPassword(const QString& temporaryPassword, CPhrase* phrase)
{
    if (temporaryPassword.size() >= kMinTemporaryPasswordLength)
        return true;
    // Reached with zero to three characters: an empty entry gets phrase 141, one that is too short
    // gets 142.
    setPhrase(phrase, temporaryPassword.isEmpty() ? 141 : 142);
    return false;
}

bool CRegServer::checkLocalPassword(const QString& userName, const QString& password) const
{
    return userName.compare(getUserName(), Qt::CaseInsensitive) == 0
        && md5Password(password).compare(getMD5Password(), Qt::CaseInsensitive) == 0;
}

// Selects the user's registration, then takes one of two ways: some login states are answered from
// the stored hash, the others by asking the server with the new hashes put in place for the trial.
// Returns 0 when the password is right; otherwise the phrase explains the failure.
int CRegServer::checkIfPasswordCorrect(const QString& userName, const QString& password, const QString& md5Hash,
                                       CPhrase* phrase, bool passwordFlag)
{
    bool found = false;
    // A failed selection and an unknown user are separate outcomes: the call reports the first by
    // its return value and the second through the found flag, which gets its own phrase below.
    if (!selectRegistration(userName, phrase, &found))
        return -1001;
    if (!found) {
        LOG_CRITICAL << "Cannot check password, user not registered!" << userName;
        setPhrase(phrase, 75);
        return -1001;
    }
    // A hash handed in wins over the password text, so a caller that holds only the hash can pass
    // an empty password.
    const QString hash = md5Hash.isEmpty() ? md5Password(password) : md5Hash;
    const int status = getLoginStatus();
    if (status == eNotRegistered) {
        LOG_CRITICAL << "Device not registered!";
        setPhrase(phrase, 76);
        return -1001;
    }
    if (status == eUserDisabled || status == eDeviceWipedOut || status == eLoggedIn) {
        // The server accepted this password before: no request is needed.
        if (hash.compare(getMD5Password(), Qt::CaseInsensitive) != 0) {
            setPhrase(phrase, 53);
            return -3;
        }
        notifyLoginStatusChanged();
        return 0;
    }

    // Held until the function returns, so that another check cannot read the trial hashes as the
    // pair to keep, or replace them while the server is being asked.
    QMutexLocker locker(&m_LoginMutex);
    CRegistration registration;
    registration.setRegServerOfLogin(this);
    // "isActivated" authenticates with the hashes of the password to check; a
    // refused one must not replace the working pair.
    const QString keptMd5 = getMD5Password();
    const QByteArray keptSha256 = getSHA256Password();
    setMD5Password(hash);
    // With only an MD5 hash given there is no text to derive the SHA-256 hash from; it is emptied
    // so that the two hashes never belong to different passwords during the request.
    setSHA256Password(password.isEmpty() ? QByteArray() : sha256Password(password));
    QString shadowKey;
    int code = registration.isActivated(&shadowKey);
    // An account not yet marked as activated also needs its server data. This has to run before
    // setActivated(true) below, and its failure restores the old hashes just as a refused password
    // does.
    if (code == 0 && !data()->m_Activated)
        code = getRegistrationInfo();
    if (code != 0) {
        setMD5Password(keptMd5);
        setSHA256Password(keptSha256);
        return resultToPhrase(code, userName, phrase, passwordFlag);
    }
    setActivated(true);
    setPasswordWrong(false, shadowKey);
    setLoginExpired(false);
    if (!saveRegistrationData(false))
        return resultToPhrase(-2002, getUserName(), phrase, false);
    notifyLoginStatusChanged();
    return 0;
}

bool CRegServer::acceptServerValue(const char* element, const QString& value)
{
    // The limit counts UTF-16 units and is inclusive. The refusal logs the element and the length
    // but not the value itself.
    const int limit = qstrcmp(element, "clientsettings") == 0 ? kMaxServerClientSettings : kMaxServerValue;
    if (value.size() <= limit)
        return true;
    LOG_CRITICAL << "Refused oversized value from Reg Server:" << element << value.size();
    return false;
}

// Works in stages: fetch the reply, check the size of every listed value, decode the public
// profile, then write everything in one transaction. Nothing is stored until all values have
// passed, and picture files are cleaned up only once the outcome of the transaction is known.
int CRegServer::getRegistrationInfo()
{
    CRegistration registration;
    registration.setRegServerOfLogin(this);
    int code = 0;
    const QString reply = registration.getInfo(&code);
    if (reply.isEmpty()) {
        LOG_CRITICAL << "Cannot get registration info from Reg Server" << code;
        // An empty reply is a failure even if the request reported 0, so a caller never takes
        // missing data for success.
        return code != 0 ? code : -1001;
    }
    CXMLReader reader;
    if (!reader.loadInXMLByString(reply)) {
        LOG_CRITICAL << "Could not parse XML " << reply.left(1024);
        return -1006;
    }
    // A new element needs an entry here, which also puts it through the size check, and a matching
    // setter inside the transaction below.
    static const char* const kElements[] = {"username",    "email",         "distributor", "authenticationcode",
                                            "clientsettings", "distributorsallowed", "lang", "privmod",
                                            "pubdatasecret", "pubmod",      "pubuserdata"};
    QMap<QByteArray, QString> values;
    for (const char* element : kElements) {
        const QString value = reader.getString(QLatin1String(element));
        // A value no account needs is refused whole, before anything changes.
        if (!acceptServerValue(element, value))
            return -1006;
        values.insert(element, value);
    }

    CPublicUserData publicData;
    const QString pubUserData = values.value("pubuserdata");
    if (!pubUserData.isEmpty()) {
        const QByteArray plain
            = CRegistration::decryptPublicUserData(QByteArray::fromBase64(pubUserData.toLatin1()));
        publicData.unpackPublicUserData(QString::fromUtf8(plain));
    }
    // The picture ID names a file: one that is no global identifier is dropped.
    if (!publicData.m_ProfilePic.isEmpty() && !CPublicUserData::isPictureID(publicData.m_ProfilePic))
        publicData.m_ProfilePic = QString();

    // Declared outside the guarded block because they are needed after the guard is gone: a commit
    // makes the old picture obsolete, while a rollback still needs it and discards the new one.
    bool profileChanged = false;
    QString oldPicture;
    QString newPicture;
    bool committed = false;
    {
        CTransactionGuard guard(this);
        if (guard.begin()) {
            // An empty value means "leave as stored", so a reply cannot clear one of these fields
            // by sending it empty.
            const auto has = [&values](const char* element) { return !values.value(element).isEmpty(); };
            if (has("privmod")) {
                // Parsed as signed and then cast, so "-1" is stored as 18446744073709551615, with
                // all 64 bits set.
                const qint64 privMod = values.value("privmod").trimmed().toLongLong();
                modify([privMod](CLoginSharedData& d) { d.m_PrivMod = quint64(privMod); });
            }
            if (has("username"))
                setUserName(values.value("username"));
            if (has("email"))
                setUserEmail(values.value("email"));
            if (has("distributor"))
                setDistributor(values.value("distributor"));
            if (has("authenticationcode"))
                setAuthenticationCode(values.value("authenticationcode"));
            if (has("clientsettings"))
                setClientSettings(values.value("clientsettings"));
            if (has("distributorsallowed"))
                setDistributorsAllowed(values.value("distributorsallowed"));
            if (has("lang"))
                setLanguage(values.value("lang"));
            if (has("pubdatasecret"))
                setPubDataSecret(values.value("pubdatasecret"));
            if (has("pubmod"))
                setPubMod(values.value("pubmod").trimmed().toULongLong());

            // Null and empty differ here: null, which is also what a dropped picture ID becomes,
            // keeps the stored picture, while an ID that is empty but not null removes it.
            if (!publicData.m_ProfilePic.isNull() && publicData.m_ProfilePic != getProfilePic()) {
                oldPicture = getProfilePic();
                newPicture = publicData.m_ProfilePic;
                if (!newPicture.isEmpty() && !CPublicUserData::hasProfilePicture(newPicture)) {
                    QByteArray image;
                    // Uses the secret that this same reply may just have set, so setPubDataSecret
                    // has to come first. A failed download is only logged; the new ID is stored
                    // all the same.
                    const int fetched = registration.getUserBlob(getPubDataSecret(), newPicture, &image);
                    if (fetched != 0 || !CPublicUserData::saveProfilePicture(newPicture, image))
                        LOG_CRITICAL << "Cannot user profile picture" << fetched << newPicture;
                }
                setProfilePic(newPicture, true);
                profileChanged = true;
            }
            // The same null rule for the text fields: null keeps the current value, a different
            // one is stored and marks the profile as changed, which is then passed to the save.
            const auto apply = [&profileChanged](const QString& value, const QString& current,
                                                 const std::function<void()>& set) {
                if (!value.isNull() && value != current) {
                    set();
                    profileChanged = true;
                }
            };
            apply(publicData.m_Initials, getInitials(), [&] { setInitials(publicData.m_Initials, true); });
            apply(publicData.m_FullName, getProfileName(), [&] { setProfileName(publicData.m_FullName, true); });
            apply(publicData.m_ProfileEmail, getProfileEmail(),
                  [&] { setProfileEmail(publicData.m_ProfileEmail, true); });
            apply(publicData.m_Phone, getProfilePhone(), [&] { setProfilePhone(publicData.m_Phone, true); });
            apply(publicData.m_Mobile, getProfileMobile(), [&] { setProfileMobile(publicData.m_Mobile, true); });

            // The commit is reached only after a successful save; otherwise the guard leaves its
            // scope uncommitted and the function returns -2002.
            if (saveRegistrationData(profileChanged)) {
                if (!values.value("email").isEmpty() && userManagerExists()) {
                    const QString name = has("username") ? values.value("username") : getUserName();
                    userManager()->addOrUpdateAddress(name, getRegServerName(), values.value("email"),
                                                      CUserManager::eMakeVisible);
                }
                committed = guard.commit();
            }
        }
    }
    if (!committed) {
        // The record has been rolled back; the picture it would have named goes.
        if (!newPicture.isEmpty())
            CPublicUserData::removeProfilePicture(newPicture);
        return -2002;
    }
    // Saving a changed profile has announced it.
    if (!oldPicture.isEmpty())
        CPublicUserData::removeProfilePicture(oldPicture);
    return 0;
}

// The packed public data is sent in either case; without the picture flag, the type, ID and image
// stay empty.
int CRegServer::sendUserInfo(const QString& language, bool withPicture, const CPublicUserData& publicData)
{
    QString type;
    QString pictureID;
    QByteArray picture;
    if (withPicture) {
        type = QStringLiteral("profile-picture");
        pictureID = publicData.m_ProfilePic;
        picture = publicData.loadProfilePicture(QString());
    }
    CRegistration registration;
    registration.setRegServerOfLogin(this);
    return registration.setInfo(language, publicData.packPublicUserData(), type, pictureID, picture);
}

// Returns true when the local registration may go. One without device and password gives true at
// once, with no request sent.
bool CRegServer::removeRegistration(CRegistrationData* registrationData)
{
    KX_ASSERT(registrationData);
    if (!registrationData)
        return false;
    if (!registrationData->hasDeviceAndPassword())
        return true;
    const quint64 deviceID = registrationData->getDeviceID();
    // This object holds the server list; the request carries the given
    // registration's credentials.
    CRegistration registration;
    registration.setLogin(this);
    registration.setRegServerByName(registrationData->getRegServerName());
    const int code = registration.remove(registrationData);
    if (code != 0) {
        if (!isToleratedRemoveCode(code)) {
            LOG_CRITICAL << "Unable to remove device" << deviceID << code;
            return false;
        }
        LOG_WARNING << "Error when removing device" << deviceID << code;
    }
    // Done last, because a failure that is not tolerated has already returned above and keeps the
    // key for another attempt.
    registration.removeMyKey(deviceID);
    return true;
}
