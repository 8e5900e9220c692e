#pragma once

// A TCP forwarder on the test thread's event loop in front of a server on
// 127.0.0.1: while held, it accepts connections and keeps what the client
// sends without passing it on, so the client waits as on a stalled server;
// released, it connects through and passes everything on, both ways.
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class QmHoldingForwarder : public QObject
{
public:
    explicit QmHoldingForwarder(quint16 serverPort)
        : m_ServerPort(serverPort)
    {
        m_Listener.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_Listener, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    quint16 port() const { return m_Listener.serverPort(); }
    void hold() { m_Held = true; }
    // Whether a client has sent something that is held back.
    bool holdingRequest() const
    {
        for (const Pair& pair : m_Pairs)
            if (!pair.pending.isEmpty() && !pair.server)
                return true;
        return false;
    }
    void release()
    {
        m_Held = false;
        for (int i = 0; i < m_Pairs.size(); ++i)
            connectThrough(i);
    }

private:
    struct Pair
    {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> server;
        QByteArray pending;
    };

    void accept()
    {
        while (QTcpSocket* client = m_Listener.nextPendingConnection()) {
            client->setParent(this);
            const int index = m_Pairs.size();
            m_Pairs.append(Pair {client, nullptr, QByteArray()});
            QObject::connect(client, &QTcpSocket::readyRead, this, [this, index] { pass(index); });
            if (!m_Held)
                connectThrough(index);
        }
    }
    void connectThrough(int index)
    {
        Pair& pair = m_Pairs[index];
        if (pair.server || !pair.client)
            return;
        auto* server = new QTcpSocket(this);
        pair.server = server;
        QTcpSocket* client = pair.client;
        QObject::connect(server, &QTcpSocket::connected, this, [this, index] { pass(index); });
        QObject::connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
        QObject::connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        QObject::connect(client, &QTcpSocket::disconnected, server, [server] { server->disconnectFromHost(); });
        server->connectToHost(QHostAddress::LocalHost, m_ServerPort);
    }
    void pass(int index)
    {
        Pair& pair = m_Pairs[index];
        if (pair.client)
            pair.pending += pair.client->readAll();
        if (pair.server && pair.server->state() == QAbstractSocket::ConnectedState && !pair.pending.isEmpty()) {
            pair.server->write(pair.pending);
            pair.pending.clear();
        }
    }

    quint16 m_ServerPort;
    QTcpServer m_Listener;
    QList<Pair> m_Pairs;
    bool m_Held = false;
};
