/*
 * Cuts a byte stream into lines on top of the virtual read and peek.
 */
#include "CSInputStream.h"

#include <cerrno>
#include <new>

#include "CSException.h"
#include "CSReleaser.h"
#include "CSStringBuffer.h"

CSStringBuffer* CSInputStream::readLine(size_t limit, bool* tooLong)
{
    int byte = read();
    if (byte == -1)
        return nullptr;
    CSStringBuffer* line = new (std::nothrow) CSStringBuffer(20);
    if (!line)
        CSException::throwOSError(CS_CONTEXT("CSInputStream::readLine"), ENOMEM);
    CSReleaser guard(CSReleaser::eRelease, line);
    while (byte != -1 && byte != '\n') {
        if (byte == '\r') {
            // Peeking takes CR LF as one end without swallowing the first byte after a lone CR.
            if (peek() == '\n')
                read();
            break;
        }
        // With limit 4, "abcde" yields "abcd"; the e has already been read.
        if (limit && line->length() >= limit) {
            if (tooLong)
                *tooLong = true;
            break;
        }
        line->append(static_cast<char>(byte));
        byte = read();
    }
    guard.handOver();
    return line;
}
