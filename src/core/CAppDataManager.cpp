#include "core/CAppDataManager.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include "CGlobal.h"
#include "CLog.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CSingleton.h"
#include "CStringHelper.h"
#include "CSwitchBoard.h"
#include "fs/CDir.h"
#include "core/CPathValidator.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "fs/IDataDirectoryTree.h"
#include "db/CDBAPI.h"

namespace {

CVolumeSpace appDataVolumeOf(const CPath& path)
{
    CVolumeSpace volume;
    if (path.isEmpty() || !IVolumeSpaceProvider::current()->query(path, &volume))
        return CVolumeSpace();
    return volume;
}

bool appDataVolumeUsable(const CVolumeSpace& volume)
{
    return !volume.rootPath.isEmpty() && volume.totalBytes > 0 && volume.freeBytes >= 0;
}

// A path setting as the settings keep it: '/'-separated, with a trailing
// separator.
QString appDataSettingText(const CPath& path)
{
    return path.toString(true, false);
}

bool appDataExists(const CPath& path, bool* isDirectory = nullptr)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path.toString()).constData(), &st) != 0)
        return false;
    if (isDirectory)
        *isDirectory = S_ISDIR(st.st_mode);
    return true;
}

} // namespace

CAppDataManager::CAppDataManager()
{
    {
        QMutexLocker locker(&m_Mutex);
        m_DataVolume = appDataVolumeOf(settings()->getDataPath());
    }
    const bool connect_result = connect(this, &CAppDataManager::appDataErrorsChanged, CSwitchBoard::instance(),
        &CSwitchBoard::appDataErrorsChanged, Qt::QueuedConnection);
    KX_ASSERT(connect_result);
}

CAppDataManager::~CAppDataManager() = default;

CVolumeSpace CAppDataManager::getDataVolumeInfo() const
{
    QMutexLocker locker(&m_Mutex);
    return m_DataVolume;
}

// ---- Data volume full

void CAppDataManager::setDataVolumeFull()
{
    if (m_State.load() & 0x1)
        return;
    QMutexLocker locker(&m_Mutex);
    m_State |= 0x1;
    for (quint32 id : spaceManager()->getSpaceIDs()) {
        if (const QSharedPointer<CSpace> space = spaceManager()->getSpace(id))
            space->setErrorFlag(CSpace::EF_DataVolumeFull);
    }
    emit appDataErrorsChanged();
}

void CAppDataManager::clearDataVolumeFull()
{
    if (!(m_State.load() & 0x1))
        return;
    QMutexLocker locker(&m_Mutex);
    m_State &= ~0x1u;
    for (quint32 id : spaceManager()->getSpaceIDs()) {
        if (const QSharedPointer<CSpace> space = spaceManager()->getSpace(id))
            space->clearErrorFlag(CSpace::EF_DataVolumeFull);
    }
    emit appDataErrorsChanged();
}

// ---- Helpers

QStringList CAppDataManager::dataEntryNames()
{
    QStringList names;
    for (QString name : CSettings::getDataFolderEntries()) {
        name.remove(QLatin1Char('/'));
        if (!name.isEmpty())
            names << name;
    }
    // The database goes first: a folder that holds the database file is a
    // copy made by an earlier attempt, whatever else it got.
    const QString database = CSettings::databaseFileName();
    QStringList ordered;
    for (const QString& name : qAsConst(names)) {
        if (!database.isEmpty() && name.startsWith(database))
            ordered << name;
    }
    for (const QString& name : qAsConst(names)) {
        if (!ordered.contains(name))
            ordered << name;
    }
    return ordered;
}

bool CAppDataManager::pathsRelated(const CPath& a, const CPath& b)
{
    const QString ta = a.toString();
    const QString tb = b.toString();
    return ta.startsWith(tb, Qt::CaseInsensitive) || tb.startsWith(ta, Qt::CaseInsensitive);
}

