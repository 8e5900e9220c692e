#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSharedDataPointer>
#include <QString>

#include "fs/CFSHelper.h"
#include "fs/CFSInfo.h"
#include "fs/CFSVolumeInfo.h"
#include "CPath.h"

class CDBFile;
class CDBVersion;
class CFileInfo;
class CFileRecordData;

// One file or folder as the sync engine compares it, read either from a Space
// folder or from the database. Implicitly shared; the content fingerprint is
// computed on first demand and, like the date-time forms of the two times,
// cached in the shared data so every copy sees it.
class CFileRecord
{
public:
    enum CompareKey {
        CK_DirsFirst = 0,
        CK_FilesFirst = 1,
        CK_Path = 2,
        CK_Name = 3,
        CK_PathName = 4,
        CK_CreateTime = 5,
        CK_ModifyTime = 6,
        CK_FSID = 7,
        CK_Size = 8,
        CK_Fingerprint = 9,
        CK_Attributes = 10,
        CK_Permissions = 11
    };
    using KeyOrder = QList<QPair<int, bool>>; // (key, ascending)

    // The null record.
    CFileRecord();
    CFileRecord(const CFileRecord& other);
    CFileRecord& operator=(const CFileRecord& other);
    ~CFileRecord();

    static CFileRecord fromFileInfo(const CFileInfo& info, const CFSVolumeInfo* volume = nullptr);
    // An entry of a Space: path and name in key form relative to basePath.
    static CFileRecord fromPath(const CFileInfo& info, const CPath& basePath, const CFSVolumeInfo* volume = nullptr);
    // An entry of a Space from a folder listing: folderKey is its folder in
    // key form with the trailing '/'.
    static CFileRecord fromFacts(const QString& folderKey, const QString& name, const CFSHelper::EntryFacts& facts,
                                 const CPath& basePath, const CFSVolumeInfo* volume = nullptr);
    static CFileRecord fromValues(bool isDir, const QString& path, const QString& name, qint64 fsID, qint64 size,
                                  quint32 attributes, quint32 permissions, const QByteArray& fingerprint,
                                  const CFSVolumeInfo* volume = nullptr, double created = 0.0,
                                  double modified = 0.0);
    static CFileRecord fromDirectory(const CDBFile& dir, const CFSVolumeInfo* volume = nullptr);
    static CFileRecord fromFileVersion(const CDBFile& file, const CDBVersion& version,
                                       const CFSVolumeInfo* volume = nullptr);

    bool isNull() const;
    bool isDirectory() const;
    QString getPath() const;
    QString getName() const;
    qint64 getFSID() const;
    qint64 getSize() const;
    quint32 getAttributes() const;
    quint32 getPermissions() const;
    CPath getBasePath() const;
    int getDriveType() const;
    int getFsType() const;
    double getCreatedMSecs() const;
    double getModifiedMSecs() const;
    QDateTime getCreated() const;
    QDateTime getModified() const;
    // False for an entry on a volume without user extended attributes: its
    // attribute word and creation time are stand-ins, never a change.
    bool hasStoredAttributes() const;

    void setDirectory(bool isDir);
    void setPath(const QString& path);
    void setName(const QString& name);
    void setFSID(qint64 fsID);
    void setSize(qint64 size);
    void setAttributes(quint32 attributes);
    void setPermissions(quint32 permissions);
    void setFingerprint(const QByteArray& fingerprint);
    void setCreated(const QDateTime& time);
    void setModified(const QDateTime& time);
    void setCreatedMSecs(double msecs);
    void setModifiedMSecs(double msecs);
    void setSkipFingerprint(bool skip);
    void setStoredAttributes(bool stored);
    void setFsType(int fsType);

    // The content hash, computed at most once per shared data.
    QByteArray getFingerprint(bool* ok = nullptr) const;

    static bool isPathEqual(const CFileRecord& a, const CFileRecord& b);
    static bool isNameEqual(const CFileRecord& a, const CFileRecord& b);
    static bool isTimeEqual(const CFileRecord& a, const CFileRecord& b, bool created, bool* ok = nullptr);
    static bool isAttributesEqual(const CFileRecord& a, const CFileRecord& b);
    static bool isSizeEqual(const CFileRecord& a, const CFileRecord& b, bool* ok = nullptr);
    static bool isFingerprintEqual(const CFileRecord& a, const CFileRecord& b, bool* ok = nullptr);
    static bool isContentEqual(const CFileRecord& a, const CFileRecord& b, bool* ok = nullptr);
    static bool isEqual(const CFileRecord& a, const CFileRecord& b, bool withContent, bool* ok = nullptr);
    // Whether a file changed against a record: another size, or another time
    // with other content (hashed even when withContent is off, since callers
    // overwrite what is "unmodified").
    static bool isModified(const CFileRecord& a, const CFileRecord& b, bool withContent, bool* ok = nullptr);
    static bool isIdentical(const CFileRecord& a, const CFileRecord& b, bool withContent, bool* ok = nullptr);

    static bool isEqualByKey(int key, const CFileRecord& a, const CFileRecord& b);
    static bool isLessByKey(int key, const CFileRecord& a, const CFileRecord& b);
    static bool lessByKeys(const KeyOrder& keys, const CFileRecord& a, const CFileRecord& b);

    // The stored form of a permission word: the owner bits stand in for the
    // current user's.
    static quint32 normalizePermissions(quint32 permissions);
    // The engine's attribute word from a Windows attribute word.
    static quint32 attributesFromWindowsWord(quint32 word);

    QString toString() const;

private:
    static CFileRecord fromInfo(const CFileInfo& info, const CFSVolumeInfo* volume);
    void applyFacts(const CFSHelper::EntryFacts& facts);
    void applyVolume(const CFSVolumeInfo* volume);

    QSharedDataPointer<CFileRecordData> d;
};
