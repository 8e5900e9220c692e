#include "sync/CFileRecord.h"

#include <QSharedData>

#include "fs/CFSHelper.h"
#include "fs/CFileInfo.h"
#include "CGlobal.h"
#include "CTimeUtil.h"
#include "cryptography/CHash.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersion.h"

class CFileRecordData : public QSharedData
{
public:
    bool isDir = false;
    QString path;
    QString name;
    double created = 0.0;
    double modified = 0.0;
    // Caches filled without detaching (see the class comment).
    mutable QDateTime createdDateTime;
    mutable QDateTime modifiedDateTime;
    qint64 fsID = -1;
    qint64 size = -1;
    mutable QByteArray fingerprint;
    quint32 attributes = 0;
    quint32 permissions = 0;
    CPath basePath;
    bool skipFingerprint = true;
    bool storedAttributes = true;
    bool onDisk = false; // read from a folder: the fingerprint can be computed
    int driveType = 0;
    int fsType = 0;
};

namespace {

constexpr int kFatFsType = 8;
constexpr int kSmbFsType = 5;

// Volumes that keep times at 10 ms or coarser: the FAT family (vfat, exfat)
// and CIFS mounts.
bool hasCoarseTimes(int fsType)
{
    return fsType == kFatFsType || fsType == kSmbFsType;
}

// Milliseconds as the date-time form holds them: the fraction is cut off.
qint64 wholeMSecs(double msecs)
{
    return static_cast<qint64>(msecs);
}

qint64 truncatedTo10ms(qint64 msecs)
{
    qint64 rest = msecs % 10;
    if (rest < 0)
        rest += 10;
    return msecs - rest;
}

} // namespace

CFileRecord::CFileRecord()
    : d(new CFileRecordData)
{
}

CFileRecord::CFileRecord(const CFileRecord& other) = default;
CFileRecord& CFileRecord::operator=(const CFileRecord& other) = default;
CFileRecord::~CFileRecord() = default;

quint32 CFileRecord::normalizePermissions(quint32 p)
{
    return (p & 0x7077u) | ((p & 0x7000u) >> 4);
}

quint32 CFileRecord::attributesFromWindowsWord(quint32 word)
{
    if (word == CFSHelper::AttrNormal)
        return 0;
    return quint32(CFSInfo::attributesFromWord(word));
}

void CFileRecord::applyVolume(const CFSVolumeInfo* volume)
{
    if (!volume || volume->getRootPath().isEmpty())
        return;
    d->driveType = int(volume->getDriveType());
    d->fsType = int(volume->getFsType());
}

CFileRecord CFileRecord::fromInfo(const CFileInfo& info, const CFSVolumeInfo* volume)
{
    CFileRecord r;
    CFileRecordData& data = *r.d;
    data.skipFingerprint = false;
    data.onDisk = true;
    data.fsID = 0;
    CFSHelper::EntryFacts facts;
    if (CFSHelper::readEntryFacts(info.absoluteFilePath(), facts)) {
        r.applyFacts(facts);
    } else {
        // Gone since it was listed: what the listing saw.
        data.isDir = info.isDir();
        data.size = info.size();
        data.modified = double(info.lastModifiedMs());
    }
    r.applyVolume(volume);
    return r;
}

void CFileRecord::applyFacts(const CFSHelper::EntryFacts& facts)
{
    CFileRecordData& data = *d;
    data.isDir = facts.isDir;
    data.size = facts.size;
    data.attributes = attributesFromWindowsWord(facts.attributeWord);
    data.storedAttributes = facts.attributesKept;
    data.permissions = normalizePermissions(facts.permissions);
    data.modified = double(facts.modifiedMs);
    data.created = double(facts.createdMs);
}

CFileRecord CFileRecord::fromFacts(const QString& folderKey, const QString& name, const CFSHelper::EntryFacts& facts,
                                   const CPath& basePath, const CFSVolumeInfo* volume)
{
    CFileRecord r;
    CFileRecordData& data = *r.d;
    data.skipFingerprint = false;
    data.onDisk = true;
    data.fsID = 0;
    data.path = folderKey;
    data.name = name;
    data.basePath = basePath;
    r.applyFacts(facts);
    r.applyVolume(volume);
    return r;
}

