#pragma once

#include <QDateTime>
#include <QFinalState>
#include <QTimer>
#include <QVector>
#include <functional>

#include "transfer/CNetworkRequestStep.h"

// What the WebDAV steps of one job share beside the protocol's request
// record: the Space's log page size, the remote length a PROPFIND reported,
// and the pause function of the sleep stages.
struct CWebDavJob
{
    qint64 m_LogPageSize = 0;
    // Set by CWebDavExists from a trustworthy getcontentlength.
    qint64 m_RemoteLength = 0;
    bool m_RemoteLengthKnown = false;
    // Turns a pause that a sleep stage wants into the one it waits (tests
    // record the pauses and wait none); unset, the pause is waited as asked.
    std::function<int(int)> m_PauseHook;
    // Message files a log download appended to its buffer, and those it read
    // again after them once the moves pending beside them were done.
    int m_MessagesRead = 0;
    int m_MessagesReadAgain = 0;
    // By index in the download: the name, entity tag, length and
    // Last-Modified time of each message as first read, and whether it is to
    // be read again.
    QVector<QString> m_ReadNames;
    QVector<QString> m_ReadTags;
    QVector<qint64> m_ReadLengths;
    QVector<QDateTime> m_ReadModified;
    QVector<bool> m_ReadAgainWanted;
    // The indices read again, in the order their bodies follow in the buffer.
    QList<int> m_ReadAgainIndices;
};

// A request of the WebDAV protocol: it addresses the request URL with the
// path of its index and uses the shared job data.
class CWebDavStep : public CProtocolTransferStep
{
    Q_OBJECT

public:
    CWebDavStep(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, CWebDavJob* job, int pathNumber,
        QState* parent);

protected:
    CTransferUrl getUrl() const override;
    CTransferPath path() const { return m_Request->m_Paths.value(m_PathNumber); }
    CTransferUrl urlOf(const CTransferPath& path) const;
    bool isTimeout() const;
    // Uses up an attempt; false (after fatal()) when none was left.
    bool takeAttempt();
    // 4xx and time-outs repeat, anything else is final.
    void failRetryable();

    CWebDavJob* m_Job;
};

class CWebDavPut : public CWebDavStep
{
    Q_OBJECT
public:
    using CWebDavStep::CWebDavStep;

protected:
    void start() override;
};

// MOVE onto the path of index 1, never overwriting.
class CWebDavMove : public CWebDavStep
{
    Q_OBJECT
public:
    static constexpr int kMoveAttempts = 6;
    using CWebDavStep::CWebDavStep;

public slots:
    void resetAttempts() override { m_Attempts = kMoveAttempts; }

protected:
    void start() override;
    void handleFinished(bool error) override;
};

// PROPFIND depth 0; for a file it notes the length the server reports.
class CWebDavExists : public CWebDavStep
{
    Q_OBJECT
public:
    using CWebDavStep::CWebDavStep;

signals:
    void notFound();

protected:
    void start() override;
    void handleFinished(bool error) override;
};

// PROPFIND depth 0 of the collection that holds the path.
class CWebDavParentFolderExists : public CWebDavStep
{
    Q_OBJECT
public:
    using CWebDavStep::CWebDavStep;

protected:
    CTransferUrl getUrl() const override;
    void start() override;
};

// MKCOL of the collection some levels above the path (0: the path itself).
class CWebDavMkCol : public CWebDavStep
{
    Q_OBJECT
public:
    CWebDavMkCol(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, CWebDavJob* job, int pathNumber,
        int levels, QState* parent);

protected:
    CTransferUrl getUrl() const override;
    void start() override;

private:
    int m_Levels;
};

class CWebDavDelete : public CWebDavStep
{
    Q_OBJECT
public:
    using CWebDavStep::CWebDavStep;

signals:
    void notFound();

protected:
    void start() override;
    void handleFinished(bool error) override;
};

// Reads back the first bytes of an upload and compares them, and the total
// length where the server reports it, with the local source. Bytes that came
// back and differ are conclusive (differs()): another upload holds the name.
// Only a read that was not answered leaves the length to be checked instead
// (error()).
class CWebDavCheckHeader : public CWebDavStep
{
    Q_OBJECT
public:
    static constexpr qint64 kCompared = 50;
    using CWebDavStep::CWebDavStep;

signals:
    void differs();

protected:
    void start() override;
    void handleFinished(bool error) override;
};

// GET of the message i places after the path's; the body is appended to the
// download buffer as one serialized byte array.
// A step with an engine of its own can send its GET before the machine
// reaches it (prefetch), so that the GETs of one download are in flight
// together; the answer waits and is judged when the step is entered, in the
// order of the steps, exactly as an answer to its own request.
// A step of the second reading (eAgain) reads a message of the first reading
// again when that one is wanted again; otherwise, and beyond the messages the
// first reading found, it passes at once.
class CWebDavDownloadOneMessage : public CWebDavStep
{
    Q_OBJECT
public:
    enum EReading { eFirst, eAgain };

