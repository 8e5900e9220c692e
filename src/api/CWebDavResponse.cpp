/*
 * Serves single files of a Space over HTTP, addressed by Space id and path: GET downloads, PUT
 * uploads. The constructor checks the session and the path and starts one of the two. A download
 * is sent from the Space folder, else from the offline archive, else after the synchronizer has
 * exported it; an upload is gathered in a private file and imported when the request ends. The
 * answer may finish before or after the request does, so m_Answered, m_RequestEnded, m_Sending and
 * m_PendingExport together decide when the response is ended.
 */
#include "CWebDavResponse.h"

#include <QDir>
#include <QFileInfo>

#include "CGlobal.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "api/CApiLogin.h"
#include "api/CApiVersionPrefetch.h"
#include "api/CHttpApi.h"
#include "api/CJsonApi.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CGuiItemCache.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersion.h"
#include "fs/CFSParentDir.h"
#include "sync/CGuiEventManager.h"
#include "sync/COfflineArchiveManager.h"

namespace {
// Types a browser shows in place; others are offered for saving.
bool webDavShownInline(const QString& suffix)
{
    static const char* const kInline[] = {"html", "css", "js", "bmp", "jpeg", "jpg", "png", "gif", "txt", "pdf"};
    for (const char* known : kInline) {
        // The comparison is case-sensitive, so only a lower-case suffix can match.
        if (suffix == QLatin1String(known))
            return true;
    }
    return false;
}

// Whether a file written at relative below the Space root lands in a real
// folder and not on a link: the synchronizer never writes through a link or
// over one, so such a file would be listed as synced while the disk holds the
// link.
bool webDavPutTargetIsPlain(const CPath& root, const CPath& relative)
{
    // Without a root there is no folder to check the target against, so the upload is refused.
    if (root.isEmpty())
        return false;
    CPath target = root;
    target.append(relative);
    const CFSParentDir parent(root, target);
    if (parent.state() == CFSParentDir::eMissing)
        return true; // the missing folders are made as real ones
    // A parent that exists but could not be opened counts as not plain.
    if (!parent.isOpen())
        return false;
    const int kind = parent.entryKind();
    return kind == 0 || kind == 1;
}

// RFC 5987 value characters that need no percent-encoding.
bool webDavAttrChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || QByteArray("!#$&+-.^_`|~").contains(c);
}
} // namespace

CWebDavResponse::CWebDavResponse(QHttpRequest* request, QHttpResponse* response, CHttpApi* api)
    : CHttpResponse(request, response, api)
{
    if (!request || !response)
        return;
    // Comes before the path is parsed, so a client without a session gets the same 401 whether or
    // not the Space exists.
    if (!isAuthorized()) {
        LOG_WARNING << "file access refused: no session";
        failWith(401, "Unauthorized");
        return;
    }
    const QHttpRequest::HttpMethod method = request->method();
    if (method == QHttpRequest::HTTP_OPTIONS) {
        replyCorsPreflight();
        return;
    }
    const std::optional<CSpacePathKey> key = parseSpacePath(request->url());
    if (!key) {
        LOG_WARNING << "file access refused: unacceptable path" << request->path();
        failWith(400, "invalid path");
        return;
    }
    m_Key = *key;
    // Space id 0 is how parseSpacePath reports a missing or unusable id. A URL that names a Space
    // but no file in it ends here too.
    if (m_Key.getPath().isEmpty() || m_Key.getSpaceID() == 0 || !spaceManager()->getSpace(m_Key.getSpaceID())) {
        failWith(404, "no such space");
        return;
    }
    if (method == QHttpRequest::HTTP_PUT)
        startPut();
    else if (method == QHttpRequest::HTTP_GET)
        startGet();
    else
        failWith(500, "unknown method");
}

CWebDavResponse::~CWebDavResponse()
{
    m_Download.reset();
    // Does nothing after a successful import, because finishPut has let go of m_Upload by then.
    removeUpload();
    cancelPendingExport();
}

bool CWebDavResponse::isAuthorized()
{
    // Requests over the pipe need no session. Others need a logged-in account and either a valid
    // session or, if that fails, basic authorization.
    if (api() && api()->isPipe())
        return true;
    return CApiLogin::instance()->hasLoggedInAccount() && (validateSession() || checkBasicAuthorization());
}

