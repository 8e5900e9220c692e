/*
 * Converts between the raw bytes of an inotify read and CInotifyRecord values, one function for
 * each direction. Both rely on a fixed 16-byte header followed by len bytes that hold the name and
 * its zero padding.
 */
#include "sync/CInotifyRecords.h"

#include <cstring>

#include <sys/inotify.h>

namespace {
constexpr qint64 kHeaderSize = qint64(sizeof(int) + 3 * sizeof(quint32));
static_assert(kHeaderSize == qint64(offsetof(struct inotify_event, name)), "inotify header layout");
} // namespace

bool qmParseInotifyRecords(const char* data, qint64 size, QList<CInotifyRecord>& out)
{
    if (!data || size < 0)
        return false;
    qint64 offset = 0;
    while (offset < size) {
        if (size - offset < kHeaderSize)
            return false;
        struct inotify_event header;
        // Copied out because a record in a plain byte buffer need not be aligned for the struct.
        std::memcpy(&header, data + offset, size_t(kHeaderSize));
        const qint64 length = qint64(header.len);
        // A len beyond the bytes left after the header ends the parse before the name is touched.
        if (length > size - offset - kHeaderSize)
            return false;
        CInotifyRecord record;
        record.wd = header.wd;
        record.mask = header.mask;
        record.cookie = header.cookie;
        const char* name = data + offset + kHeaderSize;
        qint64 nameLength = 0;
        while (nameLength < length && name[nameLength] != '\0')
            ++nameLength;
        record.name = QByteArray(name, int(nameLength));
        out.append(record);
        offset += kHeaderSize + length;
    }
    return true;
}

void qmAppendInotifyRecord(QByteArray& buffer, int wd, quint32 mask, quint32 cookie, const QByteArray& name)
{
    struct inotify_event header;
    std::memset(&header, 0, sizeof(header));
    header.wd = wd;
    header.mask = mask;
    header.cookie = cookie;
    quint32 length = 0;
    // Room for the name and one zero, rounded up to 16: 5 bytes take 16, 16 bytes take 32.
    if (!name.isEmpty())
        length = quint32((name.size() + 1 + 15) / 16 * 16);
    header.len = length;
    buffer.append(reinterpret_cast<const char*>(&header), int(kHeaderSize));
    QByteArray padded = name;
    padded.append(QByteArray(int(length) - name.size(), '\0'));
    buffer.append(padded);
}
