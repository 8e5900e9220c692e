/*
 * Carries the refusal of an invitation as a queued job: the four public fields name the inviter,
 * his server and the Space, and send() passes them to the registration server. toXml() and
 * fromXml() store and restore the job, so their element names must stay the same on both sides.
 */
#include "CRejectMessage.h"

#include "CGlobal.h"
#include "CXMLReader.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegServerAccess.h"
#include "cryptography/CXmlStreamWriter.h"

CRejectMessage::CRejectMessage(quint32 spaceID, quint32 messageID) : CRegServerMessage(eReject, spaceID, messageID) {}

// Nothing has to be fetched or computed before sending.
bool CRejectMessage::prepare(CRegServer&)
{
    return true;
}

// The result says whether the job is finished, not whether the server agreed. Only an undelivered
// request returns false; a refusal by the server is logged and returns true, since repeating it is
// pointless.
bool CRejectMessage::send(CRegServer& server)
{
    int code = 0;
    if (server.sendRefuseInvitation(rejectUserName, rejectRegServerName, rejectSpaceName, rejectGlobalSpaceID, &code))
        return true;
    if (CRegServerAccess::isUndelivered(code)) {
        // Nothing reached the server: the job stays and goes out on a later run.
        LOG_WARNING << "Decline invitation not sent, kept for later" << rejectUserName << rejectSpaceName << code;
        return false;
    }
    LOG_CRITICAL << "Decline invitation failed" << rejectUserName << rejectSpaceName << rejectGlobalSpaceID;
    // A refused rejection is not tried again.
    return true;
}

void CRejectMessage::toXml(CXmlStreamWriter& writer) const
{
    writeHeader(writer);
    writer.writeTextElement(QStringLiteral("rejectUserName"), rejectUserName);
    writer.writeTextElement(QStringLiteral("rejectRegServerName"), rejectRegServerName);
    writer.writeTextElement(QStringLiteral("rejectSpaceName"), rejectSpaceName);
    writer.writeTextElement(QStringLiteral("rejectGlobalSpaceID"), QString::fromLatin1(rejectGlobalSpaceID));
    writeFooter(writer);
}

void CRejectMessage::fromXml(CXMLReader& reader)
{
    rejectUserName = reader.getString(QStringLiteral("rejectUserName"));
    rejectRegServerName = reader.getString(QStringLiteral("rejectRegServerName"));
    rejectSpaceName = reader.getString(QStringLiteral("rejectSpaceName"));
    // Latin-1 in both directions gives back the same bytes.
    rejectGlobalSpaceID = reader.getString(QStringLiteral("rejectGlobalSpaceID")).toLatin1();
}
