#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// One record of an inotify read: the watch, the event bits, the cookie that
// pairs the halves of a move, and the name (empty for the watched folder).
struct CInotifyRecord
{
    int wd = 0;
    quint32 mask = 0;
    quint32 cookie = 0;
    QByteArray name;
};

// Splits the bytes of one read into records. Never reads past size: a record
// whose header or name does not fit ends the batch with false (the records
// before it are in out).
bool qmParseInotifyRecords(const char* data, qint64 size, QList<CInotifyRecord>& out);

// Appends one record in the kernel's layout (names padded with zeros to a
// multiple of 16 bytes as the kernel does); for tests and benchmarks.
void qmAppendInotifyRecord(QByteArray& buffer, int wd, quint32 mask, quint32 cookie, const QByteArray& name);
