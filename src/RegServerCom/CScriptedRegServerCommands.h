#pragma once

#include <QList>
#include <QMutex>
#include <QStringList>

#include "RegServerCom/IRegServerCommands.h"

// The registration-server commands played from a script: each call takes the
// next scripted reply (text and code) of its command and records what was
// asked. A call with no reply left fails with eNoTransport. It stands in for
// the command transport until that exists, and lets the storage be driven
// through every reply a server can give.
class CScriptedRegServerCommands : public IRegServerCommands
{
public:
    struct Reply
    {
        QByteArray text;
        int code = 0;
    };

    void addRegServerListReply(const QByteArray& text, int code = 0);
    void addUserBlobReply(const QByteArray& bytes, int code = 0);

    int getRegServerList(const CRegServerUrls& server, QByteArray* reply) override;
    int getUserBlob(const QString& regServerName, const QString& pubDataSecret, const QString& globalID,
                    QByteArray* bytes) override;

    // What was asked: the server's name for the list, the blob's ID for blobs.
    QStringList listCalls() const;
    QStringList blobCalls() const;
    int callCount() const;

private:
    mutable QMutex m_Mutex; // guards every member below
    QList<Reply> m_ListReplies;
    QList<Reply> m_BlobReplies;
    QStringList m_ListCalls;
    QStringList m_BlobCalls;
};
