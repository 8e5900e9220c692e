/*
 * Wraps QFileInfo so that size, time and kind come from a listing's stat data when the value was
 * built with it, and from QFileInfo or a stat call otherwise. Assigning a plain QFileInfo or
 * setting a new path drops that data, together with the CFSInfo object that fsInfo() makes on
 * demand and the value owns. The exists() overload with a case argument asks CFSInfo first and
 * falls back to findEntriesCaseSensitive(), which lists parent folders. The QFileInfo methods
 * redefined here are not virtual, so a call through a QFileInfo reference bypasses the stat data.
 */
#include "CFileInfo.h"

#include <sys/stat.h>

#include <QFile>

#include "CDir.h"
#include "CFSHelper.h"
#include "CGlobal.h"

namespace {

// Whether an entry known to exist is of a kind the filters admit, as a
// listing with these filters would decide.
bool fileInfoKindAdmitted(const QFileInfo& info, QDir::Filters filters)
{
    const QDir::Filters types = filters & (QDir::Dirs | QDir::Files | QDir::Drives);
    // Filters that name no kind admit every kind. With QDir::Drives alone both folders and files
    // are refused, because each needs its own flag.
    if (types) {
        if (info.isDir() ? !(filters & QDir::Dirs) : !(filters & QDir::Files))
            return false;
    }
    if ((filters & QDir::NoSymLinks) && info.isSymLink())
        return false;
    if (!(filters & QDir::Hidden) && info.fileName().startsWith(QLatin1Char('.')))
        return false;
    return true;
}

} // namespace

CFileInfo::CFileInfo() = default;

CFileInfo::CFileInfo(const QString& file)
    : QFileInfo(CPath(file).toString())
{
    setCaching(false);
}

CFileInfo::CFileInfo(const CPath& path)
    : QFileInfo(path.toString())
    , m_InfoPath(path)
{
    setCaching(false);
}

CFileInfo::CFileInfo(const QFile& file)
    : QFileInfo(file)
{
    setCaching(false);
}

CFileInfo::CFileInfo(const QFileInfo& info)
    : QFileInfo(info)
{ }

// The copy starts with a null m_FSInfo, so the two values never delete the same object. m_InfoPath
// is not taken over either: fsInfo() of the copy works from the absolute path.
CFileInfo::CFileInfo(const CFileInfo& other)
    : QFileInfo(other)
    , m_Stat(other.m_Stat)
    , m_HasStat(other.m_HasStat)
{ }

CFileInfo::CFileInfo(const QString& absolutePath, const StatData& stat)
    : QFileInfo(absolutePath)
    , m_Stat(stat)
    , m_HasStat(true)
{
    setCaching(false);
}

CFileInfo::~CFileInfo()
{
    delete m_FSInfo;
}

CFileInfo& CFileInfo::operator=(const CFileInfo& other)
{
    if (this != &other) {
        // This overload clears m_HasStat, so the stat data must be copied after it; in the other
        // order it would be lost.
        operator=(static_cast<const QFileInfo&>(other));
        m_Stat = other.m_Stat;
        m_HasStat = other.m_HasStat;
    }
    return *this;
}

CFileInfo& CFileInfo::operator=(const QFileInfo& other)
{
    if (static_cast<const QFileInfo*>(this) != &other) {
        QFileInfo::operator=(other);
        m_InfoPath = CPath();
        delete m_FSInfo;
        m_FSInfo = nullptr;
        m_HasStat = false;
    }
    return *this;
}

void CFileInfo::setFile(const CPath& path)
{
    QFileInfo::setFile(path.toString());
    m_InfoPath = path;
    m_HasStat = false;
    // References that fsInfo() returned earlier end here, since the object behind them is deleted.
    delete m_FSInfo;
    m_FSInfo = nullptr;
}

CFSInfo& CFileInfo::fsInfo() const
{
    if (!m_FSInfo) {
        if (!m_InfoPath.isEmpty())
            m_FSInfo = new CFSInfo(m_InfoPath);
        else if (filePath().isEmpty())
            m_FSInfo = new CFSInfo();
        else
            m_FSInfo = new CFSInfo(CPath(absoluteFilePath()));
    }
    return *m_FSInfo;
}

bool CFileInfo::exists() const
{
    return m_HasStat ? m_Stat.exists : QFileInfo::exists();
}

