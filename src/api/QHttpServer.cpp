#include "QHttpServer.h"

#include <sys/resource.h>

#include <algorithm>
#include <limits>

#include <QNetworkProxy>

#include "CGlobal.h"
#include "api/CServerBase.h"
#include "api/QHttpResponse.h"

namespace {
// Of the descriptor limit, a quarter for the API's connections; the rest is
// for the database, the logs, the transfers and the threads.
constexpr int kConnectionShareDivisor = 4;
constexpr int kMinConnections = 8;
constexpr int kMaxConnections = 512;
// Descriptors left free once the process ran out of them.
constexpr int kDescriptorReserve = 16;
} // namespace

int QHttpServer::defaultConnectionLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMaxConnections;
    return int(std::clamp<rlim_t>(limit.rlim_cur / kConnectionShareDivisor, kMinConnections, kMaxConnections));
}

QHttpServer::QHttpServer(QObject* parent)
    : QObject(parent)
    , m_MaxConnections(defaultConnectionLimit())
    , m_MaxPerClient(std::max(kMinConnections / 2, m_MaxConnections / 2))
{
    // Fills the status table before this server's thread answers anything.
    QHttpResponse::reasonPhrase(200);
    QHttpResponse::serverHeaderValue();
}

QHttpServer::~QHttpServer()
{
    // Connections first: each releases its socket while the listener that
    // owns the sockets still exists.
    const auto connections = findChildren<QHttpConnection*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(connections);
    delete m_Listener.data();
}

bool QHttpServer::listen(CSocketBase::_SocketType_ type, const QString& address)
{
    delete m_Listener.data();
    m_Listener = new CServerBase(type, this);
    m_Listener->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    if (!m_Certificate.isNull())
        m_Listener->setTlsIdentity(m_Certificate, m_Key);
    KX_ASSERT(connect(m_Listener, &CServerBase::newConnection, this, &QHttpServer::newConnection));
    KX_ASSERT(connect(m_Listener, &CServerBase::descriptorsExhausted, this, &QHttpServer::onDescriptorsExhausted));
    return m_Listener->listen(address);
}

void QHttpServer::close()
{
    if (m_Listener)
        m_Listener->close();
}

quint16 QHttpServer::serverPort() const
{
    return m_Listener ? m_Listener->serverPort() : 0;
}

void QHttpServer::setTimeouts(int headerTimeoutMs, int idleTimeoutMs)
{
    m_HeaderTimeoutMs = headerTimeoutMs;
    m_IdleTimeoutMs = idleTimeoutMs;
}

void QHttpServer::setTlsIdentity(const QSslCertificate& certificate, const QSslKey& key)
{
    m_Certificate = certificate;
    m_Key = key;
}

void QHttpServer::setConnectionLimits(int total, int perClient)
{
    m_MaxConnections = std::max(1, total);
    m_MaxPerClient = std::clamp(perClient, 1, m_MaxConnections);
}

void QHttpServer::dropClosed()
{
    m_Connections.erase(std::remove_if(m_Connections.begin(), m_Connections.end(),
                                       [](const auto& entry) { return !entry.first || entry.first->isClosing(); }),
                        m_Connections.end());
}

QHttpConnection* QHttpServer::evictable(const QString* client) const
{
    for (const auto& entry : m_Connections) {
        if (entry.first && !entry.first->isClosing() && !entry.first->isTrusted() && (!client || entry.second == *client))
            return entry.first;
    }
    return nullptr;
}

bool QHttpServer::admit(const QString& client)
{
    dropClosed();
    const auto ofClient = std::count_if(m_Connections.cbegin(), m_Connections.cend(),
                                        [&client](const auto& entry) { return entry.second == client; });
    if (ofClient >= m_MaxPerClient) {
        QHttpConnection* oldest = evictable(&client);
        if (!oldest)
            return false;
        oldest->evict();
        dropClosed();
    }
    if (m_Connections.size() >= m_MaxConnections) {
        QHttpConnection* oldest = evictable(nullptr);
        if (!oldest)
            return false;
        oldest->evict();
        dropClosed();
    }
    return true;
}

int QHttpServer::descriptorLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<int>::max();
    return int(std::min<rlim_t>(limit.rlim_cur, rlim_t(std::numeric_limits<int>::max())));
}

void QHttpServer::onDescriptorsExhausted()
{
    shedConnections();
}

void QHttpServer::shedConnections()
{
    dropClosed();
    // The process has (almost) no descriptor left. Sitting at the limit would
    // starve the rest of the program (the database, the logs, the next
    // accept), so from now on the server holds fewer connections than it
    // held now, and the oldest unauthenticated ones go down to that number.
    const int held = m_Connections.size();
    m_MaxConnections = std::min(m_MaxConnections, std::max(kMinConnections, held - kDescriptorReserve));
    m_MaxPerClient = std::min(m_MaxPerClient, m_MaxConnections);
    QList<QHttpConnection*> victims;
    const int excess = std::max(1, held - m_MaxConnections);
    for (const auto& entry : qAsConst(m_Connections)) {
        if (victims.size() >= excess)
            break;
        if (entry.first && !entry.first->isClosing() && !entry.first->isTrusted())
            victims.append(entry.first);
    }
    if (!victims.isEmpty())
        LOG_WARNING << "out of descriptors: giving up" << victims.size() << "unauthenticated connections of" << held
                    << "and holding at most" << m_MaxConnections;
    // Every descriptor is freed before the exchanges are ended.
    for (QHttpConnection* victim : qAsConst(victims))
        victim->releaseSocket();
    for (QHttpConnection* victim : qAsConst(victims))
        victim->evict();
    dropClosed();
}

void QHttpServer::newConnection()
{
    while (m_Listener && m_Listener->hasPendingConnections()) {
        CSocketBase* socket = m_Listener->nextPendingConnection();
        if (!socket)
            break;
        // Descriptors are handed out lowest first: one this close to the limit
        // means that hardly any is left (the listener may never be refused
        // one, when no new client comes).
        const qintptr descriptor = socket->socketDescriptor();
        if (descriptor >= 0 && descriptor >= qintptr(descriptorLimit()) - kDescriptorReserve)
            shedConnections();
        const QString client = CSocketBase::clientOfPeer(socket->peerAddress());
        if (!admit(client)) {
            LOG_DEBUG << "refused a connection: every held connection is authenticated";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* connection = new QHttpConnection(socket, this, m_HeaderTimeoutMs, m_IdleTimeoutMs, m_BodyTimeoutMs);
        KX_ASSERT(connect(connection, &QHttpConnection::newRequest, this, &QHttpServer::newRequest));
        m_Connections.append(qMakePair(QPointer<QHttpConnection>(connection), client));
    }
}