    CWebDavDownloadOneMessage(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, CWebDavJob* job,
        int pathNumber, int index, QState* parent, EReading reading = eFirst);

    // Sends the GET now: from the running job's URL, credentials and time-out.
    void prefetch(int timeoutMs);
    // Drops an answer that was not used and aborts one still on its way.
    void cancelPrefetch();
    CHTTPImpl* engine() const { return m_HttpImpl.get(); }
    int index() const { return m_Index; }

protected:
    CTransferUrl getUrl() const override;
    void start() override;
    void handleFinished(bool error) override;
    void onEntry(QEvent* event) override;
    virtual void sendGet();

private slots:
    void onPrefetched(bool error);

private:
    enum EPrefetch { eNone, eInFlight, eArrived, eCancelling };

    // A step of the second reading with nothing to read again.
    bool isBeyondFirstReading() const;

    int m_Index;
    EReading m_Reading;
    EPrefetch m_Prefetch = eNone;
    bool m_PrefetchError = false;
};

// Asks whether the message i places after the path's exists, reading only
// its first byte; nothing goes into the download buffer. succeeded(): it
// exists; error(): it does not (404) or the server did not say.
class CWebDavProbeMessage : public CWebDavDownloadOneMessage
{
    Q_OBJECT
public:
    using CWebDavDownloadOneMessage::CWebDavDownloadOneMessage;

protected:
    void handleFinished(bool error) override;
    void sendGet() override;
};

// Lists the page collection of the target message (index 1) and moves the
// target to the first free slot at or after it, or to the next page.
class CWebDavUpdateLogPos : public CWebDavStep
{
    Q_OBJECT
public:
    using CWebDavStep::CWebDavStep;

    // Full pages one job passes before it gives up: a server that lists
    // every page as full would keep the search going for ever.
    static constexpr int kMaxFullPages = 1000;

public slots:
    void resetAttempts() override;

signals:
    void missing();
    void logPageIncremented();

protected:
    CTransferUrl getUrl() const override;
    void start() override;
    void handleFinished(bool error) override;

private:
    int m_FullPages = 0;
};

// A group of states whose outcomes are final sub-states that emit the
// stage's signal of the same name.
class CWebDavStage : public CProtocolTransferStage
{
    Q_OBJECT
public:
    explicit CWebDavStage(QState* parent);

signals:
    void succeeded();
    void error();
    void fatal();

protected:
    QFinalState* m_Succeeded;
    QFinalState* m_Error;
    QFinalState* m_Fatal;
};

// Waits 0, 1, 4, 9 ... seconds on its entries within one job.
class CWebDavSleepStage : public CWebDavStage
{
    Q_OBJECT
public:
    static constexpr int kBaseDelayMs = 1000;
    CWebDavSleepStage(CWebDavJob* job, QState* parent);

public slots:
    void resetAttempts() override;

protected:
    void onEntry(QEvent* event) override;
    void onExit(QEvent* event) override;

private:
    CWebDavJob* m_Job;
    QTimer m_Timer;
    int m_Count = 0;
};

// Deletes a resource and polls until it is gone, at most kMaxPolls times.
class CWebDavDeleteStage : public CWebDavStage
{
    Q_OBJECT
public:
    static constexpr int kMaxPolls = 6;
    CWebDavDeleteStage(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, CWebDavJob* job,
        int pathNumber, QState* parent);

signals:
    void pollAgain();
    void gaveUp();

protected:
    void onEntry(QEvent* event) override;

private slots:
    void onStillThere();

private:
    int m_Polls = 0;
};

// Makes sure the collection that holds the path exists, creating it and,
// when needed, its parent.
class CWebDavCheckFolderStage : public CWebDavStage
{
    Q_OBJECT
public:
    CWebDavCheckFolderStage(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, CWebDavJob* job,
        int pathNumber, QState* parent);

signals:
    void created();
};

// Moves the target message (index 1) to the end of the log.
class CWebDavEndOfLogStage : public CWebDavStage
{
    Q_OBJECT
public:
    CWebDavEndOfLogStage(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, CWebDavJob* job,
        QState* parent);
};

// Verifies the upload at index 1: its first bytes, else its length.
class CWebDavCheckUploadStage : public CWebDavStage
{
    Q_OBJECT
public:
    CWebDavCheckUploadStage(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, CWebDavJob* job,
        QState* parent);

signals:
    void lengthMatches();
    void lengthDiffers();

private slots:
    void onPropfindFinished();

private:
    CProtocolRequest* m_Request;
    CWebDavJob* m_Job;
};
