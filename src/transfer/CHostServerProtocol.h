#pragma once

#include <QMap>

#include "misc/CTransferUrl.h"
#include "transfer/CHttpProtocol.h"

class QAbstractState;
class QIODevice;

// The HTTP side of the hosting server's log-page protocol: each job is a small
// graph of hosting-server steps, built once, that the machine runs from the
// job's entry state to "success" or "fail"; requestFinished then reports it
// and every answered request has left its result in the request record.
class CHostServerProtocol : public CHttpProtocol
{
    Q_OBJECT

public:
    enum EJob {
        eJobUploadBlob = 0,
        eJobUploadMessage = 1,
        eJobPollLog = 2,
        eJobDownloadBlob = 3,
        eJobDelete = 4,
        eJobDeleteSpace = 5,
        eJobPost = 6
    };

    explicit CHostServerProtocol(QObject* parent = nullptr);

    // The log read moved on to the next page.
    bool isPageChanged() const { return m_Request->m_PageChanged; }
    // The page's end as the server reported it when the log read started
    // beyond it; -1 otherwise.
    qint64 pageEndBeforePosition() const { return m_Request->m_PageEndBeforePosition; }
    // The body of the answer to the last plain post (hostServerPost).
    QByteArray postReply() const;

public slots:
    void uploadBlob(QIODevice* src, CTransferUrl dest, QByteArray hash);
    void uploadMessage(QByteArray src, CTransferUrl dest);
    void pollLog(CTransferUrl numberedLog, CTransferUrl lastLog, QIODevice* target, qulonglong seekpos);
    void downloadBlob(CTransferUrl src, QIODevice* dest);
    void del(CTransferUrl src);
    void delSpace(CTransferUrl src);
    void hostServerPost(QByteArray data, CTransferUrl url);

private:
    void buildUploadBlob();
    void buildReadJobs();
    bool setupJob(EJob job, const CTransferUrl& url, QIODevice* device);

    QMap<int, QAbstractState*> m_JobEntries;
};
