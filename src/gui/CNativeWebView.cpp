#include "CNativeWebView.h"

#include <atomic>

#include <QJSValueIterator>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include "CGlobal.h"
#include "gui/CSingleQmlApplicationEngine.h"

namespace {

// Pages come from servers: an input without a type or an id, or a value
// that is missing, is skipped rather than ending the script.
const char* const kHiddenInputScript =
    "(function() { var result = {}; var elements = document.getElementsByTagName('input');"
    " for (var i = 0; i < elements.length; i++) { var element = elements[i];"
    " var type = element.getAttribute('type'); var id = element.getAttribute('id');"
    " if (type === null || id === null || type.toLowerCase() !== 'hidden') continue;"
    " var value = element.getAttribute('value'); result[id] = value === null ? '' : value; }"
    " return result; }())";

// Bounds on what a page can hand over.
constexpr int kMaxElements = 1000;
constexpr int kMaxTextLength = 64 * 1024;

std::atomic<CNativeWebView::PreviewProfileFactory> s_PreviewProfileFactory {nullptr};

} // namespace

CNativeWebView::CNativeWebView(QQuickItem* parent)
    : QQuickItem(parent)
{ }

CNativeWebView::~CNativeWebView()
{
    // The page goes before the profile it was made with.
    delete m_Content.data();
}

void CNativeWebView::setPreviewProfileFactory(PreviewProfileFactory factory)
{
    s_PreviewProfileFactory = factory;
}

QString CNativeWebView::hiddenInputScript()
{
    return QLatin1String(kHiddenInputScript);
}

QUrl CNativeWebView::url() const
{
    return m_Content ? m_Content->property("url").toUrl() : m_PendingUrl;
}

void CNativeWebView::setUrl(const QUrl& url)
{
    if (url == this->url())
        return;
    m_PendingUrl = url;
    if (m_PreviewProfile)
        m_PreviewProfile->allowOnly(url);
    if (m_Content)
        m_Content->setProperty("url", url);
    emit urlChanged();
}

void CNativeWebView::setPreviewOnly(bool on)
{
    if (on == m_PreviewOnly)
        return;
    m_PreviewOnly = on;
    emit previewOnlyChanged();
}

void CNativeWebView::componentComplete()
{
    QQuickItem::componentComplete();
    if (m_PreviewOnly && !makePreviewProfile())
        return;
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        engine = CSingleQmlApplicationEngine::instance();
    QQmlContext* context = qmlContext(this);
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qml/Controls/WebView.qml")));
    QObject* created = component.beginCreate(context ? context : engine->rootContext());
    auto* item = qobject_cast<QQuickItem*>(created);
    if (!item) {
        LOG_WARNING << "web view content not created:" << component.errorString();
        delete created;
        return;
    }
    item->setProperty("nativeView", QVariant::fromValue<QObject*>(this));
    item->setParentItem(this);
    item->setParent(this);
    // A preview's page is made with its profile from the start.
    if (m_PreviewProfile)
        item->setProperty("profile", QVariant::fromValue(m_PreviewProfile->profile()));
    component.completeCreate();
    m_Content = item;
    if (!m_PendingUrl.isEmpty())
        item->setProperty("url", m_PendingUrl);
}

bool CNativeWebView::makePreviewProfile()
{
    const PreviewProfileFactory factory = s_PreviewProfileFactory;
    m_PreviewProfile = factory ? factory() : nullptr;
    if (!m_PreviewProfile) {
        LOG_WARNING << "no preview profile: the preview loads nothing";
        return false;
    }
    m_PreviewProfile->allowOnly(m_PendingUrl);
    return true;
}

void CNativeWebView::onLoadingChanged(int status)
{
    switch (status) {
    case LoadStarted:
        return;
    case LoadSucceeded:
        // A preview runs no script, not even the collecting one.
        if (m_PreviewOnly) {
            emit loadFinished(true);
            return;
        }
        if (m_Content)
            QMetaObject::invokeMethod(m_Content, "collectValues", Q_ARG(QVariant, hiddenInputScript()));
        return;
    default:
        emit loadFinished(false);
        return;
    }
}

void CNativeWebView::onJavaScriptResultReceived(const QJSValue& result)
{
    m_Elements.clear();
    QJSValueIterator it(result);
    while (it.hasNext() && m_Elements.size() < kMaxElements) {
        it.next();
        m_Elements.insert(it.name().left(kMaxTextLength), it.value().toString().left(kMaxTextLength));
    }
    emit loadFinished(true);
}
