#pragma once

#include <QAuthenticator>
#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QTimer>
#include <QVariant>

#include "misc/CHttpStatus.h"
#include "misc/CPhraseText.h"
#include "misc/CTransferUrl.h"
#include "transfer/CMultipartFormData.h"
#include "transfer/CNetworkManagerLease.h"
#include <memory>

class CDirectHttpClient;
class CKX2Session;
class QFileDevice;
class QNetworkAccessManager;
class QNetworkRequest;

// ePropfindEntityTags: what tells whether a file changed (entity tag and length).
enum CPropfindQuery { ePropfindAll = 0, ePropfindDisplayName = 1, ePropfindEntityTags = 2 };

// The one HTTP client object: one request at a time. Set the request URL and
// the server credentials, connect one receiver to requestFinished, call a
// request slot, then read status, headers and body. Requests go through the
// calling thread's network access manager for the engine's credentials (so
// that no engine meets another's cached credentials), or through a manager of
// the object's own when it was given a proxy configuration. The engine follows no
// redirect by itself (followRedirect), answers server authentication once from
// the credentials, refuses certificates that neither verify nor are pinned,
// adds the hosting server's session headers and watches an inactivity
// time-out.
class CHTTPImpl : public QObject
{
    Q_OBJECT

public:
    using CStatus = CHttpStatus;
    struct CDownloadRange
    {
        qint64 m_SeekPos = 0;
        qint64 m_BlockSize = 0;
    };
    // The most body bytes the engine keeps in its own buffer.
    static constexpr qint64 kMaxBufferedBody = 64 * 1024 * 1024;

    explicit CHTTPImpl(QObject* parent = nullptr);
    ~CHTTPImpl() override;

    void setRequestUrl(const CTransferUrl& url);
    void setCredentials(const QString& user, const QString& password);
    // Time-out before the first progress report; after it, the full time-out.
    void setTimeoutInterval(int ms);
    // The time-out between two progress reports (default: the configured one).
    void setProgressTimeout(int ms) { m_ProgressTimeout = ms; }
    void setProxyConfiguration(int proxyMode, const QNetworkProxy& proxy, const QString& pacFilePath = QString());

    // The configured time-out: kind 0 a quarter, kind 1 the whole.
    static int getTimeout(int kind);
    // The same from a configured value (0: the default).
    static int timeoutFor(qint64 configured, int kind);
    // Replaces the user information of every URL in a text by nothing.
    static QString sanitizeErrorText(const QString& text);

