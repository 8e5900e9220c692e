#include "CProxyTest.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyQuery>

#include "CDistributorInfo.h"
#include "CGlobal.h"
#include "misc/ATransfer.h"
#include "misc/IRegistrationUrls.h"
#include "transfer/CAutoConfigProxyFactory.h"
#include "transfer/CHttpProtocol.h"
#include "transfer/CNetworkSettings.h"
#include "transfer/CProxyCredentials.h"

namespace {

// Qt's network errors for a proxy and for a server that want credentials.
constexpr int kProxyAuthenticationRequired = 105;
constexpr int kAuthenticationRequired = 204;

// The registration server's ping address; before a login there is none, and
// the maker's ping service answers instead.
CTransferUrl pingUrl()
{
    const CTransferUrl url = IRegistrationUrls::hook()->getPingUrl();
    return url.isEmpty() ? CTransferUrl(CDistributorInfo::defaults().pingUrl) : url;
}

} // namespace

CProxyTest::CProxyTest(QObject* parent)
    : QObject(parent)
    , m_Protocol(new CHttpProtocol)
{
    qRegisterMetaType<CProxyTest::ProxyTestResult>("CProxyTest::ProxyTestResult");
    const bool result = static_cast<bool>(
        connect(m_Protocol.get(), &CHttpProtocol::requestFinished, this, &CProxyTest::onPingFinished));
    KX_ASSERT(result);
}

CProxyTest::~CProxyTest()
{
    m_PingRunning = false;
    m_Protocol->disconnect(this);
    m_Protocol->engine()->abort();
}

void CProxyTest::setStatus(ProxyTestResult status)
{
    if (status == m_Status)
        return;
    m_Status = status;
    emit doStatusChanged(status);
}

void CProxyTest::finish(ProxyTestResult status)
{
    setStatus(status);
    emit doTestFinished(m_Status, m_Message);
}

void CProxyTest::startTest(const CIniFileSettings::ProxyConfig& settings)
{
    if (m_PingRunning) {
        // The earlier test's answer no longer counts.
        m_PingRunning = false;
        m_Protocol->engine()->abort();
    }
    m_Message = tr("Unknown Error");
    setStatus(Running);
    if (settings.mode == CIniFileSettings::ENoProxy) {
        m_Message.clear();
        finish(CompletedOK);
        return;
    }
    CTransferUrl url = pingUrl();
    if (settings.mode == CIniFileSettings::EPacFile) {
        CNetworkSettings* network = CNetworkSettings::instance();
        network->clearPacCache();
        if (settings.pacFile.isEmpty()) {
            m_Message = tr("Empty Proxy Configuration URI");
            finish(UnknownError);
            return;
        }
        std::unique_ptr<CAutoConfigProxyFactory> factory(network->getProxyFactoryForPacfile(settings.pacFile));
        if (!factory) {
            m_Message = tr("Could not read Pac File");
            finish(CouldNotReadPacFile);
            return;
        }
        factory->queryProxy(QNetworkProxyQuery(url.getUrl()));
        if (factory->hasFailed()) {
            m_Message = tr("Failed to request proxy for \"%1\"").arg(url.getUrl().host());
            finish(RequestProxyFailed);
            return;
        }
    }
    // The system's configuration is tested with the proxy it names now.
    const QNetworkProxy proxy = settings.mode == CIniFileSettings::EFindProxy
        ? CNetworkSettings::instance()->findSystemProxy()
        : settings.proxy;
    m_Protocol->setProxyConfiguration(settings.mode, proxy, settings.pacFile);
    url.setRequestId();
    m_PingRunning = true;
    m_Protocol->download(url, CHTTPImpl::CDownloadRange(), 0);
}

void CProxyTest::onPingFinished(bool error)
{
    if (!m_PingRunning)
        return;
    m_PingRunning = false;
    const ATransfer result
        = ATransfer::parseHostServerReply(m_Protocol->readAll(), m_Protocol->getStatus(), QString(), false);
    if (!error && !result.isError()) {
        m_Message.clear();
        finish(CompletedOK);
        return;
    }
    LOG_DEBUG << result;
    m_Protocol->engine()->abort();
    m_HostServerStatus = result.getHostServerStatus();
    m_HostServerErrorCode = result.getHostServerErrorCode();
    m_HttpStatus = result.getStatus();
    // Some proxies (tinyproxy) refuse wrong credentials with 401 rather than
    // 407, which reads as the server asking: the ping server asks nobody, so
    // with the proxy's credentials offered it was the proxy that refused them.
    if (m_HttpStatus.m_NetworkError == kAuthenticationRequired) {
        const auto* manager = m_Protocol->engine()->findChild<QNetworkAccessManager*>(QString(), Qt::FindDirectChildrenOnly);
        auto* answerer = manager ? manager->findChild<CProxyCredentials*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        if (answerer && answerer->hasOffered()) {
            answerer->proxyRefused();
            m_HttpStatus.m_NetworkError = kProxyAuthenticationRequired;
        }
    }
    ProxyTestResult status = UnknownError;
    // A proxy that wants credentials says so on an HTML page of its own: the
    // page is no portal.
    if (m_HttpStatus.m_NetworkError == kProxyAuthenticationRequired) {
        m_Message = m_HttpStatus.m_ErrorText;
        status = ProxyAuthenticationRequiredError;
    } else if (result.getProtocolError() == ATransfer::eProtocolUnexpectedHTMLPage) {
        m_Message = tr("Quillmere has been redirected to an unknown website");
        status = UnknownWebSite;
    } else if (m_HostServerStatus != 0) {
        m_Message = ATransfer::statusToText(m_HostServerStatus);
        status = BadHostServerStatus;
    } else if (m_HostServerErrorCode != 0) {
        m_Message = ATransfer::errorCodeToText(m_HostServerErrorCode);
        status = HostServerError;
    } else if (!m_HttpStatus.m_ErrorText.isEmpty()) {
        m_Message = m_HttpStatus.m_ErrorText;
        status = NetworkError;
    }
    finish(status);
}
