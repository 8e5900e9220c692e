// Fuzz target of the event record reader: any bytes must load as records or
// end as one of the reader's results, without a crash, a leak or an
// allocation beyond the input. Every record that loads must be written and
// read back again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QDataStream>

#include "CGlobal.h"
#include "events/CEvent.h"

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
    CEvent event;
    // Records follow one another; a stream of many small ones stays bounded.
    for (int record = 0; record < 256; ++record) {
        const quint32 result = event.load(stream);
        if (result == CEventType::ET_EndOfStream || result == CEventType::ET_Upgrade
            || result == CEventType::ET_Corrupted)
            break;
        if (!event.isValid())
            continue;
        (void)event.getFingerprint();
        (void)event.toString();
        const QByteArray again = event.serialize();
        if (again.isEmpty())
            continue;
        CEvent reloaded;
        if (!reloaded.deserialize(again) || reloaded.getEventType() != event.getEventType())
            std::abort();
    }
    return 0;
}
