#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QUrl>

#include "CTransferPath.h"

class QDebug;

// A server resource's URL together with its protocol type. The protocol's own
// schemes ("kx2", "kx2s", "kxp", "kxps", "dav", "davs") are rewritten to http
// or https when the value is built, so the request engine can send the URL as
// it is; the type stays beside it and the protocol's scheme is written back
// whenever the URL becomes text for storage, display or comparison.
class CTransferUrl
{
public:
    enum EType { eNone = -1, eKX1 = 0, eKX2 = 1, eDAV = 2, eKXP = 3 };
    // Parts of a URL, for asString and compareParts.
    enum UrlPart {
        eUserName = 0x01,
        ePassword = 0x02,
        eHost = 0x04,
        ePort = 0x08,
        eScheme = 0x10,
        ePath = 0x20,
        eQuery = 0x40,
        eFragment = 0x80,
        eAllParts = 0xFF,
        // Scheme, host and port: how a server is shown.
        eDisplay = 0x1C,
        eFull = eAllParts,
        // Host, port, scheme, path and query: the form for error texts and logs.
        eErrorText = 0x7C,
        // Host, port, scheme and path: a server address in a list.
        eServerAddress = 0x3C
    };
    enum Encoding { Encoded = 0, Unencoded = 1 };

    CTransferUrl() = default;
    // Parsed with the URL pattern only (user names with "@", passwords with ":").
    explicit CTransferUrl(const QString& text);
    // Qt's tolerant parser first, the URL pattern when that gives no valid URL.
    explicit CTransferUrl(const QByteArray& utf8);
    explicit CTransferUrl(const QUrl& url);
    // The Space URL moved to another server.
    CTransferUrl(const CTransferUrl& spaceUrl, const CTransferUrl& serverUrl);
    CTransferUrl(const CTransferUrl& other) = default;
    CTransferUrl& operator=(const CTransferUrl& other);
    virtual ~CTransferUrl() = default;

    static CTransferUrl fromEncoded(const QByteArray& utf8);
    static CTransferUrl makeUpdateUrl(
        const QString& versionNumber, const QString& language, const QString& platform, const QString& distributor,
        int dev);
    static CTransferUrl makeLogUploadUrl();
    static bool isSupportedScheme(const QString& scheme);
    static QString makeCookie();
    // The type a scheme stands for, with the scheme rewritten to http(s).
    static int detectType(QUrl& url);

    int getType() const { return m_Type; }
    QUrl getUrl() const { return m_Url; }
    QString getScheme() const { return m_Url.scheme(); }
    QString getLogicalScheme() const;
    QString getHost() const { return m_Url.host(QUrl::FullyDecoded); }
    QString getUserName() const { return m_Url.userName(QUrl::FullyDecoded); }
    QString getPassword() const { return m_Url.password(QUrl::FullyDecoded); }
    CTransferPath getPath() const { return CTransferPath(m_Url.path(QUrl::FullyDecoded)); }
    bool isValid() const;
    QString toString(QUrl::FormattingOptions options = QUrl::PrettyDecoded) const;
    QString asString(int parts = eAllParts, bool logicalProtocol = true, Encoding isEncoded = Encoded) const;

    QPair<QString, QString> getQueryItem(const QString& key) const;
    void setQueryItem(const QString& key, const QString& value);
    void removeQueryItem(const QString& key);
    void setRestoreId(qint64 restoreId);
    qint64 getRestoreId() const;
    void removeRestoreId();
    void setSeekPos(qint64 pos);
    void removeSeekPos();
    void setMaximumLength(qint64 length);
    void setRequestId(const QString& id = QString());

    bool compareParts(const CTransferUrl& other, int parts) const;
    CTransferUrl getServerUrlFromSpaceUrl() const;

    bool operator==(const CTransferUrl& other) const;
    bool operator!=(const CTransferUrl& other) const { return !(*this == other); }

    // ---- Short forms the Space and server records use ----
    // No usable URL: no protocol type, not valid or without a host.
    bool isEmpty() const;
    int type() const { return m_Type; }
    const QUrl& url() const { return m_Url; }
    QString userName() const { return getUserName(); }
    QString host() const { return getHost(); }
    int port() const { return m_Url.port(); }
    QString asStringWithOptions(int parts) const { return asString(parts); }
    // Every part with the protocol's scheme: the stored and compared form.
    QString toLogicalProtocolString() const { return isEmpty() ? QString() : asString(eAllParts); }
    // A copy that carries the restore ID (for the types that use one).
    CTransferUrl withRestoreID(quint64 restoreID) const;
    // Sets the scheme and runs the type detection on it; no-op on no URL.
    void setScheme(const QString& scheme);
    // Sets the protocol type; no-op on no URL.
    void setType(int type);
    void setUserName(const QString& userName);
    void setPassword(const QString& password);

private:
    void parsePattern(const QString& text);
    void detect();

    int m_Type = eNone;
    QUrl m_Url;
};

QDebug operator<<(QDebug debug, const CTransferUrl& url);

// Carried in list rows and queued signals.
Q_DECLARE_METATYPE(CTransferUrl)
