#include "FuzzSupport.h"

#include <cstdio>

#include <QDir>
#include <QTemporaryDir>

namespace qmfuzz {

void checkFailed(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, expression);
    std::abort();
}

QString scratchFolder()
{
    // Static: removed by its destructor when the fuzzer exits normally.
    static QTemporaryDir s_Folder(QDir::tempPath() + QStringLiteral("/qm-fuzz-XXXXXX"));
    return s_Folder.path();
}

} // namespace qmfuzz