std::optional<CSpacePathKey> CWebDavResponse::parseSpacePath(const QUrl& url)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyDecoded).toUtf8());
    // Checked as bytes: a NUL would end the text early and name another file.
    for (const char c : bytes) {
        // The cast matters where char is signed: bytes of non-ASCII UTF-8 text would be negative
        // and wrongly count as control characters.
        if (uchar(c) < 0x20 || uchar(c) == 0x7F)
            return std::nullopt;
    }
    const QString decoded = QString::fromUtf8(bytes.constData(), bytes.size());
    if (!CJsonApi::isAcceptablePathText(decoded))
        return std::nullopt;
    // The first segment is the route and is dropped unread. "/files/7/docs/a.txt" gives files, 7,
    // docs, a.txt, hence Space 7 and the path "/docs/a.txt". Empty parts are skipped, so doubled
    // slashes do not shift the id.
    QStringList segments = decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!segments.isEmpty())
        segments.removeFirst();
    bool ok = false;
    const uint spaceID = segments.isEmpty() ? 0 : segments.first().toUInt(&ok, 10);
    // An id of 0 is returned instead of nullopt so that the caller answers 404 and not 400. Ids
    // from the invitation bit upwards do not name a Space.
    if (!ok || spaceID == 0 || spaceID >= CJsonApi::kInvitationIdBit)
        return CSpacePathKey(0, CPath(), false);
    segments.removeFirst();
    CPath path;
    if (!segments.isEmpty())
        path.setPath(QLatin1Char('/') + segments.join(QLatin1Char('/')));
    if (path.climbsAboveRoot())
        return std::nullopt;
    return CSpacePathKey(spaceID, path, false);
}

QString CWebDavResponse::contentDisposition(const QString& fileName)
{
    // The name is sent twice: as plain ASCII for old clients and percent-encoded in UTF-8 for the
    // rest. "Zoë.pdf" gives "Zo_.pdf" and "Zo%C3%AB.pdf".
    QString fallback;
    for (const QChar c : fileName) {
        const ushort u = c.unicode();
        // Control characters are left out, since a line break would end the header; quote and
        // backslash are escaped because the text stands inside quotes.
        if (u < 0x20 || u == 0x7F)
            continue;
        if (u == '"' || u == '\\')
            fallback += QLatin1Char('\\');
        // Works on UTF-16 units, so a character outside the basic plane becomes two underscores.
        fallback += u < 0x80 ? c : QChar(QLatin1Char('_'));
    }
    QByteArray encoded;
    for (const char c : fileName.toUtf8()) {
        if (webDavAttrChar(c))
            encoded += c;
        else
            encoded += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
    }
    const QString suffix = CPath(fileName).suffix();
    const QString type = webDavShownInline(suffix) ? QStringLiteral("inline") : QStringLiteral("attachment");
    // The three-argument arg replaces all the places in one pass. Chained calls would take a "%20"
    // in the encoded name for another place to fill.
    return QStringLiteral("%1; filename=\"%2\"; filename*=UTF-8''%3")
        .arg(type, fallback, QString::fromLatin1(encoded));
}

CPath CWebDavResponse::uploadFolder()
{
    return settings()->getPath(ESetting::ImportVersionsPath);
}

// ---- GET

