#include "CRegServerMessage.h"

#include "cryptography/CXmlStreamWriter.h"

CRegServerMessage::CRegServerMessage(int type, quint32 spaceID, quint32 messageID)
    : m_Type(type), m_SpaceID(spaceID), m_MessageID(messageID)
{
}

CRegServerMessage::~CRegServerMessage() = default;

void CRegServerMessage::toXml(CXmlStreamWriter& writer) const
{
    writeHeader(writer);
    writeFooter(writer);
}

void CRegServerMessage::writeHeader(CXmlStreamWriter& writer) const
{
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("RegServerMessage"));
}

void CRegServerMessage::writeFooter(CXmlStreamWriter& writer) const
{
    writer.writeEndElement();
    writer.writeEndDocument();
}

QString CRegServerMessage::describe() const
{
    return QStringLiteral("kind %1, Space %2, row %3").arg(m_Type).arg(m_SpaceID).arg(m_MessageID);
}
