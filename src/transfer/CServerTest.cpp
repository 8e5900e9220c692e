#include "CServerTest.h"

#include <QDateTime>
#include <QHostInfo>

#include "CGlobal.h"
#include "cryptography/CHash.h"
#include "cryptography/CSAESWrapper.h"
#include "misc/ATransfer.h"
#include "transfer/CHttpProtocol.h"
#include "transfer/CWebDAVCompatibilityTestManager.h"

namespace {

constexpr int kPingBlockVersion = 1;

} // namespace

CServerTest::CServerTest(QObject* parent)
    : QObject(parent)
{
}

CServerTest::~CServerTest() = default;

QString CServerTest::getDefaultDeviceName()
{
    return QHostInfo::localHostName();
}

QByteArray CServerTest::pingDocument(const QDateTime& utc)
{
    return QByteArrayLiteral("<?xml version='1.0' encoding='utf-8'?><quillmere><version>1000</version>"
                             "<command>ping</command><requesttime>")
        + utc.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8()
        + QByteArrayLiteral("</requesttime></quillmere>");
}

void CServerTest::startTest(CTransferUrl& url, bool existingServer)
{
    m_ExistingServer = existingServer;
    switch (url.getType()) {
    case CTransferUrl::eKXP: setKXPSServer(url); break;
    case CTransferUrl::eKX2:
        LOG_WARNING << "wrong type for kxps test: TransferUrl::eKX2"
                    << url.asString(CTransferUrl::eErrorText, false);
        setKXPSServer(url);
        break;
    case CTransferUrl::eDAV: setWebDAVServer(url); break;
    default:
        // No test exists for this kind of server: the caller still gets its one answer.
        LOG_WARNING << "no server test for URL type" << url.getType();
        m_Url = url;
        fail(CPhraseText(kPhraseUnreachable));
        break;
    }
}

void CServerTest::fail(const CPhraseText& error)
{
    m_Error = error;
    m_ErrorText = error.toString();
    end(Failed);
}

void CServerTest::end(int status)
{
    m_Status = status;
    emit testFinished();
}

void CServerTest::setKXPSServer(CTransferUrl url)
{
    KX_ASSERT(m_Status != Running);
    if (!(m_Url == url) || m_Url.getType() != url.getType())
        m_Url = url;
    m_WebDAVTestManager.reset();
    m_Protocol.reset(new CHttpProtocol);
    const bool connect_result = bool(
        connect(m_Protocol.get(), &CHttpProtocol::requestFinished, this, &CServerTest::onKXPSTestFinished));
    KX_ASSERT(connect_result);
    const QByteArray document = pingDocument(QDateTime::currentDateTimeUtc());
    const QByteArray key = CHash::md5(m_Url.getPassword().toUtf8());
    QByteArray encrypted;
    if (!CSAESWrapper::encryptWithKey(kPingBlockVersion, document, key, encrypted)) {
        LOG_DEBUG << CPhraseText(kPhraseNotEncrypted).toString();
        fail(CPhraseText(kPhraseNotEncrypted));
        return;
    }
    m_Url.setRequestId();
    m_Status = Running;
    m_Protocol->post(encrypted, m_Url, 0);
}

void CServerTest::onKXPSTestFinished(bool error)
{
    if (m_Status != Running || !m_Protocol)
        return;
    const QByteArray body = m_Protocol->readAll();
    const ATransfer result = ATransfer::parseHostServerReply(body, m_Protocol->getStatus(), QString(), false);
    const bool wrongPassword
        = result.getHostServerErrorCode() == kWrongPasswordCode && result.getHostServerStatus() == 0;
    const bool accepted = !error && (!result.isError() || (wrongPassword && m_ExistingServer));
    if (accepted) {
        if (body.isEmpty()) {
            fail(CPhraseText(kPhraseEmptyResponse));
            return;
        }
        if (wrongPassword && m_ExistingServer) {
            end(Succeeded);
            return;
        }
        QByteArray plain;
        if (!CSAESWrapper::decryptWithPassword(body, m_Url.getPassword(), plain)) {
            fail(CPhraseText(kPhraseNotDecrypted));
            return;
        }
        end(Succeeded);
        return;
    }
    LOG_DEBUG << result;
    if (result.getHostServerStatus() != 0) {
        fail(ATransfer::statusToMessage(result.getHostServerStatus()));
    } else if (result.getHostServerErrorCode() != 0) {
        fail(ATransfer::errorCodeToMessage(result.getHostServerErrorCode()));
    } else if (!result.getStatus().m_ErrorText.isEmpty()) {
        m_Error = result.getStatus().m_Message;
        m_ErrorText = result.getStatus().m_ErrorText;
        end(Failed);
    } else {
        fail(CPhraseText(kPhraseUnreachable));
    }
}

void CServerTest::setWebDAVServer(CTransferUrl url)
{
    KX_ASSERT(m_Status != Running);
    if (!(m_Url == url) || m_Url.getType() != url.getType())
        m_Url = url;
    m_Protocol.reset();
    m_WebDAVTestManager.reset(new CWebDAVCompatibilityTestManager({m_Url.getUrl()}, getDefaultDeviceName()));
    bool connect_result = bool(connect(m_WebDAVTestManager.get(), &CWebDAVCompatibilityTestManager::doTestFinished,
        this, &CServerTest::onWebDAVTestFinished));
    connect_result &= bool(connect(m_WebDAVTestManager.get(), &CWebDAVCompatibilityTestManager::doTestFailed, this,
        &CServerTest::onWebDAVTestFailed));
    connect_result &= bool(connect(m_WebDAVTestManager.get(), &CWebDAVCompatibilityTestManager::progress, this,
        &CServerTest::onProgress));
    KX_ASSERT(connect_result);
    m_Status = Running;
    m_WebDAVTestManager->processTest();
}

void CServerTest::onWebDAVTestFailed(QString host)
{
    LOG_DEBUG << "WebDAV test failed for" << host;
    fail(CPhraseText(kPhraseUnreachable));
}

void CServerTest::onWebDAVTestFinished()
{
    if (m_WebDAVTestManager) {
        m_WebDAVTestManager->onAbort();
        // Its signal is still being delivered: released once it returned.
        m_WebDAVTestManager.release()->deleteLater();
    }
    if (m_Status == Running)
        end(Succeeded);
}

void CServerTest::onProgress(int cnt, QString msg)
{
    Q_UNUSED(cnt);
    Q_UNUSED(msg);
}
