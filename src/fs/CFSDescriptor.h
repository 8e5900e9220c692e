#pragma once

#include <unistd.h>

// Owns a file descriptor and closes it at the end of its scope.
class CFSDescriptor
{
public:
    explicit CFSDescriptor(int fd = -1)
        : m_Fd(fd)
    { }
    ~CFSDescriptor() { reset(); }
    CFSDescriptor(const CFSDescriptor&) = delete;
    CFSDescriptor& operator=(const CFSDescriptor&) = delete;

    int get() const { return m_Fd; }
    // Closes the descriptor now (and takes another one, if given).
    void reset(int fd = -1)
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
        m_Fd = fd;
    }

private:
    int m_Fd;
};
