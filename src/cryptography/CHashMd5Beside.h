#pragma once

#include <cstddef>

#include <QByteArray>
#include <QFuture>

#include "cryptography/CHashMd5Context.h"

// An MD5 digest taken on a helper thread, beside the caller's own work on the
// same bytes (a copy that writes what it digests). add() hands a piece over
// and returns at once, after the piece before it has been taken in; pieces
// are digested in order. The caller keeps a piece unchanged until the next
// add(), wait() or result() returns, so two buffers in turn keep both busy.
class CHashMd5Beside
{
public:
    CHashMd5Beside();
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
    CHashMd5Context m_Md5;
    QFuture<void> m_Job;
};
