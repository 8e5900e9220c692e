#pragma once

// Base64 codec of the key library (standard alphabet, "=" padding). Decoding
// never rejects a character: white space is skipped and characters outside
// the alphabet count as 0, so callers check what the decoded bytes mean.
// Failures leave a code and a text in the codec's error record.

#include <cstddef>

#include "CSErrorRecord.h"

class CSVarbin;
class CSVarchar;

class CSBase64
{
public:
    static constexpr int OutOfMemory = -6;

    // Line length 0: one line; otherwise rounded up to a multiple of 4 with
    // CR LF between full lines and none after the last.
    bool encode(const void* bytes, size_t length, size_t lineLength, CSVarchar& out);
    bool decode(const char* characters, size_t length, CSVarbin& out);
    bool decodeText(const char* text, CSVarbin& out);

    // Decodes a zero-terminated text into a buffer from malloc (the caller
    // frees it) and stores its length. No buffer when the text holds nothing
    // to decode (white space only: code 0) or memory ran out.
    unsigned char* decode(const char* text, size_t* length);

    int errorCode() const { return m_Error.code(); }
    const char* errorText() const { return m_Error.message(); }
    const CSErrorRecord& error() const { return m_Error; }

private:
    CSErrorRecord m_Error;
};
