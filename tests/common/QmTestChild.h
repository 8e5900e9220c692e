#pragma once

#include <QMap>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include "QmTestUtil.h"

// A fresh run of this test program that runs only the tests of one filter,
// for a test that needs a process of its own: a crash, a descriptor limit,
// a lock held by another process, a process no earlier test left busy.
// A fresh run, not a fork: a forked copy of a process with running threads
// can inherit a lock one of them held (the sanitizer's allocator has no fork
// guard) and hang. A filter naming a DISABLED_ test runs it: such a test is
// the body of a child and nothing else.
class QmTestChild
{
public:
    explicit QmTestChild(const QString& filter);
    // A child still running is killed.
    ~QmTestChild();
    QmTestChild(const QmTestChild&) = delete;
    QmTestChild& operator=(const QmTestChild&) = delete;

    // Before start(): a variable of the child's environment.
    QmTestChild& setEnv(const QString& name, const QString& value);
    // Before start(): what happens to its output (merged and read by default).
    QmTestChild& setChannelMode(QProcess::ProcessChannelMode mode);

    // Starts it and waits until it runs.
    bool start();
    // Waits until it ends; kills it after timeoutMs. True when it ended by itself.
    bool finish(int timeoutMs = 2 * kQmWaitTimeoutMs);
    // What it wrote so far on the channels this side reads.
    QByteArray output();
    // It ended by itself with exit code 0 and gtest reported passed tests.
    ::testing::AssertionResult passed();

    QProcess& process() { return m_Process; }

private:
    QString m_Filter;
    QProcessEnvironment m_Environment;
    QProcess m_Process;
    QByteArray m_Output;
    bool m_Finished = false;
};

// Runs the tests of filter in a child with the given environment and
// checks that they passed.
::testing::AssertionResult qmRunTestChild(const QString& filter, const QMap<QString, QString>& env = {},
                                          int timeoutMs = 5 * kQmWaitTimeoutMs);
