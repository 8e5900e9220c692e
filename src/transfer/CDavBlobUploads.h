#pragma once

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "CPath.h"
#include "misc/ATransfer.h"
#include "misc/CTransferUrl.h"

class CDAV2;

// Uploads several blobs of one WebDAV Space at once, each through a protocol
// object of its own with every step of a single upload (temporary name, move
// without overwriting, verification), all on the calling thread's event loop
// and its connections to the server. Uploads wait for nothing but a free
// protocol object: one that ends makes room for the next at once. Runs on a
// task thread, never the GUI thread.
class CDavBlobUploads : public QObject
{
    Q_OBJECT

public:
    // Uploads at once; the network library opens up to six connections a server.
    static constexpr int kInFlight = 4;

    struct CItem
    {
        CPath source;
        QString blobName;
        ATransfer result;
        bool ok = false;
    };

    CDavBlobUploads();
    ~CDavBlobUploads() override;

    // Uploads every item to the Space; returns when each has its result.
    void run(const CTransferUrl& spaceUrl, std::vector<CItem>& items);

private slots:
    void onFinished(const ATransfer& result);

private:
    void startNext(CDAV2* protocol);

    std::vector<std::unique_ptr<CDAV2>> m_Protocols;
    std::vector<CItem>* m_Items = nullptr;
    CTransferUrl m_SpaceUrl;
    // The item each busy protocol object works on (-1: idle).
    std::vector<int> m_Working;
    size_t m_Next = 0;
    size_t m_Done = 0;
    QEventLoop m_Loop;
};
