#pragma once

#include <QObject>
#include <QRectF>
#include <QVariant>

// Geometry for the QML: an item's rectangle in its window's coordinates.
class CNativeHelper : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The item's scene rectangle; a zero rectangle (logged) for anything
    // that is not an item.
    Q_INVOKABLE QRectF absRectOfQQuickItem(const QVariant& value) const;
};
