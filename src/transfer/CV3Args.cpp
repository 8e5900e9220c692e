/*
 * Builds the text of one request in a single byte array and closes it with a time stamp and a
 * hash. The order of calls is fixed: add the arguments, sign once, then call toUrl, which puts the
 * text behind the path of a given URL. A filled m_Auth marks the text as signed, so appending or
 * signing again trips an assertion.
 */
#include "transfer/CV3Args.h"

#include <QDateTime>

#include "CGlobal.h"
#include "cryptography/CHash.h"
#include "misc/CTransferPath.h"
#include "transfer/CHostServerProtocolV3.h"

CV3Args::CV3Args(const QByteArray& command)
    : m_Args(command)
{
    KX_ASSERT(!m_Args.isEmpty());
}

void CV3Args::append(const QString& text)
{
    append(text.toUtf8());
}

void CV3Args::append(const QByteArray& bytes)
{
    KX_ASSERT(m_Auth.isEmpty());
    m_Args += bytes;
}

QByteArray CV3Args::makeArg(const QByteArray& key, const QByteArray& value)
{
    return '/' + key + '~' + value;
}

QByteArray CV3Args::makeArg(const QByteArray& key, qint64 value)
{
    return makeArg(key, QByteArray::number(value));
}

void CV3Args::addArg(const QByteArray& key, const QByteArray& value)
{
    append(makeArg(key, value));
}

void CV3Args::addArg(const QByteArray& key, qint64 value)
{
    append(makeArg(key, value));
}

void CV3Args::addSpaceArgs(const CTransferUrl& url, qint64 restoreID)
{
    addArg("spid", url.getUserName().toUtf8());
    addArg("rid", restoreID);
}

void CV3Args::sign(const QByteArray& key)
{
    signAt(key, quint32(QDateTime::currentSecsSinceEpoch()));
}

void CV3Args::sign(const CTransferUrl& url)
{
    sign(url.getPassword().toUtf8());
}

void CV3Args::signAt(const QByteArray& key, quint32 localSeconds)
{
    KX_ASSERT(m_Auth.isEmpty());
    // Unsigned arithmetic: an offset that makes the sum negative wraps.
    const quint32 stamp = localSeconds + quint32(CHostServerProtocolV3::offset());
    const QByteArray stampArg = makeArg("ts", QByteArray::number(stamp));
    // With m_Args "cmd/rid~5" and stamp 100, the hash input is "cmd/rid~5/ts~100" followed by the
    // key. The key enters only the hash, not m_Args, so it is not part of the request path.
    const QByteArray digest = CHash::sha256(QByteArray(m_Args + stampArg + key));
    m_Auth = digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    m_Args += stampArg;
    m_Args += makeArg("auth", m_Auth);
}

CTransferUrl CV3Args::toUrl(CTransferUrl url) const
{
    KX_ASSERT(!m_Auth.isEmpty() || m_Args.startsWith("public"));
    CTransferPath path = url.getPath();
    // One character per byte: the URL library percent-encodes UTF-8 bytes as
    // they are instead of decoding them.
    const CTransferPath argPath(QString::fromLatin1('/' + m_Args));
    QStringList segments = path.segments();
    segments += argPath.segments();
    url.removeQueryItem(QStringLiteral("P1RID"));
    QUrl result = url.getUrl();
    // DecodedMode takes a percent sign in a value literally and encodes it, instead of reading it
    // as the start of an escape.
    result.setPath('/' + segments.join('/'), QUrl::DecodedMode);
    CTransferUrl transferUrl(result);
    transferUrl.setType(url.getType());
    return transferUrl;
}

QByteArray CV3Args::getAuth() const
{
    KX_ASSERT(!m_Auth.isEmpty());
    return m_Auth;
}
