#include "CHttpApiThread.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <QThread>

#include "CBasicThread.h"
#include "CLockOrder.h"
#include "api/CHttpApi.h"

namespace {

// Set when a thread has exited. QThread::wait() may return without a lock
// shared with the thread (it finished before the call), and its ordering is
// Qt's own; this flag, set from the thread's exit destructors, orders all the
// thread did, QThread's own ending included, before the waiter's next step.
class ThreadExit
{
public:
    void set()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Exited = true;
        }
        m_Changed.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Exited; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Exited = false;
};

// The exits the current thread tells at its end. C++ thread-exit destructors
// run after the thread's start routine returned: after QThread finished.
class ThreadExitNotices
{
public:
    ~ThreadExitNotices()
    {
        for (const std::shared_ptr<ThreadExit>& exited : m_Exits)
            exited->set();
    }
    void add(std::shared_ptr<ThreadExit> exited) { m_Exits.push_back(std::move(exited)); }

private:
    std::vector<std::shared_ptr<ThreadExit>> m_Exits;
};

// Called on the thread whose exit the returned flag tells.
std::shared_ptr<ThreadExit> currentThreadExit()
{
    thread_local ThreadExitNotices t_Notices;
    auto exited = std::make_shared<ThreadExit>();
    t_Notices.add(exited);
    return exited;
}

} // namespace

CHttpApiThread::CHttpApiThread(const QString& threadName, CHttpApi* api)
    : m_Thread(new QThread())
    , m_Api(api ? api : new CHttpApi())
{
    m_Thread->setObjectName(threadName);
    m_Api->moveToThread(m_Thread);
    m_Thread->start();
}

CHttpApiThread::~CHttpApiThread()
{
    CHttpApi* api = m_Api;
    std::shared_ptr<ThreadExit> exited;
    QM_CHECK_NO_LOCKS_HELD("a blocking queued call");
    QMetaObject::invokeMethod(m_Api, [api, &exited] {
        delete api;
        CBasicThread::runThreadEndHook();
        exited = currentThreadExit();
    }, Qt::BlockingQueuedConnection);
    m_Thread->quit();
    m_Thread->wait();
    // The thread object goes once the thread is gone, not merely finished.
    if (exited)
        exited->wait();
    delete m_Thread;
}

bool CHttpApiThread::start(const std::function<bool(CHttpApi&)>& start)
{
    bool result = false;
    run([&](CHttpApi& api) { result = start(api); });
    return result;
}

void CHttpApiThread::run(const std::function<void(CHttpApi&)>& function)
{
    CHttpApi* api = m_Api;
    QM_CHECK_NO_LOCKS_HELD("a blocking queued call");
    QMetaObject::invokeMethod(m_Api, [api, &function] { function(*api); }, Qt::BlockingQueuedConnection);
}
