#pragma once

#include "transfer/CKX2Protocol.h"

// The WebDAV log protocol: the same scriptable stand-in as the hosting-server
// one until its wire format is built; blob URLs follow the WebDAV layout.
class CDAV2 : public CKX2Protocol
{
    Q_OBJECT

public:
    CDAV2() = default;
    CTransferUrl getBlobUrl(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options) override;
};
