#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

// Certificates the user accepted although they did not verify: the SHA-256
// digest of each, pinned to one host and port. A certificate that does not
// verify and is not pinned is refused, and the refusal is announced through
// the hub so the user can be asked.
class CCertificatePins : public QObject
{
    Q_OBJECT

public:
    static CCertificatePins* instance();

    void pin(const QString& host, int port, const QByteArray& sha256);
    void unpin(const QString& host, int port);
    bool isPinned(const QString& host, int port, const QByteArray& sha256) const;

    // Announces a refused certificate (host, port, digest, reason).
    void announceRefusal(const QString& host, int port, const QByteArray& sha256, const QString& reason);

signals:
    void doCertificateRefused(QString host, int port, QByteArray sha256, QString reason);

private:
    CCertificatePins();
    static QString key(const QString& host, int port);

    mutable QMutex m_Mutex;
    QHash<QString, QByteArray> m_Pins;
};
