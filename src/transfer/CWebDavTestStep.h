#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "transfer/CNetworkRequestStep.h"

class QDebug;

// The outcome of one request of the WebDAV compatibility test.
struct CWebDavTestResult
{
    // HTTP status of the last answer; -1 while none was recorded since entry.
    int status = -1;
    bool success = false;
    // Flags the step's check sets.
    QMap<QString, QVariant> values;
    // The request label of the step class.
    QString kind;
    // The body of an answer outside 200 to 299, for the report.
    QByteArray body;
};

// One request of the WebDAV compatibility test as a state: on entry it sends
// its request through the test's shared engine, judges the answer by its own
// rule and leaves through succeeded(), retry() (twice at most over the test's
// life) or failed(). A redirect fails at once.
class CWebDavTestStep : public CNetworkRequestStep
{
    Q_OBJECT

public:
    static constexpr int kMaxRetries = 2;

    CWebDavTestStep(const QString& name, const QUrl& url, const QString& kind, int index, QState* parent,
        std::shared_ptr<CHTTPImpl> httpImpl);

    const CWebDavTestResult& result() const { return m_Result; }
    int index() const { return m_Index; }
    int networkError() const { return m_NetworkError; }

    // The contents the test uploads (32 bytes each) and its resources.
    static const QByteArray kFirstContent;
    static const QByteArray kSecondContent;
    static const QByteArray kThirdContent;
    static const QString kMissingCollection;
    static const QString kCreatedCollection;
    static const QString kUploadedFile;
    static const QString kBlockingFile;
    static const QString kMovedFile;

signals:
    void progress(int value, QString text);
    void succeeded();
    void failed();
    void retry();

protected:
    void onEntry(QEvent* event) override;
    void onExit(QEvent* event) override;
    void handleFinished(bool error) override;
    void handleRedirect(bool error) override;

    virtual void startRequest(const QUrl& url) = 0;
    virtual bool isExpectedResult(bool error, int status) = 0;
    bool mayRetry();

    // Sets the engine's request URL: the base URL with the resource appended.
    void setRequestUrl(const QUrl& base, const QString& resource);
    static CTransferUrl davUrl(const QUrl& base, const QString& resource);
    static bool isSuccess(int status) { return status >= 200 && status <= 299; }

    QUrl m_Url;
    int m_RetryCount = 0;
    int m_Index;
    CWebDavTestResult m_Result;
    int m_NetworkError = CHttpStatus::kNoReply;
};

// The step report of the log.
QDebug operator<<(QDebug debug, const CWebDavTestStep* step);

// DELETE of a resource; a missing one (404) is as good.
class CWebDavDeleteStep : public CWebDavTestStep
{
    Q_OBJECT

public:
    CWebDavDeleteStep(const QString& name, const QUrl& url, const QString& kind, const QString& resource, int index,
        QState* parent, std::shared_ptr<CHTTPImpl> httpImpl);

protected:
    void startRequest(const QUrl& url) override;
    bool isExpectedResult(bool error, int status) override;

private:
    QString m_Resource;
};

// MKCOL of a collection; an existing one (405) is as good.
class CWebDavMkcolStep : public CWebDavTestStep
{
    Q_OBJECT

public:
    CWebDavMkcolStep(const QString& name, const QUrl& url, const QString& resource, int index, QState* parent,
        std::shared_ptr<CHTTPImpl> httpImpl);

protected:
    void startRequest(const QUrl& url) override;
    bool isExpectedResult(bool error, int status) override;

private:
    QString m_Resource;
};

// PROPFIND (depth 0, the full property query) of a collection that must be
// missing (404 is as good) or must exist.
class CWebDavPropfindStep : public CWebDavTestStep
{
    Q_OBJECT

public:
    CWebDavPropfindStep(const QString& name, const QUrl& url, const QString& resource, bool mustExist, int index,
        QState* parent, std::shared_ptr<CHTTPImpl> httpImpl);

protected:
    void startRequest(const QUrl& url) override;
    bool isExpectedResult(bool error, int status) override;

private:
    QString m_Resource;
    bool m_MustExist;
};

// PUT with overwriting; a creating PUT may have to answer 201 or 204.
class CWebDavPutStep : public CWebDavTestStep
{
    Q_OBJECT

public:
    CWebDavPutStep(const QString& name, const QUrl& url, const QString& resource, const QByteArray& content,
        bool createdOrNoContent, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl);

protected:
    void startRequest(const QUrl& url) override;
    bool isExpectedResult(bool error, int status) override;

private:
    QString m_Resource;
    QByteArray m_Content;
    bool m_CreatedOrNoContent;
};

// MOVE without overwriting, expecting 201/204 onto a free target or 412 onto
// an occupied one.
class CWebDavMoveStep : public CWebDavTestStep
{
    Q_OBJECT

public:
    CWebDavMoveStep(const QString& name, const QUrl& url, const QString& resource, const QString& target,
        bool targetOccupied, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl);

protected:
    void startRequest(const QUrl& url) override;
    bool isExpectedResult(bool error, int status) override;

private:
    QString m_Resource;
    QString m_Target;
    bool m_TargetOccupied;
};

