#pragma once

#include <cstddef>
#include <cstdint>

#include "CSRefObject.h"
#include "CSSysFile.h"

class CSPath;

// An open file with positioned reads and writes and a lock on its first 512
// bytes that works between processes (an open-file-description lock): the
// first lock takes it, later ones only count, the last unlock frees it.
class CSFile : public CSRefObject, public CSSysFile
{
public:
    // Takes over the path.
    static CSFile* newFile(CSPath* path);

    virtual void open(int mode);
    virtual void lock();
    virtual void unlock();
    virtual void close();
    virtual uint64_t getEOF();
    virtual void setEOF(uint64_t length);
    // Fewer bytes than the minimum raise the end-of-file error.
    virtual size_t read(void* buffer, uint64_t offset, size_t size, size_t minimum);
    // Fewer bytes written than asked raise EIO.
    virtual void write(const void* buffer, uint64_t offset, size_t size);
    virtual void sync();
    virtual void touch();
    virtual const char* getEOL() const { return "\n"; }
    virtual const char* identify() const;

    CSPath* getPath() const { return m_Path; }
    int lockCount() const { return m_LockCount; }

private:
    explicit CSFile(CSPath* path);
    ~CSFile() override;
    void openFile(int mode);

    CSPath* m_Path;
    int m_Mode = -1;
    int m_LockCount = 0;
};
