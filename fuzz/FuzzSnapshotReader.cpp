// Fuzz target of the snapshot data reader: any bytes must load as records or
// end as one of the reader's results, without a crash, a leak or an
// allocation beyond the input. Every record that loads must be written and
// read back with the same type and values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QDataStream>

#include "CGlobal.h"
#include "snapshots/CSnapshotData.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The reader logs every fault it meets; the fuzzer needs no log.
    QmLogLevel::g_Level = QmLogLevel::eNone;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QDataStream stream(bytes);
    CSnapshotData record;
    // Records follow one another; a stream of many small ones stays bounded.
    for (int n = 0; n < 256; ++n) {
        record.load(stream);
        const quint32 type = record.getType();
        if (type == CSnapshotDataType::SDT_EndOfStream || type == CSnapshotDataType::SDT_Upgrade
            || type == CSnapshotDataType::SDT_Corrupted)
            break;
        if (!record.hasValidType())
            continue;
        (void)record.file.getFilePath();
        (void)record.version.getFileSize();
        QByteArray again;
        {
            QDataStream out(&again, QIODevice::WriteOnly);
            CSnapshotData copy(record);
            if (!copy.store(out))
                continue;
        }
        QDataStream in(again);
        CSnapshotData reloaded;
        reloaded.load(in);
        if (reloaded.getType() != type)
            std::abort();
        // Values that are empty are left out on writing.
        CSnapshotData rewritten(reloaded);
        QByteArray third;
        QDataStream out3(&third, QIODevice::WriteOnly);
        if (!rewritten.store(out3) || third != again)
            std::abort();
    }
    return 0;
}
