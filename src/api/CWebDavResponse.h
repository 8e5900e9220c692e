#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QUrl>

#include "CPath.h"
#include "CScopedConnection.h"
#include "CSpacePathKey.h"
#include "api/CHttpResponse.h"
#include "sync/CGenerateEvent.h"

// File access by path on "/webdav/<Space id>/<path>" and "/files/...": GET
// sends the current version of a file (exported from the version archive
// first when its content is on no disk), PUT stores the body as a new version,
// OPTIONS answers a preflight. Over TCP a logged-in session is needed; the
// pipe is exempt. A PUT is imported only when the whole body arrived and was
// written; any other outcome removes the upload. A file goes out in blocks as
// the connection drains, so memory stays small; a client that leaves stops the
// send and cancels an export still waiting.
class CWebDavResponse : public CHttpResponse
{
    Q_OBJECT

public:
    static constexpr qint64 kBlockBytes = 256 * 1024;
    // More unsent bytes than this and the send waits for the client; the
    // queue is topped up at every write to the system, so it never runs dry
    // while the client reads.
    static constexpr qint64 kMaxQueuedBytes = 1024 * 1024;
    // Bit of the local member's rights that allows changing files.
    static constexpr quint32 kFileChangeRight = 0x400;

    CWebDavResponse(QHttpRequest* request, QHttpResponse* response, CHttpApi* api);
    ~CWebDavResponse() override;

    // The Space and the path inside it that a URL names (percent-decoded,
    // the route word dropped); Space 0 when the id is no positive number.
    // Nothing for a path with "." or ".." segments, NUL or control characters.
    static std::optional<CSpacePathKey> parseSpacePath(const QUrl& url);
    // The header value for a file name: inline for types a browser shows,
    // else an attachment; the name as RFC 5987 "filename*" and as an escaped
    // ASCII fallback.
    static QString contentDisposition(const QString& fileName);

    // Starts sending the file as the body; with endAfter the response ends
    // once the last block is written, else once the request has ended too.
    void sendFile(const CPath& path, bool endAfter);

    // The folder that PUT bodies are written to.
    static CPath uploadFolder();

public slots:
    void onData(const QByteArray& data);
    void onEnd() override;
    void onGuiEventProcessingFinished(const QByteArray& eventGroupGlobalID, uint guiEventID, bool result);

private slots:
    void onBytesWritten();

private:
    bool isAuthorized();
    void startGet();
    void startPut();
    void finishPut();
    // Writes the error page and ends the response once the request has ended.
    void failWith(int status, const QByteArray& text);
    void sendNextBlocks();
    void stopSending();
    void endWhenDone();
    void removeUpload();
    void cancelPendingExport();

    CSpacePathKey m_Key;
    std::unique_ptr<QFile> m_Upload;
    bool m_UploadFailed = false;
    std::unique_ptr<QFile> m_Download;
    // One block of the file, reused: the socket copies what it is given.
    QByteArray m_Block;
    // Bytes of the promised length not handed to the connection yet.
    qint64 m_Unsent = 0;
    bool m_Sending = false;
    bool m_EndAfterSend = false;
    bool m_RequestEnded = false;
    bool m_Answered = false;
    CPath m_ExportPath;
    // The export's events still to be applied, by event ID.
    std::optional<QMap<quint32, CGenerateEvent::EventItem>> m_PendingExport;
    // The hub's report of applied events, watched while an export is pending;
    // removed before this object's teardown (the hub lives on another thread).
    CScopedConnection m_ExportDone;
};
