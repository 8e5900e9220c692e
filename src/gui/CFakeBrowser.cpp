#include "CFakeBrowser.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include "CGlobal.h"
#include "gui/CBrowser.h"
#include "misc/CTransferUrl.h"
#include "transfer/CHTTPImpl.h"
#include "transfer/CMultipartFormData.h"

namespace {

// Hidden inputs are read from at most this many tags of a page.
constexpr int kMaxHiddenTags = 256;

} // namespace

CFakeBrowser::CFakeBrowser(const QString& objectName)
    : m_Helper(std::make_unique<CControlHelper>(objectName))
    , m_ObjectName(objectName)
    , m_Engine(std::make_unique<CHTTPImpl>())
{
    m_Helper->connectFromQml(SIGNAL(sendAuthentication()), this, SLOT(onSendAuthentication()));
    connect(m_Engine.get(), &CHTTPImpl::requestFinished, this, &CFakeBrowser::onRequestFinished);
    connect(m_Engine.get(), &CHTTPImpl::downloadProgress, this, &CFakeBrowser::onDownloadProgress);
    m_Helper->setQmlProperty("enabled", true, true);
    m_Helper->setQmlProperty("visible", true, true);
}

CFakeBrowser::~CFakeBrowser() = default;

void CFakeBrowser::setUrl(const char* utf8)
{
    load(QUrl(QString::fromUtf8(utf8), QUrl::TolerantMode));
}

void CFakeBrowser::setEngineUrl(const QUrl& url)
{
    KX_ASSERT(!url.isEmpty());
    if (url.isEmpty())
        return;
    const CTransferUrl next(url);
    if (!(m_Engine->getRequestUrl() == next))
        m_Engine->setRequestUrl(next);
}

void CFakeBrowser::load(const QUrl& url)
{
    m_CurrentUrl = url;
    setEngineUrl(url);
    m_TooLarge = false;
    m_Engine->get();
    pageLoading();
}

void CFakeBrowser::onSendAuthentication()
{
    sendCredentials(m_Helper->getQmlProperty("username").toString(),
                    m_Helper->getQmlProperty("password").toString());
}

void CFakeBrowser::sendCredentials(const QString& userName, const QString& password)
{
    QUrl target = m_Engine->getRequestUrl().getUrl();
    target.setQuery(QString());
    CMultipartFormData form;
    form.addText(QStringLiteral("username"), userName);
    form.addText(QStringLiteral("password"), password);
    setEngineUrl(target);
    m_TooLarge = false;
    // The body carries the password: it is never logged.
    m_Engine->post(form);
    pageLoading();
}

void CFakeBrowser::onDownloadProgress(qlonglong bytes, qlonglong total)
{
    if (m_TooLarge || (bytes <= kMaxPageSize && total <= kMaxPageSize))
        return;
    m_TooLarge = true;
    LOG_WARNING << "login page larger than" << kMaxPageSize << "bytes refused";
    m_Engine->abort();
}

void CFakeBrowser::onRequestFinished(bool error)
{
    const int status = m_Engine->getHttpStatusCode();
    m_Body = m_Engine->readAll();
    // An HTTP error status is a page too; only a request without an answer is none.
    const bool answered = status > 0;
    if ((error && !answered) || m_TooLarge || m_Body.size() > kMaxPageSize) {
        // No page: the logic sees loading without loaded.
        m_Body.clear();
        emit doRequestEnded(false);
        return;
    }
    if (status >= 300 && status <= 399) {
        // The engine refuses a redirect from https to anything else.
        if (m_Engine->followRedirect(false))
            load(m_Engine->getRequestUrl().getUrl());
        else
            emit doRequestEnded(false);
        return;
    }
    if (status >= 200 && status <= 299)
        m_HiddenValues = m_Body.isEmpty() ? QMap<QString, QString>() : parseHiddenValues(QString::fromUtf8(m_Body));
    pageLoaded();
    emit doRequestEnded(true);
}

const char* CFakeBrowser::getElementValue(const char* id)
{
    m_Value = m_HiddenValues.value(QString::fromUtf8(id)).toUtf8();
    return m_Value.constData();
}

QMap<QString, QString> CFakeBrowser::parseHiddenValues(const QString& page)
{
    static const QRegularExpression tagPattern(
        QStringLiteral("<\\s*input\\s+[^>]*?\\btype\\s*=\\s*\"hidden\"[^>]*?/?\\s*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attributePattern(QStringLiteral("\\b(id|value)\\s*=\\s*\"([^\"]+?)\""),
                                                     QRegularExpression::CaseInsensitiveOption);
    QMap<QString, QString> values;
    QRegularExpressionMatchIterator tags = tagPattern.globalMatch(page);
    for (int count = 0; tags.hasNext() && count < kMaxHiddenTags; ++count) {
        const QString tag = tags.next().captured(0);
        QString id;
        QString value;
        QRegularExpressionMatchIterator attributes = attributePattern.globalMatch(tag);
        while (attributes.hasNext()) {
            const QRegularExpressionMatch attribute = attributes.next();
            if (attribute.captured(1).trimmed().toLower() == QLatin1String("id"))
                id = attribute.captured(2).trimmed();
            else
                value = attribute.captured(2).trimmed();
            if (!id.isEmpty() && !value.isEmpty()) {
                values.insert(id, value);
                break;
            }
        }
    }
    return values;
}

void CFakeBrowser::useViewOf(KXBrowser* other)
{
    if (std::unique_ptr<CControlHelper> helper = helperForViewOf(this, *m_Helper, other)) {
        m_Helper = std::move(helper);
        m_Helper->connectFromQml(SIGNAL(sendAuthentication()), this, SLOT(onSendAuthentication()));
    }
}
