#pragma once

// Answers each request on 127.0.0.1 with the next of the answers pushed,
// once its head and its whole body (by Content-Length) are in, and records
// every request's head and body. An answer may close the connection after
// it; with no answer left the connection closes unanswered. With a cut, each
// request is read only that far into its body and the connection closes
// without an answer.
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QByteArrayList>
#include <QUrl>

#include "QmRawLoopbackServer.h"

class QmQueuedAnswerServer : public QmRawLoopbackServer
{
public:
    explicit QmQueuedAnswerServer(qint64 cutAfter = -1)
        : m_CutAfter(cutAfter)
    {
        start();
    }
    ~QmQueuedAnswerServer() override { stop(); }
    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path)); }
    void push(const QByteArray& answer, bool close = false)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Steps.push_back({answer, close});
    }
    QByteArrayList heads() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Heads;
    }
    QByteArrayList bodies() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Bodies;
    }
    // The body bytes of all requests that came in.
    qint64 received() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        qint64 total = 0;
        for (const QByteArray& body : m_Bodies)
            total += body.size();
        return total;
    }

private:
    struct Step
    {
        QByteArray answer;
        bool close = false;
    };

    void serve(int fd) override
    {
        QByteArray in;
        QByteArray head;
        std::vector<char> chunk(1 << 16);
        while (readHead(fd, in, chunk, head)) {
            const qint64 length = headerValue(head, "content-length").toLongLong();
            const qint64 wanted = m_CutAfter >= 0 ? qMin(length, m_CutAfter) : length;
            if (!readAtLeast(fd, in, chunk, wanted))
                return;
            Step step;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Heads.append(head);
                m_Bodies.append(in.left(int(length)));
                if (m_CutAfter >= 0 || m_Steps.empty())
                    return;
                step = m_Steps.front();
                m_Steps.erase(m_Steps.begin());
            }
            in.remove(0, int(length));
            if (!sendAll(fd, step.answer) || step.close)
                return;
        }
    }

    const qint64 m_CutAfter;
    mutable std::mutex m_Mutex;
    std::vector<Step> m_Steps;
    QByteArrayList m_Heads;
    QByteArrayList m_Bodies;
};
