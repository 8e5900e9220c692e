#include "CHttpApiThread.h"

#include <QThread>

#include "CBasicThread.h"
#include "CLockOrder.h"
#include "api/CHttpApi.h"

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
    QM_CHECK_NO_LOCKS_HELD("a blocking queued call");
    QMetaObject::invokeMethod(m_Api, [api] {
        delete api;
        CBasicThread::runThreadEndHook();
    }, Qt::BlockingQueuedConnection);
    m_Thread->quit();
    m_Thread->wait();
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
