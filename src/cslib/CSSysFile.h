#pragma once

#include <cstddef>
#include <cstdint>

class CSString;

// An open file of the operating system.
class CSSysFile
{
public:
    CSSysFile() = default;
    virtual ~CSSysFile();
    CSSysFile(const CSSysFile&) = delete;
    CSSysFile& operator=(const CSSysFile&) = delete;

protected:
    bool sf_isOpen() const { return m_Fd >= 0; }
    int sf_open(const char* path, bool readOnly, bool create);
    void sf_close();
    size_t sf_pread(void* buffer, size_t size, uint64_t offset);
    size_t sf_pwrite(const void* buffer, size_t size, uint64_t offset);
    uint64_t sf_getEOF();
    void sf_setEOF(uint64_t length);
    void sf_sync();
    // Bytes 0 to 511, shared or exclusive, waiting for the lock.
    void sf_lock(bool shared);
    void sf_unlock();
    const char* sf_path() const;

    CSString* m_PathText = nullptr;
    int m_Fd = -1;
};
