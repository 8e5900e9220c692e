// Fuzz target of the JSON reader and writer: any text either parses or fails
// cleanly, the writer's text of a parsed value parses, and after one more
// round it is a fixed point: writing what it reads back gives the same text.
// (One round is not enough: a double in exponent form without a point, as
// 1e+21, reads back as the text "1e+21", which is written as a string.)
#include <cstddef>
#include <cstdint>

#include "CJson.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qmfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    bool success = false;
    const QVariant value = jsonParse(text, success);
    if (!success)
        return 0;

    const QByteArray written = jsonSerialize(value);
    // Parsed values are maps, lists, strings, numbers, booleans and null: all
    // have a text form.
    QM_FUZZ_CHECK(!written.isNull());

    bool again = false;
    const QByteArray rewritten = jsonSerialize(jsonParse(QString::fromUtf8(written), again));
    QM_FUZZ_CHECK(again);
    QM_FUZZ_CHECK(!rewritten.isNull());
    bool third = false;
    QM_FUZZ_CHECK(jsonSerialize(jsonParse(QString::fromUtf8(rewritten), third)) == rewritten);
    QM_FUZZ_CHECK(third);
    return 0;
}
