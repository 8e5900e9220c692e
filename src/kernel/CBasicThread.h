#pragma once

#include <atomic>

#include <QMutex>
#include <QThread>

// The program's own thread: a QThread with a name, a process-wide sequence
// number, an explicit state and the name of the task it runs. Subclasses give
// the body in runMethod(); the log identifies threads by what is kept here.
class CBasicThread : public QThread
{
    Q_OBJECT

public:
    enum EThreadState { eNotStarted = 0, eStarted = 1, eRunning = 2, eExiting = 3, eFinished = 4 };
    using TThreadPriority = QThread::Priority;

    explicit CBasicThread(const QString& name, QObject* parent = nullptr);
    ~CBasicThread() override;

    int sequenceNumber() const { return m_SequenceNumber; }
    QString name() const { return m_Name; }
    int threadState() const { return m_ThreadState.load(); }
    QObject* impl() const { return m_Impl; }

    // The task name is set and cleared only on the thread itself; other
    // threads read it for the log through a copy taken under its own lock.
    QString taskName() const;
    void setTaskName(const QString& taskName);

    // The thread object of the current thread when it is a CBasicThread, else null.
    static CBasicThread* currentBasicThread();
    static bool currentThreadIsRunning();
    static QString currentThreadName();
    // The sequence number of the current CBasicThread, 0 on any other thread.
    static int currentSequenceNumber();

    // Runs on a thread just before it finishes (every CBasicThread, and the
    // other threads the program stops and waits for): frees a library's
    // per-thread state while the thread still runs. A finished QThread may
    // still be running its thread-exit destructors when wait() returns, and
    // main may return meanwhile; state freed here cannot race with the
    // library's own exit clean-up. Set once at start; null: nothing runs.
    static void setThreadEndHook(void (*hook)());
    static void runThreadEndHook();

public slots:
    bool startThread(QObject* impl, CBasicThread::TThreadPriority priority);
    bool startThread(QObject* impl);
    bool startThread();
    void exitThread();

signals:
    void threadStarted();
    void threadFinished();

protected:
    void run() override;
    virtual bool useEventLoop() const;
    virtual void runMethod();

private:
    const int m_SequenceNumber;
    QObject* m_Impl = nullptr;
    const QString m_Name;
    QString m_TaskName;
    mutable QMutex m_TaskNameMutex;
    std::atomic<int> m_ThreadState{eNotStarted};
    QMutex m_Mutex;
    std::atomic<qint64> m_NativeId{0};
};
