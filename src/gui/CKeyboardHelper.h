#pragma once

#include <QObject>
#include <QString>

class QQuickItem;

// The software keyboard's helper for the screens. The desktop has no
// software keyboard: it is never visible, tapping an item gives it the
// active focus and the edit-menu calls do nothing.
class CKeyboardHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

public:
    using QObject::QObject;

    bool isVisible() const { return false; }

    Q_INVOKABLE void tapItem(QQuickItem* item);
    Q_INVOKABLE void hideEditMenu(QQuickItem* item) { Q_UNUSED(item) }
    Q_INVOKABLE void showEditMenu(QQuickItem* item) { Q_UNUSED(item) }
    Q_INVOKABLE void becomeFirstResponder(QQuickItem* item) { Q_UNUSED(item) }
    Q_INVOKABLE void resignFirstResponder(QQuickItem* item) { Q_UNUSED(item) }

signals:
    // Declared for a software keyboard; never emitted here.
    void wantsPaste(QString& text);
    void visibleChanged();
};
