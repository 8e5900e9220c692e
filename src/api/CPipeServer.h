#pragma once

#include <QLocalServer>
#include <QTimer>

// The local-socket listener of the API: the socket file is for the user alone
// (0700), a stale socket is removed before listening and at close, and a peer
// whose uid is not ours is closed before a byte is read or written. A failed
// accept (no descriptor left) makes the platform's server stop listening:
// the listener notices within a second and listens again.
class CPipeServer : public QLocalServer
{
    Q_OBJECT

public:
    explicit CPipeServer(QObject* parent = nullptr);
    ~CPipeServer() override;

    // A path (or a name in the runtime folder) of at most the platform's limit.
    bool listenOn(const QString& name);
    // Stops listening and removes the socket file.
    void closePipe();

protected:
    void incomingConnection(quintptr socketDescriptor) override;

private:
    void keepListening();

    QString m_SocketPath;
    QTimer m_Watch;

private:
    // What only tests change, through CTestSeam (tests/common/QmTestSeams.h).
    friend class CTestSeam;
    // Tests only: the socket file open to everyone, so that a peer of another
    // user reaches the uid check.
    static void setOpenToAllForTests(bool open);
};
