#include "CTransferUrl.h"

#include <QDateTime>
#include <QDebug>
#include <QRegularExpression>
#include <QUrlQuery>

#include "CGlobal.h"
#include "IRegistrationUrls.h"

#include <random>

namespace {

const QString kRestoreIdKey = QStringLiteral("P1RID");
const QString kSeekPosKey = QStringLiteral("SeekPos");
const QString kMaximumLengthKey = QStringLiteral("MaximumLength");
const QString kRequestIdKey = QStringLiteral("pb-id");

const QRegularExpression& urlPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "^([^:]+)://(?:([^:]*)(?::([^@]*))?@)?((?:(?:\\[[^\\]]+\\])|(?:[^@:/]+)))(?::([0-9]+))?(/.*)?$"));
    return pattern;
}

bool isIPv6(const QString& host)
{
    return host.contains(QLatin1Char(':'));
}

// 32 random bits; the kernel's generator lives above this folder, and the
// cookie only has to differ between calls.
quint32 cookieRandom()
{
    static thread_local std::mt19937 generator(std::random_device {}());
    return generator();
}

} // namespace

CTransferUrl::CTransferUrl(const QString& text)
{
    parsePattern(text);
    detect();
}

CTransferUrl::CTransferUrl(const QByteArray& utf8)
{
    m_Url.setUrl(QString::fromUtf8(utf8), QUrl::TolerantMode);
    if (!m_Url.isValid())
        parsePattern(QString::fromUtf8(utf8));
    detect();
}

CTransferUrl::CTransferUrl(const QUrl& url)
    : m_Url(url)
{
    detect();
}

CTransferUrl::CTransferUrl(const CTransferUrl& spaceUrl, const CTransferUrl& serverUrl)
{
    if (spaceUrl.m_Type == eDAV) {
        *this = serverUrl;
        CTransferPath path = serverUrl.getPath();
        path.append(CTransferPath(spaceUrl.getPath().last()));
        m_Url.setPath(path.toString(), QUrl::DecodedMode);
        return;
    }
    *this = spaceUrl;
    m_Url.setHost(serverUrl.getHost(), QUrl::DecodedMode);
    m_Url.setPort(serverUrl.m_Url.port());
}

CTransferUrl& CTransferUrl::operator=(const CTransferUrl& other)
{
    if (this != &other && !(*this == other)) {
        m_Url = other.m_Url;
        m_Type = other.m_Type;
    }
    return *this;
}

CTransferUrl CTransferUrl::fromEncoded(const QByteArray& utf8)
{
    return CTransferUrl(utf8);
}

void CTransferUrl::parsePattern(const QString& text)
{
    m_Url.clear();
    const QRegularExpressionMatch match = urlPattern().match(text);
    if (!match.hasMatch())
        return;
    m_Url.setScheme(match.captured(1));
    m_Url.setUserName(match.captured(2), QUrl::DecodedMode);
    if (match.capturedLength(3) > 0)
        m_Url.setPassword(match.captured(3), QUrl::DecodedMode);
    QString host = match.captured(4);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    m_Url.setHost(host, QUrl::DecodedMode);
    if (match.capturedLength(5) > 0) {
        bool ok = false;
        const uint port = match.captured(5).toUInt(&ok);
        KX_ASSERT(ok);
        // Out of range ports are no ports.
        if (ok && port != 0 && port <= 65535)
            m_Url.setPort(int(port));
        else if (port > 65535)
            m_Url.clear();
    }
    if (!m_Url.isEmpty())
        m_Url.setPath(match.captured(6), QUrl::DecodedMode);
    KX_ASSERT(m_Url.isEmpty() || m_Url.isValid());
}

int CTransferUrl::detectType(QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    struct Entry
    {
        const char* scheme;
        int type;
        const char* sent;
    };
    static const Entry kTable[] = {
        {"dav", eDAV, "http"}, {"davs", eDAV, "https"}, {"kx2", eKX2, "http"},
        {"kx2s", eKX2, "https"}, {"kxp", eKXP, "http"}, {"kxps", eKXP, "https"},
    };
    for (const Entry& entry : kTable) {
        if (scheme == QLatin1String(entry.scheme)) {
            url.setScheme(QLatin1String(entry.sent));
            return entry.type;
        }
    }
    if (!scheme.isEmpty() && scheme != url.scheme())
        url.setScheme(scheme);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return eKX1;
    return eNone;
}

