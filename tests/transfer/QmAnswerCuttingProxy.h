#pragma once

// A forwarding proxy in front of a test server, on the test thread's event
// loop, that breaks the connection of the first requests a predicate picks
// (by their head): after the server's answer came (the request was served,
// its answer never reaches the client) or before the request reaches the
// server at all. Requests on one connection are sequential, so a request head
// starts every chunk that begins a request.
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

class QmAnswerCuttingProxy : public QObject
{
public:
    enum ECut { eAfterAnswer, eBeforeServer };

    explicit QmAnswerCuttingProxy(quint16 serverPort)
        : m_ServerPort(serverPort)
    {
        m_Listener.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_Listener, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    quint16 port() const { return m_Listener.serverPort(); }
    // The next `count` requests the predicate picks are cut as `cut` says.
    void cut(ECut cut, int count, std::function<bool(const QByteArray& head)> predicate)
    {
        m_Cut = cut;
        m_Remaining = count;
        m_Predicate = std::move(predicate);
    }
    int cutCount() const { return m_Done; }

private:
    void accept()
    {
        while (QTcpSocket* client = m_Listener.nextPendingConnection()) {
            client->setParent(this);
            auto* server = new QTcpSocket(client);
            server->connectToHost(QHostAddress::LocalHost, m_ServerPort);
            auto cutting = std::make_shared<bool>(false);
            QObject::connect(client, &QTcpSocket::readyRead, this, [this, client, server, cutting] {
                const QByteArray chunk = client->readAll();
                const int end = chunk.indexOf("\r\n\r\n");
                if (m_Remaining > 0 && m_Predicate && end > 0 && m_Predicate(chunk.left(end + 4))) {
                    --m_Remaining;
                    ++m_Done;
                    if (m_Cut == eBeforeServer) {
                        server->abort();
                        client->abort();
                        return;
                    }
                    *cutting = true;
                }
                server->write(chunk);
            });
            QObject::connect(server, &QTcpSocket::readyRead, client, [client, server, cutting] {
                const QByteArray answer = server->readAll();
                if (*cutting) {
                    server->abort();
                    client->abort();
                    return;
                }
                client->write(answer);
            });
            QObject::connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            QObject::connect(client, &QTcpSocket::disconnected, server, [server] { server->disconnectFromHost(); });
        }
    }

    quint16 m_ServerPort;
    QTcpServer m_Listener;
    ECut m_Cut = eAfterAnswer;
    int m_Remaining = 0;
    int m_Done = 0;
    std::function<bool(const QByteArray&)> m_Predicate;
};
