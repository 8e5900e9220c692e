/*
 * Adds text calls on top of the byte buffer of CSVarbin. Calls with a length hand pointer and
 * count to the base unchanged, whereas text arguments come as C strings without one. Content is
 * read back through text().
 */
#pragma once

#include "CSVarbin.h"

// Text buffer of the key library; line ends are CR LF.
class CSVarchar : public CSVarbin
{
public:
    bool set(const void* bytes, size_t length) { return setBytes(bytes, length); }
    bool setText(const char* text);
    bool append(const void* bytes, size_t length) { return appendBytes(bytes, length); }
    bool appendText(const char* text);
    bool appendLine(const char* text);
    bool appendWithLineEnd(const void* bytes, size_t length);
    bool appendTexts(const char* a, const char* b, const char* c);
    bool appendPieces(const void* a, size_t aLength, const void* b, size_t bLength, const void* c, size_t cLength);
    bool appendBlockBegin(const char* kind);
    void dropThroughBlankLine();
    void cutAtEnd();

    const char* text() const { return chars(); }
};
