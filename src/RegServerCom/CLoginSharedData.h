#pragma once

#include <QByteArray>
#include <QSharedData>
#include <QString>

// Everything the client keeps about its registration with a registration
// server, as one implicitly shared value. The member order is the order of
// the elements in the stored XML.
class CLoginSharedData : public QSharedData
{
public:
    // Bits of m_Changed: profile fields edited here and not yet sent.
    enum EChanged {
        eChangedPic = 1,
        eChangedInitials = 2,
        eChangedName = 4,
        eChangedEmail = 8,
        eChangedPhone = 16,
        eChangedMobile = 32
    };

    bool m_DefaultToLogin = true;
    bool m_Activated = false;
    bool m_PasswordWrong = false;
    bool m_LoginExpired = false;
    bool m_UserDisabled = false;
    bool m_DeviceWipedOut = false;
    bool m_UseAuthService = false;
    QString m_Distributor;
    QString m_RegServerName;
    quint64 m_UserID = 0;
    quint64 m_DeviceID = 0;
    QString m_UserName;
    QString m_UserEmail;
    QString m_NewUserEmail;
    QString m_MD5PassWd;
    QByteArray m_SHA256PassWd;
    quint64 m_UserPublicKeyID = 0;
    bool m_SecretChanged = false;
    QString m_UserKeyGlobalID;
    QString m_GlobalDeviceID;
    QString m_AuthenticationCode;
    QString m_ShadowKey;
    QString m_ClientSettings;
    QString m_DistributorsAllowed;
    QString m_AuthServiceCookie;
    QString m_RegistrationSession;
    quint64 m_PrivMod = 0;
    QString m_Language;
    quint64 m_PubMod = 0;
    QString m_PubDataSecret;
    QString m_Initials;
    QString m_ProfilePic;
    qint32 m_Changed = 0;
    QString m_ProfileName;
    QString m_ProfileEmail;
    QString m_ProfilePhone;
    QString m_ProfileMobile;
    QString m_ProfileNotes;
};
