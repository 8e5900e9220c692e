/*
 * Feeds a queue of URLs or entry IDs through process(), one item at a time on a worker thread, and
 * turns the items into sync events. A setter fills queue and target, then start() hands them to
 * runLoop(), which owns them until m_Running is cleared. process() resolves the target folder,
 * reads the source, looks for a name conflict and generates the events. When it needs an answer,
 * the loop stops with the item still at the head; onConfirmationDone() stores the answer and
 * starts a new loop. end() lets one closing signal out per object.
 */
#include "models/CFileImporter.h"

#include <algorithm>

#include <QDirIterator>
#include <QFileInfo>

#include "CGlobal.h"
#include "core/CGuiItemCache.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersion.h"
#include "db/CDBVersionFlag.h"
#include "fs/CFile.h"
#include "fs/IVolumeLookup.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"
#include "sync/CArchiveManager.h"
#include "sync/CGenerateEvent.h"
#include "sync/COfflineArchiveManager.h"

namespace {
// The database's listing kind of visible entries outside the trash.
constexpr int kImporterLiveEntries = 8;

bool importerIsDir(const CDBFile& file)
{
    return (file.getFlags() & CDBFileFlag::Directory) != 0;
}
} // namespace

CFileImporter::CFileImporter(QObject* parent)
    : QObject(parent)
{
    // A static local is initialised once, so the first importer registers the type for the whole
    // process. makeQuestion() sends a ConflictMode inside a QVariant.
    static const int s_Registered = qRegisterMetaType<ConflictMode>("CFileImporter::ConflictMode");
    Q_UNUSED(s_Registered)
}

CFileImporter::~CFileImporter() = default;

// Call the setters before start(): the loop reads these fields on its own thread without a lock.
void CFileImporter::setImportToFolder(uint targetFolderFileID, const QList<QUrl>& urls, bool deleteSource)
{
    m_Mode = Import;
    m_TargetFolderFileID = targetFolderFileID;
    m_ImportUrls = urls;
    m_DeleteSource = deleteSource;
}

// With a target given by path, m_TargetFolderFileID stays 0 until resolveTargetFolder() has found
// the entry.
void CFileImporter::setImportToPath(const CSpacePathKey& target, const QList<QUrl>& urls, bool deleteSource)
{
    m_Mode = Import;
    m_Key = target;
    m_ImportUrls = urls;
    m_DeleteSource = deleteSource;
}

void CFileImporter::setCopy(uint targetFolderFileID, const QList<uint>& fileIDs)
{
    m_Mode = Copy;
    m_TargetFolderFileID = targetFolderFileID;
    m_FileIDs = fileIDs;
}

void CFileImporter::setMove(uint targetFolderFileID, const QList<uint>& fileIDs)
{
    m_Mode = Move;
    m_TargetFolderFileID = targetFolderFileID;
    m_FileIDs = fileIDs;
}

bool CFileImporter::isQueueEmpty() const
{
    return m_Mode == Import ? m_ImportUrls.isEmpty() : m_FileIDs.isEmpty();
}

int CFileImporter::queueSize() const
{
    return m_Mode == Import ? m_ImportUrls.size() : m_FileIDs.size();
}

// Dropping the head is what moves the run on. It happens in the loop, or in onConfirmationDone()
// while no loop is running.
void CFileImporter::dropHead()
{
    if (m_Mode == Import) {
        if (!m_ImportUrls.isEmpty())
            m_ImportUrls.removeFirst();
    } else if (!m_FileIDs.isEmpty()) {
        m_FileIDs.removeFirst();
    }
}

void CFileImporter::start()
{
    // A running loop sees the flags itself and ends with the right signal;
    // an ended run stays ended. Asked first: while the loop runs, the target
    // and the queue are its own (a cancel calls in here meanwhile).
    if (m_Running || m_Ended)
        return;
    const bool keyValid = m_Key.getSpaceID() != 0 && !m_Key.getPath().isEmpty();
    KX_ASSERT(m_TargetFolderFileID || keyValid);
    if (!m_TargetFolderFileID && !keyValid)
        return;
    // Tested before the queue: a cancel while a question is open must end in canceled(), although
    // the unanswered item is still queued.
    if (m_Canceled) {
        end(true);
    } else if (!isQueueEmpty()) {
        // Set before the loop is handed over, so that another start() in the meantime returns
        // above and does not launch a second loop.
        m_Running = true;
        execAsync(this, [this] { runLoop(); });
    } else {
        end(false);
    }
}

