#pragma once

// Stands on the program's local API socket and passes every connection on
// to the program, keeping the first line of each request: what the file
// manager's extension asked is read there, while the program answers as it
// always does. The program's socket is moved aside (a bound Unix socket
// keeps answering at its new name) and the relay listens at its name; it
// runs on a thread of its own, so that a test blocked on a call of its own
// through the socket still gets the answer.
#include <cstdio>
#include <memory>

#include <QByteArray>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>

class QmApiRelay
{
public:
    ~QmApiRelay() { stop(); }

    // Moves the program's socket at the path aside and listens there.
    bool start(const QString& path)
    {
        m_Path = path;
        m_Program = path + QStringLiteral(".program");
        QFile::remove(m_Program);
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(m_Program).constData()) != 0)
            return false;
        bool listening = false;
        m_Thread.start();
        m_Context = std::make_unique<QObject>();
        m_Context->moveToThread(&m_Thread);
        QMetaObject::invokeMethod(m_Context.get(), [this, &listening] { listening = listen(); },
            Qt::BlockingQueuedConnection);
        return listening;
    }
    // The program's socket back at its name.
    void stop()
    {
        if (!m_Thread.isRunning())
            return;
        QMetaObject::invokeMethod(m_Context.get(), [this] { m_Context.reset(); }, Qt::BlockingQueuedConnection);
        m_Thread.quit();
        m_Thread.wait();
        QFile::remove(m_Path);
        std::rename(QFile::encodeName(m_Program).constData(), QFile::encodeName(m_Path).constData());
    }
    // The first lines of the requests so far ("GET /api/... HTTP/1.1").
    QStringList requests() const
    {
        QMutexLocker lock(&m_Mutex);
        return m_Requests;
    }

private:
    // On the relay's thread: every object is a child of the context, gone
    // with it.
    bool listen()
    {
        auto* server = new QLocalServer(m_Context.get());
        server->setSocketOptions(QLocalServer::UserAccessOption);
        QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
            while (QLocalSocket* client = server->nextPendingConnection())
                pass(client);
        });
        return server->listen(m_Path);
    }
    void pass(QLocalSocket* client)
    {
        client->setParent(m_Context.get());
        auto* program = new QLocalSocket(m_Context.get());
        program->connectToServer(m_Program);
        if (!program->waitForConnected(30000)) {
            client->deleteLater();
            program->deleteLater();
            return;
        }
        auto pending = std::make_shared<QByteArray>();
        const QPointer<QLocalSocket> from(client);
        const QPointer<QLocalSocket> to(program);
        QObject::connect(client, &QLocalSocket::readyRead, program, [this, from, to, pending] {
            const QByteArray data = from->readAll();
            keepRequestLines(*pending, data);
            to->write(data);
        });
        QObject::connect(program, &QLocalSocket::readyRead, client, [from, to] { from->write(to->readAll()); });
        const auto close = [from, to] {
            for (const QPointer<QLocalSocket>& socket : {from, to}) {
                if (socket) {
                    socket->disconnectFromServer();
                    socket->deleteLater();
                }
            }
        };
        QObject::connect(client, &QLocalSocket::disconnected, m_Context.get(), close);
        QObject::connect(program, &QLocalSocket::disconnected, m_Context.get(), close);
    }
    // The request lines among the bytes a client sent; a line longer than
    // any request's is dropped.
    void keepRequestLines(QByteArray& pending, const QByteArray& data)
    {
        pending += data;
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line.startsWith("GET ") || line.startsWith("POST ")) {
                QMutexLocker lock(&m_Mutex);
                m_Requests << QString::fromUtf8(line);
            }
        }
        if (pending.size() > 65536)
            pending.clear();
    }

    QString m_Path;
    QString m_Program;
    QThread m_Thread;
    std::unique_ptr<QObject> m_Context;
    mutable QMutex m_Mutex;
    QStringList m_Requests;
};
