#pragma once

#include <cstddef>
#include <deque>

#include <QByteArray>
#include <QFuture>
#include <QMutex>
#include <QWaitCondition>

#include "cryptography/CHashMd5Context.h"

// An MD5 digest taken on a helper thread, beside the caller's own work on the
// same bytes (a copy that writes what it digests). add() hands a piece over
// and returns at once, as soon as fewer than depth pieces wait for the
// digest (this one included); pieces are digested in order. A piece stays
// unchanged until depth further add() calls, or wait() or result(), have
// returned: depth + 1 buffers in turn keep both sides busy, and a deeper
// digest lets the caller run ahead (finish its writes and sync them) while
// the digest catches up.
class CHashMd5Beside
{
public:
    explicit CHashMd5Beside(std::size_t depth = 1);
    ~CHashMd5Beside();
    CHashMd5Beside(const CHashMd5Beside&) = delete;
    CHashMd5Beside& operator=(const CHashMd5Beside&) = delete;

    void add(const char* data, std::size_t length);
    // Digests the piece on the calling thread: for data of a single piece,
    // where handing over would only add a wait.
    void addHere(const char* data, std::size_t length);
    // Returns once every piece handed over has been taken in.
    void wait();
    // The MD5 of all pieces; the digest starts again from no data.
    QByteArray result();

private:
    struct Piece
    {
        const char* data;
        std::size_t length;
    };
    void drain();
    // Waits, with the mutex held, until at most pending pieces are left.
    void waitForPendingAtMost(std::size_t pending);

    CHashMd5Context m_Md5;
    const std::size_t m_Depth;
    QMutex m_Mutex;
    QWaitCondition m_Taken;
    // The pieces not yet taken in; the front one is being digested.
    std::deque<Piece> m_Pieces;
    bool m_Draining = false;
    QFuture<void> m_Job;
};