void CTransferUrl::detect()
{
    m_Type = detectType(m_Url);
}

bool CTransferUrl::isSupportedScheme(const QString& scheme)
{
    static const QStringList supported = {QStringLiteral("dav"), QStringLiteral("davs"), QStringLiteral("kx2"),
                                          QStringLiteral("kxp"), QStringLiteral("http"), QStringLiteral("https")};
    return supported.contains(scheme.toLower());
}

QString CTransferUrl::makeCookie()
{
    static const qint64 constantPart = QDateTime::currentMSecsSinceEpoch();
    const qint64 randomPart = QDateTime::currentMSecsSinceEpoch() + qint64(cookieRandom());
    KX_ASSERT(randomPart != constantPart);
    QString cookie = QStringLiteral("%1%2").arg(randomPart).arg(constantPart);
    KX_ASSERT(cookie.size() <= 30);
    return cookie.left(30);
}

CTransferUrl CTransferUrl::makeUpdateUrl(
    const QString& versionNumber, const QString& language, const QString& platform, const QString& distributor,
    int dev)
{
    KX_ASSERT(!versionNumber.isEmpty());
    KX_ASSERT(!language.isEmpty());
    KX_ASSERT(!platform.isEmpty());
    KX_ASSERT(!distributor.isEmpty());
    CTransferUrl url = IRegistrationUrls::hook()->getUpdateProgramUrl();
    if (url.m_Url.isEmpty())
        return url;
    url.setQueryItem(QStringLiteral("uv"), versionNumber);
    url.setQueryItem(QStringLiteral("ul"), language);
    url.setQueryItem(QStringLiteral("uo"), platform);
    url.setQueryItem(QStringLiteral("ud"), distributor);
    if (dev != 0)
        url.setQueryItem(QStringLiteral("dev"), QString::number(dev));
    return url;
}

CTransferUrl CTransferUrl::makeLogUploadUrl()
{
    return IRegistrationUrls::hook()->getLogUploadUrl();
}

QString CTransferUrl::getLogicalScheme() const
{
    const bool secure = m_Url.scheme() == QLatin1String("https");
    switch (m_Type) {
    case eKX2: return secure ? QStringLiteral("kx2s") : QStringLiteral("kx2");
    case eDAV: return secure ? QStringLiteral("davs") : QStringLiteral("dav");
    case eKXP: return secure ? QStringLiteral("kxps") : QStringLiteral("kxp");
    default:
        // Plain and unknown URLs keep their own scheme, so that an https
        // address read back from storage is still https.
        return m_Url.scheme();
    }
}

bool CTransferUrl::isValid() const
{
    if (m_Url.isEmpty())
        return false;
    if (m_Url.isValid())
        return true;
    LOG_WARNING << QStringLiteral("Invalid URL: %1 - Reason: %2")
                       .arg(m_Url.toString(QUrl::RemoveUserInfo), m_Url.errorString());
    return false;
}

QString CTransferUrl::toString(QUrl::FormattingOptions options) const
{
    QString text = m_Url.toString(options);
    if ((options & QUrl::RemoveScheme) && text.startsWith(QLatin1String("//")))
        text.remove(0, 2);
    return text;
}

