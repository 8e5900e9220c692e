#include "CLoginData.h"

#include <cstdio>

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include "CGlobal.h"
#include "CSettings.h"
#include "IniFile/CIniFile.h"
#include "IniFile/CIniFileSettings.h"
#include "RegServerCom/CAccountTasks.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CUserAddress.h"
#include "cryptography/CEncryptedXMLReader.h"
#include "cryptography/CEncryptedXMLWriter.h"
#include "cryptography/CStaticMasterCrypter.h"

namespace {

// A text the record keeps on one line.
QString loginDataOneLine(const QString& value, int maxLength)
{
    QString result = value.left(maxLength);
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return result;
}

QString loginDataBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Reads the elements of a stored record; a missing element leaves the default.
class CLoginDataXml
{
public:
    explicit CLoginDataXml(CEncryptedXMLReader& reader)
        : m_Reader(reader)
    { }

    bool has(const char* tag) { return found(tag, nullptr); }
    void read(const char* tag, bool& value)
    {
        QString text;
        if (found(tag, &text))
            value = text == QLatin1String("true");
    }
    void read(const char* tag, QString& value)
    {
        QString text;
        if (found(tag, &text))
            value = text;
    }
    void read(const char* tag, quint64& value)
    {
        QString text;
        if (found(tag, &text))
            value = text.trimmed().toULongLong();
    }
    void readHex(const char* tag, QByteArray& value)
    {
        QString text;
        if (found(tag, &text))
            value = QByteArray::fromHex(text.toLatin1());
    }

private:
    bool found(const char* tag, QString* text)
    {
        bool present = false;
        const QString value = m_Reader.getValue(QLatin1String(tag), QString(), &present);
        if (present && text)
            *text = value;
        return present;
    }

    CEncryptedXMLReader& m_Reader;
};

} // namespace

CLoginData::CLoginData() = default;

CLoginData::~CLoginData() = default;

// ---- Stored forms

QByteArray CLoginData::packLoginData()
{
    QMutexLocker locker(&m_LoginDataMutex);
    // The element must be there, or a reader takes the profile from the settings.
    write([](CLoginSharedData& d) {
        if (d.m_ProfileName.isNull())
            d.m_ProfileName = QLatin1String("");
    });
    const QSharedDataPointer<CLoginSharedData> current = data();
    const CLoginSharedData& d = *current;

    CEncryptedXMLWriter writer;
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Settings"));
    const auto text = [&writer](const char* tag, const QString& value) {
        writer.writeTextElement(QLatin1String(tag), value);
    };
    text("DefaultToLogin", loginDataBool(d.m_DefaultToLogin));
    text("Activated", loginDataBool(d.m_Activated));
    text("PasswordWrong", loginDataBool(d.m_PasswordWrong));
    if (d.m_LoginExpired)
        text("LoginExpired", loginDataBool(true));
    text("UserDisabled", loginDataBool(d.m_UserDisabled));
    text("DeviceWipedOut", loginDataBool(d.m_DeviceWipedOut));
    text("UseAuthService", loginDataBool(d.m_UseAuthService));
    text("Distributor", d.m_Distributor);
    text("RegServerName", d.m_RegServerName);
    text("UserID", QString::number(d.m_UserID));
    text("DeviceID", QString::number(d.m_DeviceID));
    text("UserName", d.m_UserName);
    text("UserEmail", d.m_UserEmail);
    text("NewUserEmail", d.m_NewUserEmail);
    text("MD5PassWd", d.m_MD5PassWd);
    text("SHA256PassWd", QString::fromLatin1(d.m_SHA256PassWd.toHex()));
    text("UserPublicKeyID", QString::number(d.m_UserPublicKeyID));
    text("SecretChanged", loginDataBool(d.m_SecretChanged));
    text("UserKeyGlobalID", d.m_UserKeyGlobalID);
    text("GlobalDeviceID", d.m_GlobalDeviceID);
    text("AuthenticationCode", d.m_AuthenticationCode);
    text("ShadowKey", d.m_ShadowKey);
    text("ClientSettings", d.m_ClientSettings);
    text("DistributorsAllowed", d.m_DistributorsAllowed);
    text("AuthServiceCookie", d.m_AuthServiceCookie);
    text("RegistrationSession", d.m_RegistrationSession);
    text("PrivMod", QString::number(d.m_PrivMod));
    text("Language", d.m_Language);
    text("PubMod", QString::number(d.m_PubMod));
    text("PubDataSecret", d.m_PubDataSecret);
    text("Initials", d.m_Initials);
    text("ProfilePic", d.m_ProfilePic);
    text("Changed", QString::number(d.m_Changed));
    text("ProfileName", d.m_ProfileName);
    text("ProfileEmail", d.m_ProfileEmail);
    text("ProfilePhone", d.m_ProfilePhone);
    text("ProfileMobile", d.m_ProfileMobile);
    text("ProfileNotes", d.m_ProfileNotes);
    writer.writeEndElement();
    writer.writeEndDocument();

    CStaticMasterCrypter crypter;
    QByteArray result;
    if (writer.hasError() || !writer.writeEncrypted(&result, &crypter)) {
        LOG_CRITICAL << "Failed to create encrypted reg data";
        return QByteArray();
    }
    return result;
}

