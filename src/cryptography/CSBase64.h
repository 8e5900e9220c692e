#pragma once

// Base64 decoder of the key library. Decoding never rejects a character:
// white space is skipped and every other character is mapped through the
// decoding table (characters outside the alphabet count as 0). Failures leave
// a code and a text in the codec's error record.

#include <cstddef>

class CSBase64
{
public:
    static constexpr int OutOfMemory = -6;

    // Decodes a zero-terminated text into a buffer from malloc (the caller
    // frees it) and stores its length. No buffer when the text holds nothing
    // to decode (white space only: code 0, empty text) or memory ran out.
    unsigned char* decode(const char* text, size_t* length);

    int errorCode() const { return m_ErrorCode; }
    const char* errorText() const { return m_ErrorText; }

private:
    void setError(int code, const char* text);

    int m_ErrorCode = 0;
    char m_ErrorText[256] = {};
};
