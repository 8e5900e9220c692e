/*
 * Passes each hook call on to CCreateNewSpace and returns its bool, with the error text going out
 * through errorText. Most methods make a creator on the stack, whose lastError() has to be fetched
 * before it goes out of scope; serviceResult does that. restoreSpace needs no creator, as it calls
 * a static function that takes errorText itself.
 */
#include "services/CSpaceServiceHooks.h"

#include "services/CCreateNewSpace.h"

namespace {

// The creator's answer, with its error text on failure.
bool serviceResult(bool ok, const CCreateNewSpace& creator, QString* errorText)
{
    if (!ok && errorText)
        *errorText = creator.lastError();
    return ok;
}

} // namespace

bool CSpaceServiceHooks::createSpacesFolder(QString* errorText)
{
    CCreateNewSpace creator;
    // serviceResult takes the creator by reference, so it reads the error after the call in the
    // first argument has run.
    return serviceResult(creator.createSpaceParentFolder(CPath()), creator, errorText);
}

bool CSpaceServiceHooks::initializeSpace(const QSharedPointer<CSpace>& space, bool addLocalMember, QString* errorText)
{
    CCreateNewSpace creator;
    return serviceResult(creator.initializeSpace(false, addLocalMember, 0, space), creator, errorText);
}

bool CSpaceServiceHooks::restoreSpace(quint32 spaceID, bool offlineAvailable, QString* errorText)
{
    return CCreateNewSpace::restoreSpace(spaceID, offlineAvailable, QString(), QString(), QString(), errorText);
}

bool CSpaceServiceHooks::acceptInvitation(const CSpaceInfo& info, const CUserContact& profile, QString* errorText)
{
    CCreateNewSpace creator;
    return serviceResult(creator.acceptInvitation(info, profile, true, false), creator, errorText);
}

bool CSpaceServiceHooks::createArchiveSpace(const CSpaceInfo& info, QString* errorText)
{
    CCreateNewSpace creator;
    return serviceResult(creator.createArchiveSpace(info, false), creator, errorText);
}

void CSpaceServiceHooks::registerHook()
{
    // setHook gets a bare pointer, so the object is static; a local would be gone on return.
    static CSpaceServiceHooks hooks;
    ISpaceSetUp::setHook(&hooks);
    ISpaceAdmission::setHook(&hooks);
}