// Covers both states. A running loop sees the flag itself and the queued start() returns at once;
// with no loop, start() ends the run. As the call is queued, canceled() is not emitted from inside
// cancel().
void CFileImporter::cancel()
{
    m_Canceled = true;
    QMetaObject::invokeMethod(this, &CFileImporter::start, Qt::QueuedConnection);
}

// Each run ends once, with finished() or canceled().
void CFileImporter::end(bool wasCanceled)
{
    // exchange() returns the old value, so a second call finds true and emits nothing.
    if (m_Ended.exchange(true))
        return;
    if (wasCanceled)
        emit canceled();
    else
        emit finished();
}

// Cancel and an empty queue are tested before each item, so process() can count on a head item.
// Its result says whether to go on (true) or to ask the user (false).
void CFileImporter::runLoop()
{
    for (;;) {
        if (m_Canceled || isQueueEmpty()) {
            // The run ends on the GUI thread, where the owner deletes the
            // importer after the signal: this thread touches nothing of it
            // once the end is handed over, and start() sees the loop
            // running until the end is out.
            const bool wasCanceled = m_Canceled;
            execCallback(this, [this, wasCanceled] {
                m_Running = false;
                end(wasCanceled);
            });
            return;
        }
        if (!process()) {
            // The answer starts the loop again, so the loop is over before
            // the question is out.
            const CChoiceRequest question = makeQuestion(m_Question.mode, m_Question.existingName);
            // The question was built just before this, while the queue still belonged to the loop,
            // because makeQuestion() counts the items.
            m_Running = false;
            CNativeChoiceManager::instance()->showChoice(question);
            return;
        }
    }
}

// Runs anew for each item. The first pass turns a path target into an ID; later passes look the
// folder up by that ID and refresh its path and name. A target that is missing or is no folder
// cancels the whole run, since it would fail the other items too.
bool CFileImporter::resolveTargetFolder()
{
    CGuiItemCache* cache = CGuiItemCache::instance();
    const CDBFile folder
        = m_TargetFolderFileID ? cache->getFileByID(m_TargetFolderFileID, true) : cache->getFileByPathName(m_Key);
    if (!folder.isValid(true) || !importerIsDir(folder)) {
        KX_ASSERT(false);
        m_Canceled = true;
        return false;
    }
    m_TargetFolderFileID = folder.getID();
    m_Key = CSpacePathKey::fromFile(folder);
    m_FolderPath = folder.getPath();
    m_FolderName = folder.getName();
    return true;
}

// False makes process() skip the item and go on with the next one.
bool CFileImporter::readImportSource(Source* source)
{
    const QUrl url = m_ImportUrls.first();
    if (url.isEmpty())
        return false;
    if (!url.isLocalFile()) {
        KX_ASSERT(false);
        return false;
    }
    const QFileInfo info(url.toLocalFile());
    // Asked before exists(), which follows a link and would answer for the file behind it.
    if (info.isSymLink()) {
        LOG_WARNING << "skipping symbolic link" << info.filePath();
        return false;
    }
    if (!info.exists())
        return false;
    source->path = CPath(info.absoluteFilePath());
    source->name = info.fileName();
    source->isDir = info.isDir();
    source->deleteSource = m_DeleteSource;
    return true;
}

// A copy takes the content the device has: the file in the Space folder,
// the offline copy, or a copy out of the version cache.
bool CFileImporter::readCopyContent(const CDBFile& file, Source* source)
{
    source->name = file.getName();
    source->deleteSource = false;
    // The version ID alone is not enough: if the file is not on disk, the other places are tried.
    if (file.getCurrentVersionIDInFS() != 0) {
        CPath local = spaceManager()->getSpaceRoot(file.getSpaceID());
        local.append(CPath(file.getPath())).append(CPath(file.getName()));
        if (QFileInfo::exists(local.toString())) {
            source->path = local;
            return true;
        }
    }
    const CDBVersion version = CGuiItemCache::instance()->getCurrentVersionOfFile(file, true);
    if (version.getFlags() & CDBVersionFlag::OfflineArchived) {
        const CPath offline = COfflineArchiveManager::instance()->offlineVersionPath(
            file.getSpaceID(), version.getGlobalID(), file.getName(), false);
        if (QFileInfo::exists(offline.toString())) {
            source->path = offline;
            return true;
        }
    }
    if (!(version.getFlags() & CDBVersionFlag::Archived))
        return false;
    const CPath restored = archiveManager()->getRestoredVersionsPath(true);
    if (restored.isEmpty())
        return false;
    CPath copy = restored;
    // The copy is named after the version's global ID; source->name keeps the file's own name for
    // the target.
    copy.append(QString::fromLatin1(version.getGlobalID()));
    if (!archiveManager()->copyOut(
            file.getSpaceID(), version.getResourceID(), version.getGlobalID(), copy, nullptr, nullptr, true))
        return false;
    source->path = copy;
    // The two flags cover both outcomes: deleteSource goes to the import with the path, and
    // temporary lets process() remove the copy if the item is not handed on.
    source->deleteSource = true;
    source->temporary = true;
    return true;
}