CFileRecord CFileRecord::fromFileInfo(const CFileInfo& info, const CFSVolumeInfo* volume)
{
    CFileRecord r = fromInfo(info, volume);
    const CPath entry(info.absoluteFilePath());
    r.d->path = entry.parentToString(false, false);
    r.d->name = entry.fileName();
    return r;
}

CFileRecord CFileRecord::fromPath(const CFileInfo& info, const CPath& basePath, const CFSVolumeInfo* volume)
{
    CFileRecord r = fromInfo(info, volume);
    const CPath relative = CPath(info.absoluteFilePath()).relativeTo(basePath);
    r.d->path = relative.parentDirKey();
    r.d->name = relative.nameKey();
    r.d->basePath = basePath;
    return r;
}

CFileRecord CFileRecord::fromValues(bool isDir, const QString& path, const QString& name, qint64 fsID, qint64 size,
                                    quint32 attributes, quint32 permissions, const QByteArray& fingerprint,
                                    const CFSVolumeInfo* volume, double created, double modified)
{
    CFileRecord r;
    CFileRecordData& data = *r.d;
    data.skipFingerprint = false;
    data.isDir = isDir;
    data.path = path;
    data.name = name;
    data.fsID = fsID;
    data.size = size;
    data.attributes = attributes;
    data.permissions = normalizePermissions(permissions);
    data.fingerprint = fingerprint;
    data.created = created;
    data.modified = modified;
    r.applyVolume(volume);
    return r;
}

CFileRecord CFileRecord::fromDirectory(const CDBFile& dir, const CFSVolumeInfo* volume)
{
    if ((dir.getFlags() & CDBFileFlag::Directory) == 0) {
        kxPrintAssert("dir.isDirectory()", __FILE__, __LINE__);
        return CFileRecord();
    }
    return fromValues(true, dir.getPath(), dir.getName(), dir.getFSID(), 0, dir.getAttributes(),
                      quint32(dir.getPermissions()), QByteArray(), volume, dir.getCreateTimeMSecs(), 0.0);
}

CFileRecord CFileRecord::fromFileVersion(const CDBFile& file, const CDBVersion& version, const CFSVolumeInfo* volume)
{
    if (file.getFlags() & CDBFileFlag::Directory) {
        kxPrintAssert("!file.isDirectory()", __FILE__, __LINE__);
        return CFileRecord();
    }
    if (file.getSpaceID() != version.getSpaceID()) {
        kxPrintAssert("(file.getSpaceID() == version.getSpaceID())", __FILE__, __LINE__);
        return CFileRecord();
    }
    if (file.getID() != version.getFileID()) {
        kxPrintAssert("(file.getID() == version.getFileID())", __FILE__, __LINE__);
        return CFileRecord();
    }
    return fromValues(false, file.getPath(), file.getName(), file.getFSID(), version.getSize(), file.getAttributes(),
                      quint32(file.getPermissions()), version.getFingerprint(), volume, file.getCreateTimeMSecs(),
                      version.getCreateTimeMSecs());
}

// ---- Accessors

bool CFileRecord::isNull() const
{
    return d->skipFingerprint && d->name.isEmpty() && d->path.isEmpty() && d->size == -1;
}

bool CFileRecord::isDirectory() const { return d->isDir; }
QString CFileRecord::getPath() const { return d->path; }
QString CFileRecord::getName() const { return d->name; }
qint64 CFileRecord::getFSID() const { return d->fsID; }
qint64 CFileRecord::getSize() const { return d->size; }
quint32 CFileRecord::getAttributes() const { return d->attributes; }
quint32 CFileRecord::getPermissions() const { return d->permissions; }
CPath CFileRecord::getBasePath() const { return d->basePath; }
int CFileRecord::getDriveType() const { return d->driveType; }
int CFileRecord::getFsType() const { return d->fsType; }
double CFileRecord::getCreatedMSecs() const { return d->created; }
double CFileRecord::getModifiedMSecs() const { return d->modified; }
bool CFileRecord::hasStoredAttributes() const { return d->storedAttributes; }

