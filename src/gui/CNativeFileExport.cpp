/*
 * Makes local copies of chosen file versions and hands them to an export target. After addFile(),
 * a target method such as openInApplication() calls startExport() and so prepare(), which works
 * through m_Pending; entries whose content is not stored locally start a download and stay
 * pending. Version notices run prepare() again until none is left, and finishPreparation() then
 * acts and ends the target. While m_Target is not NoTarget an export is in progress. An opened
 * copy may return through onIncomingUrlReceived() and, once the user confirms, is imported as a
 * version of its file.
 */
#include "gui/CNativeFileExport.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "core/CGuiItemCache.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersionFlag.h"
#include "models/CFileBrowser.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"
#include "sync/CGenerateEvent.h"
#include "transfer/CTransferManager.h"

namespace {
// Every single target combined: the starting value from which the list overload of
// supportedExportTargets() takes targets away.
const int kExportAllTargets = CNativeFileExport::Email | CNativeFileExport::Printer
    | CNativeFileExport::ExternalApplication | CNativeFileExport::PhotoStorageLocation | CNativeFileExport::Share
    | CNativeFileExport::OpenInOfficeEditor;

// The base name up to the first dot: a copy returning from an application
// may carry another extension.
QString exportBaseName(const QString& path)
{
    // "report.v2.docx" gives "report", and so does "report.pdf", so the two count as the same
    // document.
    return QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
}
} // namespace

CNativeFileExport::CNativeFileExport(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<CFileExportInfo>("CFileExportInfo");
    qRegisterMetaType<QList<CFileExportInfo>>("QList<CFileExportInfo>");
    const bool connected = connect(
        CSwitchBoard::instance(), &CSwitchBoard::versionEntryChanged, this, &CNativeFileExport::onVersionEntryChanged);
    KX_ASSERT(connected);
}

CNativeFileExport::~CNativeFileExport() = default;

void CNativeFileExport::addFile(uint fileID, uint versionID)
{
    // A versionID of 0 stands for the file's current version, which is looked up during
    // preparation and not here.
    m_Pending.append(qMakePair(fileID, versionID));
}

void CNativeFileExport::clearFiles()
{
    // Ending the target as well makes later version notices for these files go unheeded. The
    // m_Open fields stay, so a copy already opened is still recognised when it returns.
    m_Pending.clear();
    m_Prepared.clear();
    m_PreparedPaths.clear();
    endTarget();
}

void CNativeFileExport::endTarget()
{
    if (m_Target == NoTarget)
        return;
    m_Target = NoTarget;
    emit inProgressChanged();
}

bool CNativeFileExport::supportsOfficeEditor(const QString& fileName, uint fileID) const
{
    Q_UNUSED(fileName)
    Q_UNUSED(fileID)
    return false;
}

CNativeFileExport::ExportTargets CNativeFileExport::supportedExportTargets(const QString& fileName) const
{
    Q_UNUSED(fileName)
    return NoTarget;
}

CNativeFileExport::ExportTargets CNativeFileExport::supportedExportTargets(const CFileExportInfo& info) const
{
    return supportedExportTargets(info.fileName);
}

CNativeFileExport::ExportTargets CNativeFileExport::supportedExportTargets() const
{
    return NoTarget;
}

// The targets every entry supports: all for none.
CNativeFileExport::ExportTargets CNativeFileExport::supportedExportTargets(const QList<CFileExportInfo>& infos) const
{
    // With no entries the full set remains; a single entry already brings it down to NoTarget,
    // because that is what the overload for one file returns.
    ExportTargets targets(kExportAllTargets);
    for (const CFileExportInfo& info : infos)
        targets &= int(supportedExportTargets(info));
    return targets;
}

void CNativeFileExport::showShareActivities(const QUrl& url)
{
    m_ShareUrl = url;
    QClipboard* clipboard = QGuiApplication::clipboard();
    KX_ASSERT(clipboard);
    if (!clipboard)
        return;
    // The fully encoded form is pure ASCII, so reading it as Latin-1 loses nothing.
    clipboard->setText(QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded)));
    emit urlCopiedToClipboard();
}

bool CNativeFileExport::deleteFileAfterImport(const QUrl& url) const
{
    Q_UNUSED(url)
    return false;
}