bool CFileImporter::readEntrySource(Source* source)
{
    const CDBFile file = CGuiItemCache::instance()->getFileByID(m_FileIDs.first(), true);
    if (!file.isValid(true)) {
        KX_ASSERT(false);
        return false;
    }
    source->fileID = file.getID();
    source->isDir = importerIsDir(file);
    if (m_Mode == Move) {
        // Moves stay within one Space. The comparison needs m_Key as resolveTargetFolder() has
        // just refreshed it.
        if (file.getSpaceID() != m_Key.getSpaceID()) {
            KX_ASSERT(false);
            return false;
        }
        // Not a local path: a move reads no content, and generate() works from the file ID.
        source->path = CPath(file.getPath()).append(CPath(file.getName()));
        source->name = file.getName();
        return true;
    }
    if (source->isDir) {
        KX_ASSERT(false);
        return false;
    }
    return readCopyContent(file, source);
}

bool CFileImporter::readSource(Source* source)
{
    return m_Mode == Import ? readImportSource(source) : readEntrySource(source);
}

// The key's path is the target folder itself: "Docs" and "a.txt" give "Docs/a.txt".
CPath CFileImporter::targetPath(const QString& name) const
{
    return CPath(m_Key.getPath()).append(CPath(name));
}

// Needs m_SpaceRoot, which process() sets before it looks for conflicts. The root is copied first
// because append() changes the path it is called on.
CPath CFileImporter::localPath(const QString& name) const
{
    return CPath(m_SpaceRoot).append(targetPath(name));
}

bool CFileImporter::isFiltered(const CPath& target) const
{
    return IVolumeLookup::current()->isFiltered(target);
}

// Asks the database first, then the disk. A hit on disk alone leaves existingID at 0, and
// generate() tells the two apart by that. A target in the trash reports no conflict.
CFileImporter::Conflict CFileImporter::findConflict(const Source& source, const QString& name) const
{
    Conflict conflict;
    if (m_Key.isTrashed())
        return conflict;
    bool ok = false;
    QList<CDBFile> entries = CDBFile::getFilesInFolder(
        m_Key.getSpaceID(), m_FolderPath, m_FolderName, kImporterLiveEntries, false, name, false, &ok);
    // A move onto its own name is no conflict; a copy onto the entry it
    // copies is one like any other.
    const bool moving = m_Mode == Move;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                      [&](const CDBFile& e) {
                          return (e.getFlags() & CDBFileFlag::Trashed) || !(e.getFlags() & CDBFileFlag::Visible)
                              || (moving && source.fileID && e.getID() == source.fileID);
                      }),
        entries.end());
    if (!entries.isEmpty()) {
        const CDBFile& first = entries.first();
        // FileConflict is left for a file that meets exactly one existing file, the case in which
        // Replace can be offered. A folder on either side, or two hits such as "a.txt" and
        // "A.txt", counts as DirConflict.
        conflict.mode = entries.size() > 1 || source.isDir || importerIsDir(first) ? DirConflict : FileConflict;
        conflict.existingName = first.getName();
        conflict.existingID = first.getID();
        return conflict;
    }
    // Something in the local folder that the database does not know yet.
    const QFileInfo local(localPath(name).toString());
    // exists() is false for a link whose target is gone, yet the link occupies the name, hence the
    // second test.
    if (local.exists() || local.isSymLink()) {
        conflict.mode = source.isDir || local.isDir() ? DirConflict : FileConflict;
        conflict.existingName = local.fileName();
    }
    return conflict;
}

// The predicate for freeName(). Disk and database are both asked, as either may know a name the
// other lacks.
bool CFileImporter::isTaken(const QString& name) const
{
    const QFileInfo local(localPath(name).toString());
    if (local.exists() || local.isSymLink())
        return true;
    bool ok = false;
    const QList<CDBFile> entries = CGuiItemCache::instance()->getFilesByPathName(
        CSpacePathKey(m_Key.getSpaceID(), m_Key.getPath(), CPath(name), m_Key.isTrashed()), &ok);
    return ok && !entries.isEmpty();
}

