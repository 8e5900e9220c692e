#pragma once

// A thread of the program's own kind that runs one body, as the task threads
// run a task, while the test's thread keeps handling events.

#include <atomic>
#include <functional>

#include <gtest/gtest.h>

#include "CBasicThread.h"
#include "QmTestUtil.h"

class SpaceTransferWorker : public CBasicThread
{
public:
    explicit SpaceTransferWorker(std::function<void()> body)
        : CBasicThread(QStringLiteral("space-transfer-test"))
        , m_Body(std::move(body))
    {
    }

    // Set once the body returned; unlike isFinished() a race detector sees
    // it order the body's work before the reader's.
    bool bodyDone() const { return m_BodyDone.load(); }

    // Runs the body on a worker and, meanwhile, the other function on the
    // test's thread (e.g. looks at what a held transfer shows, then lets it
    // go); false when the body did not end within two minutes.
    static bool run(const std::function<void()>& body, const std::function<void()>& meanwhile = {})
    {
        auto* worker = new SpaceTransferWorker(body);
        worker->startThread();
        if (meanwhile)
            meanwhile();
        const bool ended = qmWaitFor([&] { return worker->bodyDone() && worker->isFinished(); }, 120000);
        EXPECT_TRUE(ended);
        // A worker still running is left behind rather than deleted under it.
        if (ended)
            delete worker;
        return ended;
    }

protected:
    void runMethod() override
    {
        m_Body();
        m_BodyDone = true;
    }

private:
    std::function<void()> m_Body;
    std::atomic<bool> m_BodyDone {false};
};
