#pragma once

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>

#include "misc/CHttpStatus.h"
#include "transfer/CV3Reply.h"

// Decides what a finished command-protocol request means: transport failure,
// unreadable body, a reply that does not answer this request or this Space, a
// forged or unsigned reply, or the server's result. A reply acts on its Spaces
// (error slot, restore ID, clock offset) only after its signature, made with
// the Space's URL password, was checked.
//
// The one unsigned effect: servers answer "no such Space" (-25010) and "Space
// disabled" (-25013) without a signature; with the request's auth code
// echoed, that switches the command protocol off for the Space and nothing
// else.
class CV3ReplyHandler
{
public:
    // Server-side Space identifier (the Space URL's user name) to local Space ID.
    using CLookup = QMap<QString, quint32>;

    template <typename T>
    static COneSpaceReply<T> parseAndHandleOneSpaceReply(const QByteArray& body, int errorIndex,
        const QByteArray& authCode, const CLookup& lookupSpaceId, bool payloadRequired, const CHttpStatus& status);

    static void parseAndHandleSpacesReply(const QByteArray& body, CSpacesReply<CGetLogReply>& reply, int errorIndex,
        const QByteArray& authCode, const CLookup& lookupSpaceId, const CHttpStatus& status);

    // The JSON text (through the last "}") and the signature after it, of the trimmed body.
    static QPair<QByteArray, QByteArray> splitSignature(const QByteArray& body);
    // SHA-256 of the JSON text then the key, against the URL-safe Base64 signature.
    static bool verifySignature(const QByteArray& json, const QByteArray& signature, const QByteArray& key);
    // What a server signs: the signature text for a JSON text and key.
    static QByteArray makeSignature(const QByteArray& json, const QByteArray& key);

private:
    static bool isSwitchOff(int errorCode);
    static bool isTransportEnd(const QByteArray& body, const CHttpStatus& status);
    static bool looksLikeJson(const QByteArray& body);
    static ATransfer unreadable(const QByteArray& body, const CHttpStatus& status);
};

extern template COneSpaceReply<CNothingAdditionally> CV3ReplyHandler::parseAndHandleOneSpaceReply(
    const QByteArray&, int, const QByteArray&, const CV3ReplyHandler::CLookup&, bool, const CHttpStatus&);
extern template COneSpaceReply<CGetLocReply> CV3ReplyHandler::parseAndHandleOneSpaceReply(
    const QByteArray&, int, const QByteArray&, const CV3ReplyHandler::CLookup&, bool, const CHttpStatus&);
extern template COneSpaceReply<CGetLenReply> CV3ReplyHandler::parseAndHandleOneSpaceReply(
    const QByteArray&, int, const QByteArray&, const CV3ReplyHandler::CLookup&, bool, const CHttpStatus&);