// Returns true when the loop may go on, which includes a skipped item and a run just marked
// canceled, and false when the user must be asked. The target folder comes first because reading a
// move and building the target path both depend on m_Key.
bool CFileImporter::process()
{
    if (!resolveTargetFolder())
        return true;
    Source source;
    const bool readable = readSource(&source);
    // A copy made for this item goes when the item does not hand it on.
    struct TemporaryGuard
    {
        // Points at the source declared before it, which therefore outlives the guard. The
        // destructor runs on each return below and reads the flag as it is then.
        Source* source;
        ~TemporaryGuard()
        {
            if (source->temporary)
                CFile::remove(source->path);
        }
    } temporary {&source};
    if (!readable) {
        dropHead();
        return true;
    }
    QSharedPointer<CSpace> space = spaceManager()->getSpace(m_Key.getSpaceID());
    if (!space) {
        KX_ASSERT(false);
        m_Canceled = true;
        return true;
    }
    m_SpaceRoot = spaceManager()->getSpaceRoot(m_Key.getSpaceID());
    QString name = source.name;
    if (isFiltered(targetPath(name))) {
        dropHead();
        return true;
    }
    const Conflict conflict = findConflict(source, name);
    // Files and folders have separate standing answers, and the kind of conflict picks between
    // them: a file that meets a folder of its name uses m_DirMode. The reference makes the changes
    // to mode below reach the member.
    const bool dirMode = conflict.mode == DirConflict || (conflict.mode == NoConflict && source.isDir);
    int& mode = dirMode ? m_DirMode : m_FileMode;
    if (conflict.mode != NoConflict) {
        if (mode == KeepBoth || mode == KeepAll) {
            // If "a.tar.gz" is taken this gives "a (2).tar.gz", or "a (3).tar.gz" if that is taken
            // as well. An empty result means no free name was found, and the item is skipped.
            name = freeName(name, [this](const QString& n) { return isTaken(n); });
            if (name.isEmpty()) {
                dropHead();
                return true;
            }
        } else if ((mode == Replace || mode == ReplaceAll) && (conflict.mode != FileConflict || m_Mode == Move)) {
            KX_ASSERT(false);
            // Replace fits neither folder conflicts nor moves, so the item falls through to the
            // question below.
            mode = AskUser;
        }
        if (mode == AskUser) {
            // runLoop() builds the question from this. The item stays at the head and is processed
            // from the beginning after the answer; a temporary copy is removed on this return and
            // made again then.
            m_Question = conflict;
            if (m_Question.existingName.isEmpty())
                m_Question.existingName = name;
            return false;
        }
    }
    CGenerateEvent generator;
    // Without a conflict a standing Replace All or Keep All must not affect the item, so AskUser
    // is passed.
    generate(generator, source, name, conflict.mode == NoConflict ? AskUser : mode, conflict);
    // Keep Both and Replace hold for one item. Keep All and Replace All stay in the member for the
    // rest of the run.
    if (mode == KeepBoth || mode == Replace)
        mode = AskUser;
    // A cancel during a folder walk leaves events for just a part of the tree. They are not
    // committed, and the loop ends at its next test.
    if (!m_Canceled) {
        generator.commit();
        source.temporary = false; // the import deletes it once applied
        dropHead();
    }
    return true;
}

void CFileImporter::generate(
    CGenerateEvent& generator, const Source& source, const QString& name, int mode, const Conflict& conflict)
{
    const quint32 spaceID = m_Key.getSpaceID();
    const CPath target = targetPath(name);
    if (m_Mode == Move) {
        generator.move(source.fileID, m_TargetFolderFileID, name, CGenerateEvent::eMove);
        return;
    }
    if (source.isDir) {
        if (m_Mode == Copy) {
            KX_ASSERT(false);
            return;
        }
        // A folder under a new name takes its whole tree along: the walk builds each path from
        // target, as in "photos (2)/a.jpg".
        generator.createDirectory(spaceID, target, m_Key.isTrashed());
        walkFolder(generator, source.path, target);
        return;
    }
    const bool replacing = (mode == Replace || mode == ReplaceAll) && conflict.mode == FileConflict;
    // Example: "Report.txt" exists and "report.txt" comes in. A file known on disk alone has no ID
    // to version or rename and takes the common way below.
    if (replacing && conflict.existingID && conflict.existingName != name) {
        // The entry was found with other letter case: it gets the version
        // and then the new name.
        generator.importFileVersion(conflict.existingID, source.path);
        generator.move(conflict.existingID, 0, name, CGenerateEvent::eMove);
        return;
    }
    // Serves new files, files under a free name and replacements under the same name alike.
    generator.newGuiFileVersionChecked(spaceID, target, source.path, source.deleteSource);
}