void CWebDavResponse::startGet()
{
    // Set first, so that the error answers below carry the headers too.
    setCorsHeaders();
    QList<CDBFile> files;
    for (const CDBFile& file : CGuiItemCache::instance()->getFilesByPathName(m_Key)) {
        if (!(file.getFlags() & CDBFileFlag::Virtual) && !(file.getFlags() & CDBFileFlag::Directory))
            files << file;
    }
    // The cache may return several entries for one path. Unless exactly one real file is left, the
    // choice would be arbitrary, so the answer is 404.
    if (files.size() != 1) {
        failWith(404, "File not found");
        return;
    }
    const CDBFile& file = files.first();
    const CDBVersion version = CApiVersionPrefetch::currentVersionOf(file);
    if (!version.isValid(true)) {
        failWith(404, "File not found");
        return;
    }
    // The file in the Space folder is used only if the version on disk is the current one;
    // otherwise the client would get old content.
    if (version.getID() == file.getCurrentVersionIDInFS()) {
        CPath local = spaceManager()->getSpaceRoot(m_Key.getSpaceID());
        local.append(m_Key.getPath());
        // The file may be gone from the disk although the database still lists it; the search then
        // goes on to the offline archive.
        if (!local.isEmpty() && QFileInfo(local.toString()).isFile()) {
            sendFile(local, false);
            return;
        }
    }
    const CPath cached = COfflineArchiveManager::instance()->offlineVersionPath(
        m_Key.getSpaceID(), version.getGlobalID(), file.getName(), false);
    if (!cached.isEmpty() && QFileInfo(cached.toString()).isFile()) {
        sendFile(cached, false);
        return;
    }
    // The content is on no disk: the synchronizer exports it first.
    m_ExportDone = connect(CSwitchBoard::instance(), &CSwitchBoard::doGuiEventProcessingFinished, this,
                           &CWebDavResponse::onGuiEventProcessingFinished, Qt::QueuedConnection);
    // The connection is made before commit so that no result is missed. It is queued, so the slot
    // cannot run before m_ExportPath and m_PendingExport are set below.
    KX_ASSERT(m_ExportDone.isConnected());
    CGenerateEvent generator;
    CPath target;
    generator.exportFileVersion(version.getID(), target);
    const QMap<quint32, CGenerateEvent::EventItem> items = generator.commit();
    // Nothing was committed, so no finish signal would come and the client would wait for ever.
    if (items.isEmpty()) {
        m_ExportDone.reset();
        failWith(500, "internal Error");
        return;
    }
    m_ExportPath = target;
    m_PendingExport = items;
}

void CWebDavResponse::onGuiEventProcessingFinished(const QByteArray& eventGroupGlobalID, uint guiEventID, bool result)
{
    if (!m_PendingExport)
        return;
    const auto it = m_PendingExport->constFind(guiEventID);
    // The signal also reports events of others; only one with both our event id and our group
    // counts.
    if (it == m_PendingExport->constEnd() || it->event.header.getEventGroupGlobalID() != eventGroupGlobalID)
        return;
    if (!result) {
        // Cleared before failWith, because endWhenDone does not end the response while an export
        // is pending.
        m_PendingExport.reset();
        m_ExportDone.reset();
        failWith(500, "internal Error. Export failed.");
        return;
    }
    m_PendingExport->remove(guiEventID);
    // An export can consist of several events, and the file is sent when the last of them has
    // succeeded.
    if (m_PendingExport->isEmpty()) {
        m_PendingExport.reset();
        m_ExportDone.reset();
        sendFile(m_ExportPath, true);
    }
}

void CWebDavResponse::cancelPendingExport()
{
    if (!m_PendingExport || m_PendingExport->isEmpty())
        return;
    // The client is gone: events not applied yet are dropped.
    const QList<CGenerateEvent::EventItem> items = m_PendingExport->values();
    m_PendingExport.reset();
    // Grouped by Space, since each event manager handles the events of one Space.
    QMap<quint32, QList<CGenerateEvent::EventItem>> bySpace;
    for (const CGenerateEvent::EventItem& item : items)
        bySpace[item.spaceID] << item;
    for (auto it = bySpace.constBegin(); it != bySpace.constEnd(); ++it) {
        const QSharedPointer<CGuiEventManager> manager = CGuiEventManager::ofSpace(it.key());
        QList<CGenerateEvent::EventItem> waiting;
        for (const CGenerateEvent::EventItem& item : *it) {
            const QByteArray group = item.event.header.getEventGroupGlobalID();
            // Only events the manager still lists as pending are cancelled; those already
            // processed are left alone.
            for (const CEvent& pending : manager->pendingEvents(group)) {
                if (pending.getUInt(CEventAttributeBase::AK_EventID)
                    == item.event.getUInt(CEventAttributeBase::AK_EventID))
                    waiting << item;
            }
        }
        if (!waiting.isEmpty())
            manager->cancelEvents(waiting);
    }
}

