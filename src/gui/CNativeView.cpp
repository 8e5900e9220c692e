#include "CNativeView.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include "CAssertText.h"
#include "CGlobal.h"
#include "gui/CSingleQmlApplicationEngine.h"

CNativeView::CNativeView(CNativeViewPrivate* d, QQuickItem* parent)
    : QQuickItem(parent)
    , d_ptr(d)
{ }

CNativeView::~CNativeView() = default;

bool CNativeView::sameValue(const QPointF& a, const QPointF& b)
{
    constexpr double kTolerance = 1e-12;
    return qAbs(a.x() - b.x()) <= kTolerance && qAbs(a.y() - b.y()) <= kTolerance;
}

void CNativeView::initialize()
{
    d_ptr->initialize();
}

void CNativeView::componentComplete()
{
    QQuickItem::componentComplete();
    initialize();
}

void CNativeView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged)
        d_ptr->visibilityChanged();
}

bool CNativeView::createContent(const QUrl& url)
{
    // The engine that made the view; the program's own for a view made in C++.
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        engine = CSingleQmlApplicationEngine::instance();
    QQmlContext* context = qmlContext(this);
    if (!context)
        context = engine->rootContext();
    QQmlComponent component(engine, url);
    QObject* created = component.create(context);
    auto* item = qobject_cast<QQuickItem*>(created);
    if (!item) {
        LOG_WARNING << "native view content not created:" << url.toString() << component.errorString();
        delete created;
        return false;
    }
    item->setParentItem(this);
    item->setParent(this);
    d_ptr->m_Content = item;
    d_ptr->m_Initialized = true;
    return true;
}

void CNativeView::connectChangeSignalsToUpdate(const QMetaObject* type)
{
    const QMetaMethod updateSlot = metaObject()->method(metaObject()->indexOfSlot("update()"));
    KX_ASSERT_TEXT(updateSlot.isValid(), "__updateSlot.isValid()");
    for (int index = type->propertyOffset(); index < type->propertyCount(); ++index) {
        const QMetaProperty property = type->property(index);
        if (!property.hasNotifySignal())
            continue;
        const bool ok = bool(connect(this, property.notifySignal(), this, updateSlot, Qt::DirectConnection));
        KX_ASSERT_TEXT(ok, "__ok");
    }
}

void CNativeView::emitPropertyChanged(const char* name, const QVariant& value)
{
    const QMetaProperty property = metaObject()->property(metaObject()->indexOfProperty(name));
    if (!property.isValid()) {
        KX_ASSERT_TEXT(property.isValid(), "__metaProperty.isValid()");
        return;
    }
    const QMetaMethod signal = property.notifySignal();
    const int parameters = signal.parameterCount();
    KX_ASSERT_TEXT(parameters == 0 || parameters == 1,
                   "(__notifySignal.parameterCount() == 0) || (__notifySignal.parameterCount() == 1)");
    bool ok = false;
    if (parameters == 1) {
        KX_ASSERT_TEXT(signal.parameterType(0) == property.userType() && property.userType() != QMetaType::UnknownType,
                       "(__notifySignal.parameterType(0) == __metaProperty.userType()) && "
                       "(__metaProperty.userType() != QMetaType::UnknownType)");
        ok = signal.invoke(this, Qt::DirectConnection, QGenericArgument(value.typeName(), value.constData()));
    } else {
        ok = signal.invoke(this, Qt::DirectConnection);
    }
    KX_ASSERT_TEXT(ok, "__ok");
}
