#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include "CPath.h"

class CDBFile;

// Decides whether a name may be given to a new file or folder in a Space
// folder, or to an existing entry as its new name: not empty, valid on every
// system that shares the Space, not too long, not filtered, not present on
// disk or in the Space's database. The checks are virtual so that the GUI's
// validators can replace single ones; each records a result code that
// resultText() turns into a message.
class CFileNameValidatorCore
{
    Q_DECLARE_TR_FUNCTIONS(CFileNameValidator)

public:
    enum ECheck : uint {
        eCheckInvalidName = 0x1,
        eCheckLength = 0x2,
        eCheckFiltered = 0x4,
        eCheckOnDisk = 0x10,
        eCheckOnDiskCaseSensitive = 0x20, // also makes the database test case-sensitive
        eCheckInDatabase = 0x40,
        eCheckInDatabaseCaseSensitive = 0x80
    };

    enum EResult {
        eOk = 0,
        eEmpty = 1,
        eInvalid = 2,
        eFiltered = 3,
        eTooLong = 4,
        eDirectoryOnDisk = 5,
        eFileOnDisk = 6,
        eDirectoryInDatabase = 7,
        eFileInDatabase = 8
    };

    // Check flags 0 mean eCheckInvalidName.
    CFileNameValidatorCore(bool directory, uint checkFlags);
    virtual ~CFileNameValidatorCore();
    CFileNameValidatorCore(const CFileNameValidatorCore&) = default;
    CFileNameValidatorCore& operator=(const CFileNameValidatorCore&) = default;

    virtual bool existsOnDisk(const QString& name, bool caseSensitive);
    virtual bool existsInDatabase(const QString& name, bool caseSensitive);
    virtual bool isFiltered(const QString& name);
    virtual int checkInvalidName(const QString& name, int extra);
    virtual int checkTooLong(const QString& name, int extra);
    virtual int checkFiltered(const QString& name, int extra);
    virtual int checkExistsOnDisk(const QString& name, int extra);
    virtual int checkExistsInDatabase(const QString& name, int extra);

    // Takes the Space's root from the Space manager; 0 gives an empty root.
    void setSpaceID(uint spaceID);
    // The absolute folder that will hold the name ("/" for an empty path),
    // and whether it is a folder of the Space's trash.
    void setFolder(const CPath& folder, bool trashed);

    // 0 when the name passes, else the failing check's return value;
    // getResultCode() tells why.
    int validate(const QString& name, int extra);
    int getResultCode() const { return m_ResultCode; }

    static QString resultText(int code);

protected:
    // The database entries of the folder with the name.
    QList<CDBFile> findDatabaseEntries(const QString& name, bool caseSensitive) const;
    CPath pathOf(const QString& name) const;

    bool m_Directory = false;
    bool m_Trashed = false;
    uint m_SpaceID = 0;
    CPath m_Folder;
    QString m_CurrentName;
    CPath m_SpaceRoot;
    uint m_CheckFlags = eCheckInvalidName;
    int m_ResultCode = eOk;
};

// The one-call form: a directory name checked with the flags in the folder.
// resultCode, when given, is 0 unless the name fails.
bool validateFileName(const QString& name, uint checkFlags, const CPath& folder, bool trashed, uint spaceID,
                      int* resultCode);
