#pragma once

#include <QByteArray>
#include <QString>

#include "misc/CTransferUrl.h"
#include "transfer/ATransferProtocol.h"

// The position of a message in a WebDAV Space log: its page and offset, and
// the Space's log page size. The message number page * size + offset counts
// all messages of the log from 0; its decimal text is the stored position.
class CDAVLogPos : public ATransferProtocol::CLogPos
{
public:
    // The distance used where the caller gives none, in messages.
    static constexpr qint64 kDefaultDistance = 40;

    // A text that does not parse is message 0. A page size of 0 or less
    // splits nothing: such a position is not valid.
    CDAVLogPos(const QString& text, qint64 logPageSize);
    CDAVLogPos(qint64 page, qint64 offset, qint64 logPageSize);

    QString toString() const override { return QString::number(toNumber()); }
    qint64 toNumber() const override;
    bool isBeyond(const QByteArray& deviceID, qint64 distance,
        const QSharedPointer<ATransferProtocol::CLogPos>& other) const override;

    bool isValid() const { return m_LogPageSize > 0; }
    qint64 page() const { return m_Page; }
    qint64 offset() const { return m_Offset; }
    qint64 logPageSize() const { return m_LogPageSize; }

private:
    qint64 m_Page = 0;
    qint64 m_Offset = 0;
    qint64 m_LogPageSize = 0;
};

// Where a WebDAV Space keeps its parts, relative to the Space collection:
// /log/<page>L/<offset>M for messages (/snapshot/ for the other log kind),
// /data/<name> for blobs; a deleted Space's collection gets "_deleted".
class CDAVLayout
{
public:
    static CTransferUrl withPath(const CTransferUrl& base, const CTransferPath& path);
    static CTransferUrl messageUrl(const CTransferUrl& spaceUrl, const CDAVLogPos& position, int logKind);
    static CTransferUrl blobUrl(const CTransferUrl& spaceUrl, const QString& blobName);
    // The Space URL with its last path segment renamed "<name>_deleted".
    static CTransferUrl deletedSpaceUrl(const CTransferUrl& spaceUrl);
    // The URL of a Space named title below a server URL, ending in "/".
    static CTransferUrl spaceUrl(const CTransferUrl& serverUrl, const QString& title);
    // A name that stays one segment inside its collection: not empty, no
    // "/" or "\", and not "." or "..".
    static bool isSafeName(const QString& name);
    // A Space title: not empty, and without "/", "\" or "..".
    static bool isSafeTitle(const QString& title);
    // The path up some segments, as a collection (ending in "/").
    static CTransferPath collectionUp(const CTransferPath& path, int levels);
};
