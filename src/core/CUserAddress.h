#pragma once

#include <QString>

class CDBQuery;

// One address-book entry (a row of tbl_addressbook): a person known by
// registration user name and server, or only by e-mail address, with the
// public profile stored beside it as XML. A copyable value: the user manager
// keeps the cache and hands out copies.
class CUserAddress
{
public:
    enum AFlags {
        A_None = 0,
        A_Invisible = 0x1, // kept out of the visible address book
        A_DupEmail = 0x2, // a placeholder name is shown with the e-mail
        A_CheckForModification = 0x4 // the profile is to be loaded again
    };

    // Longest values taken from peers and servers; longer ones are refused.
    static constexpr int kMaxNameLength = 256; // user and server names
    static constexpr int kMaxEmailLength = 254;
    static constexpr int kMaxProfileTextLength = 1024; // each profile text
    static constexpr int kMaxSecretLength = 512;

    static constexpr const char* kDefaultRegServerName = "QuillmereMaster";

    CUserAddress() = default;
    CUserAddress(quint32 id, const QString& userRegName, const QString& regServerName, const QString& regEmail);
    CUserAddress(quint32 id, const QString& userRegName, const QString& regServerName, const QString& regEmail,
                 quint32 flags);

    // Reads the row's columns and its profile text.
    void loadFromDB(const CDBQuery& row);

    // Set or clear bits; false when they already are as asked. With store the
    // row is written first and the record changes only when that worked.
    bool setAddressFlag(quint32 flags, bool store);
    bool unsetAddressFlag(quint32 flags, bool store);

    // ---- Profile
    void loadUserProfileFromDB(const QString& xml);
    void clearProfile();
    QString profileToXml() const;
    // "PrivMod:UserID:secret"; empty without secret or change number.
    static QString makePublicSecret(quint64 privMod, quint64 userID, const QString& secret);
    // Applies a received public-secret text; true when the record changed.
    // A malformed text (non-decimal numbers, over-long or control-laden
    // secret) changes nothing.
    bool setPublicSecret(const QString& text);
    // Refreshes the profile from the registration server; the result says
    // whether the server answered, changed whether the record changed.
    bool loadUserProfile(bool* changed);
    void downloadProfilePicture();

    // ---- Reading
    quint32 getID() const { return m_ID; }
    QString getUserRegName() const { return m_UserRegName; }
    QString getRegServerName() const { return m_RegServerName; }
    QString getRegEmail() const { return m_RegEmail; }
    quint32 getAddressFlags() const { return m_AddressFlags; }
    quint64 getUserID() const { return m_UserID; }
    quint64 getPrivMod() const { return m_PrivMod; }
    QString getPubDataSecret() const { return m_PubDataSecret; }
    quint64 getPubMod() const { return m_PubMod; }
    QString getInitials() const { return m_Initials; }
    QString getProfileEmail() const { return m_ProfileEmail; }
    // A record whose profile can be fetched from the registration server.
    bool isRefreshable() const { return m_UserID != 0 && !m_PubDataSecret.isEmpty(); }

    bool isLocalUser() const;
    // The login profile's values for the local user, else the profile's.
    QString getFullName() const;
    QString getPhone() const;
    QString getMobile() const;
    QString getProfilePicture() const;
    QString getProfilePictureUrl() const;
    QString getDisplayName() const;
    // Icon class: 0 default, 1 self, 2 invited by e-mail, 3 invited.
    int getAddressType() const;

    // The generated user name the registration server gives invitees without
    // an account: "$", four or more of A-Z and 0-9, "-", four or more digits.
    static bool isPlaceholderUserName(const QString& name);
    // A picture name usable as a file name: no separator, "..", control
    // character, and not over-long.
    static bool isPlainFileName(const QString& name);

private:
    friend class CUserManager; // keeps the cached records in step with the rows

    void applyServerDefault();

    quint32 m_ID = 0;
    QString m_UserRegName;
    QString m_RegServerName;
    QString m_RegEmail;
    quint32 m_AddressFlags = 0;
    quint64 m_UserID = 0;
    quint64 m_PrivMod = 0;
    QString m_PubDataSecret;
    quint64 m_PubMod = 0;
    QString m_Initials;
    QString m_ProfilePic;
    QString m_FullName;
    QString m_ProfileEmail;
    QString m_Phone;
    QString m_Mobile;
};

QString formatNameAndEmail(const QString& name, const QString& email);
bool isPlaceholderUserName(const QString& text);
bool isValidEmailAddress(const QString& text);
