#pragma once

#include <QDebug>
#include <QMap>
#include <QString>
#include <QStringList>

class CCallStack;

// The modules loaded when the map was built, by base address, for turning a
// captured call stack into text with the module that holds each address.
// Built once, at the first use; modules loaded later print as "unknown Module".
class CModuleMap
{
public:
    struct Module
    {
        QString name;
        quint64 size = 0;
    };

    static CModuleMap& instance();

    void addModule(quint64 base, const QString& name, quint64 size);
    QString frameText(int index, quint64 address) const;
    QStringList frameTexts(const CCallStack& stack) const;
    QString callStackText(const CCallStack& stack) const;
    // Appends the stack text right after the text before it in a log statement.
    void streamCallStack(QDebug& stream, const CCallStack& stack) const;

private:
    CModuleMap();
    void loadModules();

    QMap<quint64, Module> m_Modules; // read-only after construction
};
