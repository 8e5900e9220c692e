#include "CSBase64.h"

#include <cstdlib>
#include <cstring>

#include "CSVarchar.h"

namespace {

const char s_CSBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t s_CSBase64ChunkSize = 400;

struct CSBase64Table
{
    unsigned char values[256];

    CSBase64Table()
    {
        memset(values, 0, sizeof(values));
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(s_CSBase64Alphabet[i])] = static_cast<unsigned char>(i);
    }
};

const CSBase64Table& csBase64Table()
{
    static const CSBase64Table table;
    return table;
}

bool csBase64IsSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Decodes one chunk of digits without white space; trailing "=" are padding.
size_t csBase64DecodeChunk(const char* digits, size_t count, unsigned char* out)
{
    while (count > 0 && digits[count - 1] == '=')
        --count;
    const unsigned char* table = csBase64Table().values;
    size_t o = 0;
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const unsigned int v = (table[static_cast<unsigned char>(digits[i])] << 18)
            | (table[static_cast<unsigned char>(digits[i + 1])] << 12)
            | (table[static_cast<unsigned char>(digits[i + 2])] << 6) | table[static_cast<unsigned char>(digits[i + 3])];
        out[o++] = static_cast<unsigned char>(v >> 16);
        out[o++] = static_cast<unsigned char>(v >> 8);
        out[o++] = static_cast<unsigned char>(v);
    }
    const size_t rest = count - i;
    if (rest > 1) {
        unsigned int v = (table[static_cast<unsigned char>(digits[i])] << 18)
            | (table[static_cast<unsigned char>(digits[i + 1])] << 12);
        if (rest == 3)
            v |= table[static_cast<unsigned char>(digits[i + 2])] << 6;
        out[o++] = static_cast<unsigned char>(v >> 16);
        if (rest == 3)
            out[o++] = static_cast<unsigned char>(v >> 8);
    }
    return o;
}

} // namespace

bool CSBase64::encode(const void* bytes, size_t length, size_t lineLength, CSVarchar& out)
{
    m_Error.clear();
    out.clear();
    if (length == 0)
        return true;
    if (lineLength != 0)
        lineLength = (lineLength + 3) / 4 * 4;
    const size_t digits = (length + 2) / 3 * 4;
    const size_t lines = lineLength ? (digits + lineLength - 1) / lineLength : 1;
    if (!out.resize(digits + (lines - 1) * 2)) {
        m_Error.set(OutOfMemory, "Out of memory");
        return false;
    }
    const auto* in = static_cast<const unsigned char*>(bytes);
    char* o = reinterpret_cast<char*>(out.data());
    size_t column = 0;
    auto put = [&](char c) {
        if (lineLength && column == lineLength) {
            *o++ = '\r';
            *o++ = '\n';
            column = 0;
        }
        *o++ = c;
        ++column;
    };
    for (size_t i = 0; i < length; i += 3) {
        const size_t n = length - i < 3 ? length - i : 3;
        unsigned int v = unsigned(in[i]) << 16;
        if (n > 1)
            v |= unsigned(in[i + 1]) << 8;
        if (n > 2)
            v |= in[i + 2];
        put(s_CSBase64Alphabet[(v >> 18) & 63]);
        put(s_CSBase64Alphabet[(v >> 12) & 63]);
        put(n > 1 ? s_CSBase64Alphabet[(v >> 6) & 63] : '=');
        put(n > 2 ? s_CSBase64Alphabet[v & 63] : '=');
    }
    return true;
}

bool CSBase64::decode(const char* characters, size_t length, CSVarbin& out)
{
    m_Error.clear();
    out.clear();
    if (!characters || length == 0)
        return true;
    char* digits = static_cast<char*>(malloc(length));
    auto* bytes = static_cast<unsigned char*>(malloc(length / 4 * 3 + 3));
    if (!digits || !bytes) {
        free(digits);
        free(bytes);
        m_Error.set(OutOfMemory, "Out of memory");
        return false;
    }
    size_t count = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(characters[i]);
        if (!csBase64IsSpace(c))
            digits[count++] = static_cast<char>(c);
    }
    size_t produced = 0;
    for (size_t start = 0; start < count; start += s_CSBase64ChunkSize) {
        const size_t n = count - start < s_CSBase64ChunkSize ? count - start : s_CSBase64ChunkSize;
        produced += csBase64DecodeChunk(digits + start, n, bytes + produced);
    }
    free(digits);
    const bool ok = out.setBytes(bytes, produced);
    memset(bytes, 0, produced);
    free(bytes);
    if (!ok) {
        m_Error.set(OutOfMemory, "Out of memory");
        return false;
    }
    return true;
}

bool CSBase64::decodeText(const char* text, CSVarbin& out)
{
    return decode(text, text ? strlen(text) : 0, out);
}

unsigned char* CSBase64::decode(const char* text, size_t* length)
{
    *length = 0;
    CSVarbin buffer;
    if (!decodeText(text, buffer) || buffer.isEmpty())
        return nullptr;
    auto* result = static_cast<unsigned char*>(malloc(buffer.length() + 1));
    if (!result) {
        m_Error.set(OutOfMemory, "Out of memory");
        return nullptr;
    }
    memcpy(result, buffer.data(), buffer.length());
    result[buffer.length()] = 0;
    *length = buffer.length();
    return result;
}
