/*
 * Converts between message numbers and page positions, and builds the URLs of a Space's parts.
 * CDAVLogPos supplies the page and offset that messageUrl() writes into the path, and the URL
 * builders share withPath(), which swaps the path and carries over the type of the base. The
 * builders check no names; isSafeName() and isSafeTitle() are separate steps for the caller.
 */
#include "transfer/CDAVLayout.h"

#include <QUrl>
#include <limits>

#include "CGlobal.h"

CDAVLogPos::CDAVLogPos(const QString& text, qint64 logPageSize)
    : m_LogPageSize(logPageSize)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // Must precede the divisions, as the page size may be 0; page and offset then stay 0.
    if (!isValid())
        return;
    const qint64 n = ok ? number : 0;
    // Number 205 at a page size of 100 becomes page 2, offset 5.
    m_Page = n / logPageSize;
    m_Offset = n % logPageSize;
}

CDAVLogPos::CDAVLogPos(qint64 page, qint64 offset, qint64 logPageSize)
    : m_Page(page)
    , m_Offset(offset)
    , m_LogPageSize(logPageSize)
{
}

qint64 CDAVLogPos::toNumber() const
{
    // Wrapping rather than overflowing: only a corrupt record gets that far.
    return qint64(quint64(m_Page) * quint64(m_LogPageSize) + quint64(m_Offset));
}

bool CDAVLogPos::isBeyond(
    const QByteArray& deviceID, qint64 distance, const QSharedPointer<ATransferProtocol::CLogPos>& other) const
{
    if (deviceID.isEmpty()) {
        KX_ASSERT(!deviceID.isEmpty());
        return false;
    }
    if (distance <= 0)
        distance = kDefaultDistance;
    const qint64 spread = ATransferProtocol::spreadByDeviceId(distance, deviceID);
    const qint64 base = other ? other->toNumber() : 0;
    qint64 limit = 0;
    // The limit is clamped, because a wrapped sum would change its sign and turn the comparison
    // round.
    if (__builtin_add_overflow(base, spread, &limit))
        limit = spread > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    // The limit itself is not beyond: with other at 100 and a spread of 40, 140 gives false and
    // 141 true.
    return toNumber() > limit;
}

CTransferUrl CDAVLayout::withPath(const CTransferUrl& base, const CTransferPath& path)
{
    QUrl url = base.getUrl();
    url.setPath(path.toString());
    CTransferUrl result(url);
    result.setType(base.getType());
    return result;
}

CTransferUrl CDAVLayout::messageUrl(const CTransferUrl& spaceUrl, const CDAVLogPos& position, int logKind)
{
    const QString tail = QStringLiteral("/%1/%2L/%3M")
                             .arg(logKind == 1 ? QStringLiteral("log") : QStringLiteral("snapshot"))
                             .arg(position.page())
                             .arg(position.offset());
    return withPath(spaceUrl, spaceUrl.getPath() + CTransferPath(tail));
}

CTransferUrl CDAVLayout::blobUrl(const CTransferUrl& spaceUrl, const QString& blobName)
{
    CTransferPath path = spaceUrl.getPath() + CTransferPath(QStringLiteral("/data/"));
    path.append(CTransferPath(blobName));
    return withPath(spaceUrl, path);
}

CTransferUrl CDAVLayout::deletedSpaceUrl(const CTransferUrl& spaceUrl)
{
    CTransferPath path = spaceUrl.getPath();
    // Without a last segment there is nothing to rename; deleteSpace() takes the empty URL as a
    // failure.
    if (path.isEmpty())
        return CTransferUrl();
    path.lastSegment() += QStringLiteral("_deleted");
    return withPath(spaceUrl, path);
}

CTransferUrl CDAVLayout::spaceUrl(const CTransferUrl& serverUrl, const QString& title)
{
    CTransferUrl url = withPath(serverUrl, serverUrl.getPath() + CTransferPath(title + QLatin1Char('/')));
    // withPath() has copied the type of the server URL, so this must come after it.
    url.setType(CTransferUrl::eDAV);
    return url;
}

bool CDAVLayout::isSafeName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

bool CDAVLayout::isSafeTitle(const QString& title)
{
    // Here ".." is refused anywhere: "a..b" passes as a name but not as a title.
    return !title.isEmpty() && !title.contains(QLatin1Char('/')) && !title.contains(QLatin1Char('\\'))
        && !title.contains(QLatin1String(".."));
}

CTransferPath CDAVLayout::collectionUp(const CTransferPath& path, int levels)
{
    const QStringList& segments = path.segments();
    // Going up too far ends at the root: /a/b/c gives /a/b/ for one level and / for five.
    const int keep = qMax(0, segments.size() - levels);
    QString text = QStringLiteral("/");
    for (int i = 0; i < keep; ++i)
        text += segments.at(i) + QLatin1Char('/');
    return CTransferPath(text);
}