bool CLoginData::unpackLoginData(const QByteArray& bytes, CPhrase* error)
{
    QMutexLocker locker(&m_LoginDataMutex);
    CStaticMasterCrypter crypter;
    CEncryptedXMLReader reader(&crypter);
    if (!reader.readEncrypted(bytes, &crypter)) {
        LOG_CRITICAL << "Failed to read encrypted reg data";
        if (error)
            *error = CPhrase::sentence(CPhrase::eFailedToDecryptRegistration);
        return false;
    }
    const QSharedDataPointer<CLoginSharedData> previous = data();
    QSharedDataPointer<CLoginSharedData> fresh(new CLoginSharedData);
    CLoginSharedData& d = *fresh;
    CLoginDataXml xml(reader);
    xml.read("DefaultToLogin", d.m_DefaultToLogin);
    xml.read("Activated", d.m_Activated);
    xml.read("PasswordWrong", d.m_PasswordWrong);
    xml.read("LoginExpired", d.m_LoginExpired);
    xml.read("UserDisabled", d.m_UserDisabled);
    xml.read("DeviceWipedOut", d.m_DeviceWipedOut);
    xml.read("UseAuthService", d.m_UseAuthService);
    xml.read("Distributor", d.m_Distributor);
    xml.read("RegServerName", d.m_RegServerName);
    xml.read("UserID", d.m_UserID);
    xml.read("DeviceID", d.m_DeviceID);
    xml.read("UserName", d.m_UserName);
    xml.read("UserEmail", d.m_UserEmail);
    xml.read("NewUserEmail", d.m_NewUserEmail);
    xml.read("MD5PassWd", d.m_MD5PassWd);
    xml.readHex("SHA256PassWd", d.m_SHA256PassWd);
    xml.read("UserPublicKeyID", d.m_UserPublicKeyID);
    xml.read("SecretChanged", d.m_SecretChanged);
    xml.read("UserKeyGlobalID", d.m_UserKeyGlobalID);
    xml.read("GlobalDeviceID", d.m_GlobalDeviceID);
    xml.read("AuthenticationCode", d.m_AuthenticationCode);
    xml.read("ShadowKey", d.m_ShadowKey);
    xml.read("ClientSettings", d.m_ClientSettings);
    xml.read("DistributorsAllowed", d.m_DistributorsAllowed);
    xml.read("AuthServiceCookie", d.m_AuthServiceCookie);
    xml.read("RegistrationSession", d.m_RegistrationSession);
    xml.read("PrivMod", d.m_PrivMod);
    xml.read("Language", d.m_Language);
    xml.read("PubMod", d.m_PubMod);
    xml.read("PubDataSecret", d.m_PubDataSecret);
    xml.read("Initials", d.m_Initials);
    xml.read("ProfilePic", d.m_ProfilePic);

    if (xml.has("ProfileName")) {
        xml.read("ProfileName", d.m_ProfileName);
        xml.read("ProfileEmail", d.m_ProfileEmail);
        xml.read("ProfilePhone", d.m_ProfilePhone);
        xml.read("ProfileMobile", d.m_ProfileMobile);
        xml.read("ProfileNotes", d.m_ProfileNotes);
    } else {
        // A record from before the profile moved here.
        const CIniFileSettings::UserProfile profile
            = CIniFileSettings::userProfileFrom(settings()->readStoredGroup(CIniFileSettings::userProfileGroup()));
        d.m_ProfileName = profile.name;
        d.m_ProfileEmail = profile.email;
        d.m_ProfilePhone = profile.phone;
        d.m_ProfileMobile = profile.mobile;
        d.m_ProfileNotes = profile.notes;
    }

    if (xml.has("Changed")) {
        QString text;
        xml.read("Changed", text);
        bool isNumber = false;
        quint64 changed = text.trimmed().toULongLong(&isNumber);
        // Written as a signed number.
        if (!isNumber)
            changed = quint64(text.trimmed().toLongLong());
        d.m_Changed = qint32(quint32(changed & 0xffffffffu));
    } else {
        // A record from before the Changed bits sends its profile once.
        qint32 changed = previous->m_Changed;
        if (!d.m_ProfileName.isEmpty())
            changed |= CLoginSharedData::eChangedName;
        if (!d.m_ProfileEmail.isEmpty())
            changed |= CLoginSharedData::eChangedEmail;
        if (!d.m_ProfilePhone.isEmpty())
            changed |= CLoginSharedData::eChangedPhone;
        if (!d.m_ProfileMobile.isEmpty())
            changed |= CLoginSharedData::eChangedMobile;
        d.m_Changed = changed;
    }
    replaceData(fresh);
    return true;
}