void CWebDavResponse::sendFile(const CPath& path, bool endAfter)
{
    if (!response())
        return;
    auto file = std::make_unique<QFile>(path.toString());
    // Blocks are read whole into m_Block: QFile's own buffer would only add a copy.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        // With endAfter false the response is left open here, and onEnd ends it once the request
        // is complete.
        writeErrorPage(500, "unable to open file");
        m_Answered = true;
        if (endAfter)
            response()->end();
        return;
    }
    setContentTypeForFile(path.toString());
    // The size is taken once and becomes the promised length; m_Unsent then counts down to 0
    // whatever happens to the file.
    m_Unsent = file->size();
    response()->setHeader(QStringLiteral("Content-Length"), QString::number(m_Unsent));
    response()->setHeader(QStringLiteral("Content-Disposition"), contentDisposition(path.fileName()));
    response()->writeHead(200);
    m_Answered = true;
    m_Download = std::move(file);
    m_Sending = true;
    m_EndAfterSend = endAfter;
    m_Block.resize(int(kBlockBytes));
    const bool connect_result
        = connect(response(), &QHttpResponse::bytesWritten, this, &CWebDavResponse::onBytesWritten);
    KX_ASSERT(connect_result);
    // Starts the transfer; after this each bytesWritten signal refills the queue.
    sendNextBlocks();
}

void CWebDavResponse::onBytesWritten()
{
    // The signal may still arrive after the last block was queued, when there is nothing left to
    // send.
    if (m_Sending)
        sendNextBlocks();
}

void CWebDavResponse::stopSending()
{
    m_Sending = false;
    m_Download.reset();
    m_Block = QByteArray();
}

void CWebDavResponse::sendNextBlocks()
{
    // The response may have gone between two signals; the file is closed then and nothing more is
    // sent.
    QHttpResponse* out = response();
    if (!out || !m_Download) {
        stopSending();
        return;
    }
    // Stops reading once kMaxQueuedBytes are waiting, so a slow client does not pull a large file
    // into memory. The queue can exceed the limit by less than one block. An empty file skips the
    // loop and goes straight to the end.
    while (m_Unsent > 0 && out->bytesToWrite() < kMaxQueuedBytes) {
        // Never more than the length promised: a file that grew meanwhile
        // would run into the next answer on the connection.
        const qint64 count = m_Download->read(m_Block.data(), qMin<qint64>(kBlockBytes, m_Unsent));
        if (count <= 0) {
            // Failed, or the file shrank meanwhile: the length is promised
            // already, so the client must see a cut, not a short answer.
            LOG_WARNING << "file read failed while sending" << m_Download->fileName() << m_Download->errorString()
                        << m_Unsent << "bytes short";
            // m_Sending is cleared first, so a signal raised by the abort does not start another
            // read.
            stopSending();
            out->abortConnection();
            return;
        }
        m_Unsent -= count;
        // write() copies the bytes, so m_Block may be refilled at once.
        out->write(QByteArray::fromRawData(m_Block.constData(), int(count)));
    }
    if (m_Unsent > 0)
        return;
    // Must come before endWhenDone, which refuses to end the response while m_Sending is set.
    stopSending();
    if (m_EndAfterSend)
        out->end();
    else
        endWhenDone();
}

// ---- PUT

