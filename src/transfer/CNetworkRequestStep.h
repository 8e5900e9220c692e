#pragma once

#include <QByteArray>
#include <QMap>
#include <QPointer>
#include <QState>
#include <memory>

#include "misc/ATransfer.h"
#include "misc/CTransferPath.h"
#include "misc/CTransferUrl.h"
#include "transfer/CHTTPImpl.h"
#include "transfer/CMultipartFormData.h"

// What the running job of a protocol is about; reset for every job and shared
// by the protocol's steps.
struct CProtocolRequest
{
    CTransferUrl m_Url;
    // Path 0 is the job's path; derived protocols may address a second one.
    QMap<int, CTransferPath> m_Paths;
    // Destination of a blob download, not owned.
    QIODevice* m_Device = nullptr;
    QByteArray m_Body;
    CMultipartFormData m_Form;
    CHTTPImpl::CDownloadRange m_Range;
    // The resource's length as the server reported it (a hosting server's
    // blob: the bytes it already holds).
    qint64 m_ReportedSize = 0;
    // MD5 of a blob being uploaded; the hosting server checks it on the last block.
    QByteArray m_Hash;
    // A log read moved on to the next page.
    bool m_PageChanged = false;
    // A log read from a position beyond the length the server reports for
    // the page: that length; -1 otherwise.
    qint64 m_PageEndBeforePosition = -1;
    // Added to the progress reports: a blob download starts each block there.
    qint64 m_DoneOffset = 0;
    qint64 m_TotalOffset = 0;
    // One per finished request of the job, in order.
    QList<ATransfer> m_Results;
};

// A state of a protocol's machine that runs one request of the engine.
class CNetworkRequestStep : public QState
{
    Q_OBJECT

public:
    CNetworkRequestStep(std::shared_ptr<CHTTPImpl> httpImpl, QState* parent);

protected:
    virtual void handleFinished(bool error) = 0;
    virtual void handleRedirect(bool error) = 0;

protected slots:
    virtual void onNetworkRequestFinished(bool error);

protected:
    std::shared_ptr<CHTTPImpl> m_HttpImpl;
};

// A step of a transfer job: it issues its request, counts its attempts and
// says by signal whether the job succeeded, must repeat it or failed.
class CProtocolTransferStep : public CNetworkRequestStep
{
    Q_OBJECT

public:
    static constexpr int kAttempts = 3;

    CProtocolTransferStep(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, int pathNumber,
        QState* parent);

public slots:
    virtual void resetAttempts() { m_Attempts = kAttempts; }

protected:
    virtual CTransferUrl getUrl() const;
    virtual void startRequest();
    virtual void start() = 0;

    void onEntry(QEvent* event) override;
    void onExit(QEvent* event) override;
    void onNetworkRequestFinished(bool error) override;
    void handleRedirect(bool error) override;
    // The common rule: 2xx succeeds, 4xx repeats, anything else is fatal.
    void handleFinished(bool error) override;

    // Uses up an attempt: emits fatal() when none was left, else the signal.
    void failWith(void (CProtocolTransferStep::*signal)());
    static bool isClientError(int status) { return status >= 400 && status <= 499; }
    static bool isSuccess(int status) { return status >= 200 && status <= 299; }

signals:
    void progress(int value, int max);
    void succeeded();
    void error();
    void fatal();

protected:
    int m_Attempts = kAttempts;
    CProtocolRequest* m_Request;
    int m_PathNumber;
};

// Groups steps of a derived protocol; a job start resets their attempts.
class CProtocolTransferStage : public QState
{
    Q_OBJECT

public:
    explicit CProtocolTransferStage(QState* parent = nullptr);

public slots:
    virtual void resetAttempts();
};
