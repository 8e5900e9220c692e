#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// The one running GUI program of a user: the first start claims a socket in
// the user's runtime folder; a later start hands its request (a short word
// such as "WAKE_UP") to the running one and ends. Only processes of the same
// user are heard. The identifier names the socket: the program holds its
// own and the former version's, so a start of either wakes it.
class CSingleInstance : public QObject
{
    Q_OBJECT

public:
    static const QString kIdentifier;
    static const QString kFormerIdentifier;

    explicit CSingleInstance(const QString& identifier = kIdentifier, QObject* parent = nullptr);
    ~CSingleInstance() override;

    // The socket of this user's instance of that identifier.
    static QString socketPath(const QString& identifier = kIdentifier);
    // Whether a running instance answers on the socket.
    static bool isRunning(const QString& identifier = kIdentifier);
    // Hands the message to the running instance; true once it confirmed
    // within the time.
    static bool sendMessage(const QString& message, int timeoutMs, const QString& identifier = kIdentifier);

    // Makes this process the running instance; false when another one
    // answers or the socket cannot be made.
    bool claim();

signals:
    void messageReceived(QString message);

private slots:
    void onNewConnection();

private:
    QString m_Identifier;
    QLocalServer* m_Server = nullptr;
};
