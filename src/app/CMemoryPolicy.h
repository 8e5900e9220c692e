#pragma once

#include <QObject>
#include <QTimer>

// What the program does with memory it no longer uses. glibc keeps what was
// freed in its arenas for reuse: after large work (the scan, archiving and
// upload of a big Space, a long listing) that is hundreds of MB an idle
// program never touches again. Once the process turns quiet after such work,
// the main thread and the API threads empty their database caches, and at
// the next quiet check the free pages go back to the system. The task
// threads empty their database caches themselves when they go idle.
class CMemoryPolicy : public QObject
{
    Q_OBJECT

public:
    // Process-wide allocator settings: call before any other thread starts.
    static void applyAtStart();
    // Hands the free pages of every arena back to the system; true when
    // something was returned.
    static bool releaseFreeMemory();

    // Looks every checkIntervalMs whether the process turned quiet after work.
    explicit CMemoryPolicy(int checkIntervalMs = kCheckIntervalMs, QObject* parent = nullptr);
    ~CMemoryPolicy() override;

    // How often memory was handed back so far.
    int releaseCount() const { return m_ReleaseCount; }

    static constexpr int kCheckIntervalMs = 2000;

private slots:
    void onCheck();

private:
    QTimer m_Timer;
    qint64 m_QuietUs;
    qint64 m_LastCpuUs = 0;
    qint64 m_WorkUs = 0; // CPU used since memory was last handed back
    bool m_ReleaseDue = false; // caches emptied: hand back at the next quiet check
    int m_ReleaseCount = 0;
};
