#pragma once

#include <functional>

#include <sys/types.h>

#include <QString>

// What a child process reported: its exit code (0 when the body returned an
// empty message) and the body's message.
struct QmChildResult
{
    int exitCode = -1;
    QString message;
    bool succeeded() const { return exitCode == 0 && message.isEmpty(); }
};

// The user and group the permission cases run as when the tests run as root.
constexpr unsigned kQmUnprivilegedId = 65534;

// Runs body in a forked child that has given up root (groups dropped, then
// the group and user ids set to nobody for good), so file modes and
// ownership hold as they do for a user. Without root the child keeps the
// test's own ids. The body returns an empty string on success, else what went
// wrong; the message comes back through a pipe. The child ends with _exit:
// the body should do plain file and library calls on the calling thread only,
// since the other threads of the test process do not exist in it. Whatever it
// must reach has to be readable by that user (QmTestDir folders are 0755; make
// a folder 0777 for the child to write in).
QmChildResult qmRunUnprivileged(const std::function<QString()>& body);

// The same without giving up root: body runs in a forked child as it is.
// Both wait at most ten minutes for the child; one still running then is
// killed and the result says so. A child that needs an event loop or threads
// belongs in a fresh process of the test program (QProcess), not here.
QmChildResult qmRunForked(const std::function<QString()>& body);

// Gives a path and everything below it to the unprivileged user (as root), so
// the child owns them.
bool qmHandToUnprivileged(const QString& path);

// Waits for a forked child to end and gives its wait status. A child still
// running after ten minutes (stuck, say, on a lock another thread held at the
// fork) is killed, and the answer is false: a failure instead of a hung test.
bool qmWaitForChild(pid_t child, int* status);
