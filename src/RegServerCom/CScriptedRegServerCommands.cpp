/*
 * Answers the two server commands from queues filled beforehand, one queue per command, and
 * records what was asked. Replies leave in the order they were added, each used once. One mutex
 * guards the queues and the records, so replies can be added while another thread makes calls.
 */
#include "CScriptedRegServerCommands.h"

#include "RegServerCom/CRegServerUrls.h"

void CScriptedRegServerCommands::addRegServerListReply(const QByteArray& text, int code)
{
    QMutexLocker locker(&m_Mutex);
    m_ListReplies.append(Reply{text, code});
}

void CScriptedRegServerCommands::addUserBlobReply(const QByteArray& bytes, int code)
{
    QMutexLocker locker(&m_Mutex);
    m_BlobReplies.append(Reply{bytes, code});
}

// The call is recorded before the queue is looked at, so calls that fail for want of a reply are
// counted too. In that case the output is left untouched.
int CScriptedRegServerCommands::getRegServerList(const CRegServerUrls& server, QByteArray* reply)
{
    QMutexLocker locker(&m_Mutex);
    m_ListCalls.append(server.name());
    if (m_ListReplies.isEmpty())
        return eNoTransport;
    const Reply next = m_ListReplies.takeFirst();
    if (reply)
        *reply = next.text;
    return next.code;
}

int CScriptedRegServerCommands::getUserBlob(const QString& regServerName, const QString& pubDataSecret,
                                            const QString& globalID, QByteArray* bytes)
{
    // Only the blob's ID is recorded; the other two arguments do not affect the reply.
    Q_UNUSED(regServerName)
    Q_UNUSED(pubDataSecret)
    QMutexLocker locker(&m_Mutex);
    m_BlobCalls.append(globalID);
    if (m_BlobReplies.isEmpty())
        return eNoTransport;
    const Reply next = m_BlobReplies.takeFirst();
    if (bytes)
        *bytes = next.text;
    return next.code;
}

QStringList CScriptedRegServerCommands::listCalls() const
{
    QMutexLocker locker(&m_Mutex);
    return m_ListCalls;
}

QStringList CScriptedRegServerCommands::blobCalls() const
{
    QMutexLocker locker(&m_Mutex);
    return m_BlobCalls;
}

int CScriptedRegServerCommands::callCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_ListCalls.size() + m_BlobCalls.size();
}
