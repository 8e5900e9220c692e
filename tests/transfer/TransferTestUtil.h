#pragma once

#include <QList>
#include <QObject>
#include <gtest/gtest.h>

#include "CSettings.h"
#include "QmTestUtil.h"
#include "transfer/CHTTPImpl.h"

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Runs requests of one engine and waits (on the event loop) for their end.
class QmEngineRunner
{
public:
    QmEngineRunner()
    {
        QObject::connect(&engine, &CHTTPImpl::requestFinished, &engine, [this](bool error) {
            ++finishedCount;
            lastError = error;
        });
    }
    // Calls the request slot and waits for requestFinished; false on no end.
    template <typename Call> bool run(Call call)
    {
        const int before = finishedCount;
        call(engine);
        return qmWaitFor([&] { return finishedCount > before; });
    }

    CHTTPImpl engine;
    int finishedCount = 0;
    bool lastError = false;
};

// Puts back the settings a test changed.
class QmSettingsGuard
{
public:
    explicit QmSettingsGuard(QList<int> ids)
        : m_IDs(std::move(ids))
    {
    }
    ~QmSettingsGuard()
    {
        for (int id : qAsConst(m_IDs))
            settings()->resetSetting(id);
    }
    QmSettingsGuard(const QmSettingsGuard&) = delete;
    QmSettingsGuard& operator=(const QmSettingsGuard&) = delete;

private:
    QList<int> m_IDs;
};
