// Fuzz target of the INI reader and writer on plain text: any bytes parse,
// and the text the writer makes of the parsed entries reads back to the same
// entries.
#include <cstddef>
#include <cstdint>

#include "FuzzIni.h"
#include "FuzzSupport.h"
#include "IniFile/CIniFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qmfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CIniFile ini(qmfuzz::bytesOf(data, size), CPath("fuzz.ini"), false, false);
    qmfuzz::checkIniRoundTrip(ini);
    qmfuzz::checkIniTextRoundTrip(ini);
    (void)ini.childGroups();
    return 0;
}
