// Fuzz target of the log-page reader: any bytes read as a downloaded log page
// give records and junk without a crash, a leak or an allocation beyond the
// input; every record found holds what its framing announced and, written
// again, reads back the same.
//
// Input: the page bytes as the hosting server sends them.
#include <cstddef>
#include <cstdint>

#include <QBuffer>

#include "FuzzSupport.h"
#include "transfer/CLogMessage.h"

QM_FUZZ_QUIET_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QBuffer page(&bytes);
    page.open(QIODevice::ReadOnly);
    qint64 previousEnd = 0;
    // Each found record moves the page on by at least its framing.
    for (int round = 0; round <= int(size / CLogMessage::kFramingSize) + 1; ++round) {
        CLogMessage record;
        qint64 offset = -1;
        const CLogMessage::ScanResult result = record.scanNext(&page, 3, 0, &offset);
        if (result != CLogMessage::eRecordFound) {
            QM_FUZZ_CHECK(result == CLogMessage::eJunkAtEnd || result == CLogMessage::eNoMoreRecords);
            break;
        }
        QM_FUZZ_CHECK(offset >= previousEnd);
        QM_FUZZ_CHECK(offset + record.recordLength() <= qint64(size));
        QM_FUZZ_CHECK(record.payload().size() == int(record.payloadLength()));
        QM_FUZZ_CHECK(page.pos() == offset + record.recordLength());
        previousEnd = page.pos();

        const QByteArray again = CLogMessage::serialize(record.id(), record.payload());
        if (again.isEmpty())
            continue;
        QByteArray copy = again;
        QBuffer single(&copy);
        single.open(QIODevice::ReadOnly);
        CLogMessage reread;
        qint64 at = -1;
        QM_FUZZ_CHECK(reread.scanNext(&single, 0, 0, &at) == CLogMessage::eRecordFound);
        QM_FUZZ_CHECK(at == 0);
        QM_FUZZ_CHECK(reread.payload() == record.payload());
    }
    return 0;
}
