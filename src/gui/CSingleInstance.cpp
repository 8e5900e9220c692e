#include "CSingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include "CGlobal.h"

namespace {

// A message is one short line; anything longer is not ours.
constexpr int kMaxMessageBytes = 64;
// How long the running instance waits for a message's line.
constexpr int kReadTimeoutMs = 2000;

bool peerIsSameUser(qintptr descriptor)
{
    ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

} // namespace

const QString CSingleInstance::kIdentifier = QStringLiteral("Quillmere");
const QString CSingleInstance::kFormerIdentifier = QStringLiteral("Quillmere 3");

CSingleInstance::CSingleInstance(const QString& identifier, QObject* parent)
    : QObject(parent)
    , m_Identifier(identifier)
{ }

CSingleInstance::~CSingleInstance()
{
    if (m_Server)
        m_Server->close();
}

QString CSingleInstance::socketPath(const QString& identifier)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    // The identifier is ours: it cannot name another folder.
    QString name = identifier;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(folder).filePath(QStringLiteral("%1-%2.instance").arg(name).arg(getuid()));
}

bool CSingleInstance::isRunning(const QString& identifier)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(identifier));
    const bool running = socket.waitForConnected(500);
    socket.abort();
    return running;
}

bool CSingleInstance::sendMessage(const QString& message, int timeoutMs, const QString& identifier)
{
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    socket.connectToServer(socketPath(identifier));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message.toUtf8().left(kMaxMessageBytes) + '\n');
    if (!socket.waitForBytesWritten(int(qMax<qint64>(1, timeoutMs - clock.elapsed()))))
        return false;
    while (!socket.canReadLine()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(int(left)))
            return false;
    }
    return socket.readLine(8).trimmed() == "ok";
}

bool CSingleInstance::claim()
{
    if (m_Server)
        return true;
    const QString path = socketPath(m_Identifier);
    if (isRunning(m_Identifier))
        return false;
    // Nobody answers: a socket file left by a process that ended goes.
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        // Another start claimed it a moment ago.
        LOG_WARNING << "the instance socket cannot be claimed:" << path << server->errorString();
        delete server;
        return false;
    }
    m_Server = server;
    connect(server, &QLocalServer::newConnection, this, &CSingleInstance::onNewConnection);
    return true;
}

void CSingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_Server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket->socketDescriptor())) {
            LOG_WARNING << "a message from another user was refused";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A sender that never finishes its line is dropped.
        QTimer::singleShot(kReadTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxMessageBytes + 1)
                    socket->abort();
                return;
            }
            const QString message = QString::fromUtf8(socket->readLine(kMaxMessageBytes + 2).trimmed());
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            emit messageReceived(message);
        });
    }
}
