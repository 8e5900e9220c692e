#include "CWebDavTestStep.h"

#include <QDebug>

#include "CGlobal.h"
#include "CStringHelper.h"

const QByteArray CWebDavTestStep::kFirstContent = QByteArrayLiteral("40948cb32f93c9950c6af75809cfb3e1");
const QByteArray CWebDavTestStep::kSecondContent = QByteArrayLiteral("c8df52062d1129c251cbcd21014d8141");
const QByteArray CWebDavTestStep::kThirdContent = QByteArrayLiteral("bfe5e4c5739dda27872e6ee66c84c447");
const QString CWebDavTestStep::kMissingCollection = QStringLiteral("4d98c940d9697757a80c7ce73e09a69b/");
const QString CWebDavTestStep::kCreatedCollection = QStringLiteral("60ca9306988b4de5ae4bb263c60a051e/");
const QString CWebDavTestStep::kUploadedFile = QStringLiteral("fffa41cae6086dff93debe2dd77e9e9f");
const QString CWebDavTestStep::kBlockingFile = QStringLiteral("1569766deb602efe4166623aeafb0738");
const QString CWebDavTestStep::kMovedFile = QStringLiteral("599e5aa77d4f1e6df2ca3fce84c7b1fa");

namespace {

const char kVerificationWithHead[] = "VERIFICATIONWITHHEAD";
const char kProgressEnabled[] = "PROGRESSENABLED";
const char kUploadOverwriteEnabled[] = "UPLOADOVERWRITEENABLED";
// Half a content: the range the test asks for.
constexpr int kHalf = 16;

} // namespace

CWebDavTestStep::CWebDavTestStep(const QString& name, const QUrl& url, const QString& kind, int index,
    QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
    : CNetworkRequestStep(std::move(httpImpl), parent)
    , m_Url(url)
    , m_Index(index)
{
    setObjectName(name);
    m_Result.kind = kind;
    KX_ASSERT(m_HttpImpl);
}

void CWebDavTestStep::onEntry(QEvent* event)
{
    QState::onEntry(event);
    const bool connectRes = bool(connect(
        m_HttpImpl.get(), &CHTTPImpl::requestFinished, this, &CWebDavTestStep::onNetworkRequestFinished));
    KX_ASSERT(connectRes);
    m_Result.status = -1;
    m_Result.success = false;
    m_Result.values.clear();
    m_Result.body.clear();
    emit progress(m_Index, objectName());
    startRequest(m_Url);
}

void CWebDavTestStep::onExit(QEvent* event)
{
    disconnect(m_HttpImpl.get(), nullptr, this, nullptr);
    QState::onExit(event);
}

void CWebDavTestStep::handleRedirect(bool error)
{
    Q_UNUSED(error);
    emit failed();
}

void CWebDavTestStep::handleFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    if (!isSuccess(status))
        m_Result.body = m_HttpImpl->readAll();
    const bool ok = isExpectedResult(error, status);
    m_Result.status = status;
    m_Result.success = ok;
    m_NetworkError = m_HttpImpl->getNetworkError();
    if (ok)
        emit succeeded();
    else if (mayRetry())
        emit retry();
    else
        emit failed();
}

bool CWebDavTestStep::mayRetry()
{
    if (m_RetryCount >= kMaxRetries)
        return false;
    ++m_RetryCount;
    return true;
}

CTransferUrl CWebDavTestStep::davUrl(const QUrl& base, const QString& resource)
{
    QUrl url = base;
    url.setPath(base.path() + resource);
    CTransferUrl result(url);
    result.setType(CTransferUrl::eDAV);
    return result;
}

void CWebDavTestStep::setRequestUrl(const QUrl& base, const QString& resource)
{
    m_HttpImpl->setRequestUrl(davUrl(base, resource));
}

QDebug operator<<(QDebug debug, const CWebDavTestStep* step)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace();
    if (!step)
        return debug << ' ';
    const CWebDavTestResult& result = step->result();
    const bool bad = result.status == -1 || !result.success;
    debug << result.kind << ' ' << (bad ? "error" : "") << ' ' << "Status:" << ' ' << result.status;
    if (step->networkError() != 0)
        debug << ' ' << "Error:" << ' ' << CHttpStatus::networkErrorName(step->networkError());
    for (auto it = result.values.constBegin(); it != result.values.constEnd(); ++it)
        debug << "\nAttribute  :" << it.key() << "->" << it.value().toString();
    if (!result.success)
        debug << "\nData: " << CStringHelper::logExcerpt(result.body);
    return debug;
}

