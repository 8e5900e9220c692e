/*
 * Turns the raw body of a reply into a record and applies the outcome to the Spaces it concerns.
 * Both handlers sort out transport failures and bodies that are not JSON, split the signature from
 * the JSON, parse, compare the auth code with the request's and verify the signature with the
 * Spaces' passwords. Network errors and the server time are applied only after that. The one
 * exception is a switch-off error, which can turn the protocol off for a Space without a valid
 * signature.
 */
#include "transfer/CV3ReplyHandler.h"

#include <QSharedPointer>

#include "CGlobal.h"
#include "CJson.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "cryptography/CHash.h"
#include "transfer/CHostServerProtocolV3.h"

namespace {

QByteArray v3SpacePassword(const QSharedPointer<CSpace>& space)
{
    return space->getSpaceURL().getPassword().toUtf8();
}

} // namespace

// Adding an error here widens what both handlers act on without a valid signature.
bool CV3ReplyHandler::isSwitchOff(int errorCode)
{
    return errorCode == ATransfer::eHostServerErrorSpaceDoesNotExist
        || errorCode == ATransfer::eHostServerErrorSpaceDisabled;
}

// Tested before the content is looked at, so an empty body ends as a transport failure whatever
// its HTTP status.
bool CV3ReplyHandler::isTransportEnd(const QByteArray& body, const CHttpStatus& status)
{
    return status.m_HttpStatus == 0 || status.m_NetworkError == 4 || body.isEmpty();
}

// Only the first byte counts and nothing is trimmed. A body starting with '[' passes here but is
// refused by parse, which takes only an object.
bool CV3ReplyHandler::looksLikeJson(const QByteArray& body)
{
    return body.startsWith('[') || body.startsWith('{');
}

ATransfer CV3ReplyHandler::unreadable(const QByteArray& body, const CHttpStatus& status)
{
    ATransfer result = ATransfer::parseHostServerReply(body, status, QString(), false);
    // Overwrites what the parser found, so each body that cannot be read as a reply ends with this
    // same protocol error.
    result.protocolError = ATransfer::eProtocolUnexpectedHTMLPage;
    return result;
}

QPair<QByteArray, QByteArray> CV3ReplyHandler::splitSignature(const QByteArray& body)
{
    const QByteArray trimmed = body.trimmed();
    // For {"a":1}Qx-_ the last brace is at index 6, so the first 7 bytes are the JSON and the rest
    // is the signature. URL-safe Base64 has no brace, so the last one belongs to the JSON. Without
    // a brace, end is 0 and the JSON part is empty.
    const int end = trimmed.lastIndexOf('}') + 1;
    return qMakePair(trimmed.left(end), trimmed.mid(end).trimmed());
}

