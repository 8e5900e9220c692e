#include "CNativeWebView.h"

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

} // namespace

CNativeWebView::CNativeWebView(QQuickItem* parent)
    : QQuickItem(parent)
{ }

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
    component.completeCreate();
    m_Content = item;
    if (!m_PendingUrl.isEmpty())
        item->setProperty("url", m_PendingUrl);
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