QString CLoginData::registrationFilePath()
{
    const QString home = settings()->getHomePath().toString();
    if (home.isEmpty())
        return QString();
    return home + QLatin1Char('/') + CSettings::registrationFileName();
}

bool CLoginData::readFile(const CPath& path, CPhrase* error)
{
    const QString name = path.toString();
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "Failed to open registration file:" << name;
        if (error)
            *error = CPhrase::sentence(CPhrase::eFailedToReadRegistration);
        return false;
    }
    // A record is far smaller; a bigger file is not read into memory.
    if (file.size() > CEncryptedXMLReader::kMaxFileSize) {
        LOG_CRITICAL << "Registration file is too large:" << name << file.size();
        if (error)
            *error = CPhrase::sentence(CPhrase::eFailedToDecryptRegistration);
        return false;
    }
    QByteArray bytes;
    QDataStream stream(&file);
    stream >> bytes;
    file.close();
    if (stream.status() != QDataStream::Ok)
        bytes.clear();
    return unpackLoginData(bytes, error);
}

bool CLoginData::readRegistrationFile(CPhrase* error)
{
    QMutexLocker locker(&m_LoginDataMutex);
    const QString finalName = registrationFilePath();
    if (finalName.isEmpty())
        return true;
    const QString tempName = finalName + QStringLiteral("-tmp");
    const bool finalExists = QFileInfo::exists(finalName);
    CPhrase finalError;
    if (finalExists && readFile(CPath(finalName), &finalError)) {
        if (QFileInfo::exists(tempName))
            QFile::remove(tempName);
        return true;
    }
    if (QFileInfo::exists(tempName)) {
        if (!readFile(CPath(tempName), error))
            return false;
        // The temporary file was complete: it takes the place of the file.
        if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(finalName).constData()) != 0)
            LOG_CRITICAL << "Failed to rename registration file:" << tempName;
        return true;
    }
    if (!finalExists)
        return true;
    if (error)
        *error = finalError;
    return false;
}

void CLoginData::removeRegistrationFile()
{
    const QString name = registrationFilePath();
    if (!name.isEmpty() && QFileInfo::exists(name) && !QFile::remove(name))
        LOG_CRITICAL << "Failed to delete registration file:" << name;
}

// ---- Getters

QString CLoginData::getDistributor() const
{
    const QString stored = data()->m_Distributor;
    return stored.isEmpty() ? settings()->getDistributorInfo().code : stored;
}

QString CLoginData::getStoredDistributor() const
{
    return data()->m_Distributor;
}

