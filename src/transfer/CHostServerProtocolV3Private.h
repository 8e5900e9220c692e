#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <functional>
#include <memory>

#include "misc/ATransfer.h"
#include "misc/CTransferUrl.h"
#include "transfer/CDirectHttpClient.h"
#include "transfer/CHTTPImpl.h"
#include "transfer/CMultiGetLogEntry.h"
#include "transfer/CV3Args.h"
#include "transfer/CV3Reply.h"
#include "transfer/CV3ReplyHandler.h"

class CHostServerProtocolV3;
class QIODevice;

// The request side of the command protocol: every request runs through
// runRequest (no user information in the URL, synchronous, at most two
// redirections followed), and files go block by block: an upload resumes at
// the length the server holds, a download follows a "loc" answer to a plain
// store. A block shrinks on HTTP 413 down to 256 KiB. Blocks go through the
// direct client when no proxy applies (the engine moves request bodies 16 KiB
// at a time between threads); every other request, and a block answered by a
// redirection, goes through the engine.
class CHostServerProtocolV3Private
{
public:
    using CBlockArgs = std::function<CV3Args(qint64 offset, qint64 length, const QByteArray& md5)>;
    using CReadArgs = std::function<CV3Args(qint64 offset, qint64 length)>;
    struct CProgressInfo
    {
        qint64 offset = 0;
        qint64 length = -1;
    };
    static constexpr qint64 kMinimumBlock = 262144;
    // Times an upload sends its block again while the server says its
    // verification still runs, before it fails.
    static constexpr int kVerifyRepeats = 10;

    explicit CHostServerProtocolV3Private(CHostServerProtocolV3* owner = nullptr);
    ~CHostServerProtocolV3Private();
    CHostServerProtocolV3Private(const CHostServerProtocolV3Private&) = delete;
    CHostServerProtocolV3Private& operator=(const CHostServerProtocolV3Private&) = delete;

    bool runRequest(CTransferUrl url, const std::function<void()>& start);
    // The redirections of runRequest's step 5 from the answer just received,
    // with `redirects` left.
    bool followRedirects(const std::function<void()>& start, int redirects);
    // One block request: direct when it may, else (and after a redirection) as
    // runRequest with the engine's start.
    bool runBlockRequest(CTransferUrl url, const QByteArray& method, const QByteArray& body,
        const std::function<void()>& engineStart);
    CHttpStatus getStatus() const;
    // The body, content type and total length of the last answer, whichever
    // way it came.
    QByteArray answerBody();
    QString answerContentType() const;
    qint64 answerTotalLength(bool* ok) const;
    void abort();
    bool getRequest(const CTransferUrl& url);
    bool postRequest(const CTransferUrl& url, const QByteArray& body);

    template <typename T>
    COneSpaceReply<T> handleOneSpaceReply(int errorIndex, const QByteArray& authCode,
        const CV3ReplyHandler::CLookup& lookupSpaceId)
    {
        COneSpaceReply<T> reply = CV3ReplyHandler::parseAndHandleOneSpaceReply<T>(
            answerBody(), errorIndex, authCode, lookupSpaceId, true, getStatus());
        // A request whose wait ended before its answer (the thread is
        // stopping) leaves the previous request's status behind and no
        // body: it confirms nothing, or a block never sent would count as
        // stored and the blob's message would name a blob the server lacks.
        if (!m_Ok && !reply.result.isError())
            reply.result = unanswered(reply.result.job);
        return reply;
    }
    // The failure of a request that got no answer.
    static ATransfer unanswered(int job);
    template <typename T>
    COneSpaceReply<T> getAndHandleOneSpaceReply(const CTransferUrl& url, const QByteArray& authCode, int errorIndex,
        quint32 spaceId)
    {
        getRequest(url);
        return handleOneSpaceReply<T>(errorIndex, authCode, {{url.getUserName(), spaceId}});
    }

    COneSpaceReply<CNothingAdditionally> sendFile(const CTransferUrl& url, const CV3Args& lengthArgs, QIODevice* file,
        quint32 spaceId, const CBlockArgs& blockArgs);
    ATransfer receiveFile(const CTransferUrl& url, QIODevice* file, quint32 spaceId, const CReadArgs& blockArgs);
    ATransfer downloadLocation(const CTransferUrl& url, QIODevice* file);

    // One "getlog" for several Spaces of one host, signed with their URL
    // passwords in entry order. Fills the reply, the payload (the body from
    // the "\n\n" after the JSON part on, only for an accepted reply) and the
    // map from server Space ID to local Space ID. A signed argument string
    // above kMaxGetLogArgs is not sent: tooLong tells the caller to split.
    void getlogInternal(const QList<CMultiGetLogEntry>& spaces, CSpacesReply<CGetLogReply>& reply,
        QByteArray& payload, bool& tooLong, CV3ReplyHandler::CLookup& lookupSpaceId);
    static constexpr int kMaxGetLogArgs = 1500;

    // The configured block size in bytes (at least 256 KiB).
    static qint64 configuredBlockSize();
    // An HTTP(S) URL without user information: where a download may be sent.
    static bool isAcceptableLocation(const QUrl& url);
    static bool isTransportFailure(const ATransfer& result);
    // A transport failure, or a 2xx answer whose connection broke mid-body.
    static bool isBrokenAnswer(const ATransfer& result);

    bool m_Ok = true;
    bool m_TooManyRedirects = false;
    std::unique_ptr<CHTTPImpl> m_Impl;
    std::unique_ptr<CDirectHttpClient> m_Direct;
    // The last answer came through the direct client.
    bool m_DirectAnswer = false;
    CDirectHttpClient::CAnswer m_Answer;
    QString m_AnswerMethod;
    CProgressInfo m_ProgressInfo;
    CHostServerProtocolV3* m_Owner = nullptr;

private:
    bool runSynchronously(const std::function<void()>& start);
    static void truncateTo(QIODevice* file, qint64 pos);
};
