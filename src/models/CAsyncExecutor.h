#pragma once

#include <functional>

#include <QMetaType>
#include <QObject>
#include <QPointer>

using QObjectPointer = QPointer<QObject>;
using voidFunc = std::function<void()>;

Q_DECLARE_METATYPE(QObjectPointer)
Q_DECLARE_METATYPE(voidFunc)

// Runs posted work on the thread it lives on, unless the guard object has
// gone in the meantime.
class CAsyncExecutor : public QObject
{
    Q_OBJECT

public slots:
    void execAsync(QObjectPointer guard, voidFunc func);
};

// Calls func when the guard still points to a living object.
void execGuarded(const QObjectPointer& guard, const voidFunc& func);