QString CLoginData::getRegServerName() const
{
    const QString stored = data()->m_RegServerName;
    return stored.isEmpty() ? settings()->getDistributorInfo().regServerName : stored;
}

QString CLoginData::getUserName() const
{
    return data()->m_UserName;
}

QString CLoginData::getVisibleUserName() const
{
    const QString name = getUserName();
    const QString email = getEffectiveEmail();
    if (CUserAddress::isPlaceholderUserName(name) && !email.isEmpty())
        return email;
    return name;
}

QString CLoginData::getDisplayName(bool useProfileName) const
{
    const QString profileName = getProfileName();
    if ((useProfileName || settings()->getBool(ESetting::DisplayFullName)) && !profileName.isEmpty())
        return profileName;
    return getVisibleUserName();
}

QString CLoginData::getEffectiveEmail() const
{
    QMutexLocker locker(&m_LoginDataMutex);
    const QSharedDataPointer<CLoginSharedData> d = data();
    return d->m_NewUserEmail.isEmpty() ? d->m_UserEmail : d->m_NewUserEmail;
}

QString CLoginData::getMD5Password() const { return data()->m_MD5PassWd; }
QByteArray CLoginData::getSHA256Password() const { return data()->m_SHA256PassWd; }
QString CLoginData::getUserKeyGlobalID() const { return data()->m_UserKeyGlobalID; }
QString CLoginData::getAuthenticationCode() const { return data()->m_AuthenticationCode; }
QString CLoginData::getShadowKey() const { return data()->m_ShadowKey; }
QString CLoginData::getDistributorsAllowed() const { return data()->m_DistributorsAllowed; }
QString CLoginData::getAuthServiceCookie() const { return data()->m_AuthServiceCookie; }
QString CLoginData::getLanguage() const { return data()->m_Language; }
QString CLoginData::getPubDataSecret() const { return data()->m_PubDataSecret; }
QString CLoginData::getInitials() const { return data()->m_Initials; }
QString CLoginData::getProfilePic() const { return data()->m_ProfilePic; }
QString CLoginData::getProfileName() const { return data()->m_ProfileName; }
QString CLoginData::getProfilePhone() const { return data()->m_ProfilePhone; }
QString CLoginData::getProfileMobile() const { return data()->m_ProfileMobile; }

QString CLoginData::getProfileEmail() const
{
    const QString stored = data()->m_ProfileEmail;
    return stored.isEmpty() ? getEffectiveEmail() : stored;
}

CUserProfile CLoginData::getProfile() const
{
    const QSharedDataPointer<CLoginSharedData> d = data();
    return CUserProfile{d->m_ProfileName, d->m_ProfileEmail, d->m_ProfilePhone, d->m_ProfileMobile, d->m_ProfileNotes};
}

QString CLoginData::getRegistrationSession()
{
    QMutexLocker locker(&m_LoginDataMutex);
    const QString stored = data()->m_RegistrationSession;
    if (!stored.isEmpty())
        return stored;
    const QString session = QString::fromLatin1(CGlobalIDGenerator::instance()->generate());
    write([&session](CLoginSharedData& d) { d.m_RegistrationSession = session; });
    return session;
}

QString CLoginData::getPublicDataKey() const
{
    const QSharedDataPointer<CLoginSharedData> d = data();
    if (d->m_PubDataSecret.isEmpty() || d->m_PrivMod == 0)
        return QString();
    return QStringLiteral("%1:%2:%3").arg(d->m_PrivMod).arg(d->m_UserID).arg(d->m_PubDataSecret);
}

// ---- Setters

void CLoginData::modify(const std::function<void(CLoginSharedData&)>& change)
{
    write(change);
}

void CLoginData::setDefaultToLogin(bool value)
{
    write([value](CLoginSharedData& d) { d.m_DefaultToLogin = value; });
}

void CLoginData::setActivated(bool value)
{
    write([value](CLoginSharedData& d) { d.m_Activated = value; });
}

void CLoginData::setLoginExpired(bool value)
{
    write([value](CLoginSharedData& d) { d.m_LoginExpired = value; });
}

void CLoginData::setUseAuthService(bool value)
{
    write([value](CLoginSharedData& d) { d.m_UseAuthService = value; });
}

