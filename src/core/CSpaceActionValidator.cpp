/*
 * Answers whether the user may carry out an action on one Space, by combining small yes/no checks
 * on its phase, error flags, server status and the local member's rights. The constructor fetches
 * the Space once, and the checks then read its current state at each call, so an answer can be
 * outdated as soon as that state changes. A validator without a Space refuses everything that
 * depends on one. Composite checks run left to right and rely on the phase check coming first,
 * because it also proves that the Space exists.
 */
#include "CSpaceActionValidator.h"

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CNetworkState.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "db/CDBAPI.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"

namespace {
// The hosting-server status bits that still allow most actions.
constexpr quint32 kTolerableStatusBits = 0x8 | 0x10;
// The error flag of a Space that is only offline.
constexpr quint32 kOfflineErrorFlag = 0x20;
} // namespace

// Lock type 0 fetches the Space without holding its lock, so a validator may live on without
// blocking writers. ID 0 leaves the pointer null.
CSpaceActionValidator::CSpaceActionValidator(quint32 spaceID)
{
    if (spaceID != 0)
        m_Space = spaceManager()->getSpace(spaceID, 0);
}

CSpaceActionValidator::~CSpaceActionValidator() = default;

bool CSpaceActionValidator::isSpaceActive() const
{
    if (!m_Space)
        return false;
    const quint32 phase = m_Space->getPhase();
    return phase == CSpace::P_ACTIVE || phase == CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS;
}

// Also accepts the two unpurging phases, in which the files are already on disk; the trash and
// local copy checks build on this wider set.
bool CSpaceActionValidator::isActiveOrRestoring() const
{
    if (!m_Space)
        return false;
    const quint32 phase = m_Space->getPhase();
    return phase == CSpace::P_ACTIVE || phase == CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS
           || phase == CSpace::P_UNPURGING_SPACE_IN_FS || phase == CSpace::P_UNPURGING_SPACE_FROM_BACKUP;
}

bool CSpaceActionValidator::isOnline() const
{
    // Before the network state exists it holds its first value: online.
    const CNetworkState* state = CNetworkState::existingInstance();
    return !state || state->getSyncState() != CNetworkState::eSyncOffline;
}

bool CSpaceActionValidator::isTransferring() const
{
    return m_Space && m_Space->isTransferEnabled();
}

bool CSpaceActionValidator::hasNoErrorFlags() const
{
    return m_Space && m_Space->getErrorFlags() == 0;
}

// OR-ing in the offline bit makes its own state irrelevant: flags 0 and 0x20 both give 0x20 and
// pass, while 0x21 stays 0x21 and fails.
bool CSpaceActionValidator::isAtMostOffline() const
{
    return m_Space && (m_Space->getErrorFlags() | kOfflineErrorFlag) == kOfflineErrorFlag;
}

// Merges the three error codes into one word, so a bit set in any of them counts. It dereferences
// the Space unchecked; callers must test the pointer first.
quint32 CSpaceActionValidator::serverStatus() const
{
    return m_Space->getErrorCode(0) | m_Space->getErrorCode(1) | m_Space->getErrorCode(2);
}

bool CSpaceActionValidator::hasClearServerStatus() const
{
    return m_Space && serverStatus() == 0;
}

bool CSpaceActionValidator::hasTolerableServerStatus() const
{
    if (!m_Space)
        return false;
    const quint32 status = serverStatus();
    return status == 0 || (status & kTolerableStatusBits) != 0;
}

// One shared bit is enough, so a mask of several rights would mean "any of these", not "all of
// these".
bool CSpaceActionValidator::hasRight(quint32 right) const
{
    return m_Space && (quint32(m_Space->getLocalUserRights()) & right) != 0;
}

bool CSpaceActionValidator::rightFileDeleteFinally() const
{
    return hasRight(CRightMap::eFileDeleteFinally);
}

bool CSpaceActionValidator::rightSpaceDeleteFinally() const
{
    return hasRight(CRightMap::eSpaceDeleteFinally);
}

bool CSpaceActionValidator::rightFilePublishVersion() const
{
    return hasRight(CRightMap::eFilePublishVersion);
}

