#pragma once

#include <functional>

#include <QList>
#include <QString>

// Called once by the test main after the application object exists.
void qmTestInitialize();

// A folder for the test's files that is removed when the object goes away.
class QmTestDir
{
public:
    QmTestDir();
    // A folder inside parent (the usual place when parent is empty).
    explicit QmTestDir(const QString& parent);
    ~QmTestDir();
    QmTestDir(const QmTestDir&) = delete;
    QmTestDir& operator=(const QmTestDir&) = delete;
    QString path() const { return m_Path; }
    QString filePath(const QString& name) const;

private:
    QString m_Path;
};

// Writes a whole file (creating parent folders); returns false on failure.
bool qmWriteFile(const QString& path, const QByteArray& data);
QByteArray qmReadFile(const QString& path);
// The permission bits of a file (0777 mask); 0 when it cannot be read.
unsigned qmFileMode(const QString& path);

// How long a test waits for something that must happen: generous, since the
// tests also run on a loaded machine with two cores.
constexpr int kQmWaitTimeoutMs = 60000;

// How often a wait looks at its condition when no event comes in between.
constexpr int kQmPollIntervalMs = 20;

// Runs the event loop until pred() is true or the time-out passes; pred() is
// checked after each batch of events and at least every kQmPollIntervalMs.
bool qmWaitFor(const std::function<bool()>& pred, int timeoutMs = kQmWaitTimeoutMs);

// The kernel's id of the calling thread.
long qmThreadId();
// Waits until the thread of this process sleeps in the kernel (a lock, a wait
// condition): a thread that must block has reached the blocking call.
bool qmWaitUntilBlocked(long threadId, int timeoutMs = kQmWaitTimeoutMs);
// The threads of this process whose system name starts with the prefix.
QList<long> qmThreadIdsNamed(const QString& prefix);
