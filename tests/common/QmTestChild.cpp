/*
 * Runs this same test program again as a child process under a gtest filter and judges how it
 * went. The constructor prepares the environment, the setters may change it until start() hands it
 * over, finish() records whether the child ended by itself, and passed() weighs that record with
 * the exit status and the gathered output. Call finish() before passed(): until then m_Finished is
 * false, which passed() reports as a failure.
 */
#include "QmTestChild.h"

#include <QCoreApplication>

QmTestChild::QmTestChild(const QString& filter)
    : m_Filter(filter)
    , m_Environment(QProcessEnvironment::systemEnvironment())
{
    // The child runs its whole filter, whatever shard or repeat this run has.
    for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_REPEAT", "GTEST_SHUFFLE"})
        m_Environment.remove(QString::fromLatin1(name));
    // Its test folders go inside this process's own, which goes at this
    // process's end: a child killed on purpose leaves nothing behind.
    const QString parentFolders = qEnvironmentVariable("QM_TEST_PARENT_FOLDERS");
    if (!parentFolders.isEmpty())
        m_Environment.insert(QStringLiteral("QM_TEST_TMP"), parentFolders);
    m_Process.setProcessChannelMode(QProcess::MergedChannels);
}

QmTestChild::~QmTestChild()
{
    // kill() does not wait for the end, so the bounded wait follows while m_Process still exists.
    if (m_Process.state() != QProcess::NotRunning) {
        m_Process.kill();
        m_Process.waitForFinished(kQmWaitTimeoutMs);
    }
}

QmTestChild& QmTestChild::setEnv(const QString& name, const QString& value)
{
    m_Environment.insert(name, value);
    return *this;
}

QmTestChild& QmTestChild::setChannelMode(QProcess::ProcessChannelMode mode)
{
    m_Process.setProcessChannelMode(mode);
    return *this;
}

bool QmTestChild::start()
{
    QStringList arguments{QStringLiteral("--gtest_filter=") + m_Filter, QStringLiteral("--gtest_repeat=1"),
                          QStringLiteral("--gtest_shuffle=0")};
    // gtest skips a DISABLED_ test even when the filter names it. Without the flag, a filter such
    // as Suite.DISABLED_Body would run 0 tests and passed() would fail.
    if (m_Filter.contains(QLatin1String("DISABLED_")))
        arguments << QStringLiteral("--gtest_also_run_disabled_tests");
    m_Process.setProcessEnvironment(m_Environment);
    m_Process.start(QCoreApplication::applicationFilePath(), arguments);
    return m_Process.waitForStarted(kQmWaitTimeoutMs);
}

bool QmTestChild::finish(int timeoutMs)
{
    m_Finished = m_Process.waitForFinished(timeoutMs);
    if (!m_Finished) {
        m_Process.kill();
        // This second wait leaves m_Finished false, so passed() still reports the timeout though
        // the process is gone by then.
        m_Process.waitForFinished(kQmWaitTimeoutMs);
    }
    return m_Finished;
}

QByteArray QmTestChild::output()
{
    // Each read drains the process's buffer, so the pieces add up in m_Output and a repeated call
    // still returns the whole text.
    m_Output += m_Process.readAllStandardOutput();
    m_Output += m_Process.readAllStandardError();
    return m_Output;
}

::testing::AssertionResult QmTestChild::passed()
{
    const QByteArray text = output();
    if (!m_Finished)
        return ::testing::AssertionFailure() << "the child " << m_Filter.toStdString()
                                             << " did not end and was killed:\n" << text.constData();
    // The exit status is checked first because an exit code means nothing after a crash.
    if (m_Process.exitStatus() != QProcess::NormalExit || m_Process.exitCode() != 0)
        return ::testing::AssertionFailure() << "the child " << m_Filter.toStdString() << " failed (exit "
                                             << m_Process.exitCode() << "):\n" << text.constData();
    // A filter that matched nothing passes nothing.
    if (m_Process.processChannelMode() == QProcess::MergedChannels
        && (!text.contains("[  PASSED  ] ") || text.contains("[  PASSED  ] 0 tests")))
        return ::testing::AssertionFailure() << "the child " << m_Filter.toStdString() << " ran no test:\n"
                                             << text.constData();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult qmRunTestChild(const QString& filter, const QMap<QString, QString>& env, int timeoutMs)
{
    QmTestChild child(filter);
    // These entries go in after the constructor's, so one of the same name, QM_TEST_TMP included,
    // replaces the inherited value.
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        child.setEnv(it.key(), it.value());
    if (!child.start())
        return ::testing::AssertionFailure() << "the child " << filter.toStdString() << " did not start";
    child.finish(timeoutMs);
    return child.passed();
}
