#pragma once

#include <QString>

class CRegServer;
class CXMLReader;
class CXmlStreamWriter;

// A registration-server job that must survive a restart: prepared once when
// it is queued, stored encrypted in tbl_regservermessage, sent by the
// invitation sender and deleted once it succeeded or can never succeed.
class CRegServerMessage
{
public:
    enum EType { eInvitation = 0, eChangeServer = 1, eReject = 2 };

    CRegServerMessage(int type, quint32 spaceID, quint32 messageID);
    virtual ~CRegServerMessage();
    CRegServerMessage(const CRegServerMessage&) = delete;
    CRegServerMessage& operator=(const CRegServerMessage&) = delete;

    // What preparing needs of the network, asked before the message is stored:
    // no lock may be held while waiting for a server's answer.
    virtual bool lookUp(CRegServer& server) { return true; }
    virtual bool prepare(CRegServer& server) = 0;
    virtual bool send(CRegServer& server) = 0;
    virtual void toXml(CXmlStreamWriter& writer) const;
    virtual void fromXml(CXMLReader& reader) = 0;
    virtual void writeHeader(CXmlStreamWriter& writer) const;
    virtual void writeFooter(CXmlStreamWriter& writer) const;

    int type() const { return m_Type; }
    quint32 spaceID() const { return m_SpaceID; }
    quint32 messageID() const { return m_MessageID; }
    // For the log: kind, Space and row.
    QString describe() const;

protected:
    const int m_Type;
    const quint32 m_SpaceID;
    const quint32 m_MessageID;
};
