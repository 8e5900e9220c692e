#pragma once

#include <sys/stat.h>

#include <QtGlobal>

// What a file is at one moment: its size and change times. A file whose stamp
// stayed the same was not written in between.
struct CFSFileStamp
{
    qint64 size = -1;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;

    static CFSFileStamp of(const struct stat& st)
    {
        CFSFileStamp stamp;
        stamp.size = st.st_size;
        stamp.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        stamp.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        return stamp;
    }
    bool operator==(const CFSFileStamp& other) const
    {
        return size == other.size && mtimeNs == other.mtimeNs && ctimeNs == other.ctimeNs;
    }
    bool operator!=(const CFSFileStamp& other) const { return !(*this == other); }
};