class CCleanup1Test : public CWebDavDeleteStep
{
    Q_OBJECT

public:
    CCleanup1Test(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavDeleteStep(name, url, QStringLiteral("CLEANUP"), kCreatedCollection, index, parent, std::move(httpImpl))
    {
    }
};

class CCleanup2Test : public CWebDavDeleteStep
{
    Q_OBJECT

public:
    CCleanup2Test(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavDeleteStep(name, url, QStringLiteral("CLEANUP"), kMissingCollection, index, parent, std::move(httpImpl))
    {
    }
};

class CCleanup3Test : public CWebDavDeleteStep
{
    Q_OBJECT

public:
    CCleanup3Test(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavDeleteStep(name, url, QStringLiteral("CLEANUP"), kUploadedFile, index, parent, std::move(httpImpl))
    {
    }
};

class CCleanup4Test : public CWebDavDeleteStep
{
    Q_OBJECT

public:
    CCleanup4Test(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavDeleteStep(name, url, QStringLiteral("CLEANUP"), kBlockingFile, index, parent, std::move(httpImpl))
    {
    }
};

class CCleanup5Test : public CWebDavDeleteStep
{
    Q_OBJECT

public:
    CCleanup5Test(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavDeleteStep(name, url, QStringLiteral("CLEANUP"), kMovedFile, index, parent, std::move(httpImpl))
    {
    }
};

class CCleanup6Test : public CWebDavDeleteStep
{
    Q_OBJECT

public:
    CCleanup6Test(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavDeleteStep(name, url, QStringLiteral("CLEANUP"), QString(), index, parent, std::move(httpImpl))
    {
    }
};

class CPre1 : public CWebDavMkcolStep
{
    Q_OBJECT

public:
    CPre1(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl);
};

class CTest1 : public CWebDavPropfindStep
{
    Q_OBJECT

public:
    CTest1(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavPropfindStep(name, url, kMissingCollection, false, index, parent, std::move(httpImpl))
    {
    }
};

class CTest2 : public CWebDavMkcolStep
{
    Q_OBJECT

public:
    CTest2(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavMkcolStep(name, url, kCreatedCollection, index, parent, std::move(httpImpl))
    {
    }
};

class CTest3 : public CWebDavPropfindStep
{
    Q_OBJECT

public:
    CTest3(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavPropfindStep(name, url, kCreatedCollection, true, index, parent, std::move(httpImpl))
    {
    }
};

class CTest4 : public CWebDavMkcolStep
{
    Q_OBJECT

public:
    CTest4(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavMkcolStep(name, url, kCreatedCollection, index, parent, std::move(httpImpl))
    {
    }
};

class CTest5 : public CWebDavPutStep
{
    Q_OBJECT

public:
    CTest5(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavPutStep(name, url, kUploadedFile, kFirstContent, false, index, parent, std::move(httpImpl))
    {
    }
};

class CTest6 : public CWebDavPutStep
{
    Q_OBJECT

public:
    CTest6(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavPutStep(name, url, kUploadedFile, kSecondContent, false, index, parent, std::move(httpImpl))
    {
    }
};

class CTest7 : public CWebDavPutStep
{
    Q_OBJECT

public:
    CTest7(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavPutStep(name, url, kBlockingFile, kThirdContent, true, index, parent, std::move(httpImpl))
    {
    }
};

class CTest8 : public CWebDavMoveStep
{
    Q_OBJECT

public:
    CTest8(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavMoveStep(name, url, kUploadedFile, kMovedFile, false, index, parent, std::move(httpImpl))
    {
    }
};

class CTest9 : public CWebDavMoveStep
{
    Q_OBJECT

public:
    CTest9(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavMoveStep(name, url, kMovedFile, kBlockingFile, true, index, parent, std::move(httpImpl))
    {
    }
};

// HEAD of the moved file; notes whether the length was reported right.
class CTest10 : public CWebDavTestStep
{
    Q_OBJECT

public:
    CTest10(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl);

protected:
    void startRequest(const QUrl& url) override;
    bool isExpectedResult(bool error, int status) override;
};

// GET of the moved file's first half; notes whether exactly that came, and
// whether it is the overwriting upload's content.
class CTest11 : public CWebDavTestStep
{
    Q_OBJECT

public:
    CTest11(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl);

protected:
    void startRequest(const QUrl& url) override;
    bool isExpectedResult(bool error, int status) override;
};

// GET of the whole moved file, which must be one of the first two contents.
class CTest12 : public CWebDavTestStep
{
    Q_OBJECT

public:
    CTest12(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl);

protected:
    void startRequest(const QUrl& url) override;
    bool isExpectedResult(bool error, int status) override;
};

class CTest13 : public CWebDavDeleteStep
{
    Q_OBJECT

public:
    CTest13(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
        : CWebDavDeleteStep(name, url, QStringLiteral("DELETE"), kMovedFile, index, parent, std::move(httpImpl))
    {
    }
};
