#pragma once

#include <memory>

#include <QObject>
#include <QThread>

#include "models/CAsyncExecutor.h"

// Owns the model worker thread ("ModelDataFetcherThread"), on which every
// data fetcher lives and the work of execAsync runs, and a second worker
// thread ("ModelServerThread") for model work that talks to a server: a
// server conversation waits in a nested event loop and must not hold up the
// fetchers. Lives on the GUI thread (the thread that first asks for it),
// where the callbacks run, until the application object goes.
class CModelDataFetcherController : public QObject
{
    Q_OBJECT

public:
    static CModelDataFetcherController* instance();
    ~CModelDataFetcherController() override;

    QThread* fetcherThread() const { return m_FetcherThread.get(); }
    QThread* serverThread() const { return m_ServerThread.get(); }

signals:
    void doExecAsync(QObjectPointer guard, voidFunc func);
    void doExecServerAsync(QObjectPointer guard, voidFunc func);
    void doExecCallback(QObjectPointer guard, voidFunc func);

public slots:
    void handleCallback(QObjectPointer guard, voidFunc func);

private:
    CModelDataFetcherController();
    static void registerTypes();
    std::unique_ptr<QThread> startThread(const QString& name, CAsyncExecutor* executor);
    static void destroyInstance();

    std::unique_ptr<QThread> m_FetcherThread;
    std::unique_ptr<QThread> m_ServerThread;
    CAsyncExecutor* m_Executor = nullptr;
    CAsyncExecutor* m_ServerExecutor = nullptr;
};

// Runs func on the model worker thread: at once when called there, else
// later; skipped when the guard's object is gone by then.
void execAsync(QObjectPointer guard, voidFunc func);
// Runs func later on the server worker thread, under the same guard rule.
// The work ends with execCallback like that of execAsync.
void execServerAsync(QObjectPointer guard, voidFunc func);
// Runs func later on the GUI thread, always from the event loop, under the
// same guard rule.
void execCallback(QObjectPointer guard, voidFunc func);
// Moves a model's new fetcher to the model worker thread, where it lives
// until the thread finishes (or its model goes); returns the fetcher.
template <class T>
T* onFetcherThread(T* fetcher)
{
    QThread* thread = CModelDataFetcherController::instance()->fetcherThread();
    fetcher->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, fetcher, &QObject::deleteLater);
    return fetcher;
}
