#include "CChangeServerMessage.h"

#include "CXMLReader.h"
#include "RegServerCom/CRegServer.h"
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
    // A refused notice is not tried again: the job ends either way.
    server.sendDepotDataChanged(svrAddressID, svrServerGlobalID, srvUrl, srvPageSize, globalSpaceIds, nullptr);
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