QDateTime CFileRecord::getCreated() const
{
    if (d->createdDateTime.isNull())
        d->createdDateTime = msecsToDateTime(d->created);
    return d->createdDateTime;
}

QDateTime CFileRecord::getModified() const
{
    if (d->modifiedDateTime.isNull())
        d->modifiedDateTime = msecsToDateTime(d->modified);
    return d->modifiedDateTime;
}

void CFileRecord::setDirectory(bool isDir) { d->isDir = isDir; }
void CFileRecord::setPath(const QString& path) { d->path = path; }

void CFileRecord::setName(const QString& name)
{
    if (name.isEmpty())
        kxPrintAssert("!name.isEmpty()", __FILE__, __LINE__);
    d->name = name;
}

void CFileRecord::setFSID(qint64 fsID) { d->fsID = fsID; }
void CFileRecord::setSize(qint64 size) { d->size = size; }
void CFileRecord::setAttributes(quint32 attributes) { d->attributes = attributes; }
void CFileRecord::setPermissions(quint32 permissions) { d->permissions = normalizePermissions(permissions); }
void CFileRecord::setFingerprint(const QByteArray& fingerprint) { d->fingerprint = fingerprint; }
void CFileRecord::setSkipFingerprint(bool skip) { d->skipFingerprint = skip; }
void CFileRecord::setStoredAttributes(bool stored) { d->storedAttributes = stored; }
void CFileRecord::setFsType(int fsType) { d->fsType = fsType; }

void CFileRecord::setCreated(const QDateTime& time)
{
    const QDateTime utc = time.toUTC();
    d->createdDateTime = utc;
    d->created = dateTimeToMSecsDouble(utc);
}

void CFileRecord::setModified(const QDateTime& time)
{
    const QDateTime utc = time.toUTC();
    d->modifiedDateTime = utc;
    d->modified = dateTimeToMSecsDouble(utc);
}

void CFileRecord::setCreatedMSecs(double msecs)
{
    if (d->created == msecs)
        return;
    d->created = msecs;
    d->createdDateTime = QDateTime();
}

void CFileRecord::setModifiedMSecs(double msecs)
{
    if (d->modified == msecs)
        return;
    d->modified = msecs;
    d->modifiedDateTime = QDateTime();
}

// ---- Fingerprint

QByteArray CFileRecord::getFingerprint(bool* ok) const
{
    if (ok)
        *ok = false;
    // A database record names no file of its own: with a relative key it
    // would hash whatever lies at that path from the file-system root.
    if (d->skipFingerprint || d->isDir || !d->fingerprint.isEmpty() || !d->onDisk) {
        if (ok)
            *ok = true;
        return d->fingerprint;
    }
    CPath full = d->basePath;
    full.append(CPath(d->path));
    full.append(CPath(d->name));
    const QString text = full.toString(false, false);
    QByteArray digest;
    if (!CHash::hashFile(text, digest)) {
        LOG_CRITICAL << "CFileRecord::getFingerprint" << "Failed to hash file:" << text;
        return d->fingerprint;
    }
    d->fingerprint = digest;
    if (ok)
        *ok = true;
    return d->fingerprint;
}

// ---- Comparisons

namespace {
bool failOk(bool* ok, const char* text, const char* file, int line)
{
    if (ok)
        *ok = false;
    kxPrintAssert(text, file, line);
    return false;
}
} // namespace

bool CFileRecord::isPathEqual(const CFileRecord& a, const CFileRecord& b)
{
    return a.d->path == b.d->path;
}

bool CFileRecord::isNameEqual(const CFileRecord& a, const CFileRecord& b)
{
    return a.d->name == b.d->name;
}

