#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// A server resource's URL together with its protocol type. The type comes from
// the scheme ("kx2", "kxp", "dav", "davs", "http", "https"), which is rewritten
// to http or https for the request itself.
//
// The form kept here is what a Space record needs: parsing, comparing and the
// text forms. Rebasing onto servers, restore IDs and the protocol details come
// with the HTTP client engine.
class CTransferUrl
{
public:
    enum EType { eNone = -1, eKX1 = 0, eKX2 = 1, eDAV = 2, eKXP = 3 };
    // Options of asString: which parts of the URL the text shows.
    enum EOption {
        eScheme = 0x1,
        eUserName = 0x2,
        ePassword = 0x40,
        eHost = 0x4,
        ePort = 0x8,
        ePath = 0x10,
        eQuery = 0x20,
        eFragment = 0x80,
        eDisplay = 28,
        eFull = 0xff
    };

    CTransferUrl() = default;
    // Parses UTF-8 text; an unsupported scheme or an invalid URL gives no URL.
    explicit CTransferUrl(const QByteArray& utf8);

    bool isEmpty() const { return m_Type == eNone || !m_Url.isValid() || m_Url.isEmpty(); }
    int type() const { return m_Type; }
    const QUrl& url() const { return m_Url; }

    QString asString(int options = eFull) const;
    QString asStringWithOptions(int options) const { return asString(options); }
    // The full text with the scheme that names the protocol type, so that
    // parsing it gives the same type back (http and https stand for eKX1).
    QString toLogicalProtocolString() const;

    QString userName() const { return m_Url.userName(); }
    QString host() const { return m_Url.host(); }
    int port() const { return m_Url.port(); }

    // The URL for a restored Space log: the restore ID travels in the query.
    CTransferUrl withRestoreID(quint64 restoreID) const;

    // The type a scheme stands for, with the scheme rewritten to http(s).
    static int detectType(QUrl& url);
    static bool isSupportedScheme(const QString& scheme);

    bool operator==(const CTransferUrl& other) const;

    // ---- Changes a server record makes to a URL read from an access file ----
    // Sets the scheme and runs the type detection on it; no-op on no URL.
    void setScheme(const QString& scheme);
    // Sets the protocol type of a URL; no-op on no URL.
    void setType(int type);
    void setUserName(const QString& userName);
    void setPassword(const QString& password);
    bool operator!=(const CTransferUrl& other) const { return !(*this == other); }

private:
    int m_Type = eNone;
    QUrl m_Url;
};
