#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "misc/CTransferUrl.h"

class QNetworkReply;
class QNetworkRequest;

// The hosting server's writing session for one server folder: the session id
// it handed out ("P1Session") and its last challenge ("P1NextCode"), answered
// in "P1KeyCode" with a code made from the challenge and the Space password in
// the URL. A challenge is good for 20 seconds, measured on a monotonic clock.
class CKX2Session
{
public:
    static constexpr qint64 kMaxChallengeAgeMs = 20000;

    explicit CKX2Session(const CTransferUrl& url);

    bool matches(const CTransferUrl& url) const;
    void process(const QNetworkReply* reply, const QString& method);
    // sessionRequired: false for a request that proves itself otherwise (a
    // new Space's command), which may go out before any session exists.
    void process(QNetworkRequest& request, bool sessionRequired = true) const;
    QByteArray generateKeyCode() const;
    // Has a session id and a challenge not older than 20 seconds.
    bool isLive() const;

    const CTransferUrl& url() const { return m_Url; }
    const QByteArray& challenge() const { return m_Challenge; }
    const QByteArray& sessionId() const { return m_SessionId; }
    qint64 challengeTime() const { return m_ChallengeTime; }

    // Takes the session state from a reply's header values (for process).
    void takeReplyState(const QByteArray& sessionHeader, const QByteArray& nextCodeHeader, int httpStatus,
        const QString& method);

    // The live session for the URL, created (appended) when missing; dead
    // sessions met on the way are removed.
    static CKX2Session* getSession(QList<CKX2Session*>& sessions, const CTransferUrl& url);
    // A copy of the newest matching session, or a new unsaved one.
    static CKX2Session findSession(const QList<CKX2Session*>& sessions, const CTransferUrl& url);

    // The clock in milliseconds; monotonic unless a test sets another.
    static qint64 now();
    static void setClock(std::function<qint64()> clock);

private:
    CTransferUrl m_Url;
    QByteArray m_Challenge;
    QByteArray m_SessionId;
    qint64 m_ChallengeTime = -1;
};