bool CFileRecord::isTimeEqual(const CFileRecord& a, const CFileRecord& b, bool created, bool* ok)
{
    if (ok)
        *ok = false;
    const double ma = created ? a.d->created : a.d->modified;
    const double mb = created ? b.d->created : b.d->modified;
    // 0.0 stands for no time: the date-time form is null.
    if (ma == 0.0 || mb == 0.0)
        return failOk(ok, "*ok", __FILE__, __LINE__);
    if (ok)
        *ok = true;
    // Without user attributes on the volume the creation time is the
    // volume's own birth time or mtime, never what the database stored.
    if (created && (!a.d->storedAttributes || !b.d->storedAttributes))
        return true;
    qint64 ta = wholeMSecs(ma);
    qint64 tb = wholeMSecs(mb);
    if (hasCoarseTimes(a.d->fsType) || hasCoarseTimes(b.d->fsType)) {
        ta = truncatedTo10ms(ta);
        tb = truncatedTo10ms(tb);
    }
    return ta == tb;
}

bool CFileRecord::isAttributesEqual(const CFileRecord& a, const CFileRecord& b)
{
    if (!a.d->storedAttributes || !b.d->storedAttributes)
        return true;
    return a.d->attributes == b.d->attributes;
}

bool CFileRecord::isSizeEqual(const CFileRecord& a, const CFileRecord& b, bool* ok)
{
    if (ok)
        *ok = false;
    if (a.d->isDir || b.d->isDir) {
        if (ok)
            *ok = true;
        return false;
    }
    if (a.d->size < 0 || b.d->size < 0)
        return failOk(ok, "*ok", __FILE__, __LINE__);
    if (ok)
        *ok = true;
    return a.d->size == b.d->size;
}

bool CFileRecord::isFingerprintEqual(const CFileRecord& a, const CFileRecord& b, bool* ok)
{
    if (ok)
        *ok = false;
    if (a.d->isDir || b.d->isDir) {
        if (ok)
            *ok = true;
        return false;
    }
    bool got = false;
    const QByteArray f1 = a.getFingerprint(&got);
    if (!got || f1.isEmpty())
        return failOk(ok, "(*ok) && !f1.isEmpty()", __FILE__, __LINE__);
    const QByteArray f2 = b.getFingerprint(&got);
    if (!got || f2.isEmpty())
        return failOk(ok, "(*ok) && !f2.isEmpty()", __FILE__, __LINE__);
    if (ok)
        *ok = true;
    return f1 == f2;
}

bool CFileRecord::isContentEqual(const CFileRecord& a, const CFileRecord& b, bool* ok)
{
    if (ok)
        *ok = false;
    if (a.d->isDir || b.d->isDir)
        return failOk(ok, "*ok", __FILE__, __LINE__);
    bool sizeOk = false;
    const bool sameSize = isSizeEqual(a, b, &sizeOk);
    if (!sizeOk) {
        if (ok)
            *ok = false;
        return false;
    }
    if (!sameSize) {
        if (ok)
            *ok = true;
        return false;
    }
    return isFingerprintEqual(a, b, ok);
}

bool CFileRecord::isEqual(const CFileRecord& a, const CFileRecord& b, bool withContent, bool* ok)
{
    if (ok)
        *ok = false;
    if (a.d->isDir != b.d->isDir)
        return failOk(ok, "*ok", __FILE__, __LINE__);
    // A missing time makes the records different, not the comparison fail.
    const bool c = isTimeEqual(a, b, true) && isAttributesEqual(a, b);
    if (a.d->isDir || !c || !isTimeEqual(a, b, false)) {
        if (ok)
            *ok = true;
        return a.d->isDir && c;
    }
    return withContent ? isContentEqual(a, b, ok) : isSizeEqual(a, b, ok);
}

