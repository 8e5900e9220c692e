// Fuzz target of the encrypted INI file reader: a file of any bytes reads
// (as encrypted text, or as plain text when it does not decrypt) without a
// crash; a file the writer encrypted reads back to the entries it was made of.
//
// Input: a mode byte (EIniEncryptedMode), then either the file's bytes or the
// plain INI text that the writer encrypts.
#include <cstddef>
#include <cstdint>

#include <QFile>

#include "FuzzIni.h"
#include "FuzzSupport.h"
#include "IniFile/CIniFile.h"
#include "cryptography/CSAESWrapper.h"
#include "cryptography/CStaticMasterCrypter.h"

namespace {

CPath iniPath()
{
    static const CPath s_Path(qmfuzz::scratchFolder() + QStringLiteral("/fuzz-encrypted.ini"));
    return s_Path;
}

bool writeFile(const QByteArray& bytes)
{
    QFile file(iniPath().toString());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qmfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int mode = data[0] % qmfuzz::eIniEncryptedModeCount;
    const QByteArray payload = qmfuzz::bytesOf(data + 1, size - 1);

    QByteArray fileBytes;
    CIniFile source(payload, iniPath(), true, false);
    switch (mode) {
    case qmfuzz::eIniRawFile:
        fileBytes = payload;
        break;
    case qmfuzz::eIniWrittenEncrypted:
        fileBytes = source.getBytes();
        QM_FUZZ_CHECK(!fileBytes.isEmpty());
        break;
    case qmfuzz::eIniWrittenEvp:
        QM_FUZZ_CHECK(CStaticMasterCrypter().encryptEvp(payload, fileBytes));
        break;
    default: return 0;
    }
    QM_FUZZ_CHECK(writeFile(fileBytes));

    CIniFile ini(false, iniPath(), true, false);
    const bool read = ini.read();
    QM_FUZZ_CHECK(read == !fileBytes.isEmpty());
    if (mode == qmfuzz::eIniWrittenEvp || mode == qmfuzz::eIniWrittenEncrypted)
        QM_FUZZ_CHECK(qmfuzz::sameEntries(ini, source));
    qmfuzz::checkIniRoundTrip(ini);
    return 0;
}
