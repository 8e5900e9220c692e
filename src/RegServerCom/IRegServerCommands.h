#pragma once

#include <QByteArray>
#include <QString>

#include "COverridable.h"

class CRegServerUrls;

// The registration-server commands the account storage sends: the server list
// and another user's public blob (a profile picture). Each returns 0 or an
// error code; -1013 means the server has no such blob. The command transport
// of the registration client implements it (CRegServerCommands); a test may
// put a script in its place.
class IRegServerCommands : public COverridable<IRegServerCommands>
{
public:
    enum ECode { eOk = 0, eNoTransport = -1001, eBlobNotFound = -1013 };

    virtual ~IRegServerCommands() = default;

    // "getRegServerList" to the server of the entry: the reply text.
    virtual int getRegServerList(const CRegServerUrls& server, QByteArray* reply) = 0;
    // "getUserBlob" to the named server: the bytes of the blob.
    virtual int getUserBlob(const QString& regServerName, const QString& pubDataSecret, const QString& globalID,
                            QByteArray* bytes) = 0;

    // The commands over the registration client's transport.
    static IRegServerCommands& standard();
};