bool CFileRecord::isModified(const CFileRecord& a, const CFileRecord& b, bool withContent, bool* ok)
{
    if (ok)
        *ok = false;
    if (a.d->isDir != b.d->isDir)
        return failOk(ok, "*ok", __FILE__, __LINE__);
    if (a.d->isDir) {
        if (ok)
            *ok = true;
        return false;
    }
    bool sub = false;
    const bool sameTime = isTimeEqual(a, b, false, &sub);
    if (!sub) {
        if (ok)
            *ok = false;
        return false;
    }
    // A size difference is a change even when the modification time stayed:
    // a writer that restores the old time must not hide new content.
    const bool sameSize = isSizeEqual(a, b, &sub);
    if (!sub) {
        if (ok)
            *ok = false;
        return false;
    }
    if (!sameSize) {
        if (ok)
            *ok = true;
        return true;
    }
    if (sameTime) {
        if (ok)
            *ok = true;
        return false;
    }
    // A new time with the same size is settled by the content whatever the
    // setting: callers replace or remove the file when it is unmodified, and
    // an edit that kept the size must never pass for the recorded version.
    (void)withContent;
    const bool same = isContentEqual(a, b, ok);
    return ok && !*ok ? false : !same;
}

bool CFileRecord::isIdentical(const CFileRecord& a, const CFileRecord& b, bool withContent, bool* ok)
{
    if (ok)
        *ok = false;
    if (a.d->isDir != b.d->isDir)
        return failOk(ok, "*ok", __FILE__, __LINE__);
    if (!isNameEqual(a, b) || !isPathEqual(a, b)) {
        if (ok)
            *ok = true;
        return false;
    }
    return isEqual(a, b, withContent, ok);
}

// ---- Ordering

bool CFileRecord::isEqualByKey(int key, const CFileRecord& a, const CFileRecord& b)
{
    switch (key) {
    case CK_DirsFirst:
    case CK_FilesFirst: return a.d->isDir == b.d->isDir;
    case CK_Path: return a.d->path == b.d->path;
    case CK_Name: return a.d->name == b.d->name;
    case CK_PathName: return a.d->name == b.d->name && a.d->path == b.d->path;
    case CK_CreateTime: return isTimeEqual(a, b, true);
    case CK_ModifyTime: return isTimeEqual(a, b, false);
    case CK_FSID: return a.d->fsID == b.d->fsID;
    case CK_Size: return isSizeEqual(a, b);
    case CK_Fingerprint: return isFingerprintEqual(a, b);
    case CK_Attributes: return a.d->attributes == b.d->attributes;
    case CK_Permissions: return (a.d->permissions & 0x7077u) == (b.d->permissions & 0x7077u);
    default: return false;
    }
}

bool CFileRecord::isLessByKey(int key, const CFileRecord& a, const CFileRecord& b)
{
    switch (key) {
    case CK_DirsFirst: return a.d->isDir && !b.d->isDir;
    case CK_FilesFirst: return !a.d->isDir && b.d->isDir;
    case CK_Path: return a.d->path < b.d->path;
    case CK_Name: return a.d->name < b.d->name;
    case CK_PathName: return (a.d->path + a.d->name) < (b.d->path + b.d->name);
    case CK_CreateTime: return a.getCreated() < b.getCreated();
    case CK_ModifyTime: return a.getModified() < b.getModified();
    case CK_FSID: return a.d->fsID < b.d->fsID;
    case CK_Size: return a.d->size < b.d->size;
    case CK_Fingerprint: return a.getFingerprint() < b.getFingerprint();
    case CK_Attributes: return a.d->attributes < b.d->attributes;
    case CK_Permissions: return (a.d->permissions & 0x7077u) < (b.d->permissions & 0x7077u);
    default: return false;
    }
}

bool CFileRecord::lessByKeys(const KeyOrder& keys, const CFileRecord& a, const CFileRecord& b)
{
    for (int i = 0; i < keys.size(); ++i) {
        const int key = keys.at(i).first;
        const bool ascending = keys.at(i).second;
        const bool last = i + 1 == keys.size();
        if (!last && key <= CK_Permissions && key >= 0 && isEqualByKey(key, a, b))
            continue;
        return ascending ? isLessByKey(key, a, b) : isLessByKey(key, b, a);
    }
    return false;
}

QString CFileRecord::toString() const
{
    return QStringLiteral("%1%2 [%3] size %4 created %5 modified %6 attributes %7")
        .arg(d->path, d->name, d->isDir ? QStringLiteral("dir") : QStringLiteral("file"))
        .arg(d->size)
        .arg(qint64(d->created))
        .arg(qint64(d->modified))
        .arg(d->attributes);
}
