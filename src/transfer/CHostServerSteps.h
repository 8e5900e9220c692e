#pragma once

#include "misc/ATransfer.h"
#include "transfer/CNetworkRequestStep.h"

// A request step of the hosting server's log-page protocol. On entry it takes
// a pending redirection or its own URL (with a fresh request id), logs in
// first when it needs a session and has no live one (phase 0), then sends its
// own request (phase 1). Every answer becomes a result in the request record,
// read as a hosting-server reply; a reply carrying an error code or status
// flags goes to handleHostServerError.
class CHostServerTransferStep : public CProtocolTransferStep
{
    Q_OBJECT

public:
    CHostServerTransferStep(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, int pathNumber,
        bool needsLogin, bool parseReply, QState* parent);

    int phase() const { return m_Phase; }
    // The body of the last answer this step received.
    const QByteArray& replyBody() const { return m_ReplyBody; }

    // The codes of a judged block of a ranged read.
    enum EBlockResult { eBlockComplete = 0, eBlockFailed = 1, eBlockMore = 2, eBlockWrongData = 3 };

protected:
    CTransferUrl getUrl() const override;
    // Runs on every entry of the step.
    void startRequest() override;
    void onNetworkRequestFinished(bool error) override;
    void handleFinished(bool error) override;
    void handleRedirect(bool error) override;
    virtual void handleHostServerError(const ATransfer& result);

    // Log-in replies and the plain requests: 2xx succeeds, a 4xx or a
    // time-out is retried while attempts are left, anything else is fatal.
    void genericCompletion(bool error);
    // Judges a block of a ranged read: endOffset is the resource's offset
    // just past the bytes the target now holds, receivedNow what this
    // request added.
    EBlockResult processGetKX2Result(bool error, qint64 endOffset, qint64 receivedNow);
    // Uses up an attempt: fatal() when none was left, else the given signal.
    template <typename Signal> void useAttempt(Signal signal)
    {
        if (m_Attempts-- < 1)
            emit fatal();
        else
            emit(this->*signal)();
    }
    bool isTimeout() const;
    QString urlForLog() const;

    bool m_NeedsLogin;
    bool m_ParseReply;
    int m_Phase = 1;
    // The body of the last answer (the engine's buffer is read once).
    QByteArray m_ReplyBody;
};

// PUT of the record's body, appended at the end of "last.log". An append
// that ended without an answer may have been stored: before it is sent again
// the step reads the page's tail back (its length, then its last block), and
// an append found there has succeeded; a record is never appended twice
// while its first copy can still be found.
class CHostServerPutLog : public CHostServerTransferStep
{
    Q_OBJECT
public:
    CHostServerPutLog(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, QState* parent)
        : CHostServerTransferStep(std::move(httpImpl), request, 0, true, true, parent)
    {
    }

protected:
    void start() override;
    void handleFinished(bool error) override;
    void handleRedirect(bool error) override;

private:
    enum ECheck { eNotChecking, eReadingLength, eReadingTail };
    void sendAppend();
    void readTail();
    void judgeTail(bool error);

    // An append went out and its end was not heard.
    bool m_Unconfirmed = false;
    ECheck m_Check = eNotChecking;
};

// POST of the record's body, without a session.
class CHostServerPost : public CHostServerTransferStep
{
    Q_OBJECT
public:
    CHostServerPost(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, QState* parent)
        : CHostServerTransferStep(std::move(httpImpl), request, 0, false, true, parent)
    {
    }

protected:
    void start() override;
};

// POST of "DELETE" to the Space folder.
class CHostServerDeleteSpace : public CHostServerTransferStep
{
    Q_OBJECT
public:
    CHostServerDeleteSpace(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, QState* parent)
        : CHostServerTransferStep(std::move(httpImpl), request, 0, true, true, parent)
    {
    }

protected:
    void start() override;
};

// POST of "REMOVE" to a blob; a blob that is gone already counts as removed.
class CHostServerDeleteFile : public CHostServerTransferStep
{
    Q_OBJECT
public:
    CHostServerDeleteFile(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, QState* parent)
        : CHostServerTransferStep(std::move(httpImpl), request, 0, true, true, parent)
    {
    }

protected:
    void start() override;
    void handleFinished(bool error) override;
    void handleHostServerError(const ATransfer& result) override;
};

// The length of the blob the server already holds: a ranged GET of one byte
// (blobs of at most 9999 bytes are sent whole without asking).
class CHostServerGetSize : public CHostServerTransferStep
{
    Q_OBJECT
public:
    static constexpr qint64 kAskAbove = 9999;

    CHostServerGetSize(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, QState* parent)
        : CHostServerTransferStep(std::move(httpImpl), request, 0, false, true, parent)
    {
    }

signals:
    void redirect();

protected:
    void start() override;
    void handleFinished(bool error) override;
    void handleRedirect(bool error) override;
    void handleHostServerError(const ATransfer& result) override;
};

// PUT of the next block of the record's device at its position; the last
// block carries the blob's MD5.
class CHostServerPutBlob : public CHostServerTransferStep
{
    Q_OBJECT
public:
    static constexpr qint64 kMinBlock = 256000;
    // A proxy that refuses a block as too large (413) halves the block down
    // to this size; refused at this size, the upload fails.
    static constexpr qint64 kSmallestBlock = 16384;
    // Times one block is sent again on the server's word (413, a status 100
    // or "verification still running") before the upload fails.
    static constexpr int kBlockRepeats = 10;

    CHostServerPutBlob(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, QState* parent)
        : CHostServerTransferStep(std::move(httpImpl), request, 0, true, true, parent)
    {
    }

    qint64 blockSize() const { return m_BlockSize; }

public slots:
    void resetAttempts() override;

signals:
    void retry();

protected:
    void start() override;
    void handleFinished(bool error) override;
    void handleHostServerError(const ATransfer& result) override;

private:
    // Sends the block just sent once more, while repeats are left.
    void repeatBlock(const char* why);

    qint64 m_BlockSize = 0;
    qint64 m_BlockStart = 0;
    int m_RepeatsLeft = kBlockRepeats;
};

// After a redirected size query: the blob is complete in the other store when
// its length there is the source's size.
class CHostServerCompareLengthStage : public CProtocolTransferStage
{
    Q_OBJECT
public:
    CHostServerCompareLengthStage(CProtocolRequest* request, QState* parent)
        : CProtocolTransferStage(parent)
        , m_Request(request)
    {
    }

signals:
    void succeeded();
    void error();
    void fatal();

protected:
    void onEntry(QEvent* event) override;

private:
    CProtocolRequest* m_Request;
};