void CNativeFileExport::attachToEmail()
{
    startExport(Email);
}
void CNativeFileExport::sendToPrinter()
{
    startExport(Printer);
}
void CNativeFileExport::openInApplication()
{
    startExport(ExternalApplication);
}
void CNativeFileExport::saveToPhotoStorageLocation()
{
    startExport(PhotoStorageLocation);
}
void CNativeFileExport::share()
{
    startExport(Share);
}
void CNativeFileExport::openInOfficeEditor()
{
    startExport(OpenInOfficeEditor);
}

void CNativeFileExport::startExport(ExportTarget target)
{
    // Set before prepare(), since preparePair() decides by the target whether to remember the copy
    // for opening, and version notices are ignored without one.
    m_Target = target;
    emit inProgressChanged();
    prepare();
}

// Returns true when the entry needs no more waiting, and drop tells the caller to remove it. A
// missing file, a folder or a failed copy gives true with drop, so it is left out and does not
// hold up the others. Only an entry waiting for its content gives false and stays.
bool CNativeFileExport::preparePair(const QPair<uint, uint>& pair, bool* drop)
{
    CGuiItemCache* cache = CGuiItemCache::instance();
    const CDBFile file = cache->getFileByID(pair.first, true);
    *drop = true;
    if (!file.isValid(true)) {
        LOG_WARNING << "file to export is gone:" << pair.first;
        return true;
    }
    if (file.getFlags() & CDBFileFlag::Directory) {
        LOG_WARNING << "folders can't be exported, ignoring export of" << file.getName();
        return true;
    }
    const CDBVersion version
        = pair.second ? cache->getVersionByID(pair.second, true) : cache->getCurrentVersionOfFile(file, true);
    const int flags = version.getFlags();
    // When a version has both flags, the offline copy is used and not the version cache.
    if (flags & (CDBVersionFlag::OfflineArchived | CDBVersionFlag::Archived)) {
        CFilePreviewData copy;
        const bool made = (flags & CDBVersionFlag::OfflineArchived)
            ? copy.prepareFromOfflineCache(file.getSpaceID(), version.getGlobalID(), file.getName())
            : copy.prepareFromVersionCache(
                file.getSpaceID(), version.getGlobalID(), version.getResourceID(), file.getName());
        if (!made) {
            LOG_CRITICAL << "failed to create preview";
            return true;
        }
        m_Prepared.append(copy);
        m_PreparedPaths.append(copy.getPath().toString());
        // Kept for openPreparedCopy() and for recognising the file when the application hands it
        // back.
        if (m_Target == ExternalApplication || m_Target == OpenInOfficeEditor) {
            m_OpenFileID = file.getID();
            m_OpenVersionID = version.getID();
            m_OpenPath = copy.getPath().toString();
        }
        return true;
    }
    *drop = false;
    bool queued = false;
    // A refused download is only logged; the entry stays pending, and the next matching version
    // notice tries it again.
    if (!CTransferManager::instance()->downloadBlob(
            file.getSpaceID(), version.getResourceID(), version.getSize(), true, &queued))
        LOG_CRITICAL << "trigger download blob failed" << file.getSpaceID() << version.getResourceID();
    return false;
}

void CNativeFileExport::prepare()
{
    // Forgets the copy opened before: while m_OpenPath is empty, a returning file is treated as a
    // new import.
    m_OpenFileID = 0;
    m_OpenVersionID = 0;
    m_OpenPath.clear();
    m_ImportPathAndName.clear();
    bool complete = true;
    // The index moves on only past entries that stay, because a removal shifts the next one into
    // place. With A, B and C pending and only B waiting for a download, A goes at index 0, B stays
    // there, C goes at index 1, and B is left.
    for (int i = 0; i < m_Pending.size();) {
        bool drop = false;
        // The &= does not stop at the first false, so one pass tries every entry and starts all
        // the needed downloads.
        complete &= preparePair(m_Pending.at(i), &drop);
        if (drop)
            m_Pending.removeAt(i);
        else
            ++i;
    }
    // Downloads started above resume the preparation through version notices.
    if (!complete)
        return;
    finishPreparation();
}

