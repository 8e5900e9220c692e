#pragma once

#include <QList>
#include <QString>

#include "CHook.h"

// The public profile of a person as the registration server answers it.
struct CPublicProfileReply
{
    quint64 pubMod = 0; // change number of the public data; 0 for none
    QString email;
    bool hasData = false; // the six values below were sent
    QString initials;
    QString picture;
    QString fullName;
    QString profileEmail;
    QString phone;
    QString mobile;
};

// One person found by a user lookup at the registration servers.
struct CUserLookupEntry
{
    QString userRegName;
    QString regServerName;
    QString regEmail;
    bool invisible = false; // add the person to the address book invisible
};

// The login's own profile, shown for the local user instead of the address.
struct CLoginProfile
{
    QString email; // the effective e-mail: a pending new address first
    QString fullName;
    QString phone;
    QString mobile;
    QString notes;
    QString picture;
    QString displayName; // as the login shows its user; empty: the user name
    QString publicSecret; // the login's own public-secret text; empty when it has none
    QString deviceName; // the default name of this device; empty: the host name
};

// What the address book needs from the registration-server client, which
// sits above this folder: public profiles and pictures, user lookups and the
// login's own profile. Calls are synchronous and run on worker threads.
// Without a hook every server call fails with eNoClient.
class IUserDirectoryHook : public CHook<IUserDirectoryHook>
{
public:
    // What answers while nothing is registered (as said above).
    static IUserDirectoryHook& unregistered();

    enum EError {
        eOk = 0,
        eNoClient = -1,
        eRejectedSecret = -1013,
        eClosedPort = -2000
    };

    virtual ~IUserDirectoryHook() = default;

    virtual int getPublicUserData(const QString& regServerName, quint64 userID, const QString& secret,
                                  CPublicProfileReply* reply) = 0;
    // Stores the picture under its plain file name in the picture folder.
    virtual int downloadProfilePicture(const QString& fileName, const QString& regServerName,
                                       const QString& secret) = 0;
    virtual void removeProfilePicture(const QString& fileName) = 0;
    // The local file of a stored picture; empty when there is none.
    virtual QString profilePicturePath(const QString& fileName) const = 0;
    // Searches the own and the other registration servers for the phrase.
    virtual int lookUpUser(const QString& phrase, QList<CUserLookupEntry>* entries) = 0;
    // Asks the client to fetch the login's profile data again soon.
    virtual void requestProfileRefresh() = 0;
    virtual CLoginProfile loginProfile() const = 0;
};
