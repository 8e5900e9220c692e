/*
 * Holds the parts of a received request that need more than an inline accessor: header lookup,
 * method name, path and optional body collection through the data() signal.
 */
#include "QHttpRequest.h"

#include <QMetaEnum>

QHttpRequest::QHttpRequest(QHttpConnection* connection, QObject* parent)
    : QObject(parent)
    , m_Connection(connection)
    , m_Url(QStringLiteral("http://localhost/"))
{
}

QHttpRequest::~QHttpRequest() = default;

QString QHttpRequest::header(const QString& field) const
{
    return m_Headers.value(field.toLower());
}

QString QHttpRequest::methodString() const
{
    return QString::fromLatin1(QMetaEnum::fromType<HttpMethod>().valueToKey(m_Method));
}

QString QHttpRequest::path() const
{
    return m_Url.path(QUrl::FullyDecoded);
}

void QHttpRequest::storeBody(qint64 maxBytes)
{
    // An earlier stricter limit survives: with 1000 set, storeBody(5000) keeps 1000, while -1 (no
    // limit) takes 5000.
    if (m_MaxBodySize < 0 || maxBytes < m_MaxBodySize)
        m_MaxBodySize = maxBytes;
    // A second connection would append each chunk twice.
    connect(this, &QHttpRequest::data, this, &QHttpRequest::appendBody, Qt::UniqueConnection);
}

void QHttpRequest::appendBody(const QByteArray& data)
{
    m_Body.append(data);
}
