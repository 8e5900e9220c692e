#pragma once

// A scenario as a table of named steps: each runs under a trace of its name
// and says how long it took, the first failure ends the run, and a failed
// test leaves what it worked on in its output folder.
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "QmHeadless.h"

struct QmStep
{
    const char* name;
    std::function<void()> run;
    // Why the step does not run yet (null: it runs).
    const char* held = nullptr;
};

// Runs the steps in order until one fails; whether none did.
inline bool qmRunSteps(const QList<QmStep>& steps)
{
    for (const QmStep& step : steps) {
        if (step.held) {
            std::fprintf(stderr, "step \"%s\" held: %s\n", step.name, step.held);
            continue;
        }
        SCOPED_TRACE(step.name);
        QElapsedTimer took;
        took.start();
        step.run();
        // Where a slow run spends its time, in the test's output.
        std::fprintf(stderr, "step \"%s\" took %.1f s\n", step.name, double(took.elapsed()) / 1000.0);
        if (::testing::Test::HasFailure())
            return false;
    }
    return true;
}

// When the running test failed: its folders and texts (qmHeadlessKeepFailure)
// are kept, and one more failure says where.
inline void qmKeepIfFailed(const QString& testName, const QStringList& folders,
    const QList<QPair<QString, QString>>& texts)
{
    if (!::testing::Test::HasFailure())
        return;
    const QString kept = qmHeadlessKeepFailure(testName, folders, texts);
    ADD_FAILURE() << "data folders, logs and server stores kept in " << qPrintable(kept);
}
