#include "CBrowser.h"

#include "CGlobal.h"
#include "gui/CFakeBrowser.h"
#include "gui/CQmlManager.h"

CBrowser::CBrowser(const QString& objectName)
    : m_Helper(std::make_unique<CControlHelper>(objectName))
    , m_ObjectName(objectName)
{
    bind();
    m_Helper->setQmlProperty("enabled", true, true);
    m_Helper->setQmlProperty("visible", true, true);
    m_Helper->setQmlProperty("url", true, QStringLiteral("about:blank"));
    m_Helper->invokeQmlMethod("clearCache");
}

void CBrowser::bind()
{
    m_Helper->connectFromQml(SIGNAL(loadFinished(bool)), this, SLOT(onPageLoaded(bool)));
    m_Helper->connectFromQml(SIGNAL(urlChanged()), this, SLOT(onPageLoading()));
}

const char* CBrowser::getElementValue(const char* id)
{
    QVariant result;
    m_Helper->invokeQmlMethod("getElementValue", &result, QString::fromUtf8(id));
    m_Value = result.toString().toUtf8();
    return m_Value.constData();
}

void CBrowser::onPageLoaded(bool success)
{
    // A failed load is no page: the logic sees loading without loaded.
    if (success)
        pageLoaded();
}

void CBrowser::useViewOf(KXBrowser* other)
{
    if (std::unique_ptr<CControlHelper> helper = helperForViewOf(this, *m_Helper, other)) {
        m_Helper = std::move(helper);
        bind();
    }
}

std::unique_ptr<CControlHelper> helperForViewOf(QObject* control, const CControlHelper& present, KXBrowser* other)
{
    const QString name = browserViewName(other);
    if (name.isEmpty() || name == present.objectName())
        return nullptr;
    if (QObject* view = CQmlManager::getQmlView(present.objectName()))
        QObject::disconnect(view, nullptr, control, nullptr);
    return std::make_unique<CControlHelper>(name);
}

QString browserViewName(KXBrowser* browser)
{
    if (auto* view = dynamic_cast<CBrowser*>(browser))
        return view->viewName();
    if (auto* form = dynamic_cast<CFakeBrowser*>(browser))
        return form->viewName();
    return QString();
}
