#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// Sets the process's umask while it lives (022 by default: the common one,
// under which new files are readable by everybody unless made private).
class QmUmaskGuard
{
public:
    explicit QmUmaskGuard(mode_t mask = 022)
        : m_Previous(::umask(mask))
    {
    }
    ~QmUmaskGuard() { ::umask(m_Previous); }
    QmUmaskGuard(const QmUmaskGuard&) = delete;
    QmUmaskGuard& operator=(const QmUmaskGuard&) = delete;

private:
    mode_t m_Previous;
};