void CWebDavResponse::startPut()
{
    // If one of the checks below refuses the upload, m_Upload stays null and onData ignores the
    // body that still arrives.
    const bool connect_result = connect(request(), &QHttpRequest::data, this, &CWebDavResponse::onData);
    KX_ASSERT(connect_result);
    setCorsHeaders();
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(m_Key.getSpaceID());
    if (!space || !(quint32(space->getLocalUserRights()) & kFileChangeRight)) {
        failWith(400, "Insufficient Rights");
        return;
    }
    if (CGenerateEvent::isDeviceWipedOut()) {
        failWith(403, "Forbidden");
        return;
    }
    if (!webDavPutTargetIsPlain(space->getSpaceRoot(), m_Key.getPath())) {
        LOG_WARNING << "upload refused: the path leads through a link or onto one" << m_Key.getPath().toString();
        failWith(409, "The path leads through a link or onto one");
        return;
    }
    const CPath folder = uploadFolder();
    const QString folderText = folder.toString();
    if (folder.isEmpty() || (!QFileInfo(folderText).isDir() && !QDir().mkpath(folderText))) {
        LOG_CRITICAL << "upload folder cannot be made" << folderText;
        failWith(500, "unable to open file");
        return;
    }
    // Restricts the folder to its owner, because the uploads in it may carry wider modes of their
    // own.
    QFile::setPermissions(folderText, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    CPath uploadPath = folder;
    // A generated name keeps uploads of the same file that run at the same time apart.
    uploadPath.append(QString::fromLatin1(CGlobalIDGenerator::instance()->generate()));
    auto upload = std::make_unique<QFile>(uploadPath.toString());
    // The upload waits in the private folder, so its own mode is the one the
    // file gets in the Space (and on the other devices): that of the file it
    // replaces, else the user's usual mode (the umask's), as a file saved by
    // any other program gets.
    CPath target = space->getSpaceRoot();
    target.append(m_Key.getPath());
    const QFileInfo replaced(target.toString());
    // The mode is copied only when a regular file is being replaced; failing to copy it refuses
    // the upload just as a failed open does.
    if (!upload->open(QIODevice::WriteOnly | QIODevice::Truncate)
        || (replaced.isFile() && !upload->setPermissions(replaced.permissions()))) {
        LOG_CRITICAL << "upload file cannot be opened" << upload->fileName() << upload->errorString();
        upload->remove();
        failWith(500, "unable to open file");
        return;
    }
    // From here on onData stores the body, and onEnd takes the path to finishPut.
    m_Upload = std::move(upload);
}

void CWebDavResponse::onData(const QByteArray& data)
{
    // After one failed write the later blocks are dropped, as they would land at the wrong offset.
    // The error is answered in finishPut, once the request has ended.
    if (!m_Upload || m_UploadFailed)
        return;
    if (m_Upload->write(data) != data.size()) {
        LOG_WARNING << "upload write failed" << m_Upload->fileName() << m_Upload->errorString();
        m_UploadFailed = true;
    }
}

void CWebDavResponse::removeUpload()
{
    if (!m_Upload)
        return;
    m_Upload->close();
    if (!m_Upload->remove())
        LOG_WARNING << "upload not removed" << m_Upload->fileName() << m_Upload->errorString();
    m_Upload.reset();
}

void CWebDavResponse::finishPut()
{
    if (!request() || !request()->successful()) {
        // The client left before the whole body arrived.
        removeUpload();
        if (response())
            response()->abortConnection();
        return;
    }
    // Flushing here brings out write errors, such as a full disk, that buffering had held back.
    if (m_UploadFailed || !m_Upload->flush() || !m_Upload->isOpen()) {
        removeUpload();
        failWith(500, "unable to write file");
        return;
    }
    m_Upload->close();
    // Closing can fail as well, so the error is read again before the file is handed to the
    // import.
    if (m_Upload->error() != QFileDevice::NoError) {
        removeUpload();
        failWith(500, "unable to write file");
        return;
    }
    // Asked again because the state may have changed while the body was arriving.
    if (CGenerateEvent::isDeviceWipedOut()) {
        removeUpload();
        failWith(403, "Forbidden");
        return;
    }
    CGenerateEvent generator;
    generator.newGuiFileVersion(m_Key.getSpaceID(), m_Key.getPath(), CPath(m_Upload->fileName()), true);
    if (generator.items().isEmpty() || generator.commit().isEmpty()) {
        removeUpload();
        failWith(500, "import failed");
        return;
    }
    // The import owns the upload now and removes it once the version is stored.
    m_Upload.reset();
    // failWith also serves for success: it writes the status page and, as onEnd has already run,
    // ends the response.
    failWith(201, "Created");
}

// ---- Ending

void CWebDavResponse::failWith(int status, const QByteArray& text)
{
    // Only the first answer counts; later calls change nothing.
    if (m_Answered)
        return;
    m_Answered = true;
    writeErrorPage(status, text);
    // An error found in the constructor is written at once, but the response stays open until
    // onEnd has come.
    endWhenDone();
}

void CWebDavResponse::endWhenDone()
{
    // Called from each place where one of these conditions may have cleared; whichever comes last
    // ends the response.
    if (m_RequestEnded && !m_Sending && !m_PendingExport && response())
        response()->end();
}

void CWebDavResponse::onEnd()
{
    if (m_RequestEnded)
        return;
    // Set before finishPut, because the answers given there end the response only when this flag
    // is true.
    m_RequestEnded = true;
    if (m_Upload) {
        finishPut();
        return;
    }
    if (!m_Answered && !m_PendingExport && response()) {
        // The preflight answer: headers only.
        response()->end();
        return;
    }
    // If blocks are still going out or an export is pending, this does nothing and the end of the
    // transfer closes the response.
    endWhenDone();
}
