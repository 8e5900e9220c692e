#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QString>

#include "fs/CFSFileStamp.h"

// Deflates files that the archiver is about to add to the version cache on
// helper threads, while it still writes the ones before them, with the very
// parameters the addition would use. The addition then writes the finished
// stream into its zip entry as it is, when the file still has the size and
// times it had when it was read; otherwise it deflates the file itself. A file
// to be stored (level 0) is only read and hashed ahead: the zip library's own
// level-0 path copies its bytes in large pieces, where a ready stream written
// as it is would be copied byte by byte on the archiver's thread.
// Deflate takes one core for about 40 MB/s; this way several do it at once.
//
// One store a thread: the archiver task makes it current for its run
// (CScope), the version cache's addition on the same thread takes from it.
class CDeflateAhead
{
public:
    struct CParams
    {
        int level = -1;
        int windowBits = -15;
        int memLevel = 8;
        int strategy = 0;
        // No compression rule chose them: a file that the compressibility
        // probe finds not worth deflating is stored (level 0).
        bool probe = true;
        bool operator==(const CParams& other) const
        {
            return level == other.level && windowBits == other.windowBits && memLevel == other.memLevel
                && strategy == other.strategy && probe == other.probe;
        }
    };
    // What a file was when it was read: size and change times.
    using CStamp = CFSFileStamp;
    struct CResult
    {
        bool ok = false;
        CParams params;
        // The level the stream was made with: params.level, or 0 when the probe chose to store.
        int level = -1;
        CStamp stamp;
        // The finished stream; empty at level 0, where plain holds the file's
        // bytes as read for the addition to store.
        QByteArray deflated;
        QByteArray plain;
        quint32 crc = 0;
        QByteArray md5;
    };

    // Files above this size are deflated by the addition itself.
    static constexpr qint64 kMaxFileBytes = qint64(2) << 20;
    // Files deflated or waiting at once: bounds the memory held.
    static constexpr int kMaxAhead = 6;

    CDeflateAhead() = default;
    // Waits for the jobs still running.
    ~CDeflateAhead();
    CDeflateAhead(const CDeflateAhead&) = delete;
    CDeflateAhead& operator=(const CDeflateAhead&) = delete;

    // Starts deflating a file; false when it is too large, already started,
    // or kMaxAhead are waiting.
    bool add(const QString& path, const CParams& params);
    // The result for the file when one was started (waiting for it), taken
    // out of the store; false when none was started.
    bool take(const QString& path, CResult* result);
    // Waits until the job of the file, when one was started, is done with
    // it (the result stays in the store): the archiver's lock on a file
    // wants no other open descriptor of it.
    void wait(const QString& path);
    int waiting() const;

    // The deflate of one file, as a job runs it: also used to check it.
    static CResult deflateFile(const QString& path, const CParams& params);

    // The store of this thread while it lives.
    class CScope
    {
    public:
        explicit CScope(CDeflateAhead* store);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        CDeflateAhead* m_Previous;
    };
    static CDeflateAhead* current();

private:
    mutable QMutex m_Mutex;
    QHash<QString, QFuture<CResult>> m_Jobs; // guarded by m_Mutex
};
