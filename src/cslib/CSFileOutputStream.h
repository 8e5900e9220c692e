#pragma once

#include <cstdint>

#include "CSOutputStream.h"

class CSFile;

// Writes a file from its start.
class CSFileOutputStream : public CSOutputStream
{
public:
    // Takes over the file.
    static CSFileOutputStream* newStream(CSFile* file);

    void close() override;
    void write(int byte) override;
    void write(const char* buffer, size_t size) override;
    void flush() override;
    void reset() override { m_Position = 0; }
    const char* identify() override;

    // Made with newStream (and given up with release).
    explicit CSFileOutputStream(CSFile* file) : m_File(file) {}

private:
    ~CSFileOutputStream() override;

    CSFile* m_File;
    uint64_t m_Position = 0;
};