bool CFileInfo::isDir() const
{
    return m_HasStat ? m_Stat.isDir : QFileInfo::isDir();
}

bool CFileInfo::isFile() const
{
    return m_HasStat ? m_Stat.isFile : QFileInfo::isFile();
}

bool CFileInfo::isSymLink() const
{
    return m_HasStat ? m_Stat.isSymLink : QFileInfo::isSymLink();
}

qint64 CFileInfo::size() const
{
    return m_HasStat ? m_Stat.size : QFileInfo::size();
}

qint64 CFileInfo::lastModifiedMs() const
{
    if (m_HasStat)
        return m_Stat.modifiedMs;
    struct stat st;
    const QByteArray native = QFile::encodeName(absoluteFilePath());
    if (filePath().isEmpty() || ::stat(native.constData(), &st) != 0)
        return 0;
    // 12 s and 345678901 ns give 12345; whatever is below a millisecond is dropped.
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

QDateTime CFileInfo::lastModified() const
{
    // lastModifiedMs() gives 0 for a missing entry, which would read as the first instant of 1970,
    // so such an entry gets an invalid time instead.
    if (!exists())
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(lastModifiedMs(), Qt::UTC);
}

CFSInfo::Attributes CFileInfo::attributes() const
{
    if (filePath().isEmpty())
        return {};
    return fsInfo().getAttributes();
}

QFile::Permissions CFileInfo::permissions() const
{
    // The mask drops the bits for the current user, which depend on who runs the process: 0x6644
    // becomes 0x6044.
    return QFileInfo::permissions() & QFile::Permissions(0x7077);
}

QDateTime CFileInfo::creationTime() const
{
    return fsInfo().getCreationTime();
}

bool CFileInfo::exists(Qt::CaseSensitivity cs, QDir::Filters filters) const
{
    if (cs == Qt::CaseSensitive) {
        filters |= QDir::CaseSensitive;
        bool ok = false;
        const bool found = fsInfo().existsCS(&ok);
        if (ok)
            return found && fileInfoKindAdmitted(*this, filters);
        // The plain check is the looser one, so its no is final and saves the listing.
        if (!QFileInfo::exists())
            return false;
    }
    bool ok = false;
    const QList<CFileInfo> entries = findEntriesCaseSensitive(CPath(absoluteFilePath()), filters, &ok);
    if (ok)
        return !entries.isEmpty();
    // Last resort when a folder cannot be read: neither the filters nor the letter case count
    // here.
    return QFileInfo::exists();
}

QList<CFileInfo> CFileInfo::fromList(const QList<QFileInfo>& list)
{
    QList<CFileInfo> result;
    result.reserve(list.size());
    for (const QFileInfo& info : list)
        result.append(CFileInfo(info));
    return result;
}

QList<CFileInfo> findEntriesCaseSensitive(const CPath& path, QDir::Filters filters, bool* ok)
{
    bool localOk = true;
    if (!ok)
        ok = &localOk;
    *ok = true;
    if (filters & QDir::CaseSensitive) {
        CDir folder(path.parent());
        // With a missing parent folder the walk is skipped, and the readability check after it
        // sets *ok to false.
        if (folder.exists()) {
            while (!folder.isRoot()) {
                if (!CFileInfo(CPath(folder.absolutePath())).isExecutable()) {
                    *ok = false;
                    return {};
                }
                const QString name = folder.dirName();
                if (!folder.cdUp()) {
                    *ok = false;
                    return {};
                }
                if (!CFileInfo(CPath(folder.absolutePath())).isReadable()) {
                    *ok = false;
                    return {};
                }
                const QStringList found = folder.entryList(QStringList(name), true,
                    QDir::Dirs | QDir::Hidden | QDir::System | QDir::CaseSensitive | QDir::NoDotAndDotDot);
                // A definite no: *ok stays true, because the parent was readable and listed no
                // folder spelled this way.
                if (found.isEmpty())
                    return {};
                if (!folder.exists())
                    break;
            }
        }
    }
    // The entry is found by listing its folder, so that folder must be readable.
    if (!CFileInfo(path.parent()).isReadable()) {
        *ok = false;
        return {};
    }
    CDir parent(path.parent());
    return parent.entryInfoList(QStringList(path.lastComponent()), true, filters);
}
