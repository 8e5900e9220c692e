#pragma once

#include <functional>

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QString>

// Slows down password guessing on the local API, per client address: each
// failed login of a client raises the delay before that client's next
// password check (doubling from kBaseDelayMs up to kMaxDelayMs). The owner is
// never locked out: a right password is still taken, at most kMaxDelayMs
// later, and clears the client's record; a client quiet for kForgetSecs
// starts afresh. Shared by the responders of both API threads.
class CLoginThrottle
{
public:
    static constexpr qint64 kBaseDelayMs = 250;
    static constexpr qint64 kMaxDelayMs = 4000;
    static constexpr qint64 kForgetSecs = 15 * 60;
    // Clients remembered at most; the longest quiet ones are forgotten first.
    static constexpr int kMaxClients = 1024;

    using Clock = std::function<QDateTime()>;

    // How long the client's next password check waits (0: not at all).
    qint64 delayFor(const QString& client) const;
    // Whether the client's penalty from its last failure is still running.
    bool isPenalised(const QString& client) const;
    void recordFailure(const QString& client);
    void recordSuccess(const QString& client);
    // Failed logins on record for the client.
    int failures(const QString& client) const;
    void clear();

    // Tests replace the clock; an empty one brings back the system clock.
    void setClock(const Clock& clock);

    static CLoginThrottle* instance();

private:
    struct Record
    {
        int failures = 0;
        QDateTime lastFailure;
    };
    QDateTime now() const;
    // The live record of a client, under the mutex.
    Record recordOf(const QString& client) const;
    static qint64 delayOf(int failures);

    mutable QMutex m_Mutex; // guards both members
    QMap<QString, Record> m_Clients;
    Clock m_Clock;
};
