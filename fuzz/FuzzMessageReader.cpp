// Fuzz target of the message reader: any bytes read as a message file give
// one of the reader's results without a crash, a leak or an allocation beyond
// the input; a message that decrypts is read on as event records.
//
// Input: the whole message file (header word, check word, encrypted body),
// read with the 32-byte key of qmfuzz::aesKey (the seeds use it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QBuffer>
#include <QDataStream>

#include "FuzzSupport.h"
#include "events/CEvent.h"
#include "transfer/CMessageCrypter.h"

QM_FUZZ_QUIET_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QByteArray plain;
    const auto result = CMessageCrypter::decryptAndReadMessage(
        qmfuzz::aesKey(32), &device, plain, QStringLiteral("fuzz"));
    if (result < CMessageCrypter::eMessageOk || result > CMessageCrypter::eMessageDecryptionFailed)
        std::abort();
    if (result != CMessageCrypter::eMessageOk)
        return 0;
    QDataStream stream(plain);
    CEvent event;
    for (int record = 0; record < 256; ++record) {
        const quint32 type = event.load(stream);
        if (type == CEventType::ET_EndOfStream || type == CEventType::ET_Upgrade)
            break;
    }
    return 0;
}
