#include "transfer/CDAV2.h"

CTransferUrl CDAV2::getBlobUrl(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options)
{
    return CKX2Protocol::getBlobUrl(spaceUrl, blobName, blobKind, options);
}