void CNativeFileExport::finishPreparation()
{
    // The paths gather over passes, and over exports too, until clearFiles(). A new export needs
    // that call first: one earlier copy and one new one make 2, and the open targets take only a
    // single file.
    if (m_PreparedPaths.isEmpty()) {
        LOG_CRITICAL << "file export with no files";
    } else {
        switch (m_Target) {
        case ExternalApplication:
        case OpenInOfficeEditor:
            if (m_PreparedPaths.size() > 1)
                LOG_WARNING << (m_Target == ExternalApplication
                        ? "openInApplication is only supported for one file a time."
                        : "openInOfficeEditor is only supported for one file a time.");
            else if (m_Target == ExternalApplication)
                openPreparedCopy();
            break;
        case Email:
        case Printer:
        case PhotoStorageLocation:
        case Share: break;
        default: LOG_CRITICAL << "no known action selected for file export"; break;
        }
    }
    // Reached on errors too, so the progress display ends in any case.
    endTarget();
}

// The copy may share its content with the version's offline copy: it opens
// read-only, so that editing it cannot change what the version holds.
void CNativeFileExport::openPreparedCopy()
{
    CFileBrowser browser;
    if (!browser.openFile(CPath(m_OpenPath), true))
        emit exportFailed();
}

void CNativeFileExport::onVersionEntryChanged(const CDBVersion& version)
{
    if (m_Target == NoTarget)
        return;
    for (const auto& pair : qAsConst(m_Pending)) {
        // An entry with version 0 matches a notice about any version of its file.
        if (pair.first == version.getFileID() && (pair.second == 0 || pair.second == version.getID())) {
            // prepare() removes entries from the list being walked, so the loop must end here;
            // that one pass covers the other entries too.
            prepare();
            return;
        }
    }
}

void CNativeFileExport::onIncomingUrlReceived(const QUrl& fileUrl)
{
    KX_ASSERT(!fileUrl.isEmpty());
    KX_ASSERT(fileUrl.isLocalFile());
    if (fileUrl.isEmpty() || !fileUrl.isLocalFile())
        return;
    const QString path = fileUrl.toLocalFile();
    // Only a file whose base name matches the last opened copy counts as its return; anything else
    // is passed on as an ordinary import.
    if (m_OpenPath.isEmpty() || exportBaseName(path) != exportBaseName(m_OpenPath)) {
        emit fileUrlToImport(fileUrl);
        return;
    }
    m_ImportPathAndName = path;
    m_ImportName = QFileInfo(path).fileName();
    const CDBFile file = CGuiItemCache::instance()->getFileByID(m_OpenFileID, true);
    KX_ASSERT(file.isValid(true));
    if (!file.isValid(true))
        return;
    CChoiceRequest request;
    // The path serves as the question's key. If another returned file has replaced
    // m_ImportPathAndName by the time of the answer, the keys differ and the old answer is
    // dropped.
    request.setKey(m_ImportPathAndName);
    request.setReceiver(this);
    request.setMember(SLOT(onImportBackConfirmationDone(CChoiceResponse)));
    request.setTitle(tr("Save file '%1'").arg(file.getName()));
    request.addStandardButton(CNativeButtonDialog::Save, CNativeButtonDialog::Save);
    request.addStandardButton(CNativeButtonDialog::Cancel, CNativeButtonDialog::Cancel);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CNativeFileExport::onImportBackConfirmationDone(CChoiceResponse response)
{
    if (response.buttonID() != CNativeButtonDialog::Save)
        return;
    const QVariant key = response.key();
    KX_ASSERT(!key.isNull() && key.isValid());
    KX_ASSERT(key.toString() == m_ImportPathAndName);
    if (key.isNull() || key.toString() != m_ImportPathAndName)
        return;
    // Copied into locals, because the members may change before the asynchronous import reads
    // them.
    const uint fileID = m_OpenFileID;
    const CPath source(m_ImportPathAndName);
    execAsync(this, [fileID, source] {
        CGenerateEvent generator;
        generator.importFileVersion(fileID, source);
        generator.commit();
    });
}

void CNativeFileExport::_q_exportFailed()
{
    emit exportFailed();
}

void CNativeFileExport::_q_exportFinished()
{
    emit exportFinished();
}
