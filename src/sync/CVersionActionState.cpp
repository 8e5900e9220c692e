/*
 * Condenses the rows of the selected versions into flags once, in the constructor;
 * canChangeVersion() later combines these with the state of the Space at the time of the call.
 */
#include "sync/CVersionActionState.h"

#include "CGlobal.h"
#include "core/CSpace.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBFile.h"
#include "db/CDBQuery.h"
#include "db/CDBVersion.h"
#include "db/CDBVersionFlag.h"

CVersionActionState::CVersionActionState(quint32 fileID, const QList<quint32>& versionIDs)
{
    // With no versions all flags stay false, and canChangeVersion() refuses because m_HasUndeleted
    // is unset.
    if (versionIDs.isEmpty())
        return;
    const CDBFile file = CDBFile::getFileByID(fileID);
    if (!file.isValid(true)) {
        kxPrintAssert("file.isValid()", __FILE__, __LINE__);
        return;
    }
    m_SpaceID = file.getSpaceID();
    for (quint32 id : versionIDs) {
        const CDBVersion version = CDBVersion::getVersionByID(id);
        if (!version.isValid(true) || version.getFileID() != fileID) {
            kxPrintAssert("version.isValid()", __FILE__, __LINE__);
            return;
        }
        const int flags = version.getFlags();
        // One deleted and one archived version give m_HasUndeleted true but m_HasAvailable false,
        // since archived counts as undeleted yet not available.
        m_HasUndeleted = m_HasUndeleted || !(flags & CDBVersionFlag::Deleted);
        m_HasAvailable = m_HasAvailable || !(flags & (CDBVersionFlag::Deleted | CDBVersionFlag::Archived));
        m_HasConflicted = m_HasConflicted || (flags & CDBVersionFlag::Conflicted);
        m_HasCurrent = m_HasCurrent || id == file.getCurrentVersionID() || id == file.getCurrentVersionIDInFS();
        // One published version settles the flag, which spares the query for the rest.
        if (!m_HasPublished) {
            CDBQuery query = CDBAPI().getActivePublicationOfVersion(id);
            m_HasPublished = query.isActive() && query.next();
        }
    }
    m_SingleSelection = versionIDs.size() == 1;
    // Compares with the database's current version only: a single version current just in the
    // folder sets m_HasCurrent, not this.
    m_SingleCurrent = m_SingleSelection && versionIDs.first() == file.getCurrentVersionID();
}

bool CVersionActionState::canChangeVersion(const CSpaceActionValidator& validator) const
{
    // One undeleted version is enough, so a selection may also contain deleted ones.
    if (m_HasCurrent || !m_HasUndeleted || m_HasConflicted)
        return false;
    if (!validator.hasSpace() || !validator.isSpaceActive() || !validator.hasTolerableServerStatus()
        || !validator.rightFileDeleteFinally())
        return false;
    QSharedPointer<CSpace> space = spaceManager()->getSpace(m_SpaceID, 0, __FILE__, __LINE__);
    return space && space->getErrorFlags() == 0;
}