QStringList CAppDataManager::listEntries(const CPath& folder)
{
    return QDir(folder.toString())
        .entryList(QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

void CAppDataManager::setStep(int step)
{
    m_Step = step;
}

void CAppDataManager::onSubProgress(int current, int maximum)
{
    if (maximum <= 0)
        maximum = 1;
    const qint64 value = qint64(m_Step.load()) * maximum + current;
    const qint64 total = qint64(m_Count.load()) * maximum;
    if (total <= 0)
        return;
    const qint64 permille = value * 1000 / total;
    // The start of a step and the end of a tree are always sent, the rest
    // when it is a thousandth further; the same value never twice.
    if (current != 0 && current != maximum && permille == m_LastPermille)
        return;
    // Progress is shown, not counted: a huge tree is scaled into int.
    const qint64 scale = total > INT_MAX ? total / INT_MAX + 1 : 1;
    if (value / scale == m_LastValue && total / scale == m_LastTotal)
        return;
    m_LastPermille = permille;
    m_LastValue = value / scale;
    m_LastTotal = total / scale;
    emit moveProgress(int(value / scale), int(total / scale));
}

// ---- Judging a proposed data directory

int CAppDataManager::validateNewDataPath(const CPath& newPath, bool allowNonEmpty)
{
    const CPath dataPath = settings()->getDataPath();
    const CPath pending = settings()->getPath(ESetting::NewDataPath);
    const CPath cleanupPath = settings()->getPath(ESetting::CleanupDataPath);
    if (newPath.isEmpty())
        return eNoChange;
    if (newPath == dataPath) {
        settings()->resetSetting(ESetting::NewDataPath);
        return eNoChange;
    }
    if (newPath == cleanupPath)
        return eWaitingForCleanup;
    if (newPath == pending)
        return eNoChange;
    if (newPath != settings()->getHomePath() && pathsRelated(newPath, dataPath))
        return eNested;
    // The content of the folder counts for the home folder too: it may hold
    // another data directory as well as any other folder.
    bool isDirectory = false;
    if (appDataExists(newPath, &isDirectory) && isDirectory) {
        const QStringList entries = listEntries(newPath);
        const QStringList dataNames = dataEntryNames();
        bool holdsData = false;
        for (const QString& entry : entries)
            holdsData = holdsData || dataNames.contains(entry);
        if (holdsData)
            return eHoldsDataDirectory;
        if (!entries.isEmpty() && !allowNonEmpty)
            return eNotEmpty;
    }
    CPathValidator validator(newPath);
    if (!validator.validateDataPath())
        return eRefusedByPathChecks;
    const CVolumeSpace volume = appDataVolumeOf(newPath);
    qint64 packages = 0;
    if (appDataVolumeUsable(volume) && CDBAPI().getPackagesTotalSize(&packages)
        && packages + kValidateMargin > volume.freeBytes)
        return eNotEnoughSpace;
    return eAcceptable;
}

// ---- Removing data entries

bool CAppDataManager::isCleanupRefused(const CPath& cleanupPath) const
{
    // The live data directory, and whatever holds it or lies in it, is never
    // emptied, whatever the setting says.
    const CPath dataPath = settings()->getDataPath();
    if (cleanupPath.isRelative() || cleanupPath.isRoot() || pathsRelated(cleanupPath, dataPath)) {
        LOG_CRITICAL << "refusing to clean up" << cleanupPath << "beside the data directory" << dataPath;
        return true;
    }
    return false;
}

QString CAppDataManager::cleanup()
{
    const CPath cleanupPath = settings()->getPath(ESetting::CleanupDataPath);
    if (cleanupPath.isEmpty())
        return QString();
    if (isCleanupRefused(cleanupPath)) {
        settings()->setSettingsInOneWrite({{ESetting::CleanupDataPath, QString()}});
        return QString();
    }
    const bool removed = IDataDirectoryTree::current()->removeEntries(
        cleanupPath, dataEntryNames(), [this](int c, int m) { onSubProgress(c, m); });
    if (!removed) {
        LOG_WARNING << "not everything could be cleaned  up. Try on next start";
        return QString();
    }
    // A record left by a crash right after a renaming move's switch.
    ::unlink(QFile::encodeName(CPath(cleanupPath).append(CPath(moveRecordName())).toString()).constData());
    settings()->setSettingsInOneWrite({{ESetting::CleanupDataPath, QString()}});
    if (listEntries(cleanupPath).isEmpty() && QDir().rmdir(cleanupPath.toString()))
        settings()->setSettingsInOneWrite({{ESetting::CleanupDataPath, QString()}});
    return QString();
}

// ---- Moving the data directory

namespace {
bool syncVolumeOf(const CPath& folder)
{
    const int fd = ::open(QFile::encodeName(folder.toString()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

// Makes the entries of a folder (renames into and out of it) durable.
bool syncFolderEntries(const CPath& folder)
{
    const int fd = ::open(QFile::encodeName(folder.toString()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The record lists the entries its move renames; more than that is not one.
constexpr qint64 kMoveRecordLimit = 65536;

QByteArray moveRecordFile(const CPath& folder)
{
    return QFile::encodeName(CPath(folder).append(CPath(CAppDataManager::moveRecordName())).toString());
}

bool removeMoveRecord(const CPath& folder)
{
    const QByteArray file = moveRecordFile(folder);
    if (::unlink(file.constData()) != 0 && errno != ENOENT)
        return false;
    return syncFolderEntries(folder);
}

// The target on the first line, then one entry name a line; it reaches the
// disk under its name, complete, before any entry is renamed.
bool writeMoveRecord(const CPath& folder, const CPath& target, const QStringList& names)
{
    QByteArray text = QFile::encodeName(target.toString()) + '\n';
    for (const QString& name : names)
        text += name.toUtf8() + '\n';
    const QByteArray file = moveRecordFile(folder);
    const QByteArray temporary = file + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    for (qint64 done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.constData(), file.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return syncFolderEntries(folder);
}

enum class EMoveRecord { eNone, eRead, eUnreadable };

// Reads a record; only an absolute target outside the folder and names of
// data entries are taken from it.
EMoveRecord readMoveRecord(const CPath& folder, CPath* target, QStringList* names)
{
    const int fd = ::open(moveRecordFile(folder).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? EMoveRecord::eNone : EMoveRecord::eUnreadable;
    QByteArray text;
    char buffer[4096];
    bool ok = true;
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n >= 0 && text.size() + n <= kMoveRecordLimit;
        if (n <= 0)
            break;
        text.append(buffer, int(n));
    }
    ::close(fd);
    if (!ok || !text.endsWith('\n'))
        return EMoveRecord::eUnreadable;
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    if (lines.isEmpty())
        return EMoveRecord::eUnreadable;
    *target = CPath(QFile::decodeName(lines.takeFirst()));
    if (target->isEmpty() || target->isRelative() || target->isRoot() || CAppDataManager::pathsRelated(*target, folder))
        return EMoveRecord::eUnreadable;
    const QStringList known = CAppDataManager::dataEntryNames();
    names->clear();
    for (const QByteArray& line : qAsConst(lines)) {
        const QString name = QString::fromUtf8(line);
        if (!known.contains(name))
            return EMoveRecord::eUnreadable;
        *names << name;
    }
    return EMoveRecord::eRead;
}

// Renames back what the record of folder lists and its target holds, then
// drops the record.
bool returnRenamedEntries(const CPath& folder)
{
    CPath target;
    QStringList names;
    switch (readMoveRecord(folder, &target, &names)) {
    case EMoveRecord::eNone: return true;
    case EMoveRecord::eUnreadable:
        LOG_CRITICAL << "the record of an interrupted data move cannot be read in" << folder;
        return false;
    case EMoveRecord::eRead: break;
    }
    IDataDirectoryTree* tree = IDataDirectoryTree::current();
    bool returned = true;
    bool targetTouched = false;
    for (const QString& name : qAsConst(names)) {
        const CPath home = CPath(folder).append(CPath(name));
        const CPath moved = CPath(target).append(CPath(name));
        if (appDataExists(home) || !appDataExists(moved))
            continue;
        targetTouched = true;
        if (tree->rename(moved, home) != IDataDirectoryTree::eRenamed) {
            LOG_CRITICAL << "a data entry of an interrupted move cannot return:" << moved << "to" << home;
            returned = false;
        }
    }
    if (!returned || (targetTouched && !syncFolderEntries(target)) || !syncFolderEntries(folder))
        return false;
    if (targetTouched)
        LOG_WARNING << "the data entries of an interrupted move returned from" << target << "to" << folder;
    return removeMoveRecord(folder);
}
} // namespace

QString CAppDataManager::moveRecordName()
{
    return QStringLiteral(".quillmere-data-move");
}

bool CAppDataManager::recoverInterruptedMove()
{
    const CPath dataPath = settings()->getDataPath();
    if (dataPath.isEmpty())
        return true;
    return returnRenamedEntries(dataPath);
}

int CAppDataManager::renameEntries(const CPath& oldPath, const CPath& newPath, const QStringList& names)
{
    IDataDirectoryTree* tree = IDataDirectoryTree::current();
    QStringList present;
    for (const QString& name : names) {
        if (appDataExists(CPath(oldPath).append(CPath(name))))
            present << name;
    }
    // A target the record's lines cannot hold is copied to.
    if (present.isEmpty() || newPath.toString().contains(QLatin1Char('\n')))
        return 0;
    if (!writeMoveRecord(oldPath, newPath, present)) {
        LOG_WARNING << "could not write the record of the data move in" << oldPath;
        removeMoveRecord(oldPath);
        return 0;
    }
    int done = 0;
    for (const QString& name : qAsConst(present)) {
        onSubProgress(done, present.size());
        const IDataDirectoryTree::ERename result =
            tree->rename(CPath(oldPath).append(CPath(name)), CPath(newPath).append(CPath(name)));
        if (result == IDataDirectoryTree::eRenamed) {
            ++done;
            continue;
        }
        if (result == IDataDirectoryTree::eNotRenamed && done == 0 && removeMoveRecord(oldPath))
            return 0;
        LOG_WARNING << "renaming the data directory failed at" << name;
        returnRenamedEntries(oldPath);
        return -1;
    }
    onSubProgress(done, done);
    if (!syncFolderEntries(newPath) || !syncFolderEntries(oldPath)) {
        LOG_WARNING << "could not sync the renamed data entries in" << newPath;
        returnRenamedEntries(oldPath);
        return -1;
    }
    return 1;
}

QString CAppDataManager::moveDataDirectoryToNewDataDirectory()
{
    // An earlier renaming move that ended before its switch is undone first.
    if (!recoverInterruptedMove())
        return CAppDataManager::tr("Could not copy data into the new location.");
    m_Count = 4;
    setStep(0);
    m_LastPermille = -1;
    m_LastValue = -1;
    m_LastTotal = -1;
    onSubProgress(0, 1);
    cleanup();
    setStep(1);
    onSubProgress(0, 1);

    const CPath oldPath = settings()->getDataPath();
    const CPath newPath = settings()->getPath(ESetting::NewDataPath);
    const CPath cleanupPath = settings()->getPath(ESetting::CleanupDataPath);
    if (newPath.isEmpty())
        return QString();
    if (newPath == oldPath) {
        settings()->setSettingsInOneWrite({{ESetting::NewDataPath, QString()}});
        return QString();
    }
    const QString invalid = CAppDataManager::tr("Invalid new data path.");
    if (newPath == cleanupPath)
        return invalid;
    if (newPath.isRelative() || newPath.isRoot() || pathsRelated(newPath, oldPath)) {
        settings()->setSettingsInOneWrite({{ESetting::NewDataPath, QString()}});
        return invalid;
    }

    bool isDirectory = false;
    const bool existed = appDataExists(newPath, &isDirectory);
    if (existed && !isDirectory)
        return CAppDataManager::tr("Unable to create new data path");
    QString reason;
    if (!existed) {
        if (!CDir::makeFolderPath(newPath, &reason))
            return CAppDataManager::tr("Unable to create new data path");
        // The data directory holds keys and Space data: the owner's only.
        ::chmod(QFile::encodeName(newPath.toString()).constData(), 0700);
    }

    const QStringList names = dataEntryNames();
    const QStringList entries = listEntries(newPath);
    setStep(2);
    onSubProgress(0, 1);
    QStringList found;
    for (const QString& entry : entries) {
        if (names.contains(entry))
            found << entry;
    }
    if (!found.isEmpty()) {
        // Only the copy of an earlier attempt is cleared: it holds the
        // database file, which every attempt copies first. Another folder
        // with such names (another program's "logs") is not emptied.
        if (!found.contains(names.first())) {
            LOG_CRITICAL << "the new data folder holds data entries of its own:" << newPath << found;
            settings()->setSettingsInOneWrite({{ESetting::NewDataPath, QString()}});
            return invalid;
        }
        settings()->setSettingsInOneWrite({{ESetting::CleanupDataPath, appDataSettingText(newPath)}});
        cleanup();
        if (!settings()->getPath(ESetting::CleanupDataPath).isEmpty())
            return CAppDataManager::tr("Could not copy data into the new location.");
    }

    // On one file system the entries are renamed: nothing is copied, no room
    // is needed and nothing is left to remove.
    const int renamed = renameEntries(oldPath, newPath, names);
    if (renamed < 0)
        return CAppDataManager::tr("Could not copy data into the new location.");
    if (renamed == 0) {
        const QString copyFailure = copyEntries(oldPath, newPath, names);
        if (!copyFailure.isEmpty())
            return copyFailure;
    }

    setStep(3);
    onSubProgress(0, 1);
    // One write: the file names either the old data directory as the live
    // one, or the new one with the old one to clean up.
    const auto rawSetting = [](int id) {
        const QString text = settings()->getString(id);
        return text.isEmpty() ? QString() : text;
    };
    const QList<QPair<int, QString>> before = {{ESetting::CleanupDataPath, rawSetting(ESetting::CleanupDataPath)},
        {ESetting::DataPath, rawSetting(ESetting::DataPath)}, {ESetting::NewDataPath, rawSetting(ESetting::NewDataPath)}};
    if (!settings()->setSettingsInOneWrite({{ESetting::CleanupDataPath, appDataSettingText(oldPath)},
            {ESetting::DataPath, appDataSettingText(newPath)}, {ESetting::NewDataPath, QString()}})) {
        // The file still names the old directory as the live one: so does the
        // program, and nothing of the old directory is removed. The pending
        // move stays for the next start.
        LOG_CRITICAL << "could not write the moved data path";
        settings()->setSettingsInOneWrite(before);
        if (renamed > 0 && !returnRenamedEntries(oldPath))
            LOG_CRITICAL << "the renamed data entries stay in" << newPath << "until the next start";
        return CAppDataManager::tr("Could not copy data into the new location.");
    }
    // The old folder is only to be cleaned up now: its record is done with.
    if (renamed > 0 && !removeMoveRecord(oldPath))
        LOG_WARNING << "the record of the data move stays in" << oldPath;
    if (CLog* active = CLog::activeLog())
        active->applySettings();

    QMutexLocker locker(&m_Mutex);
    m_DataVolume = appDataVolumeOf(newPath);
    LOG_INFO << "moved data dir" << QStringLiteral("%1->%2").arg(oldPath.toString(), newPath.toString());
    const QString result = cleanup();
    setStep(4);
    onSubProgress(0, 1);
    return result;
}

QString CAppDataManager::copyEntries(const CPath& oldPath, const CPath& newPath, const QStringList& names)
{
    IDataDirectoryTree* tree = IDataDirectoryTree::current();
    const qint64 size = tree->measure(oldPath, names);
    const CVolumeSpace volume = appDataVolumeOf(newPath);
    if (size > 0 && appDataVolumeUsable(volume) && size > volume.freeBytes) {
        return CAppDataManager::tr("There is not enough free disk space on %1.\nAvailable: %2\nRequired: %3", "OTHER")
            .arg(volume.rootPath.toNativeString(),
                CStringHelper().bytesToTextRepresentation(volume.freeBytes, 0, 'f', 3),
                CStringHelper().bytesToTextRepresentation(size, 0, 'f', 3));
    }
    for (const QString& name : names) {
        const CPath source = CPath(oldPath).append(CPath(name));
        bool sourceIsDirectory = false;
        if (!appDataExists(source, &sourceIsDirectory))
            continue;
        const CPath target = CPath(newPath).append(CPath(name));
        if (!tree->copy(source, target, [this](int c, int m) { onSubProgress(c, m); })) {
            LOG_WARNING << "copying the data directory failed at" << source;
            return CAppDataManager::tr("Could not copy data into the new location.");
        }
    }

    // The copies reach the disk before the settings name them and the old
    // tree goes: a power cut after the switch would otherwise lose them.
    if (!syncVolumeOf(newPath)) {
        LOG_WARNING << "could not sync the copied data directory at" << newPath;
        return CAppDataManager::tr("Could not copy data into the new location.");
    }
    return QString();
}

QM_DEFINE_SINGLETON(CAppDataManager, appDataManager)
