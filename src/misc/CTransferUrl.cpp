#include "CTransferUrl.h"

#include <QUrlQuery>

CTransferUrl::CTransferUrl(const QByteArray& utf8)
{
    QUrl url(QString::fromUtf8(utf8), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return;
    const int type = detectType(url);
    if (type == eNone)
        return;
    m_Type = type;
    m_Url = url;
}

int CTransferUrl::detectType(QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("kx2")) {
        url.setScheme(QStringLiteral("https"));
        return eKX2;
    }
    if (scheme == QLatin1String("kxp")) {
        url.setScheme(QStringLiteral("https"));
        return eKXP;
    }
    if (scheme == QLatin1String("dav")) {
        url.setScheme(QStringLiteral("http"));
        return eDAV;
    }
    if (scheme == QLatin1String("davs")) {
        url.setScheme(QStringLiteral("https"));
        return eDAV;
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        url.setScheme(scheme);
        return eKX1;
    }
    return eNone;
}

bool CTransferUrl::isSupportedScheme(const QString& scheme)
{
    static const QStringList supported = {QStringLiteral("dav"), QStringLiteral("davs"), QStringLiteral("kx2"),
                                          QStringLiteral("kxp"), QStringLiteral("http"), QStringLiteral("https")};
    return supported.contains(scheme.toLower());
}

QString CTransferUrl::asString(int options) const
{
    if (isEmpty())
        return QString();
    QUrl::FormattingOptions format = QUrl::None;
    if (!(options & eUserName))
        format |= QUrl::RemoveUserInfo;
    else if (!(options & ePassword))
        format |= QUrl::RemovePassword;
    if (!(options & eScheme))
        format |= QUrl::RemoveScheme;
    if (!(options & ePort))
        format |= QUrl::RemovePort;
    if (!(options & ePath))
        format |= QUrl::RemovePath;
    if (!(options & eQuery))
        format |= QUrl::RemoveQuery;
    if (!(options & eFragment))
        format |= QUrl::RemoveFragment;
    return m_Url.toString(format);
}

CTransferUrl CTransferUrl::withRestoreID(quint64 restoreID) const
{
    if (restoreID == 0 || isEmpty())
        return *this;
    CTransferUrl result(*this);
    QUrlQuery query(result.m_Url);
    query.removeAllQueryItems(QStringLiteral("restore"));
    query.addQueryItem(QStringLiteral("restore"), QString::number(restoreID));
    result.m_Url.setQuery(query);
    return result;
}

bool CTransferUrl::operator==(const CTransferUrl& other) const
{
    if (isEmpty() != other.isEmpty())
        return false;
    if (isEmpty())
        return true;
    return m_Type == other.m_Type && asString(eFull) == other.asString(eFull);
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

QString CTransferUrl::toLogicalProtocolString() const
{
    if (isEmpty())
        return QString();
    const bool secure = m_Url.scheme() == QLatin1String("https");
    QUrl url(m_Url);
    switch (m_Type) {
    case eKX2:
        if (secure)
            url.setScheme(QStringLiteral("kx2"));
        break;
    case eKXP:
        if (secure)
            url.setScheme(QStringLiteral("kxp"));
        break;
    case eDAV:
        url.setScheme(secure ? QStringLiteral("davs") : QStringLiteral("dav"));
        break;
    default:
        break;
    }
    return url.toString(QUrl::None);
}
