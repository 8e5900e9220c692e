#pragma once

#include <QDir>
#include <QFileInfo>
#include <QList>

#include "CFSInfo.h"
#include "CPath.h"

// The program's file-information value: a QFileInfo that never answers from
// a stale cache, maps attributes and permissions into the engine's forms and
// answers whether an entry exists with exactly the letter case of its path.
class CFileInfo : public QFileInfo
{
public:
    // What one lstat of a listed entry told (for a symbolic link, with the
    // size, time and kind of its target when it has one).
    struct StatData {
        qint64 size = 0;
        qint64 modifiedMs = 0;
        bool exists = false;
        bool isDir = false;
        bool isFile = false;
        bool isSymLink = false;
    };

    CFileInfo();
    explicit CFileInfo(const QString& file);
    explicit CFileInfo(const CPath& path);
    explicit CFileInfo(const QFile& file);
    CFileInfo(const QFileInfo& info);
    CFileInfo(const CFileInfo& other);
    // An entry found by a listing, with the stat data the listing took: its
    // size, time and kind are then answered without another system call.
    CFileInfo(const QString& absolutePath, const StatData& stat);
    virtual ~CFileInfo();

    CFileInfo& operator=(const CFileInfo& other);
    CFileInfo& operator=(const QFileInfo& other);

    void setFile(const CPath& path);

    // From the listing's stat data where there is some, else from the disk.
    bool exists() const;
    bool isDir() const;
    bool isFile() const;
    bool isSymLink() const;
    qint64 size() const;
    // The last modification in UTC milliseconds since 1970, taken straight
    // from the stat data: no conversion to local time, which costs glibc a
    // stat of /etc/localtime per call.
    qint64 lastModifiedMs() const;
    // The same instant as a UTC time.
    QDateTime lastModified() const;

    CFSInfo::Attributes attributes() const;
    QFile::Permissions permissions() const;
    // The creation time kept by this client, else the birth time, else mtime.
    QDateTime creationTime() const;

    using QFileInfo::exists;
    // Whether the entry exists (with exactly this case for Qt::CaseSensitive)
    // and is of a kind the filters admit.
    bool exists(Qt::CaseSensitivity cs, QDir::Filters filters) const;

    // Made on first use: listings build many values that never ask.
    CFSInfo& fsInfo() const;

    static QList<CFileInfo> fromList(const QList<QFileInfo>& list);

private:
    // The entry information's path when it was given, else the absolute path.
    CPath m_InfoPath;
    mutable CFSInfo* m_FSInfo = nullptr;
    StatData m_Stat;
    bool m_HasStat = false;
};

// The entries named by the path in its parent folder, found by listing (with
// QDir::CaseSensitive in the filters every ancestor must match in case too).
// *ok is false when a folder on the way cannot be read.
QList<CFileInfo> findEntriesCaseSensitive(const CPath& path, QDir::Filters filters, bool* ok);
