#pragma once

// Byte buffer of the key library: a heap block and a length. The block always
// holds one zero byte after the contents so that they can be read as a text;
// an empty buffer has no block. Growing operations return false when memory
// runs out and keep the old contents.

#include <cstddef>

class CSVarbin
{
public:
    CSVarbin() = default;
    virtual ~CSVarbin();
    CSVarbin(const CSVarbin&) = delete;
    CSVarbin& operator=(const CSVarbin&) = delete;

    bool resize(size_t length);
    void clear();
    void assign(CSVarbin& other);
    bool take(CSVarbin& target);
    bool copy(CSVarbin& target) const;
    bool copyText(class CSVarchar& target) const;
    bool setBytes(const void* bytes, size_t length);
    bool appendBytes(const void* bytes, size_t length);

    unsigned char* data() { return m_Data; }
    const unsigned char* data() const { return m_Data; }
    const char* chars() const { return m_Data ? reinterpret_cast<const char*>(m_Data) : ""; }
    size_t length() const { return m_Length; }
    bool isEmpty() const { return m_Length == 0; }

protected:
    unsigned char* m_Data = nullptr;
    size_t m_Length = 0;
};