QString CTransferUrl::asString(int parts, bool logicalProtocol, Encoding isEncoded) const
{
    const QUrl::ComponentFormattingOptions format = isEncoded == Unencoded ? QUrl::FullyDecoded : QUrl::FullyEncoded;
    QString result;
    if ((parts & eScheme) && !m_Url.scheme().isEmpty())
        result += QStringLiteral("%1://").arg(logicalProtocol ? getLogicalScheme() : m_Url.scheme());
    if (parts & ePassword)
        parts |= eUserName;
    bool wroteUserInfo = false;
    const QString user = m_Url.userName(QUrl::FullyDecoded);
    if ((parts & eUserName) && !user.isEmpty()) {
        result += m_Url.userName(format);
        wroteUserInfo = true;
    }
    const QString password = m_Url.password(QUrl::FullyDecoded);
    if ((parts & ePassword) && !password.isEmpty()) {
        if (!logicalProtocol && isEncoded != Unencoded && user.isEmpty())
            KX_ASSERT(!user.isEmpty());
        result += QLatin1Char(':');
        result += isEncoded == Unencoded ? password : QString::fromLatin1(QUrl::toPercentEncoding(password));
        wroteUserInfo = true;
    }
    const QString host = m_Url.host(QUrl::FullyDecoded);
    if ((parts & eHost) && !host.isEmpty()) {
        if (wroteUserInfo)
            result += QLatin1Char('@');
        result += isIPv6(host) ? QStringLiteral("[%1]").arg(host) : host;
        if ((parts & ePort) && m_Url.port() != -1)
            result += QStringLiteral(":%1").arg(m_Url.port());
    } else if ((parts & ePort) && m_Url.port() != -1) {
        LOG_WARNING << "requested Port without Host, Port will be ignored ...";
        KX_ASSERT(!(parts & ePort) || m_Url.port() == -1);
    }
    if (parts & ePath) {
        const QString path = m_Url.path(format);
        if (!path.isEmpty()) {
            if (!path.startsWith(QLatin1Char('/')))
                result += QLatin1Char('/');
            result += path;
        }
    }
    if ((parts & eQuery) && m_Url.hasQuery()) {
        const QString query = m_Url.query(format);
        if (!query.startsWith(QLatin1Char('?')))
            result += QLatin1Char('?');
        result += query;
    }
    if ((parts & eFragment) && m_Url.hasFragment()) {
        const QString fragment = m_Url.fragment(format);
        if (!fragment.isEmpty() && fragment != QLatin1String("#")) {
            if (!fragment.startsWith(QLatin1Char('#')))
                result += QLatin1Char('#');
            result += fragment;
        }
    }
    return result;
}

QPair<QString, QString> CTransferUrl::getQueryItem(const QString& key) const
{
    KX_ASSERT(!key.isEmpty());
    const QUrlQuery query(m_Url);
    if (key.isEmpty() || !query.hasQueryItem(key))
        return {};
    return {key, query.queryItemValue(key, QUrl::FullyDecoded)};
}

void CTransferUrl::setQueryItem(const QString& key, const QString& value)
{
    KX_ASSERT(!key.isEmpty());
    KX_ASSERT(!value.isEmpty());
    if (key.isEmpty() || value.isEmpty())
        return;
    QUrlQuery query(m_Url);
    query.removeAllQueryItems(key);
    query.addQueryItem(key, value);
    m_Url.setQuery(query);
}

void CTransferUrl::removeQueryItem(const QString& key)
{
    if (!m_Url.hasQuery())
        return;
    QUrlQuery query(m_Url);
    if (!query.hasQueryItem(key))
        return;
    query.removeAllQueryItems(key);
    m_Url.setQuery(query);
}

void CTransferUrl::setRestoreId(qint64 restoreId)
{
    KX_ASSERT(restoreId >= 0);
    if (restoreId < 0)
        return;
    if (m_Type == eKX2 || m_Type == eKXP)
        setQueryItem(kRestoreIdKey, QString::number(restoreId));
}

qint64 CTransferUrl::getRestoreId() const
{
    const QPair<QString, QString> item = getQueryItem(kRestoreIdKey);
    if (item.first.isEmpty())
        return 0;
    KX_ASSERT(m_Type == eKX2 || m_Type == eKXP);
    if (m_Type != eKX2 && m_Type != eKXP)
        return 0;
    bool ok = false;
    const qint64 id = item.second.toLongLong(&ok, 10);
    KX_ASSERT(ok && id >= 0);
    return ok && id >= 0 ? id : 0;
}

void CTransferUrl::removeRestoreId()
{
    removeQueryItem(kRestoreIdKey);
}

void CTransferUrl::setSeekPos(qint64 pos)
{
    const bool allowed = m_Type == eKX1 || m_Type == eKX2 || m_Type == eKXP;
    KX_ASSERT(allowed);
    if (allowed)
        setQueryItem(kSeekPosKey, QString::number(pos));
}