bool CSpaceActionValidator::rightMemberRemove(quint32 memberID) const
{
    if (!isSpaceActive() || !hasRight(CRightMap::eMemberDelete))
        return false;
    quint32 memberRights = 0;
    {
        // The member map may change on another thread: read under the lock.
        CSpaceLocker locker(m_Space.data(), 1, __LINE__, "CSpaceActionValidator.cpp");
        // The member pointer is used only inside this block; the rights are copied out so that the
        // checks below run after the lock is released.
        const CSpaceUser* member = m_Space->getUser(memberID);
        if (!member) {
            LOG_WARNING << "user not found" << memberID << "in Space" << m_Space->getSpaceID();
            return false;
        }
        memberRights = quint32(member->getUserRights());
    }
    // Master users cannot be removed, and neither can the local user through this check.
    if (CRightMap::isMasterUser(memberRights))
        return false;
    return memberID != m_Space->getLocalUser();
}

bool CSpaceActionValidator::canInviteMember() const
{
    return isSpaceActive() && isOnline() && isTransferring() && hasTolerableServerStatus()
           && hasRight(CRightMap::eMemberInvite);
}

// Stricter than inviting: a server status of 0x8 or a lone offline flag refuses publishing, though
// neither of these fails the invite check.
bool CSpaceActionValidator::canPublish() const
{
    return isSpaceActive() && isOnline() && isTransferring() && hasNoErrorFlags() && hasClearServerStatus()
           && hasRight(CRightMap::eFilePublishVersion);
}

bool CSpaceActionValidator::canChangeFiles() const
{
    return isSpaceActive() && isAtMostOffline() && hasTolerableServerStatus() && hasRight(CRightMap::eFileChange);
}

// Needs neither a right nor a good server status; besides the phase, only a missing root folder
// (0x1, EF_PathNotFound) refuses it.
bool CSpaceActionValidator::canChangeLocalCopies() const
{
    return isActiveOrRestoring() && (m_Space->getErrorFlags() & 0x1) == 0;
}

// Unlike moving a file, this needs a server status of 0: with status 0x8 a move can pass, but a
// new folder is refused.
bool CSpaceActionValidator::canCreateFolder() const
{
    return isSpaceActive() && isAtMostOffline() && hasClearServerStatus() && hasRight(CRightMap::eFileChange);
}

bool CSpaceActionValidator::canMoveFile() const
{
    return isSpaceActive() && isAtMostOffline() && hasTolerableServerStatus() && hasRight(CRightMap::eFileChange);
}

bool CSpaceActionValidator::canSetTrashed() const
{
    return isActiveOrRestoring() && isAtMostOffline() && hasTolerableServerStatus()
           && hasRight(CRightMap::eFileChange);
}

// Even the offline flag refuses a final delete, whereas moving to the trash tolerates it. The file
// must also belong to this Space and already carry the trashed flag.
bool CSpaceActionValidator::canDeleteFileFromTrash(const CDBFile& file) const
{
    return isActiveOrRestoring() && hasTolerableServerStatus() && hasNoErrorFlags()
           && hasRight(CRightMap::eFileDeleteFinally) && file.isValid(true)
           && file.getSpaceID() == m_Space->getSpaceID() && (file.getFlags() & CDBFileFlag::Trashed) != 0;
}

bool CSpaceActionValidator::canDeleteFileFromTrashByID(quint32 fileID) const
{
    // With ID 0 or no Space the database is not queried, and the empty record goes through the
    // same checks.
    CDBFile file = CDBFile::initEmpty();
    if (fileID != 0 && m_Space) {
        CDBAPI api;
        CDBQuery query = api.getFile(fileID);
        file = CDBFile::fromSingleRowQuery(query);
    }
    return canDeleteFileFromTrash(file);
}

// Looks at the settings alone, so it works without a Space; one enabled server kind is enough.
bool CSpaceActionValidator::canCreateSpace()
{
    const CSettings* s = settings();
    return s->getBool(ESetting::EnableEnterpriseServer) || s->getBool(ESetting::EnableKxps)
           || s->getBool(ESetting::EnableWebdav) || s->getBool(ESetting::EnableImportServer);
}
