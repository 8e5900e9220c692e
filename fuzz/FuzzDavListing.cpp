// Fuzz target of the WebDAV listing readers: any answer to a PROPFIND gives a
// listing or a refusal without a crash, a leak or an allocation beyond the
// input, and every entry listed names a path (never an empty one).
//
// Input: the body of a multistatus answer.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "transfer/CDAVListing.h"

QM_FUZZ_QUIET_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray answer = qmfuzz::bytesOf(data, size);
    QList<CTransferPath> paths;
    if (CDAVListing::parseListDirContent(answer, &paths)) {
        for (const CTransferPath& path : paths)
            QM_FUZZ_CHECK(!path.toString().isEmpty());
        (void)CDAVListing::getLogIndices(paths);
    }
    QList<CDAVListing::CListedEntry> entries;
    if (CDAVListing::parseListing(answer, &entries)) {
        for (const CDAVListing::CListedEntry& entry : entries) {
            QM_FUZZ_CHECK(!entry.path.toString().isEmpty());
            QM_FUZZ_CHECK(entry.length >= -1);
        }
    }
    qint64 length = -2;
    if (CDAVListing::parseContentLength(answer, &length))
        QM_FUZZ_CHECK(length >= 0);
    return 0;
}