void CTransferUrl::removeSeekPos()
{
    removeQueryItem(kSeekPosKey);
}

void CTransferUrl::setMaximumLength(qint64 length)
{
    const bool allowed = m_Type == eKX1 || m_Type == eKX2 || m_Type == eKXP;
    KX_ASSERT(allowed);
    if (allowed)
        setQueryItem(kMaximumLengthKey, QString::number(length));
}

void CTransferUrl::setRequestId(const QString& id)
{
    setQueryItem(kRequestIdKey, id.isEmpty() ? QStringLiteral("tt") + makeCookie() : id);
}

bool CTransferUrl::compareParts(const CTransferUrl& other, int parts) const
{
    const QUrl& a = m_Url;
    const QUrl& b = other.m_Url;
    if ((parts & eUserName) && a.userName(QUrl::FullyDecoded) != b.userName(QUrl::FullyDecoded))
        return false;
    if ((parts & ePassword) && a.password(QUrl::FullyDecoded) != b.password(QUrl::FullyDecoded))
        return false;
    if ((parts & eHost) && a.host(QUrl::FullyDecoded) != b.host(QUrl::FullyDecoded))
        return false;
    if ((parts & ePort) && a.port() != b.port())
        return false;
    if ((parts & eScheme) && a.scheme() != b.scheme())
        return false;
    if ((parts & ePath) && a.path(QUrl::FullyDecoded) != b.path(QUrl::FullyDecoded))
        return false;
    if ((parts & eQuery) && a.query() != b.query())
        return false;
    if ((parts & eFragment) && a.fragment() != b.fragment())
        return false;
    return true;
}

CTransferUrl CTransferUrl::getServerUrlFromSpaceUrl() const
{
    if (m_Type == eDAV) {
        CTransferUrl server(*this);
        const CTransferPath path = getPath();
        server.m_Url.setPath(path.size() > 0 ? path.getParent().toString() : path.toString(), QUrl::DecodedMode);
        server.m_Type = eDAV;
        return server;
    }
    if (m_Type == eKXP) {
        QUrl url;
        url.setScheme(m_Url.scheme());
        url.setHost(m_Url.host(QUrl::FullyDecoded), QUrl::DecodedMode);
        url.setPort(m_Url.port());
        CTransferUrl server(url);
        server.m_Type = eKXP;
        return server;
    }
    LOG_CRITICAL << "unsupported";
    return *this;
}

bool CTransferUrl::operator==(const CTransferUrl& other) const
{
    if (m_Url.isEmpty() != other.m_Url.isEmpty())
        return false;
    return m_Type == other.m_Type && asString(eAllParts) == other.asString(eAllParts);
}

bool CTransferUrl::isEmpty() const
{
    return m_Type == eNone || !m_Url.isValid() || m_Url.host().isEmpty();
}

CTransferUrl CTransferUrl::withRestoreID(quint64 restoreID) const
{
    CTransferUrl result(*this);
    if (restoreID != 0 && restoreID <= quint64(std::numeric_limits<qint64>::max()))
        result.setRestoreId(qint64(restoreID));
    return result;
}

void CTransferUrl::setScheme(const QString& scheme)
{
    if (isEmpty())
        return;
    QUrl url(m_Url);
    url.setScheme(scheme);
    const int type = detectType(url);
    if (type == eNone || !url.isValid())
        return;
    m_Url = url;
    m_Type = type;
}

void CTransferUrl::setType(int type)
{
    if (!isEmpty() && type >= eKX1 && type <= eKXP)
        m_Type = type;
}

void CTransferUrl::setUserName(const QString& userName)
{
    if (!isEmpty())
        m_Url.setUserName(userName, QUrl::DecodedMode);
}

void CTransferUrl::setPassword(const QString& password)
{
    if (!isEmpty())
        m_Url.setPassword(password, QUrl::DecodedMode);
}

QDebug operator<<(QDebug debug, const CTransferUrl& url)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "CTransferUrl(" << url.toString(QUrl::RemoveUserInfo) << "," << url.getType() << ")";
    return debug;
}
