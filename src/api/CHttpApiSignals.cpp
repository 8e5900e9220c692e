#include "CHttpApiSignals.h"

#include <atomic>

#include <QMutex>

CHttpApiSignals* httpApiSignals()
{
    static std::atomic<CHttpApiSignals*> s_Instance {nullptr};
    static QMutex s_Mutex;
    CHttpApiSignals* instance = s_Instance.load(std::memory_order_acquire);
    if (instance)
        return instance;
    QMutexLocker locker(&s_Mutex);
    instance = s_Instance.load(std::memory_order_relaxed);
    if (!instance) {
        // Lives as long as the process: the QML shell holds it to the end.
        instance = new CHttpApiSignals();
        s_Instance.store(instance, std::memory_order_release);
    }
    return instance;
}
