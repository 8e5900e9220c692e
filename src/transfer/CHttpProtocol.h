#pragma once

#include <QFinalState>
#include <QMap>
#include <QObject>
#include <QStateMachine>
#include <memory>

#include "misc/ATransfer.h"
#include "transfer/CHTTPImpl.h"
#include "transfer/CNetworkRequestStep.h"

class CProtocolTransferStep;

// Runs one HTTP job at a time as a state machine of transfer steps: a GET
// into memory, a resumable blob download into a device, a POST and a
// multipart POST. Each step issues one request of the engine and decides
// whether it succeeded, must repeat or failed; the job ends with
// requestFinished. Every attempt leaves an ATransfer in the results.
// Derived protocols add their own steps to the same machine.
class CHttpProtocol : public QObject
{
    Q_OBJECT

public:
    enum EStep { eStepGet = 0, eStepGetBlob = 1, eStepPostMultipart = 2, eStepPost = 3 };

    explicit CHttpProtocol(QObject* parent = nullptr);
    ~CHttpProtocol() override;

    // The results of the last job, each marked with the given job number.
    QList<ATransfer> getResults(int job) const;
    CHTTPImpl::CStatus getStatus() const { return m_HttpImpl->getStatus(); }
    QByteArray readAll() { return m_HttpImpl->readAll(); }
    void setProxyConfiguration(int proxyMode, const QNetworkProxy& proxy, const QString& pacFilePath = QString());
    bool isRunning() const { return m_Running; }
    CHTTPImpl* engine() const { return m_HttpImpl.get(); }

signals:
    void requestFinished(bool error);
    void downloadProgress(qlonglong bytes, qlonglong total);
    void uploadProgress(qlonglong bytes, qlonglong total);

public slots:
    void download(CTransferUrl src, CHTTPImpl::CDownloadRange range, int timeout_ms);
    void download(CTransferUrl src, CHTTPImpl::CDownloadRange range) { download(src, range, 0); }
    void download(CTransferUrl src) { download(src, CHTTPImpl::CDownloadRange(), 0); }
    void download(CTransferUrl src, QIODevice* dest, int timeout_ms);
    void download(CTransferUrl src, QIODevice* dest) { download(src, dest, 0); }
    void uploadSupportForm(CMultipartFormData data, CTransferUrl dest, int timeout_ms);
    void uploadSupportForm(CMultipartFormData data, CTransferUrl dest) { uploadSupportForm(data, dest, 0); }
    void post(QByteArray data, CTransferUrl dest, int timeout_ms);
    void post(QByteArray data, CTransferUrl dest) { post(data, dest, 0); }
    void success();
    void fail();
    void onDownloadProgress(qlonglong bytes, qlonglong total);
    void onUploadProgress(qlonglong bytes, qlonglong total);

protected:
    bool setupRequest(const CTransferUrl& url, const CTransferPath& path, QIODevice* device, int step, int timeoutMs);
    // The same with the job's entry state (a step or a stage).
    bool setupRequest(const CTransferUrl& url, const CTransferPath& path, QIODevice* device, QAbstractState* entry,
        int timeoutMs);
    bool startStateMachine(QAbstractState* initialStep);
    // Adds a step under its number with the transitions of its signals.
    void addStep(int number, CProtocolTransferStep* step);

    std::shared_ptr<CHTTPImpl> m_HttpImpl;
    QStateMachine m_StateMachine;
    std::unique_ptr<CProtocolRequest> m_Request;
    bool m_Running = false;
    QMap<int, CProtocolTransferStep*> m_Steps;
    QFinalState* m_SuccessState = nullptr;
    QFinalState* m_FailureState = nullptr;
};
