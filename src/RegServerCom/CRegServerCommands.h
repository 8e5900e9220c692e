#pragma once

#include "RegServerCom/IRegServerCommands.h"

// The account storage's registration-server commands over the command
// transport: the server list and another user's public blob.
class CRegServerCommands : public IRegServerCommands
{
public:
    int getRegServerList(const CRegServerUrls& server, QByteArray* reply) override;
    int getUserBlob(const QString& regServerName, const QString& pubDataSecret, const QString& globalID,
                    QByteArray* bytes) override;
};
