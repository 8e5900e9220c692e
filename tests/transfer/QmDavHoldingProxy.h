#pragma once

// A forwarding proxy in front of a WebDAV server, on the test thread's event
// loop, that holds back the first request a predicate picks (by its head)
// instead of forwarding it. The test then answers the held request itself:
// that way a test can play the server's side of a request that is under way.
// Requests on one connection are sequential, so a request head starts every
// chunk that begins a request.
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

class QmDavHoldingProxy : public QObject
{
public:
    explicit QmDavHoldingProxy(quint16 serverPort)
        : m_ServerPort(serverPort)
    {
        m_Listener.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_Listener, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    quint16 port() const { return m_Listener.serverPort(); }
    void holdFirst(std::function<bool(const QByteArray& head)> predicate) { m_Predicate = std::move(predicate); }
    bool holding() const { return !m_HeldHead.isEmpty(); }
    QByteArray heldHead() const { return m_HeldHead; }
    // Answers the held request with a bare status line and no body.
    void answerHeld(const QByteArray& statusLine)
    {
        if (m_HeldClient)
            m_HeldClient->write(statusLine + "\r\nContent-Length: 0\r\n\r\n");
        m_HeldClient = nullptr;
    }

private:
    void accept()
    {
        while (QTcpSocket* client = m_Listener.nextPendingConnection()) {
            client->setParent(this);
            auto* server = new QTcpSocket(this);
            server->connectToHost(QHostAddress::LocalHost, m_ServerPort);
            auto* pending = new QByteArray();
            QObject::connect(client, &QObject::destroyed, [pending] { delete pending; });
            QObject::connect(client, &QTcpSocket::readyRead, this, [this, client, server, pending] {
                *pending += client->readAll();
                if (pending->startsWith("MOVE ") && m_Predicate && m_HeldHead.isEmpty()) {
                    const int end = pending->indexOf("\r\n\r\n");
                    if (end < 0)
                        return; // the rest of the head is on its way
                    const QByteArray head = pending->left(end + 4);
                    if (m_Predicate(head)) {
                        m_HeldHead = head;
                        m_HeldClient = client;
                        pending->remove(0, end + 4);
                    }
                }
                server->write(*pending);
                pending->clear();
            });
            QObject::connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
            QObject::connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            QObject::connect(client, &QTcpSocket::disconnected, server, [server] { server->disconnectFromHost(); });
        }
    }

    quint16 m_ServerPort;
    QTcpServer m_Listener;
    std::function<bool(const QByteArray&)> m_Predicate;
    QByteArray m_HeldHead;
    QPointer<QTcpSocket> m_HeldClient;
};
