/*
 * Carries an update check from its trigger to a message. A change signal from the switchboard or a
 * request by the user starts one asynchronous download; its answer goes through evaluate(), which
 * ends in an offer, a cleared message or noUpdate(). m_CheckState is set before the download and
 * read when the answer arrives: it decides whether the answer counts and whether a failure is
 * shown. initialize() has to run once before switchboard signals reach the object.
 */
#include "CUpdateInfo.h"

#include <QDomDocument>
#include <QNetworkReply>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "RegServerCom/CRegServer.h"
#include "app/CTranslations.h"
#include "misc/CTransferUrl.h"
#include "transfer/CHttpProtocol.h"

namespace {

// An update document is a few lines; anything far larger is no such document.
constexpr int kMaxDocumentSize = 64 * 1024;
const QString kDistributorPlaceholder = QStringLiteral("----");

// Takes the first element of that name at any depth. A missing one passes through null nodes and
// reads as an empty string, so callers need no separate check.
QString elementText(const QDomDocument& document, const QString& tag)
{
    return document.elementsByTagName(tag).item(0).toElement().text();
}

} // namespace

CUpdateInfo::CUpdateInfo(QObject* parent)
    : QObject(parent)
{ }

CUpdateInfo::~CUpdateInfo() = default;

void CUpdateInfo::initialize()
{
    // A second initialisation keeps one connection.
    CSwitchBoard* hub = CSwitchBoard::instance();
    disconnect(hub, &CSwitchBoard::doUpdateAvailableChanged, this, &CUpdateInfo::onUpdateAvailableChanged);
    const bool connected =
        connect(hub, &CSwitchBoard::doUpdateAvailableChanged, this, &CUpdateInfo::onUpdateAvailableChanged);
    KX_ASSERT_TEXT(connected, "connect_result");
    // A flag raised before the connection existed sends no further signal, so it is handled here.
    if (updateAvailable())
        onUpdateAvailableChanged();
}

bool CUpdateInfo::updateAvailable()
{
    return regServer()->updateAvailable() != 0;
}

bool CUpdateInfo::clientVersionExpired()
{
    return regServer()->isClientVersionExpired();
}

// Only offer() sets the address, so this may be called only after an accepted offer; a refused one
// empties it again.
QUrl CUpdateInfo::getUrl() const
{
    KX_ASSERT(m_Url.isValid());
    return m_Url;
}

bool CUpdateInfo::isOfferableUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // The host test refuses addresses such as "https:/setup", which have a permitted scheme but
    // name no server.
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void CUpdateInfo::onCheckForUpdates()
{
    m_CheckState = eUserCheck;
    onUpdateAvailableChanged();
}

void CUpdateInfo::onDontShowAgainClick(bool check)
{
    // With eNoCheck, evaluate() drops each answer until the user asks for a check or clears this
    // choice.
    m_CheckState = check ? eNoCheck : eAutomaticCheck;
    if (check)
        settings()->setSetting(ESetting::IgnoreVersion, m_NewestVersion.toBuildString());
}

void CUpdateInfo::onUpdateAvailableChanged()
{
    // An expired client asks even when the user has switched update checks off.
    if (settings()->getBool(ESetting::CheckForUpdates) || clientVersionExpired()) {
        requestUpdateDocument();
        return;
    }
    m_CheckState = eNoCheck;
    LOG_INFO << "Update globally disabled";
    setMessage(tr("Update Disabled"));
}

void CUpdateInfo::requestUpdateDocument()
{
    LOG_TRACE << Q_FUNC_INFO;
    // The connection is made together with the object, so repeated requests do not deliver one
    // answer several times.
    if (!m_Protocol) {
        m_Protocol = std::make_unique<CHttpProtocol>();
        const bool connected =
            connect(m_Protocol.get(), &CHttpProtocol::requestFinished, this, &CUpdateInfo::onRequestFinished);
        KX_ASSERT_TEXT(connected, "connect_result");
    }
    if (m_Protocol->isRunning())
        m_Protocol->engine()->abort();
    const CTransferUrl url = CTransferUrl::makeUpdateUrl(CVersionNumber().toFullString(),
                                                         CTranslations::instance()->currentLocaleName(),
                                                         CSettings::getWindowsVersion(), regServer()->getDistributor(),
                                                         int(regServer()->getDeviceID()));
    m_Protocol->download(url, CHTTPImpl::CDownloadRange(), 0);
}

