#pragma once

#include <QObject>
#include <QStringList>

#include "RegServerCom/CRegServerMessage.h"

// A job that tells an address-book user that the hosting server of some
// Spaces changed.
class CChangeServerMessage : public QObject, public CRegServerMessage
{
    Q_OBJECT

public:
    CChangeServerMessage(quint32 spaceID, quint32 messageID);

    bool prepare(CRegServer& server) override;
    bool send(CRegServer& server) override;
    void toXml(CXmlStreamWriter& writer) const override;
    void fromXml(CXMLReader& reader) override;

    QString svrServerGlobalID;
    int svrAddressID = 0;
    QString srvUrl;
    int srvPageSize = 0;
    QStringList globalSpaceIds;
};