// Adds one event for each folder and file below the source. The caller has already created the top
// folder's event. Links are skipped here as they are for single items.
void CFileImporter::walkFolder(CGenerateEvent& generator, const CPath& sourceFolder, const CPath& targetFolder)
{
    if (m_Mode != Import) {
        KX_ASSERT(m_Mode == Import);
        return;
    }
    const quint32 spaceID = m_Key.getSpaceID();
    const QString root = sourceFolder.toString();
    QDirIterator entries(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // The flag is read at each entry, so a cancel need not wait for the end of a large tree.
    while (entries.hasNext() && !m_Canceled) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        if (info.isSymLink())
            continue;
        // For the root "/in" and the entry "/in/sub/a.txt" this is "sub/a.txt", which under
        // "Docs/in" becomes "Docs/in/sub/a.txt".
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        const CPath target = CPath(targetFolder).append(CPath(relative));
        // Skips this entry alone; the iterator still descends, so entries below a filtered folder
        // are tested by their own paths.
        if (isFiltered(target))
            continue;
        if (info.isDir())
            generator.createDirectory(spaceID, target, m_Key.isTrashed());
        else if (info.isFile())
            generator.newGuiFileVersionChecked(spaceID, target, CPath(info.absoluteFilePath()), m_DeleteSource);
    }
}

// One file that meets a file gets Replace, Keep Both and Cancel; the first of two moves gets Keep
// Both, Keep All, Skip and Cancel.
CChoiceRequest CFileImporter::makeQuestion(ConflictMode mode, const QString& name)
{
    // The item in question is still in the queue, so more than one means that others wait behind
    // it.
    const bool several = queueSize() > 1;
    const bool replaceable = mode == FileConflict && m_Mode != Move;
    CChoiceRequest request;
    // The conflict kind travels with the question and comes back in the response, where it picks
    // the mode to set.
    request.setKey(QVariant::fromValue(mode));
    request.setReceiver(this);
    request.setMember(SLOT(onConfirmationDone(CChoiceResponse)));
    request.setTitle(tr("An item with name '%1' already exists in this location:").arg(name));
    if (replaceable) {
        request.addCustomButton(tr("Replace"), CNativeButtonDialog::DefaultRole, ReplaceAnswer);
        if (several)
            request.addCustomButton(tr("Replace All"), CNativeButtonDialog::DefaultRole, ReplaceAllAnswer);
    }
    request.addCustomButton(tr("Keep Both"), CNativeButtonDialog::DefaultRole, KeepBothAnswer);
    if (several) {
        request.addCustomButton(tr("Keep All"), CNativeButtonDialog::DefaultRole, KeepAllAnswer);
        request.addCustomButton(tr("Skip"), CNativeButtonDialog::DefaultRole, SkipAnswer);
    }
    request.addStandardButton(CNativeButtonDialog::Cancel, CancelAnswer);
    return request;
}

// Arrives while no loop runs, so it may change the queue and the modes. Apart from Skip, an answer
// leaves the item at the head and the next loop applies the stored mode to it.
void CFileImporter::onConfirmationDone(CChoiceResponse response)
{
    const QVariant key = response.key();
    if (key.isNull() || !key.isValid() || key.userType() != qMetaTypeId<ConflictMode>()) {
        KX_ASSERT(!response.key().isNull() && response.key().isValid() && response.key().canConvert<ConflictMode>());
        return;
    }
    int& mode = key.value<ConflictMode>() == FileConflict ? m_FileMode : m_DirMode;
    switch (response.buttonID()) {
    // Skip stores no mode, so the next conflict asks again. After the last item start() finds the
    // queue empty and finishes the run.
    case SkipAnswer: dropHead(); break;
    case ReplaceAnswer: mode = Replace; break;
    case ReplaceAllAnswer: mode = ReplaceAll; break;
    case KeepBothAnswer: mode = KeepBoth; break;
    case KeepAllAnswer: mode = KeepAll; break;
    // Takes CancelAnswer and unknown IDs. It returns without start() because cancel() queues that
    // call itself.
    default: cancel(); return;
    }
    start();
}
