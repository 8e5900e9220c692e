/*
 * Answers the address book's questions about users by passing them to the process's registration
 * client and turning its results into the hook's own reply types and codes. Server calls first go
 * through loggedIn(), so without a usable login they end before any request is made. Profile
 * pictures are handled by CPublicUserData, and removing one or finding its path needs no login. A
 * refresh request is only handed to the background task, which does the work in a later run.
 */
#include "RegServerCom/CUserDirectory.h"

#include <QUrl>

#include "CGlobal.h"
#include "CPhrase.h"
#include "RegServerCom/CPublicUserData.h"
#include "RegServerCom/CRegLookupPhrase.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegistration.h"
#include "RegServerCom/CSetUserInfoTask.h"

namespace {

// The process's client while it has a login; null before and after.
CRegServer* loggedIn()
{
    CRegServer* login = regServer();
    // A client with an empty user name or server name counts as not logged in, so callers need
    // just one null check.
    return login && !login->getUserName().isEmpty() && !login->regServerName().isEmpty() ? login : nullptr;
}

} // namespace

void CUserDirectory::registerHook()
{
    // Created on the first call and never deleted, so the hook stays valid until the process ends;
    // calling again sets the same object.
    static CUserDirectory* const s_Hook = new CUserDirectory();
    IUserDirectoryHook::setHook(s_Hook);
}

int CUserDirectory::getPublicUserData(const QString& regServerName, quint64 userID, const QString& secret,
                                      CPublicProfileReply* reply)
{
    CRegServer* login = loggedIn();
    if (!login || !reply)
        return eNoClient;
    CRegistration registration;
    registration.setLogin(login);
    registration.setRegServerByName(regServerName);
    quint64 pubMod = 0;
    QString email;
    QString packed;
    // Zero means success. Any other code goes back unchanged, and the caller's reply has not been
    // touched by then.
    const int code = registration.getPublicUserData(userID, secret, &pubMod, &email, &packed);
    if (code != 0)
        return code;
    *reply = CPublicProfileReply();
    reply->pubMod = pubMod;
    reply->email = email;
    if (!packed.isEmpty()) {
        // Fields the publisher left out stay null: the caller keeps its own.
        CPublicUserData data;
        data.unpackPublicUserData(packed);
        // Set only when packed data arrived, so a caller can tell a reply with just pubMod and
        // e-mail from one with profile fields.
        reply->hasData = true;
        reply->initials = data.m_Initials;
        reply->picture = data.m_ProfilePic;
        reply->fullName = data.m_FullName;
        reply->profileEmail = data.m_ProfileEmail;
        reply->phone = data.m_Phone;
        reply->mobile = data.m_Mobile;
    }
    return eOk;
}

int CUserDirectory::downloadProfilePicture(const QString& fileName, const QString& regServerName,
                                           const QString& secret)
{
    if (!loggedIn())
        return eNoClient;
    bool notFound = false;
    if (CPublicUserData::downloadProfilePicture(fileName, regServerName, secret, &notFound))
        return eOk;
    // The server answers an unknown picture and a secret it no longer takes
    // alike; the caller tells no other failure apart.
    return notFound ? eRejectedSecret : eNoClient;
}

void CUserDirectory::removeProfilePicture(const QString& fileName)
{
    CPublicUserData::removeProfilePicture(fileName);
}

QString CUserDirectory::profilePicturePath(const QString& fileName) const
{
    // A picture that is not stored gives a null string, not a path to a file that does not exist.
    if (!CPublicUserData::hasProfilePicture(fileName))
        return QString();
    return CPublicUserData::getProfilePictureUrl(fileName).toLocalFile();
}

int CUserDirectory::lookUpUser(const QString& phrase, QList<CUserLookupEntry>* entries)
{
    CRegServer* login = loggedIn();
    if (!login || !entries)
        return eNoClient;
    // Cleared before the request, so a failed look-up leaves an empty list, not the entries of an
    // earlier one.
    entries->clear();
    CRegLookupPhrase lookup(login);
    CInviteMemberList members;
    CPhrase error;
    const int code = lookup.lookupPhrase(false, phrase, members, error);
    if (code != 0)
        return code;
    for (const CInviteMember& member : members) {
        // E-mail-only entries name nobody to store.
        if (member.memberUserName.isEmpty())
            continue;
        CUserLookupEntry entry;
        entry.userRegName = member.memberUserName;
        entry.regServerName = member.memberRegServerName;
        entry.regEmail = member.memberEMail;
        // Any non-zero flag value marks the entry as invisible, whichever bit is set.
        entry.invisible = member.memberFlags != 0;
        entries->append(entry);
    }
    return eOk;
}

void CUserDirectory::requestProfileRefresh()
{
    CRegServer* login = loggedIn();
    if (!login || !login->setUserInfoTask())
        return;
    // The flag must be set before the task is scheduled: a run that starts at once then already
    // finds the request and does not wait for its interval.
    login->setUserInfoTask()->requestProfileRefresh();
    login->task(CRegServer::eSetUserInfoTask).scheduleAsap(0);
}

CLoginProfile CUserDirectory::loginProfile() const
{
    CLoginProfile profile;
    const CRegServer* login = loggedIn();
    if (!login)
        return profile;
    const auto data = login->data();
    // The e-mail and display name come from the client's own methods, while the other profile
    // fields are read straight from its data.
    profile.email = login->getEffectiveEmail();
    profile.fullName = data->m_ProfileName;
    profile.phone = data->m_ProfilePhone;
    profile.mobile = data->m_ProfileMobile;
    profile.notes = data->m_ProfileNotes;
    profile.picture = data->m_ProfilePic;
    profile.displayName = login->getDisplayName(false);
    profile.publicSecret = data->m_PubDataSecret;
    profile.deviceName = getDefaultDeviceName();
    return profile;
}
