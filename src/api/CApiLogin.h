#pragma once

#include <QString>

#include "CPhrase.h"
#include "RegServerCom/CUserProfile.h"

// What the login and application commands ask of the registration-server
// client and of the start-up object. The credential check and the logged-in
// test read the client's current login; the server conversations of a login
// (user name and password, or a provider's token) and the quit of the program
// are reached through this object so that the commands do not depend on how
// the client carries them out. Tests install their own instance.
class CApiLogin
{
public:
    virtual ~CApiLogin() = default;

    // The user name (any letter case) and the salted hash of the password
    // (any letter case) equal those of the current login; false without one
    // or for an empty password.
    virtual bool checkCredentials(const QString& userName, const QString& password) const;
    // A current registration is loaded and its status counts as logged in
    // (logged in, user disabled, device wiped out).
    virtual bool hasLoggedInAccount() const;
    virtual int loginStatus() const;

    // Names the registration server of the next login by its address; a
    // device with a stored registration keeps the server it has. 0, else a
    // result code with the phrase filled.
    virtual int chooseRegServer(const QString& address, CPhrase* phrase);
    // The registration server's address of the program's command line
    // ("--registration-server=<address>"), empty without one.
    virtual QString regServerAddress() const;
    // Logs the device in at the registration server: 0 (or -7) on success,
    // else a result code with the phrase filled.
    virtual int loginUser(const QString& userName, const QString& password, CPhrase* phrase);
    // Asks the registration server whether the account is activated by now.
    virtual int checkIfRegistrationActivated(CPhrase* phrase);
    // Logs in through a provider's authentication service.
    virtual int loginWithAuthToken(const QString& regServerName, const QString& distributorCode,
                                   const QString& authToken, const QString& authCookie, const QString& userSecret,
                                   QString* redirectUrl, CPhrase* phrase);
    virtual bool updateProfile(const CUserProfile& profile);
    // No registration is current any more (the next start asks for a login).
    virtual void forgetCurrentLogin();
    // The display name and the distributor of the current login.
    virtual QString displayName() const;
    virtual QString distributor() const;
    // The quota of the user's own cloud server as the server reported it
    // ("depot-disk-used", "depot-disk-limit"); empty without one.
    virtual QString depotUsed() const;
    virtual QString depotLimit() const;
    // Ends the program: the application's event loop quits, or the process
    // ends with 0 when there is none. Called on the thread of the command.
    virtual void quitApplication();

    // The installed instance (the client's own forms unless a test set one).
    static CApiLogin* instance();
    // Tests install their own; nullptr brings back the default.
    static void setInstance(CApiLogin* login);
};
