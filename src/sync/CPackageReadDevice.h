#pragma once

#include <QByteArray>
#include <QIODevice>

// A read-only view of an open package file for the zip reader. The reader
// asks for a few bytes at a time and seeks to every header; through a plain
// file that is a call (and a seek) per request. Here requests are served from
// two windows of the file held in memory, refilled with pread at the place
// asked for (the descriptor's own offset is never moved): one stays on the
// central directory while the other follows the entry being read, and a
// window asked for near the end covers the end, so that a small package is
// read in one call. A request larger than a window goes straight into the
// caller's buffer. The descriptor stays the caller's; its size is taken when
// the view opens.
class CPackageReadDevice : public QIODevice
{
public:
    // The bytes of both windows together.
    static constexpr qint64 kWindow = qint64(512) << 10;

    explicit CPackageReadDevice(int fd, qint64 window = kWindow);
    ~CPackageReadDevice() override;
    CPackageReadDevice(const CPackageReadDevice&) = delete;
    CPackageReadDevice& operator=(const CPackageReadDevice&) = delete;

    // Opens for reading only (unbuffered: the windows are the buffer).
    bool open(OpenMode mode) override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_Size; }
    // The number of reads the file was asked for (a measure of the work).
    int fileReads() const { return m_FileReads; }
    // Reads straight from the file at at, past the windows and without
    // moving the position: pread until count bytes or the end; -1 on an
    // error (with errorString()).
    qint64 readAt(char* data, qint64 count, qint64 at);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    struct Window
    {
        QByteArray bytes;
        qint64 start = 0;
        qint64 length = 0;
        quint64 used = 0;
    };
    // The window that holds the byte at, or null.
    Window* windowAt(qint64 at);
    // Refills the window used least recently for a read at at; false at the
    // end of the file or on an error (with errorString()).
    bool fill(qint64 at, bool* failed);

    int m_Fd;
    qint64 m_Size = 0;
    Window m_Windows[2];
    quint64 m_Uses = 0;
    int m_FileReads = 0;
};
