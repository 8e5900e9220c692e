#pragma once

#include <QList>
#include <QtGlobal>

class CSpaceActionValidator;

// What a selection of versions of one file allows: computed once per
// selection from the file's and versions' rows.
class CVersionActionState
{
public:
    CVersionActionState(quint32 fileID, const QList<quint32>& versionIDs);

    // Whether the selection may be deleted now: no current version (in the
    // database or in the folder), something not yet deleted, nothing
    // conflicted, and the validator's Space active, without errors, with a
    // tolerable server and the local member's right to delete for good.
    bool canChangeVersion(const CSpaceActionValidator& validator) const;

    bool m_SingleSelection = false;
    bool m_HasUndeleted = false;
    bool m_HasPublished = false;
    bool m_HasAvailable = false;
    bool m_HasConflicted = false;
    bool m_HasCurrent = false;
    bool m_SingleCurrent = false;

private:
    quint32 m_SpaceID = 0;
};
