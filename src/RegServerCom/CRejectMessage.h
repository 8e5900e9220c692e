#pragma once

#include <QByteArray>
#include <QString>

#include "RegServerCom/CRegServerMessage.h"

// A job that tells the inviter that his invitation was turned down.
class CRejectMessage : public CRegServerMessage
{
public:
    CRejectMessage(quint32 spaceID, quint32 messageID);

    bool prepare(CRegServer& server) override;
    bool send(CRegServer& server) override;
    void toXml(CXmlStreamWriter& writer) const override;
    void fromXml(CXMLReader& reader) override;

    QString rejectUserName;
    QString rejectRegServerName;
    QString rejectSpaceName;
    QByteArray rejectGlobalSpaceID;
};