void CLoginData::setPasswordWrong(bool wrong, const QString& shadowKey)
{
    write([&](CLoginSharedData& d) {
        d.m_PasswordWrong = wrong;
        if (!shadowKey.isNull())
            d.m_ShadowKey = shadowKey;
    });
}

void CLoginData::setUserID(quint64 id)
{
    write([id](CLoginSharedData& d) { d.m_UserID = id; });
}

void CLoginData::setDeviceID(quint64 id)
{
    write([id](CLoginSharedData& d) { d.m_DeviceID = id; });
}

void CLoginData::setDistributor(const QString& value)
{
    QMutexLocker locker(&m_LoginDataMutex);
    if (data()->m_Distributor == value)
        return;
    write([&value](CLoginSharedData& d) { d.m_Distributor = value; });
}

#define QM_LOGIN_STRING_SETTER(Setter, Field)                                                                         \
    void CLoginData::Setter(const QString& value)                                                                     \
    {                                                                                                                  \
        QMutexLocker locker(&m_LoginDataMutex);                                                                        \
        write([&value](CLoginSharedData& d) { d.Field = value; });                                                    \
    }

QM_LOGIN_STRING_SETTER(setRegServerName, m_RegServerName)
QM_LOGIN_STRING_SETTER(setUserName, m_UserName)
QM_LOGIN_STRING_SETTER(setMD5Password, m_MD5PassWd)
QM_LOGIN_STRING_SETTER(setUserKeyGlobalID, m_UserKeyGlobalID)
QM_LOGIN_STRING_SETTER(setAuthenticationCode, m_AuthenticationCode)
QM_LOGIN_STRING_SETTER(setShadowKey, m_ShadowKey)
QM_LOGIN_STRING_SETTER(setDistributorsAllowed, m_DistributorsAllowed)

#undef QM_LOGIN_STRING_SETTER

void CLoginData::setUserPublicKeyID(quint64 id)
{
    QMutexLocker locker(&m_LoginDataMutex);
    write([id](CLoginSharedData& d) { d.m_UserPublicKeyID = id; });
}

void CLoginData::setUserEmail(const QString& value)
{
    QMutexLocker locker(&m_LoginDataMutex);
    write([&value](CLoginSharedData& d) {
        d.m_UserEmail = value;
        d.m_NewUserEmail.clear();
    });
}

bool CLoginData::setNewUserEmail(const QString& value)
{
    QMutexLocker locker(&m_LoginDataMutex);
    if (data()->m_NewUserEmail == value)
        return false;
    write([&value](CLoginSharedData& d) { d.m_NewUserEmail = value; });
    return true;
}

void CLoginData::setSHA256Password(const QByteArray& hash)
{
    bool secretChanged = false;
    {
        QMutexLocker locker(&m_LoginDataMutex);
        secretChanged = write([&hash](CLoginSharedData& d) {
            if (d.m_SHA256PassWd != hash) {
                if (!d.m_SHA256PassWd.isEmpty())
                    d.m_SecretChanged = true;
                d.m_SHA256PassWd = hash;
            }
            return d.m_SecretChanged;
        });
    }
    // The user's key data must be stored again under the new secret.
    if (secretChanged)
        CAccountTasks::instance()->scheduleRegRepo();
}

void CLoginData::clearSecretChanged()
{
    QMutexLocker locker(&m_LoginDataMutex);
    write([](CLoginSharedData& d) { d.m_SecretChanged = false; });
}

void CLoginData::setClientSettings(const QString& text)
{
    QMutexLocker locker(&m_LoginDataMutex);
    if (data()->m_ClientSettings == text)
        return;
    write([&text](CLoginSharedData& d) { d.m_ClientSettings = text; });
    // Before that the login follow-up applies them.
    if (isLoginCompleted())
        setRegistrationSettings();
}

