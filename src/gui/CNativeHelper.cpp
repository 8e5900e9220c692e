#include "CNativeHelper.h"

#include <QQuickItem>

#include "CGlobal.h"

QRectF CNativeHelper::absRectOfQQuickItem(const QVariant& value) const
{
    QObject* object = nullptr;
    if (value.canConvert<QObject*>())
        object = value.value<QObject*>();
    if (auto* item = qobject_cast<QQuickItem*>(object))
        return QRectF(item->mapToScene(QPointF(0, 0)), QSizeF(item->width(), item->height()));
    LOG_CRITICAL << "Passed parameter is not a QQuickItem!";
    return QRectF();
}
