#include "CSStream.h"

#include "CSCallFrame.h"
#include "CSMemory.h"
#include "CSReleaser.h"
#include "CSThread.h"

void CSStream::pipe(CSOutputStream* out, CSInputStream* in)
{
    CS_ENTER("CSStream::pipe");
    constexpr size_t kBlock = 64000;
    CSReleaser holdOut(CSReleaser::eRelease, out);
    CSReleaser holdIn(CSReleaser::eRelease, in);
    char* buffer = static_cast<char*>(cs_malloc(kBlock));
    CSReleaser holdBuffer(CSReleaser::eFree, buffer);
    for (;;) {
        const size_t got = in->read(buffer, kBlock);
        CSThread::signalCheck();
        if (got == 0)
            break;
        out->write(buffer, got);
        CSThread::signalCheck();
    }
    in->close();
    out->close();
}