void CUpdateInfo::onRequestFinished(bool error)
{
    if (!error) {
        evaluate(m_Protocol->readAll());
        return;
    }
    // A failed automatic check stays silent; only a user who is waiting for the result is told.
    if (m_CheckState != eUserCheck)
        return;
    // A server without an update document has nothing to say.
    const bool noDocument = m_Protocol->getStatus().m_NetworkError == QNetworkReply::ContentNotFoundError;
    setMessage(noDocument ? QString() : tr("Failed to Check for updates"));
    m_CheckState = eAutomaticCheck;
}

void CUpdateInfo::evaluate(const QByteArray& body)
{
    // An automatic answer counts only while the server still reports an update; a user's check
    // goes on regardless.
    if (m_CheckState == eNoCheck || (m_CheckState == eAutomaticCheck && !updateAvailable()))
        return;
    if (body.isEmpty()) {
        noUpdate();
        return;
    }
    QDomDocument document;
    // The size is tested first, so an oversized body is never parsed: 65536 bytes still pass,
    // 65537 do not.
    if (body.size() > kMaxDocumentSize || !document.setContent(body)) {
        LOG_CRITICAL << "cannot read updateXML" << QString::fromUtf8(body.left(kMaxDocumentSize));
        noUpdate();
        return;
    }
    m_NewestVersion = CVersionNumber(elementText(document, QStringLiteral("number")));
    const QString update = elementText(document, QStringLiteral("update"));
    bool offered = update == QLatin1String("test");
    // "test" offers whatever the version and "no" never does. Any other text, also a missing
    // element, leaves it to the numbers: a version equal to the program's own is not offered.
    if (update != QLatin1String("test") && update != QLatin1String("no"))
        offered = !(m_NewestVersion <= CVersionNumber());
    if (offered)
        offer(elementText(document, QStringLiteral("url")));
    else
        setMessage(QString());
}

void CUpdateInfo::offer(const QString& urlText)
{
    // The placeholder is filled in before parsing, so the check below sees the final address.
    QString text = urlText;
    text.replace(kDistributorPlaceholder, regServer()->getDistributor());
    const QUrl url(text, QUrl::TolerantMode);
    // The document comes from outside: only a web address becomes a link or
    // is opened, and it is escaped in the rich text.
    if (!isOfferableUrl(url)) {
        LOG_WARNING << "update address refused:" << url.toString(QUrl::RemoveUserInfo);
        // Drops the address of an earlier offer, which getUrl() would otherwise still return.
        m_Url = QUrl();
        setMessage(tr("Update available"));
        return;
    }
    m_Url = url;
    setMessage(tr("<a href=\"%1\">Update available</a>").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped()));
    const CVersionNumber ignored(settings()->getString(ESetting::IgnoreVersion));
    // True when the ignored version equals or exceeds the offered one: ignoring 3.2 silences 3.2,
    // but 3.3 brings the dialog back. An expired client or a user's check overrides it.
    const bool ignoredIsAtLeastNewest = ignored == m_NewestVersion || !(ignored <= m_NewestVersion);
    if (clientVersionExpired() || m_CheckState == eUserCheck || !ignoredIsAtLeastNewest) {
        emit showDialog(tr("There is an update to version %1 available").arg(m_NewestVersion.toString(true)));
        return;
    }
    LOG_INFO << "update is disabled" << ignored.toString(true) << m_NewestVersion.toString(true);
}

void CUpdateInfo::noUpdate()
{
    if (m_CheckState == eUserCheck) {
        m_CheckState = eAutomaticCheck;
        setMessage(tr("No updates available"));
        return;
    }
    m_CheckState = eNoCheck;
}

void CUpdateInfo::setMessage(const QString& message)
{
    if (message == m_Message)
        return;
    // Stored before the signal, because listeners read message() in response to it.
    m_Message = message;
    emit messageChanged();
}