void CLoginData::setRegistrationSettings()
{
    const QString text = data()->m_ClientSettings;
    const CIniFile ini(text.toUtf8(), CPath(QStringLiteral("[Client Settings]")), false, false);
    const CIniEntryList entries = ini.childKeys();
    if (entries.isEmpty())
        return;
    CSettingEntryList list;
    LOG_DEBUG << "SERVER SETTINGS:";
    for (const CIniEntry& entry : entries) {
        LOG_DEBUG << entry.key() + QLatin1Char('=') + entry.value();
        list.append(CSettingEntry{entry.group(), entry.key(), entry.value()});
    }
    LOG_DEBUG << "---";
    settings()->applySettingList(list, CSettings::eSourceRegistrationServer);
}

void CLoginData::setAuthServiceCookie(const QString& value)
{
    write([&value](CLoginSharedData& d) { d.m_AuthServiceCookie = value; });
}

void CLoginData::setLanguage(const QString& value)
{
    const QString language = loginDataOneLine(value, kMaxLanguage);
    if (language != settings()->getString(ESetting::Language)) {
        CAccountTasks::instance()->setLanguage(language);
        settings()->setSetting(ESetting::Language, language);
    }
    write([&language](CLoginSharedData& d) { d.m_Language = language; });
}

void CLoginData::setPubMod(quint64 value)
{
    write([value](CLoginSharedData& d) { d.m_PubMod = value; });
}

void CLoginData::setPubDataSecret(const QString& value)
{
    const QString secret = loginDataOneLine(value, kMaxPubDataSecret);
    write([&secret](CLoginSharedData& d) { d.m_PubDataSecret = secret; });
}

void CLoginData::setProfileField(QString CLoginSharedData::*field, int bit, int maxLength, const QString& value,
                                 bool fromServer)
{
    const QString text = loginDataOneLine(value, maxLength);
    const bool schedule = write([&](CLoginSharedData& d) {
        bool changedHere = false;
        if (fromServer) {
            d.m_Changed &= ~bit;
        } else if (d.*field != text) {
            d.m_Changed |= bit;
            changedHere = true;
        }
        d.*field = text;
        return changedHere;
    });
    if (schedule)
        CAccountTasks::instance()->scheduleSetUserInfo();
}

void CLoginData::setInitials(const QString& value, bool fromServer)
{
    setProfileField(&CLoginSharedData::m_Initials, CLoginSharedData::eChangedInitials, kMaxInitials, value, fromServer);
}

void CLoginData::setProfilePic(const QString& value, bool fromServer)
{
    setProfileField(&CLoginSharedData::m_ProfilePic, CLoginSharedData::eChangedPic, kMaxProfilePic, value, fromServer);
}

void CLoginData::setProfileName(const QString& value, bool fromServer)
{
    setProfileField(&CLoginSharedData::m_ProfileName, CLoginSharedData::eChangedName, kMaxProfileName, value,
                    fromServer);
}

void CLoginData::setProfileEmail(const QString& value, bool fromServer)
{
    setProfileField(&CLoginSharedData::m_ProfileEmail, CLoginSharedData::eChangedEmail, kMaxProfileEmail, value,
                    fromServer);
}

void CLoginData::setProfilePhone(const QString& value, bool fromServer)
{
    setProfileField(&CLoginSharedData::m_ProfilePhone, CLoginSharedData::eChangedPhone, kMaxProfilePhone, value,
                    fromServer);
}

void CLoginData::setProfileMobile(const QString& value, bool fromServer)
{
    setProfileField(&CLoginSharedData::m_ProfileMobile, CLoginSharedData::eChangedMobile, kMaxProfileMobile, value,
                    fromServer);
}

void CLoginData::setProfile(const CUserProfile& profile)
{
    if (!profile.name.isNull())
        setProfileName(profile.name, false);
    if (!profile.email.isNull()) {
        // The e-mail shown to others is sent with the address, not as a profile change.
        const QString email = loginDataOneLine(profile.email, kMaxProfileEmail);
        write([&email](CLoginSharedData& d) { d.m_ProfileEmail = email; });
    }
    if (!profile.phone.isNull())
        setProfilePhone(profile.phone, false);
    if (!profile.mobile.isNull())
        setProfileMobile(profile.mobile, false);
    if (!profile.notes.isNull()) {
        const QString notes = profile.notes.left(kMaxProfileNotes);
        write([&notes](CLoginSharedData& d) { d.m_ProfileNotes = notes; });
    }
}