QByteArray CV3ReplyHandler::makeSignature(const QByteArray& json, const QByteArray& key)
{
    // The 32 digest bytes give 43 characters, as the padding is left off.
    return CHash::sha256(QByteArray(json + key)).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool CV3ReplyHandler::verifySignature(const QByteArray& json, const QByteArray& signature, const QByteArray& key)
{
    const QByteArray expected = CHash::sha256(QByteArray(json + key));
    // Comparing decoded bytes accepts a signature with or without padding. An empty one decodes to
    // 0 bytes and fails the size test against 32.
    const QByteArray given = QByteArray::fromBase64(signature.trimmed(), QByteArray::Base64UrlEncoding);
    return given.size() == expected.size() && given == expected;
}

template <typename T>
COneSpaceReply<T> CV3ReplyHandler::parseAndHandleOneSpaceReply(const QByteArray& body, int errorIndex,
    const QByteArray& authCode, const CLookup& lookupSpaceId, bool payloadRequired, const CHttpStatus& status)
{
    COneSpaceReply<T> reply;
    KX_ASSERT(lookupSpaceId.size() == 1);
    KX_ASSERT(!authCode.isEmpty());
    // firstKey() and first() below need an entry, and an empty authCode would leave nothing to
    // compare the reply with.
    if (lookupSpaceId.size() != 1 || authCode.isEmpty())
        return reply;
    if (isTransportEnd(body, status)) {
        reply.result = ATransfer(ATransfer::eNoJob, status);
        return reply;
    }
    if (!looksLikeJson(body)) {
        LOG_CRITICAL << "failed to parse reply" << body.size() << body.left(15);
        reply.result = unreadable(body, status);
        return reply;
    }
    const auto parts = splitSignature(body);
    bool jsonOk = false;
    const QVariant value = jsonParse(QString::fromUtf8(parts.first), jsonOk);
    if (!reply.parse(value, status)) {
        LOG_CRITICAL << "failed to parse reply" << parts.first.size() << parts.first.left(15) << jsonOk;
        reply.result = unreadable(body, status);
        return reply;
    }
    // Replaces only the result; the parsed fields stay filled, so a caller must check result
    // before using them.
    const auto fail = [&](ATransfer::ProtocolError error) {
        reply.result = ATransfer(ATransfer::eNoJob, error, status);
        return reply;
    };
    // A reply without an auth code passes this test: it still needs a valid signature, and the
    // switch-off branch asks for the code itself.
    if (reply.auth && reply.auth.value.toUtf8() != authCode) {
        LOG_CRITICAL << "auth code mismatch" << reply.auth.value << authCode;
        return fail(ATransfer::eProtocolAuthenticationError);
    }
    if (reply.spid && reply.spid.value != lookupSpaceId.firstKey()) {
        LOG_CRITICAL << "wrong space. !?" << lookupSpaceId;
        return fail(ATransfer::eProtocolAuthenticationError);
    }
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(lookupSpaceId.first());
    if (!space) {
        LOG_CRITICAL << "no space." << lookupSpaceId;
        return fail(ATransfer::eProtocolWritingDestination);
    }

    // The outcome is kept rather than acted on at once, because the switch-off branch below runs
    // with either value.
    const bool signedOk = verifySignature(parts.first, parts.second, v3SpacePassword(space));
    if (!signedOk && !isSwitchOff(reply.result.errorCode))
        LOG_CRITICAL << "authorization failed." << lookupSpaceId;
    if (isSwitchOff(reply.result.errorCode)) {
        // Sent unsigned by servers: trusted only as far as switching the
        // protocol off, and only as the answer to this very request.
        if (!reply.auth) {
            LOG_CRITICAL << "switch-off without the request's auth code" << lookupSpaceId;
            return fail(ATransfer::eProtocolAuthenticationError);
        }
        LOG_INFO << "disabling KXPv3 for " << lookupSpaceId;
        space->setHostProtocolVersion(0);
        // The protocol goes off either way, but the error is passed to the Space only when the
        // signature held.
        if (signedOk)
            space->setNetworkError(reply.result, nullptr, errorIndex);
        return reply;
    }
    if (!signedOk)
        return fail(ATransfer::eProtocolAuthenticationError);

    space->setNetworkError(reply.result, nullptr, errorIndex);
    // A reply that failed verification has returned by now, so it cannot set the time.
    if (reply.result.errorCode == ATransfer::eHostServerErrorTimeLapse && reply.ts)
        CHostServerProtocolV3::setNow(reply.ts.value);
    // The Space has already been given the result as the server sent it; only the returned record
    // shows the missing payload.
    if (payloadRequired && !reply.result.isError() && !reply.additional) {
        LOG_CRITICAL << "reply without its payload" << lookupSpaceId;
        reply.result.protocolError = ATransfer::eProtocolReadingSource;
    }
    return reply;
}

void CV3ReplyHandler::parseAndHandleSpacesReply(const QByteArray& body, CSpacesReply<CGetLogReply>& reply,
    int errorIndex, const QByteArray& authCode, const CLookup& lookupSpaceId, const CHttpStatus& status)
{
    if (isTransportEnd(body, status)) {
        reply.result = ATransfer(ATransfer::eNoJob, status);
        return;
    }
    if (!looksLikeJson(body)) {
        LOG_CRITICAL << "failed to parse reply" << body.size() << body.left(15);
        reply.result = unreadable(body, status);
        return;
    }
    const auto parts = splitSignature(body);
    bool jsonOk = false;
    const QVariant value = jsonParse(QString::fromUtf8(parts.first), jsonOk);
    if (!reply.parse(value, status)) {
        LOG_CRITICAL << "failed to parse reply" << parts.first.size() << parts.first.left(15) << jsonOk;
        reply.result = unreadable(body, status);
        return;
    }
    const auto fail = [&](ATransfer::ProtocolError error) { reply.result = ATransfer(ATransfer::eNoJob, error, status); };
    if (authCode.isEmpty() || (reply.auth && reply.auth.value.toUtf8() != authCode)) {
        LOG_CRITICAL << "auth code mismatch" << reply.auth.value << authCode;
        fail(ATransfer::eProtocolAuthenticationError);
        return;
    }

    // The key is the passwords joined in slist order: "ab" and "cd" give "abcd". Unknown and
    // switched-off Spaces add nothing to it. Each Space is stored with its slist index because
    // skipped entries shift the positions: if entry 0 is skipped, the first element of applied
    // belongs to entry 1.
    QByteArray key;
    QList<QPair<QSharedPointer<CSpace>, int>> applied;
    for (int i = 0; i < reply.slist.size(); ++i) {
        const auto& entry = reply.slist.at(i);
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(lookupSpaceId.value(entry.spid.value, 0));
        if (!space) {
            LOG_CRITICAL << "interesting. this should not happen." << entry.spid.value;
            continue;
        }
        if (isSwitchOff(entry.result.errorCode)) {
            // Unsigned by servers: believed only as the answer to this request.
            if (reply.auth) {
                LOG_INFO << "disabling KXPv3 for " << entry.spid.value;
                // Takes effect before the signature is checked and stays even if that check fails.
                space->setHostProtocolVersion(0);
            } else {
                LOG_CRITICAL << "switch-off without the request's auth code" << entry.spid.value;
            }
            continue;
        }
        key += v3SpacePassword(space);
        applied.append(qMakePair(space, i));
    }
    // An empty key would let anybody sign: nothing is authenticated by it.
    if (key.isEmpty()) {
        LOG_CRITICAL << "no Space of the reply to authenticate it with";
        // A reply made up only of switch-offs ends here too, with the protocol already off for its
        // Spaces.
        fail(ATransfer::eProtocolAuthenticationError);
        return;
    }
    if (!verifySignature(parts.first, parts.second, key)) {
        LOG_CRITICAL << "authorization failed." << lookupSpaceId;
        fail(ATransfer::eProtocolAuthenticationError);
        return;
    }
    // Runs as a second pass so that no Space is given an error before the signature over the whole
    // reply has held.
    for (const auto& entry : qAsConst(applied))
        entry.first->setNetworkError(reply.slist.at(entry.second).result, nullptr, errorIndex);
    if (reply.result.errorCode == ATransfer::eHostServerErrorTimeLapse && reply.ts)
        CHostServerProtocolV3::setNow(reply.ts.value);
}

// The template's body is in this file, so callers can link only these three types; log replies go
// through parseAndHandleSpacesReply instead.
template COneSpaceReply<CNothingAdditionally> CV3ReplyHandler::parseAndHandleOneSpaceReply(
    const QByteArray&, int, const QByteArray&, const CLookup&, bool, const CHttpStatus&);
template COneSpaceReply<CGetLocReply> CV3ReplyHandler::parseAndHandleOneSpaceReply(
    const QByteArray&, int, const QByteArray&, const CLookup&, bool, const CHttpStatus&);
template COneSpaceReply<CGetLenReply> CV3ReplyHandler::parseAndHandleOneSpaceReply(
    const QByteArray&, int, const QByteArray&, const CLookup&, bool, const CHttpStatus&);
