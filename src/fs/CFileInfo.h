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
    CFileInfo();
    explicit CFileInfo(const QString& file);
    explicit CFileInfo(const CPath& path);
    explicit CFileInfo(const QFile& file);
    CFileInfo(const QFileInfo& info);
    CFileInfo(const CFileInfo& other);
    virtual ~CFileInfo();

    CFileInfo& operator=(const CFileInfo& other);
    CFileInfo& operator=(const QFileInfo& other);

    void setFile(const CPath& path);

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
};

// The entries named by the path in its parent folder, found by listing (with
// QDir::CaseSensitive in the filters every ancestor must match in case too).
// *ok is false when a folder on the way cannot be read.
QList<CFileInfo> findEntriesCaseSensitive(const CPath& path, QDir::Filters filters, bool* ok);