CWebDavDeleteStep::CWebDavDeleteStep(const QString& name, const QUrl& url, const QString& kind,
    const QString& resource, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
    : CWebDavTestStep(name, url, kind, index, parent, std::move(httpImpl))
    , m_Resource(resource)
{
}

void CWebDavDeleteStep::startRequest(const QUrl& url)
{
    setRequestUrl(url, m_Resource);
    m_HttpImpl->del();
}

bool CWebDavDeleteStep::isExpectedResult(bool error, int status)
{
    return !error || status == 404;
}

CWebDavMkcolStep::CWebDavMkcolStep(const QString& name, const QUrl& url, const QString& resource, int index,
    QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
    : CWebDavTestStep(name, url, QStringLiteral("MKCOL"), index, parent, std::move(httpImpl))
    , m_Resource(resource)
{
}

void CWebDavMkcolStep::startRequest(const QUrl& url)
{
    setRequestUrl(url, m_Resource);
    m_HttpImpl->mkcol();
}

bool CWebDavMkcolStep::isExpectedResult(bool error, int status)
{
    return !error || status == 405;
}

CPre1::CPre1(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
    : CWebDavMkcolStep(name, url, QString(), index, parent, std::move(httpImpl))
{
    m_Result.kind = QStringLiteral("PRE");
}

CWebDavPropfindStep::CWebDavPropfindStep(const QString& name, const QUrl& url, const QString& resource,
    bool mustExist, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
    : CWebDavTestStep(name, url, QStringLiteral("PROPFIND"), index, parent, std::move(httpImpl))
    , m_Resource(resource)
    , m_MustExist(mustExist)
{
}

void CWebDavPropfindStep::startRequest(const QUrl& url)
{
    setRequestUrl(url, m_Resource);
    m_HttpImpl->propfind(ePropfindAll, 0);
}

bool CWebDavPropfindStep::isExpectedResult(bool error, int status)
{
    if (m_MustExist)
        return !error && status != 404;
    return !error || status == 404;
}

CWebDavPutStep::CWebDavPutStep(const QString& name, const QUrl& url, const QString& resource,
    const QByteArray& content, bool createdOrNoContent, int index, QState* parent,
    std::shared_ptr<CHTTPImpl> httpImpl)
    : CWebDavTestStep(name, url, QStringLiteral("PUT"), index, parent, std::move(httpImpl))
    , m_Resource(resource)
    , m_Content(content)
    , m_CreatedOrNoContent(createdOrNoContent)
{
}

void CWebDavPutStep::startRequest(const QUrl& url)
{
    setRequestUrl(url, m_Resource);
    m_HttpImpl->put(m_Content, true);
}

bool CWebDavPutStep::isExpectedResult(bool error, int status)
{
    if (m_CreatedOrNoContent)
        return !error && (status == 201 || status == 204);
    return !error && isSuccess(status);
}

CWebDavMoveStep::CWebDavMoveStep(const QString& name, const QUrl& url, const QString& resource,
    const QString& target, bool targetOccupied, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
    : CWebDavTestStep(name, url, QStringLiteral("MOVE"), index, parent, std::move(httpImpl))
    , m_Resource(resource)
    , m_Target(target)
    , m_TargetOccupied(targetOccupied)
{
}

void CWebDavMoveStep::startRequest(const QUrl& url)
{
    setRequestUrl(url, m_Resource);
    m_HttpImpl->move(davUrl(url, m_Target), false);
}

bool CWebDavMoveStep::isExpectedResult(bool error, int status)
{
    if (m_TargetOccupied)
        return !error && status == 412;
    return !error && (status == 201 || status == 204);
}

CTest10::CTest10(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
    : CWebDavTestStep(name, url, QStringLiteral("HEAD"), index, parent, std::move(httpImpl))
{
}

void CTest10::startRequest(const QUrl& url)
{
    setRequestUrl(url, kMovedFile);
    m_HttpImpl->head();
}

bool CTest10::isExpectedResult(bool error, int status)
{
    const bool ok = !error && status == 200;
    const QString length = m_HttpImpl->getRawHeader("Content-Length").trimmed();
    bool number = false;
    const qint64 value = length.toLongLong(&number, 10);
    m_Result.values.insert(QLatin1String(kVerificationWithHead), ok && number && value == kFirstContent.size());
    return ok;
}

CTest11::CTest11(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
    : CWebDavTestStep(name, url, QStringLiteral("GET"), index, parent, std::move(httpImpl))
{
}

void CTest11::startRequest(const QUrl& url)
{
    setRequestUrl(url, kMovedFile);
    CHTTPImpl::CDownloadRange range;
    range.m_SeekPos = 0;
    range.m_BlockSize = kHalf;
    m_HttpImpl->get(range);
}

bool CTest11::isExpectedResult(bool error, int status)
{
    const bool ok = !error && isSuccess(status);
    const QByteArray body = m_HttpImpl->readAll();
    m_Result.values.insert(QLatin1String(kUploadOverwriteEnabled), ok && body.startsWith(kSecondContent.left(kHalf)));
    m_Result.values.insert(QLatin1String(kProgressEnabled),
        ok && (body == kSecondContent.left(kHalf) || body == kFirstContent.left(kHalf)));
    return ok;
}

CTest12::CTest12(const QString& name, const QUrl& url, int index, QState* parent, std::shared_ptr<CHTTPImpl> httpImpl)
    : CWebDavTestStep(name, url, QStringLiteral("GET"), index, parent, std::move(httpImpl))
{
}

void CTest12::startRequest(const QUrl& url)
{
    setRequestUrl(url, kMovedFile);
    m_HttpImpl->get(CHTTPImpl::CDownloadRange());
}

bool CTest12::isExpectedResult(bool error, int status)
{
    const QByteArray body = m_HttpImpl->readAll();
    return !error && isSuccess(status) && (body == kFirstContent || body == kSecondContent);
}
