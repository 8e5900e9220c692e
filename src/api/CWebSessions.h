#pragma once

#include <functional>

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QString>

// One web session of a browser or other client of the TCP endpoint: the
// value of its "SessionID" cookie and when and from where it was opened.
class CWebSession
{
public:
    // 8 random bytes give the 11 characters of the id.
    static constexpr int kIdBytes = 8;

    bool isNull() const { return m_Id.isNull(); }
    // "CWebSession(<user agent>,<hash>)": the id itself never reaches the log.
    QString logText() const;

    QByteArray m_Id;
    QDateTime m_LastAccess;
    QDateTime m_Created;
    QString m_RemoteAddress;
    QString m_UserAgent;
    bool m_Invalid = false;
};

// The process-wide table of web sessions, used by the responders of both API
// threads; one mutex guards the table and every entry in it. Ended and
// expired sessions stay in the table, marked invalid.
class CWebSessions
{
public:
    static constexpr qint64 kIdleTimeoutSecs = 900;
    static constexpr qint64 kAbsoluteTimeoutSecs = 36000;

    enum EValidation { eValid, eUnknown, eIdleTimeout, eAbsoluteTimeout, eInvalid };

    using Clock = std::function<QDateTime()>;

    // A new session (id, times, remote address, user agent), in the table.
    CWebSession create(const QString& remoteAddress, const QString& userAgent);
    // A copy of the session with that id, or a null one.
    CWebSession find(const QByteArray& id) const;
    bool contains(const QByteArray& id) const;
    // Checks the session against its time-outs and, when it is valid, renews
    // its last access; the session as it was found goes to found.
    EValidation validate(const QByteArray& id, CWebSession* found);
    // Marks the session invalid; false when the table does not hold the id.
    bool invalidate(const QByteArray& id, CWebSession* found = nullptr);

    // The current UTC time, from the test clock when one is set.
    QDateTime now() const;
    // Tests replace the clock; an empty one brings back the system clock.
    void setClock(const Clock& clock);

    static CWebSessions* instance();

private:
    mutable QMutex m_Mutex; // guards every member below
    QMap<QByteArray, CWebSession> m_Sessions;
    Clock m_Clock;
};
