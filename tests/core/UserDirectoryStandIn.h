#pragma once

// Scripted answers of the registration server for the address book:
// profiles, pictures and user look-ups. Registered for one test and taken
// away again when it ends. Stands in until the registration client and its
// test server provide these calls.

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include "core/IUserDirectoryHook.h"

class UserDirectoryStandIn : public IUserDirectoryHook
{
public:
    UserDirectoryStandIn()
        : m_Previous(IUserDirectoryHook::hook())
    {
        IUserDirectoryHook::setHook(this);
    }
    ~UserDirectoryStandIn() override { IUserDirectoryHook::setHook(m_Previous); }
    UserDirectoryStandIn(const UserDirectoryStandIn&) = delete;
    UserDirectoryStandIn& operator=(const UserDirectoryStandIn&) = delete;

    int getPublicUserData(const QString& regServerName, quint64 userID, const QString& secret,
                          CPublicProfileReply* reply) override
    {
        QMutexLocker locker(&m_Mutex);
        profileRequests << QStringLiteral("%1/%2/%3").arg(regServerName).arg(userID).arg(secret);
        if (profileError == eOk)
            *reply = profile;
        return profileError;
    }
    int downloadProfilePicture(const QString& fileName, const QString&, const QString&) override
    {
        QMutexLocker locker(&m_Mutex);
        downloads << fileName;
        return pictureError;
    }
    void removeProfilePicture(const QString& fileName) override
    {
        QMutexLocker locker(&m_Mutex);
        removals << fileName;
    }
    QString profilePicturePath(const QString& fileName) const override
    {
        return QStringLiteral("/pictures/") + fileName;
    }
    int lookUpUser(const QString& phrase, QList<CUserLookupEntry>* entries) override
    {
        QMutexLocker locker(&m_Mutex);
        lookups << phrase;
        *entries = lookupEntries;
        return lookupError;
    }
    void requestProfileRefresh() override
    {
        QMutexLocker locker(&m_Mutex);
        ++refreshRequests;
    }
    CLoginProfile loginProfile() const override { return login; }

    // The script; set before the call under test.
    int profileError = eOk;
    CPublicProfileReply profile;
    int pictureError = eOk;
    int lookupError = eOk;
    QList<CUserLookupEntry> lookupEntries;
    CLoginProfile login;

    // What was asked.
    QStringList profileRequests;
    QStringList downloads;
    QStringList removals;
    QStringList lookups;
    int refreshRequests = 0;

private:
    IUserDirectoryHook* const m_Previous;
    QMutex m_Mutex;
};
