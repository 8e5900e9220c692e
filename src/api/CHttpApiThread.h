#pragma once

#include <functional>

#include <QString>

class CHttpApi;
class QThread;

// A CHttpApi on a thread of its own with an event loop, so that its
// conversations never wait for another thread's loop. The object and the
// thread end with this holder.
class CHttpApiThread
{
public:
    // Takes over the API object (a new CHttpApi without one); it must have no parent.
    explicit CHttpApiThread(const QString& threadName, CHttpApi* api = nullptr);
    ~CHttpApiThread();
    CHttpApiThread(const CHttpApiThread&) = delete;
    CHttpApiThread& operator=(const CHttpApiThread&) = delete;

    // Runs start on the API's thread and waits for its result.
    bool start(const std::function<bool(CHttpApi&)>& start);
    // Runs the function on the API's thread and waits until it returned.
    void run(const std::function<void(CHttpApi&)>& function);
    CHttpApi* api() const { return m_Api; }

private:
    QThread* m_Thread;
    CHttpApi* m_Api;
};
