#pragma once

#include "transfer/CHostServerSteps.h"

class QFinalState;

// A ranged read of a log page into the record's device (the log buffer). The
// first block of a job empties the buffer; later blocks continue after what
// it holds. After a page change it reads the next numbered page from 0.
class CHostServerGetLog : public CHostServerTransferStep
{
    Q_OBJECT
public:
    CHostServerGetLog(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, int pathNumber, QState* parent)
        : CHostServerTransferStep(std::move(httpImpl), request, pathNumber, false, true, parent)
    {
    }

    // "3.log" becomes "4.log"; "last.log" stays.
    static CTransferUrl nextPageUrl(const CTransferUrl& url);

public slots:
    void resetAttempts() override;

signals:
    void nextBlock();
    void empty();
    void notFound();

protected:
    void start() override;
    void handleFinished(bool error) override;
    void handleRedirect(bool error) override;

private:
    // Refuses the block: the buffer is emptied and an attempt used.
    void refuseBlock(QIODevice* buffer);
    // Marks the answer just received as a failed read.
    void failLastResult();
    // Whether the read starts beyond the end of the page as the server
    // reports it (a position no record of the page can have given).
    bool startsBeyondPageEnd(qint64* pageEnd) const;

    bool m_FirstBlock = true;
    qint64 m_AskedLength = 0;
};

// POST of "RENAME\r\n<numbered page>" to "last.log": closes a grown page.
class CHostServerMove : public CHostServerTransferStep
{
    Q_OBJECT
public:
    CHostServerMove(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, QState* parent)
        : CHostServerTransferStep(std::move(httpImpl), request, 0, true, true, parent)
    {
    }

protected:
    void start() override;
};

// The next block of a blob from the hosting server, appended to the target
// (a partly downloaded file is resumed); a redirect hands the block to a
// plain ranged GET of the other store.
class CHostServerGetBlob : public CHostServerTransferStep
{
    Q_OBJECT
public:
    CHostServerGetBlob(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, QState* parent)
        : CHostServerTransferStep(std::move(httpImpl), request, 0, false, false, parent)
    {
    }

signals:
    void retry();
    void redirect();

protected:
    void start() override;
    void handleFinished(bool error) override;
    void handleRedirect(bool error) override;
};

// A compound stage whose outcome is one of its signals, emitted when one of
// its final states is reached.
class CHostServerStage : public CProtocolTransferStage
{
    Q_OBJECT
public:
    explicit CHostServerStage(QState* parent);

signals:
    void succeeded();
    void error();
    void fatal();
    void pageChanged();
    void move();

protected:
    QFinalState* finalFor(void (CHostServerStage::*signal)());
};

// Marks the log read as moved on to the next page.
class CHostServerChangeLogPageStage : public CProtocolTransferStage
{
    Q_OBJECT
public:
    CHostServerChangeLogPageStage(CProtocolRequest* request, QState* parent)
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

// Renames "last.log" to the reader's numbered page once the reader's offset
// lies beyond a page's size.
class CHostServerCheckMoveStage : public CHostServerStage
{
    Q_OBJECT
public:
    CHostServerCheckMoveStage(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, QState* parent);

public slots:
    void onCheck();

private:
    CProtocolRequest* m_Request;
};

// One page of a log read: the numbered page, else "last.log" and then the
// numbered page once more; a finished numbered page changes the page.
class CHostServerPollLogStage : public CHostServerStage
{
    Q_OBJECT
public:
    CHostServerPollLogStage(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, QState* parent);
};
