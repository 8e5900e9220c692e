// Fuzz target of the command protocol's reply reader: any reply body gives a
// result without a crash, a leak or an allocation beyond the input.
//
// Input: a mode byte (0: one Space, length reply; 1: several Spaces, log
// reply; 2: one Space, location reply), then the body. Half of the inputs get
// a signature made with the fuzz key appended, so that the reader's checks
// past the signature are reached.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "misc/CHttpStatus.h"
#include "transfer/CV3ReplyHandler.h"

namespace {
const QByteArray kFuzzV3Key = "fuzz-space-password";
const QByteArray kFuzzV3Auth = "fuzz-auth";
} // namespace

QM_FUZZ_QUIET_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int mode = data[0] % 6;
    QByteArray body = qmfuzz::bytesOf(data + 1, size - 1);
    if (mode >= 3)
        body += '\n' + CV3ReplyHandler::makeSignature(body.trimmed(), kFuzzV3Key);
    const CHttpStatus status(0, 200, QStringLiteral("GET"), QString());
    const CV3ReplyHandler::CLookup lookup {{QStringLiteral("41"), 7u}};
    switch (mode % 3) {
    case 0: {
        // An empty body ends the exchange like a dropped connection: no
        // error of the reply's own and no length, which the caller reads as 0.
        const auto reply = CV3ReplyHandler::parseAndHandleOneSpaceReply<CGetLenReply>(
            body, 1, kFuzzV3Auth, lookup, true, status);
        if (body.isEmpty())
            QM_FUZZ_CHECK(!reply.additional);
        break;
    }
    case 1: {
        CSpacesReply<CGetLogReply> reply;
        CV3ReplyHandler::parseAndHandleSpacesReply(body, reply, 1, kFuzzV3Auth, lookup, status);
        QM_FUZZ_CHECK(reply.slist.size() <= body.size());
        break;
    }
    default: {
        const auto reply = CV3ReplyHandler::parseAndHandleOneSpaceReply<CGetLocReply>(
            body, 1, kFuzzV3Auth, lookup, false, status);
        (void)reply;
        break;
    }
    }
    return 0;
}
