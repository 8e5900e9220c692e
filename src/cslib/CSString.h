#pragma once

#include <cstddef>
#include <cstdint>

#include "CSRefObject.h"

// A reference-counted string of bytes with a terminating zero. Strings are
// values: only a string being filled is changed (setCharAt, setLength). As
// a key it compares and hashes without regard to case (CSExactString is
// the case-exact form).
class CSString : public CSRefObject
{
public:
    // A copy of the text; no text raises an assertion error.
    static CSString* newString(const char* text);
    static CSString* newString(const char* bytes, size_t length);

    CSObject* getKey() override { return this; }
    int compareKey(CSObject* key) override;
    uint32_t hashKey() override;

    const char* getCString() const { return m_Text; }
    int length() const { return m_Length; }
    int charAt(int position) const;
    int upperCharAt(int position) const;
    void setCharAt(int position, int byte);
    void setLength(int length);

    // Case-insensitive; count -1 means no limit; 0 when either text is absent.
    int compare(const char* text, int count = -1) const;
    int compare(const CSString* other) const;
    bool startsWith(const char* text) const { return startsWith(0, text); }
    bool startsWith(int position, const char* text) const;
    bool endsWith(const char* text) const;
    bool equals(const char* text) const;

    CSString* clone() const { return clone(0, m_Length); }
    CSString* clone(int count) const { return clone(0, count); }
    CSString* clone(int start, int count) const;
    CSString* concat(const char* text) const;
    CSString* concat(const CSString* other) const;
    CSString* toUpper() const;

    int locate(int position, char byte) const;
    int locate(int position, const char* text) const;
    // count > 0: the count-th occurrence from the start, else the length;
    // count < 0: the |count|-th from the end, else -1.
    int locate(const char* text, int count) const;
    int skip(int position, char byte) const;
    CSString* substr(int start) const { return clone(start, m_Length - start); }
    CSString* substr(int start, int count) const { return clone(start, count); }
    CSString* left(const char* text, int count = 1);
    CSString* right(const char* text, int count = 1);
    int nextPos(int position) const { return position < m_Length ? position + 1 : m_Length; }

    // The ELF hash of the upper-cased bytes.
    static uint32_t hashUpper(const char* bytes, int length);
    // The ELF hash of the bytes as they are.
    static uint32_t hashExact(const char* bytes, int length);

protected:
    CSString() = default;
    ~CSString() override;
    // Subclasses fill their new instance with this.
    void initText(const char* bytes, int length);
    // A new, empty object of this string's own kind (clone and friends).
    virtual CSString* newEmpty() const;

private:
    char* m_Text = nullptr;
    int m_Length = 0;
};
