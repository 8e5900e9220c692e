/*
 * Keeps the state with which requests to one server folder prove knowledge of the Space password.
 * Reply headers enter through takeReplyState, which stores a session id and the latest challenge;
 * process on a request answers with the id and a code mixed from challenge and password, so a
 * reply has to be taken before the next request is built. The caller holds the session list, while
 * getSession creates and deletes its entries.
 */
#include "CKX2Session.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "CGlobal.h"
#include "cryptography/CHash.h"

namespace {

std::function<qint64()>& clockSlot()
{
    static std::function<qint64()> clock;
    return clock;
}

// Reduces a file URL to its folder: /s/log/7 becomes /s/log; /s/log/ stays.
CTransferUrl folderOf(const CTransferUrl& url)
{
    CTransferPath path = url.getPath();
    if (path.endsWithSlash() || path.size() == 0)
        return url;
    QUrl reduced = url.getUrl();
    reduced.setPath(path.getParent().toString(), QUrl::DecodedMode);
    CTransferUrl result(reduced);
    // QUrl does not carry the type, so it is copied over separately.
    result.setType(url.getType());
    return result;
}

bool isWhollyHex(const QByteArray& text)
{
    // fromHex skips characters it does not know, so without this test a damaged header would still
    // yield some challenge bytes.
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

} // namespace

CKX2Session::CKX2Session(const CTransferUrl& url)
    : m_Url(url)
{
}

qint64 CKX2Session::now()
{
    if (clockSlot())
        return clockSlot()();
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

void CKX2Session::setClock(std::function<qint64()> clock)
{
    clockSlot() = std::move(clock);
}

bool CKX2Session::matches(const CTransferUrl& url) const
{
    return folderOf(m_Url).compareParts(folderOf(url), 0x3F);
}

bool CKX2Session::isLive() const
{
    if (m_SessionId.isEmpty())
        return false;
    // With no challenge yet the age counts as 0. An age of exactly 20000 ms still passes, 20001
    // does not.
    const qint64 age = m_ChallengeTime < 0 ? 0 : now() - m_ChallengeTime;
    return age <= kMaxChallengeAgeMs;
}

void CKX2Session::takeReplyState(
    const QByteArray& sessionHeader, const QByteArray& nextCodeHeader, int httpStatus, const QString& method)
{
    if (m_SessionId.isEmpty())
        m_SessionId = sessionHeader;
    bool tookCode = false;
    if (!nextCodeHeader.isEmpty()) {
        // A challenge that is not whole hexadecimal is no challenge.
        if (isWhollyHex(nextCodeHeader)) {
            m_Challenge = QByteArray::fromHex(nextCodeHeader);
            m_ChallengeTime = now();
            tookCode = true;
        } else {
            LOG_WARNING << "ignored a challenge that is not hexadecimal";
        }
    }
    // A failed write ends the session even if its reply brought a new challenge; a failed GET
    // leaves it alone. A missing HTTP status arrives as 0 and counts as failed.
    if (method.toUpper() != QLatin1String("GET") && (httpStatus < 200 || httpStatus > 299)) {
        if (tookCode)
            LOG_WARNING << "unexpected nextcode";
        m_Challenge.clear();
        m_SessionId.clear();
        m_ChallengeTime = -1;
    }
}

void CKX2Session::process(const QNetworkReply* reply, const QString& method)
{
    if (!reply)
        return;
    takeReplyState(reply->rawHeader("P1Session"), reply->rawHeader("P1NextCode").trimmed(),
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), method);
}

void CKX2Session::process(QNetworkRequest& request, bool sessionRequired) const
{
    if (m_SessionId.isEmpty() && sessionRequired)
        LOG_CRITICAL << "no session";
    request.setRawHeader("P1Session", m_SessionId);
    request.setRawHeader("P1KeyCode", generateKeyCode());
}

QByteArray CKX2Session::generateKeyCode() const
{
    const QString password = m_Url.getPassword();
    if (password.isEmpty())
        LOG_CRITICAL << "no password";
    const QByteArray key = QByteArray::fromHex(password.toUtf8());
    QByteArray mixed(key.size(), '\0');
    for (int i = 0; i < key.size(); ++i) {
        // Missing challenge bytes count as 0, surplus ones are ignored. A mixed 0 becomes 1: key
        // byte 5A with challenge 5A gives 01, with 0F it gives 55.
        const char c = i < m_Challenge.size() ? m_Challenge.at(i) : '\0';
        char b = char(c ^ key.at(i));
        mixed[i] = b == 0 ? char(1) : b;
    }
    return CHash::md5(mixed).toHex().toUpper();
}

// A new session has no id and so is not live until a reply is taken; a later call may delete it,
// so don't keep the returned pointer across calls.
CKX2Session* CKX2Session::getSession(QList<CKX2Session*>& sessions, const CTransferUrl& url)
{
    // Going backwards, removeAt shifts only entries already visited.
    for (int i = sessions.size() - 1; i >= 0; --i) {
        CKX2Session* session = sessions.at(i);
        if (!session->isLive()) {
            sessions.removeAt(i);
            delete session;
            continue;
        }
        if (session->matches(url))
            return session;
    }
    sessions.append(new CKX2Session(url));
    return sessions.last();
}

CKX2Session CKX2Session::findSession(const QList<CKX2Session*>& sessions, const CTransferUrl& url)
{
    for (int i = sessions.size() - 1; i >= 0; --i) {
        if (sessions.at(i)->matches(url))
            return *sessions.at(i);
    }
    return CKX2Session(url);
}
