#pragma once

#include <QElapsedTimer>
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
    // However slow a loaded machine moves a large body, a request that still
    // moves bytes is waited for up to this long.
    static constexpr qint64 kMovingLimitMs = 15 * 60 * 1000;

    QmEngineRunner()
    {
        QObject::connect(&engine, &CHTTPImpl::requestFinished, &engine, [this](bool error) {
            ++finishedCount;
            lastError = error;
        });
        const auto moved = [this](qlonglong, qlonglong) { ++m_ProgressCount; };
        QObject::connect(&engine, &CHTTPImpl::downloadProgress, &engine, moved);
        QObject::connect(&engine, &CHTTPImpl::uploadProgress, &engine, moved);
    }
    // Calls the request slot and waits for requestFinished; false when the
    // request stood still for the usual wait, or moved on past the limit.
    template <typename Call> bool run(Call call)
    {
        const int before = finishedCount;
        call(engine);
        QElapsedTimer moving;
        moving.start();
        while (moving.elapsed() < kMovingLimitMs) {
            const qint64 seen = m_ProgressCount;
            if (!qmWaitFor([&] { return finishedCount > before || m_ProgressCount != seen; }))
                return false;
            if (finishedCount > before)
                return true;
        }
        return false;
    }

    CHTTPImpl engine;
    int finishedCount = 0;
    bool lastError = false;

private:
    qint64 m_ProgressCount = 0;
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
