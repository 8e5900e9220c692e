#include "CSVarchar.h"

#include <cstring>

bool CSVarchar::setText(const char* text)
{
    return setBytes(text, text ? strlen(text) : 0);
}

bool CSVarchar::appendText(const char* text)
{
    return appendBytes(text, text ? strlen(text) : 0);
}

bool CSVarchar::appendLine(const char* text)
{
    return appendWithLineEnd(text, text ? strlen(text) : 0);
}

bool CSVarchar::appendWithLineEnd(const void* bytes, size_t length)
{
    return appendPieces(bytes, length, "\r\n", 2, nullptr, 0);
}

bool CSVarchar::appendTexts(const char* a, const char* b, const char* c)
{
    return appendPieces(a, a ? strlen(a) : 0, b, b ? strlen(b) : 0, c, c ? strlen(c) : 0);
}

bool CSVarchar::appendPieces(const void* a, size_t aLength, const void* b, size_t bLength, const void* c, size_t cLength)
{
    const size_t old = m_Length;
    if (!appendBytes(a, aLength) || !appendBytes(b, bLength) || !appendBytes(c, cLength)) {
        resize(old);
        return false;
    }
    return true;
}

bool CSVarchar::appendBlockBegin(const char* kind)
{
    return appendTexts("-----BEGIN XRGM ", kind, " KEY BLOCK-----\r\n");
}

void CSVarchar::dropThroughBlankLine()
{
    const char* found = m_Data ? static_cast<const char*>(memmem(m_Data, m_Length, "\r\n\r\n", 4)) : nullptr;
    if (!found) {
        clear();
        return;
    }
    const size_t start = size_t(found - chars()) + 4;
    const size_t rest = m_Length - start;
    memmove(m_Data, m_Data + start, rest);
    resize(rest);
}

void CSVarchar::cutAtEnd()
{
    const char* found = m_Data ? static_cast<const char*>(memmem(m_Data, m_Length, "-----END", 8)) : nullptr;
    if (found)
        resize(size_t(found - chars()));
}
