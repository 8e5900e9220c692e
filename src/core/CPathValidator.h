#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "CPath.h"

// Decides whether a Space name and a folder may be used for a Space before
// anything is created, joined, restored or moved, whether a folder may hold
// new Spaces and whether it may become the data directory. Each check passes
// or records a result code and a message for the user; the sequences stop at
// the first failing check. Short-lived, owned by its caller's thread.
class CPathValidator : public QObject
{
    Q_OBJECT

public:
    // How a Space path may relate to another folder (checkExistingSpaces and
    // checkPathConflict).
    enum ERelation {
        eSameName = 0x1,
        eContains = 0x2, // the Space path holds the other folder
        eInside = 0x4,   // the Space path lies in the other folder
        eSamePath = 0x8,
        eAllRelations = 0xF
    };

    // Result codes of the last failed check.
    enum EResult {
        ePathInvalid = 0,
        eNoName = 1,
        eInvalidName = 2,
        eNameTooLong = 3,
        eNameExists = 4,
        ePathTooLong = 5,
        ePathExists = 6,
        eNestedSpace = 7,
        eReservedFolder = 8,
        eNoVolume = 9,
        eVolumeNotSupported = 10,
        eNotWritable = 11,
        eLinkedVolume = 12,
        eHiddenFiles = 13,
        eFolderExists = 14,
        eFileExists = 15
    };

    // Longest Space name in characters; its UTF-8 form is held to a file
    // name's 255 bytes as well.
    static constexpr int MaxNameLength = 180;

    explicit CPathValidator(const CPath& spacePath);
    CPathValidator(const CPath& parentFolder, const QString& name);

    const CPath& getParentFolder() const { return m_ParentFolder; }
    const QString& getSpaceName() const { return m_SpaceName; }
    const CPath& getSpacePath() const { return m_SpacePath; }
    QString getErrorMessage() const { return m_Message; }
    int getResultCode() const { return m_Result; }
    // Off: the volume check makes no temporary file in the folder (for
    // questions asked while building a menu). On by default.
    void setWriteProbe(bool enabled) { m_WriteProbe = enabled; }

    // ---- Single checks: true when they pass ----------------------------------
    bool checkSpaceName();
    bool checkSpaceNameLength();
    bool checkSpacePathLength();
    bool checkExistingSpaces(uint excludedSpaceID, int relationFlags);
    bool checkPathExists();
    bool checkPathIsDirectory();
    bool checkSpaceFolder();
    bool checkReservedFolders(int relationFlags, const QList<int>& skippedSettings);
    bool checkVolume();
    bool checkPathConflict(const CPath& other, int relationFlags, int sameCode, const QString& sameMessage,
                           int insideCode, const QString& insideMessage, int containingCode,
                           const QString& containingMessage);

    // ---- Sequences ---------------------------------------------------------------
    // Mode 0: the folder must be missing or empty; mode 1: it must be an
    // existing folder; other modes: no folder test.
    bool validateNewSpacePath(int mode, uint excludedSpaceID);
    bool validateExistingSpaceFolder(uint excludedSpaceID);
    bool validateSpaceParentPath(const QList<int>& skippedSettings, bool mustBeDirectory);
    bool validateDataPath();

    // ---- Questions about the registered Spaces and folders -------------------
    static bool isSpaceNameAvailable(const QString& name, uint excludedSpaceID);
    // True for a missing path or a folder without entries. isDirectory and
    // onlyHiddenEntries are set for an existing path only; entries the file
    // filter matches do not count as visible.
    static bool isFolderEmpty(const CPath& path, bool* isDirectory, bool* onlyHiddenEntries);
    // 0: the path does not exist; 2: it is or lies in the root of a Space
    // (spaceID receives it), 3 when that Space has no ID yet; 1: otherwise.
    static int classifyPath(const CPath& path, uint* spaceID);

    // Whether a phase belongs to the Spaces that hold their name, their
    // folder, or count as inactive.
    static bool isNamePhase(quint32 phase);
    static bool isPathPhase(quint32 phase);
    static bool isInactivePhase(quint32 phase);

private:
    bool fail(int code, const QString& message);
    bool checkReservedPath(int settingID, int relationFlags, const QString& containing, const QString& sameOrInside,
                           bool onlyWhenSet);

    CPath m_ParentFolder;
    QString m_SpaceName;
    CPath m_SpacePath;
    int m_Result = 0;
    QString m_Message;
    bool m_WriteProbe = true;
};

// Whether a temporary file can be made in the folder (it is removed again).
bool canCreateTempFileIn(const CPath& folder);
// Whether a temporary file made in the folder is found again with exactly its
// name: false on volumes that change names or redirect writes elsewhere.
bool isFolderWritable(const CPath& folder);
// The '/'-separated texts of two paths compared, and searched, ignoring case.
bool pathTextEquals(const CPath& a, const CPath& b);
bool pathTextContains(const CPath& a, const CPath& b);
