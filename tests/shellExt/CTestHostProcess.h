/*
 * Runs a host program as a child process and talks to it in lines of text over its standard input
 * and output. A caller checks started() first, then sends commands with ask() or answer(), which
 * read until a line with the expected beginning comes. Reading goes through readAvailable(), which
 * sorts arrived lines into m_Answers or m_Kept, so a notice that comes in the middle of an answer
 * does not mix with it. sawLine() looks only in m_Kept and leaves the line there, so it finds it
 * again until forgetKept().
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "QmTestUtil.h"

// The extension's test host as a process: commands in, answer lines out;
// notice and clipboard lines are kept apart as they come.
class CTestHostProcess
{
public:
    explicit CTestHostProcess(const QString& program,
                              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        m_Process.setProgram(program);
        m_Process.setProcessEnvironment(environment);
        // Only standard output is parsed; the child's error output goes to the test's own and
        // cannot be taken for an answer.
        m_Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_Process.start();
    }
    ~CTestHostProcess()
    {
        if (m_Process.state() == QProcess::Running) {
            m_Process.write("quit\n");
            if (!m_Process.waitForFinished(60000))
                m_Process.kill();
        }
        m_Process.waitForFinished(60000);
    }
    CTestHostProcess(const CTestHostProcess&) = delete;
    CTestHostProcess& operator=(const CTestHostProcess&) = delete;

    bool started() { return m_Process.waitForStarted(60000); }
    // The answer lines of one command, up to the line that starts with
    // `last` (included).
    std::vector<std::string> ask(const std::string& command, const std::string& last)
    {
        m_Process.write(QByteArray::fromStdString(command + "\n"));
        std::vector<std::string> lines;
        for (;;) {
            const std::string line = nextLine();
            if (line.empty() && m_Process.state() != QProcess::Running)
                return lines;
            lines.push_back(line);
            // Compares the beginning only: with `last` "overlay" the line "overlay 2" ends the
            // answer.
            if (line.rfind(last, 0) == 0)
                return lines;
        }
    }
    std::string answer(const std::string& command, const std::string& last)
    {
        const std::vector<std::string> lines = ask(command, last);
        // There are no lines only when the process ended before it gave one.
        return lines.empty() ? std::string() : lines.back();
    }
    // Waits until a kept line equals the text.
    bool sawLine(const std::string& line, int timeoutMs = kQmWaitTimeoutMs)
    {
        return qmWaitFor(
            [&] {
                readAvailable(100);
                return std::find(m_Kept.begin(), m_Kept.end(), line) != m_Kept.end();
            },
            timeoutMs);
    }
    // Forgets the notice and clipboard lines seen so far.
    void forgetKept()
    {
        // Takes in lines that have already arrived before clearing, so that they do not show up
        // later as new ones.
        readAvailable(0);
        m_Kept.clear();
    }

private:
    void readAvailable(int waitMs)
    {
        // A complete line already buffered is handled at once, without waiting for more input.
        if (!m_Process.canReadLine() && waitMs > 0)
            m_Process.waitForReadyRead(waitMs);
        while (m_Process.canReadLine()) {
            std::string line = m_Process.readLine().toStdString();
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            if (line.rfind("notice ", 0) == 0 || line.rfind("clipboard ", 0) == 0)
                m_Kept.push_back(line);
            else
                m_Answers.push_back(line);
        }
    }
    std::string nextLine()
    {
        qmWaitFor([&] {
            readAvailable(100);
            return !m_Answers.empty() || m_Process.state() != QProcess::Running;
        });
        if (m_Answers.empty())
            return std::string();
        std::string line = m_Answers.front();
        m_Answers.erase(m_Answers.begin());
        return line;
    }

    QProcess m_Process;
    std::vector<std::string> m_Answers;
    std::vector<std::string> m_Kept;
};
