#include "CChangeServerMessage.h"

#include "CGlobal.h"
#include "CXMLReader.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegServerAccess.h"
#include "cryptography/CXmlStreamWriter.h"

CChangeServerMessage::CChangeServerMessage(quint32 spaceID, quint32 messageID)
    : CRegServerMessage(eChangeServer, spaceID, messageID)
{
}

bool CChangeServerMessage::prepare(CRegServer&)
{
    return true;
}

bool CChangeServerMessage::send(CRegServer& server)
{
    int code = 0;
    if (server.sendDepotDataChanged(svrAddressID, svrServerGlobalID, srvUrl, srvPageSize, globalSpaceIds, nullptr, &code))
        return true;
    if (CRegServerAccess::isUndelivered(code)) {
        // Nothing reached the server: the job stays and goes out on a later run.
        LOG_WARNING << "Server change notice not sent, kept for later" << svrAddressID << svrServerGlobalID << code;
        return false;
    }
    // A refused notice is not tried again.
    LOG_WARNING << "Server change notice refused" << svrAddressID << svrServerGlobalID << code;
    return true;
}

void CChangeServerMessage::toXml(CXmlStreamWriter& writer) const
{
    writeHeader(writer);
    writer.writeTextElement(QStringLiteral("svrServerGlobalID"), svrServerGlobalID);
    writer.writeTextElement(QStringLiteral("svrAddressID"), QString::number(svrAddressID));
    writer.writeTextElement(QStringLiteral("srvUrl"), srvUrl);
    writer.writeTextElement(QStringLiteral("srvPageSize"), QString::number(srvPageSize));
    writer.writeTextElement(QStringLiteral("globalSpaceIds"), globalSpaceIds.join(QLatin1Char(',')));
    writeFooter(writer);
}

void CChangeServerMessage::fromXml(CXMLReader& reader)
{
    svrServerGlobalID = reader.getString(QStringLiteral("svrServerGlobalID"));
    svrAddressID = reader.getInt(QStringLiteral("svrAddressID"), 0);
    srvUrl = reader.getString(QStringLiteral("srvUrl"));
    srvPageSize = reader.getInt(QStringLiteral("srvPageSize"), 0);
    globalSpaceIds = reader.getString(QStringLiteral("globalSpaceIds")).split(QLatin1Char(','), Qt::SkipEmptyParts);
}
