/*
 * Decodes Base64 text into a buffer from malloc in two passes. The first copies the text without
 * white space and padding, which gives the digit count and from it the exact output size; the
 * second turns each group of four digits into three bytes and handles a shorter last group. The
 * lookup table is shared by all decoders, while the error record belongs to the object and is
 * reset by each decode.
 */
#include "CSBase64.h"

#include <cstdlib>
#include <cstring>

namespace {

struct CSBase64Table
{
    unsigned char values[256];

    CSBase64Table()
    {
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // Characters outside the alphabet keep this 0, the value of 'A', so "Q*" decodes like
        // "QA".
        memset(values, 0, sizeof(values));
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
    }
};

const CSBase64Table& csBase64Table()
{
    // Built on the first call; the language guarantees that this happens once even when threads
    // arrive together.
    static const CSBase64Table table;
    return table;
}

bool csBase64IsSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

void CSBase64::setError(int code, const char* text)
{
    m_ErrorCode = code;
    // strncpy adds no zero when the text fills the space, so the last byte is set separately and
    // longer texts are cut at 255 characters.
    strncpy(m_ErrorText, text, sizeof(m_ErrorText) - 1);
    m_ErrorText[sizeof(m_ErrorText) - 1] = '\0';
}

unsigned char* CSBase64::decode(const char* text, size_t* length)
{
    // Clearing the old record lets a caller tell a null result for an empty text, code 0, from one
    // for lack of memory.
    setError(0, "");
    *length = 0;
    if (!text)
        return nullptr;

    const size_t textLength = strlen(text);
    char* digits = static_cast<char*>(malloc(textLength + 1));
    if (!digits) {
        setError(OutOfMemory, "Out of memory");
        return nullptr;
    }
    size_t count = 0;
    for (size_t i = 0; i < textLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!csBase64IsSpace(c))
            digits[count++] = static_cast<char>(c);
    }
    // Trailing '=' are padding: they shorten the last group.
    while (count > 0 && digits[count - 1] == '=')
        --count;
    if (count == 0) {
        free(digits);
        return nullptr;
    }

    const size_t groups = count / 4;
    const size_t rest = count % 4;
    // A last group of two digits gives one byte and one of three gives two; a single digit holds
    // just 6 bits and gives none. "QUI" has no full group and a rest of 3, so it yields two bytes,
    // "AB".
    const size_t outLength = groups * 3 + (rest > 1 ? rest - 1 : 0);
    unsigned char* out = static_cast<unsigned char*>(malloc(outLength + 1));
    if (!out) {
        free(digits);
        setError(OutOfMemory, "Out of memory");
        return nullptr;
    }

    const unsigned char* table = csBase64Table().values;
    size_t o = 0;
    for (size_t i = 0; i + 4 <= count; i += 4) {
        // Four 6-bit values fill 24 bits, the first digit on top: "QUJD" gives 16, 20, 9 and 3,
        // which are the bytes "ABC".
        const unsigned int v = (table[static_cast<unsigned char>(digits[i])] << 18)
            | (table[static_cast<unsigned char>(digits[i + 1])] << 12)
            | (table[static_cast<unsigned char>(digits[i + 2])] << 6)
            | table[static_cast<unsigned char>(digits[i + 3])];
        out[o++] = static_cast<unsigned char>(v >> 16);
        out[o++] = static_cast<unsigned char>(v >> 8);
        out[o++] = static_cast<unsigned char>(v);
    }
    if (rest > 1) {
        const size_t i = groups * 4;
        unsigned int v = (table[static_cast<unsigned char>(digits[i])] << 18)
            | (table[static_cast<unsigned char>(digits[i + 1])] << 12);
        if (rest == 3)
            v |= table[static_cast<unsigned char>(digits[i + 2])] << 6;
        out[o++] = static_cast<unsigned char>(v >> 16);
        if (rest == 3)
            out[o++] = static_cast<unsigned char>(v >> 8);
    }
    // This uses the extra byte allocated above and is not counted in the length, so decoded text
    // can be used as a C string.
    out[o] = 0;
    free(digits);
    *length = o;
    return out;
}