    CStatus getStatus() const;
    int getNetworkError() const;
    int getHttpStatusCode() const;
    CPhraseText getErrorInfo() const;
    QString getErrorText() const { return getErrorInfo().toString(); }
    QByteArray readAll();
    QString getRawHeader(const QByteArray& name) const;
    QVariant getContentTypeHeader() const;
    QVariant getRedirectionTarget() const;
    qint64 getTotalLength(bool* ok = nullptr) const;
    CTransferUrl getRequestUrl() const { return m_RequestURL; }
    bool hasValidSession() const;
    bool followRedirect(bool checkPath = true);
    // As followRedirect, to a target that an answer gave outside this engine
    // (relative to the engine's request URL).
    bool followRedirectTo(const QVariant& target, bool checkPath = true);
    QString method() const { return m_Method; }

signals:
    void requestFinished(bool error);
    void downloadProgress(qlonglong bytes, qlonglong total);
    void uploadProgress(qlonglong bytes, qlonglong total);
    void metaDataChanged();

public slots:
    void head();
    void get(CHTTPImpl::CDownloadRange range, QIODevice* dest);
    void get(CHTTPImpl::CDownloadRange range) { get(range, nullptr); }
    void get() { get(CDownloadRange(), nullptr); }
    void get(qulonglong seekpos, qulonglong blocksize, QIODevice* dest);
    void get(qulonglong seekpos, qulonglong blocksize) { get(seekpos, blocksize, nullptr); }
    void put(const QByteArray& content, bool overwrite = true);
    void put(QIODevice* content, bool overwrite = true);
    void post(const QByteArray& content);
    void post(QIODevice* content);
    void post(const CMultipartFormData& multipart);
    void move(const CTransferUrl& url, bool overwrite = false);
    void propfind(CPropfindQuery content = ePropfindAll, int depth = 0);
    void del();
    void mkcol();
    void hostServerPost(const QByteArray& content, bool sessionRequired = true);
    void hostServerGet(CHTTPImpl::CDownloadRange range);
    void hostServerGet();
    void hostServerPut(const QByteArray& content, const QByteArray& hash, qlonglong specialBlobSeekPos);
    void hostServerPut(QIODevice* device, const QByteArray& hash, qlonglong specialBlobSeekPos);
    void abort();

private slots:
    void onRequestFinished();
    void onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void onError(QNetworkReply::NetworkError code);
    void onSSLErrors(const QList<QSslError>& errors);
    void onTimeout();
    void onDownloadProgress(qlonglong bytes, qlonglong total);
    void onUploadProgress(qlonglong bytes, qlonglong total);
    void onReadyRead();
    void onReplyDestroyed();
    void onDirectFinished();

private:
    QNetworkRequest prepare(const QString& verb);
    QNetworkAccessManager* manager() const;
    // The thread's manager for the present credentials, connected to this engine.
    void useManagerForCredentials();
    void connectManager(QNetworkAccessManager* used);
    // Who the manager's caches may serve: a hash of the credentials and the
    // URL's user information; empty for none.
    QByteArray credentialsOwner() const;
    void send(QNetworkReply* reply);
    void finish();
    // Marks an answer cut before its promised length as a broken connection.
    void checkAnswerComplete();
    void addSessionHeaders(QNetworkRequest& request, bool sessionRequired = true);
    void failOwnBuffer(const QString& text);
    // Ends the reply in flight as an abort does; see cancelReply.
    void cancelReply();
    // A WebDAV PUT of a whole file through the engine's own client: on a
    // connection without a proxy, to a server that asked for Basic or for no
    // login at all. False when it stays with the network library.
    bool putDirect(QIODevice* content, bool overwrite);
    void startDirectPut();
    // Sends the direct PUT through the network library instead.
    void putThroughManager();
    QString directOrigin() const;
    QByteArray rawHeaderBytes(const QByteArray& name) const;
    // The answer's bytes that are there, into the destination device.
    void writeAvailableInPieces();
    // False (the request failed) when the destination took less.
    bool writeToDestination(const char* data, qint64 length);

    QAuthenticator m_Credentials;
    bool m_CredentialsOffered = false;
    bool m_CredentialsRefused = false;
    CTransferUrl m_RequestURL;
    QTimer m_Timeout;
    int m_ProgressTimeout = 0;
    // Guarded: a manager deleted at the kernel's stop takes its replies along.
    QPointer<QNetworkReply> m_Reply;
    QIODevice* m_DownloadBuffer = nullptr;
    QByteArray m_BufferBytes;
    // The piece an answer for a device of the caller's is read through.
    static constexpr int kReadPiece = 256 * 1024;
    QByteArray m_Piece;
    QBuffer m_Buffer;
    QBuffer m_UploadBuffer;
    QByteArray m_UploadBytes;
    QString m_Method = QStringLiteral("ERROR");
    bool m_TimedOut = false;
    bool m_Active = false;
    bool m_LostReply = false;
    // Ended by the client before the network library reported the reply's
    // own failure (cancelReply): it counts as aborted.
    bool m_Canceled = false;
    QNetworkReply::NetworkError m_CanceledError = QNetworkReply::NoError;
    QString m_CanceledText;
    int m_CanceledStatus = 0;
    // The answer ended before its Content-Length: a broken connection.
    bool m_CutShort = false;
    QList<CKX2Session*> m_Sessions;
    qint64 m_BytesWritten = 0;
    QNetworkAccessManager* m_OwnManager = nullptr;
    CNetworkManagerLease m_Lease;
    // The manager whose server-authentication questions this engine answers.
    QPointer<QNetworkAccessManager> m_ConnectedManager;
    // Why the engine itself ended the request (refused certificate, body
    // too large); empty when it did not.
    QString m_OwnError;
    // The last request went through the own client; its PUT's file, whether
    // it brought the Basic login, and its answer.
    std::unique_ptr<CDirectHttpClient> m_Direct;
    bool m_DirectUsed = false;
    QFileDevice* m_DirectFile = nullptr;
    bool m_DirectOverwrite = true;
    bool m_DirectLogin = false;
};

Q_DECLARE_METATYPE(CHTTPImpl::CDownloadRange)
