#pragma once

#include <QString>

class CDBQuery;

// One address-book entry (a row of tbl_addressbook): a person known by
// registration user name and server, or only by e-mail address, with the
// public profile stored beside it. Holds the fields the Space members read.
class CUserAddress
{
public:
    CUserAddress() = default;

    // Reads the row's columns and the name and phone numbers of its profile.
    void loadFromDB(const CDBQuery& row);

    quint32 getID() const { return m_ID; }
    QString getUserRegName() const { return m_UserRegName; }
    QString getRegServerName() const { return m_RegServerName; }
    QString getRegEmail() const { return m_RegEmail; }
    // Profile values; null when the profile does not hold them.
    QString getFullName() const { return m_FullName; }
    QString getPhone() const { return m_Phone; }
    QString getMobile() const { return m_Mobile; }

    // The generated user name the registration server gives invitees without
    // an account: "$", four or more of A-Z and 0-9, "-", four or more digits.
    static bool isPlaceholderUserName(const QString& name);

private:
    void loadProfile(const QString& xml);

    quint32 m_ID = 0;
    QString m_UserRegName;
    QString m_RegServerName;
    QString m_RegEmail;
    QString m_FullName;
    QString m_Phone;
    QString m_Mobile;
};
