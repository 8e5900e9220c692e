#pragma once

// Shared pieces of the fuzz targets and of the corpus maker: the layout of
// the targets' inputs (a leading mode byte where a target has several ways
// in), the fixed keys, and the input limits the targets apply.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "CGlobal.h"

namespace qmfuzz {

// The readers log every fault they meet; a fuzzer needs no log.
inline void quietLog()
{
    QmLogLevel::g_Level = QmLogLevel::eNone;
}

// The initialisation of a target that needs nothing but a quiet log.
#define QM_FUZZ_QUIET_INITIALIZE()                                                                                     \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                                                 \
    {                                                                                                                  \
        ::qmfuzz::quietLog();                                                                                          \
        return 0;                                                                                                      \
    }

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

// A failed invariant: abort, so that the fuzzer keeps the input as a crash.
#define QM_FUZZ_CHECK(cond)                                                                                            \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ::qmfuzz::checkFailed(#cond, __FILE__, __LINE__);                                                          \
    } while (false)

[[noreturn]] void checkFailed(const char* expression, const char* file, int line);

// A fixed 32-byte key of the AES blob target (the corpus maker uses the same).
inline QByteArray aesKey(int length)
{
    QByteArray key;
    for (int i = 0; i < length; ++i)
        key.append(char(0x11 * (i % 15) + 3));
    return key;
}

// Modes of the targets: the first input byte modulo the count.
enum EAesMode { eAesDecryptWithKey = 0, eAesDecodeBlob = 1, eAesRoundTrip = 2, eAesModeCount = 3 };
enum EIniEncryptedMode { eIniRawFile = 0, eIniWrittenEncrypted = 1, eIniWrittenEvp = 2, eIniEncryptedModeCount = 3 };
enum EIniSignedMode { eIniUnsigned = 0, eIniSignedCrLf = 1, eIniSignedLf = 2, eIniSignedModeCount = 3 };
enum EXmlMode { eXmlBytes = 0, eXmlText = 1, eXmlEncrypted = 2, eXmlRawEncrypted = 3, eXmlModeCount = 4 };
enum EKeyBlockMode { eKeyBlockArmoured = 0, eKeyBlockInner = 1, eKeyBlockModeCount = 2 };
// The second byte of a key-message input picks the key: even RSA, odd DH.
enum EKeyMessageMode {
    eKeyMessageArmoured = 0,
    eKeyMessageBody = 1,
    eKeyMessageRoundTrip = 2,
    eKeyMessageTampered = 3,
    eKeyMessageModeCount = 4
};

// A private folder for the targets that read files; removed at exit.
QString scratchFolder();

} // namespace qmfuzz
