#pragma once

#include <initializer_list>

#include <QByteArray>
#include <QList>
#include <QPair>

// Keeps the named environment variables as they were and puts them back
// (set or unset) when it goes.
class QmEnvironmentGuard
{
public:
    explicit QmEnvironmentGuard(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            m_Saved << qMakePair(QByteArray(name), qgetenv(name));
    }
    ~QmEnvironmentGuard()
    {
        for (const auto& saved : m_Saved) {
            if (saved.second.isNull())
                qunsetenv(saved.first.constData());
            else
                qputenv(saved.first.constData(), saved.second);
        }
    }
    QmEnvironmentGuard(const QmEnvironmentGuard&) = delete;
    QmEnvironmentGuard& operator=(const QmEnvironmentGuard&) = delete;

private:
    QList<QPair<QByteArray, QByteArray>> m_Saved;
};
