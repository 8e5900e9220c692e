#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>

#include "CPacScript.h"

// The built-in functions of proxy scripts, reached from the script through
// one dispatching call with the name and the argument array. They keep no
// state; a wrong argument count gives undefined.
class CPacFunctions : public QObject
{
    Q_OBJECT

public:
    explicit CPacFunctions(CPacScript::TClock clock);

    // The names the script engine defines as global functions.
    static QStringList names();
    Q_INVOKABLE QJSValue call(const QString& name, const QJSValue& arguments) const;

    static QString sortIpAddressList(const QString& list);
    static bool shellMatch(const QString& text, const QString& pattern);

private:
    QJSValue weekdayRange(const QJSValueList& args) const;
    QJSValue dateRange(const QJSValueList& args) const;
    QJSValue timeRange(const QJSValueList& args) const;
    // Local time, or UTC when the last argument is "GMT".
    QDateTime now(const QJSValueList& args) const;

    CPacScript::TClock m_Clock;
};
