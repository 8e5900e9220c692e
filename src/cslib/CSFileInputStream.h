#pragma once

#include <cstdint>

#include "CSInputStream.h"

class CSFile;

// Reads a file from its start.
class CSFileInputStream : public CSInputStream
{
public:
    // Takes over the file.
    static CSFileInputStream* newStream(CSFile* file);

    void close() override;
    int read() override;
    size_t read(char* buffer, size_t size) override;
    int peek() override;
    void reset() override { m_Position = 0; }
    const char* identify() override;

    // Made with newStream (and given up with release).
    explicit CSFileInputStream(CSFile* file) : m_File(file) {}

private:
    ~CSFileInputStream() override;

    CSFile* m_File;
    uint64_t m_Position = 0;
};
