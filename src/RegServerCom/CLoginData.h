#pragma once

#include <functional>

#include <QByteArray>
#include <QRecursiveMutex>
#include <QString>

#include "CPath.h"
#include "RegServerCom/CLoginSharedData.h"
#include "RegServerCom/CTransactionData.h"
#include "RegServerCom/CUserProfile.h"
#include "CPhrase.h"

// The login record: the account, the credentials every registration-server
// request carries, the state flags the server reported, the client settings
// it sent and the user's own profile. Stored as encrypted XML (database row or,
// in older installations, the registration file).
//
// Getters return copies read without a lock; setters detach the current data
// first, so copies and the transaction snapshot never change. The login-data
// mutex serialises packing, unpacking and the setters whose value another
// field depends on.
class CLoginData : public CTransactionData<CLoginSharedData>
{
public:
    // Longest texts the setters keep.
    static constexpr int kMaxInitials = 20;
    static constexpr int kMaxProfilePic = 100;
    static constexpr int kMaxProfileName = 200;
    static constexpr int kMaxProfileEmail = 200;
    static constexpr int kMaxProfilePhone = 100;
    static constexpr int kMaxProfileMobile = 100;
    static constexpr int kMaxProfileNotes = 2000;
    static constexpr int kMaxPubDataSecret = 100;
    static constexpr int kMaxLanguage = 20;

    CLoginData();
    ~CLoginData() override;

    // Whether the start-up has completed the follow-up of a login.
    virtual bool isLoginCompleted() const { return false; }

    // ---- Stored forms
    QByteArray packLoginData();
    bool unpackLoginData(const QByteArray& data, CPhrase* error);
    // Reads the registration file of an older installation, repairing an
    // interrupted replacement; true when there is none.
    bool readRegistrationFile(CPhrase* error);
    bool readFile(const CPath& path, CPhrase* error);
    void removeRegistrationFile();
    static QString registrationFilePath();

    // ---- Getters
    QString getDistributor() const;
    QString getStoredDistributor() const;
    QString getRegServerName() const;
    QString getUserName() const;
    QString getVisibleUserName() const;
    QString getDisplayName(bool useProfileName) const;
    QString getEffectiveEmail() const;
    QString getMD5Password() const;
    QByteArray getSHA256Password() const;
    QString getUserKeyGlobalID() const;
    QString getAuthenticationCode() const;
    QString getShadowKey() const;
    quint64 getDeviceID() const { return data()->m_DeviceID; }
    quint64 getUserID() const { return data()->m_UserID; }
    bool isPasswordWrong() const { return data()->m_PasswordWrong; }
    bool usesAuthService() const { return data()->m_UseAuthService; }
    QString getDistributorsAllowed() const;
    QString getAuthServiceCookie() const;
    QString getLanguage() const;
    QString getPubDataSecret() const;
    QString getInitials() const;
    QString getProfilePic() const;
    QString getProfileName() const;
    QString getProfileEmail() const;
    QString getProfilePhone() const;
    QString getProfileMobile() const;
    CUserProfile getProfile() const;
    QString getRegistrationSession();
    QString getPublicDataKey() const;

    // ---- Setters
    void setDefaultToLogin(bool value);
    void setActivated(bool value);
    void setLoginExpired(bool value);
    void setUseAuthService(bool value);
    void setPasswordWrong(bool wrong, const QString& shadowKey = QString());
    void setUserID(quint64 id);
    void setDeviceID(quint64 id);
    void setDistributor(const QString& value);
    void setRegServerName(const QString& value);
    void setUserName(const QString& value);
    void setMD5Password(const QString& value);
    void setUserKeyGlobalID(const QString& value);
    void setAuthenticationCode(const QString& value);
    void setShadowKey(const QString& value);
    void setDistributorsAllowed(const QString& value);
    void setUserPublicKeyID(quint64 id);
    void setUserEmail(const QString& value);
    bool setNewUserEmail(const QString& value);
    void setSHA256Password(const QByteArray& hash);
    void clearSecretChanged();
    void setClientSettings(const QString& text);
    void setAuthServiceCookie(const QString& value);
    void setLanguage(const QString& value);
    void setPubMod(quint64 value);
    void setPubDataSecret(const QString& value);
    void setInitials(const QString& value, bool fromServer);
    void setProfilePic(const QString& value, bool fromServer);
    void setProfileName(const QString& value, bool fromServer);
    void setProfileEmail(const QString& value, bool fromServer);
    void setProfilePhone(const QString& value, bool fromServer);
    void setProfileMobile(const QString& value, bool fromServer);
    void setProfile(const CUserProfile& profile);
    // Applies the client settings the server sent.
    void setRegistrationSettings();

    // Direct copy-on-write access to the fields without their own setter.
    void modify(const std::function<void(CLoginSharedData&)>& change);

protected:
    // Guards packing, unpacking and the setters that read before they write.
    mutable QRecursiveMutex m_LoginDataMutex;

private:
    // One profile field: cut, line breaks blanked, Changed bit kept in step.
    void setProfileField(QString CLoginSharedData::*field, int bit, int maxLength, const QString& value,
                         bool fromServer);
};
