#pragma once

#include <atomic>
#include <functional>

#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "CPath.h"
#include "misc/ATransfer.h"
#include "misc/CTransferUrl.h"

class ATransferProtocol;
class QIODevice;

// Downloads several blobs of one Space (WebDAV or log-page server) at once
// into one folder, each through a protocol object of its own with every step
// of a single download (safe name, file written in the folder or into the
// caller's device), all on the calling thread's event loop and its
// connections to the server. A download that ends makes room for the next at
// once. Results come back per item; what is done with a blob is the caller's
// business, in the caller's order, and may start as each blob arrives while
// the others still come in (the network library keeps reading them
// meanwhile). Runs on a task thread, never the GUI thread.
class CBlobDownloads : public QObject
{
    Q_OBJECT

public:
    // Downloads at once; the network library opens up to six connections a
    // server, and the upload sends four.
    static constexpr int kInFlight = 4;

    struct CItem
    {
        QString blobName;
        // Progress goes to the transfer manager under this ID (none when empty).
        QByteArray resourceID;
        // With a row (not negative), the transfer manager shows the download
        // as active from the moment its request goes out until it ends.
        int rowID = -1;
        uint spaceID = 0;
        // When given, the blob goes into this open device (the caller's)
        // as it arrives instead of a file of the folder.
        QIODevice* destination = nullptr;
        ATransfer result;
        bool ok = false;
    };

    CBlobDownloads();
    ~CBlobDownloads() override;

    // Called on the running thread with the index of an item whose blob
    // arrived whole, once the next download was sent, before run() returns.
    using Arrived = std::function<void(size_t index)>;

    // Whether the Space's kind of URL can be downloaded from here.
    static bool supports(const CTransferUrl& spaceUrl);

    // Downloads every item from the Space into folder; returns when each has
    // its result (every item fails at once when the URL is not supported).
    // arrived, when given, is told of each whole blob as it comes in.
    void run(const CTransferUrl& spaceUrl, const CPath& folder, std::vector<CItem>& items,
             const Arrived& arrived = Arrived());

    // Whether a caller asked the current run to stop (a cancellation), as
    // opposed to the engine or the server ending a download.
    bool abortRequested() const { return m_AbortRequested.load(); }

public slots:
    // Stops every download of the run; the ones not yet started end as
    // cancelled without a request. Callable from any thread (queued).
    void abort();

private slots:
    void onFinished(const ATransfer& result);
    void onProgress(qlonglong done, qlonglong total);

private:
    void startNext(size_t slot);
    void onArrived(size_t index);
    // Ends the run's loop once every item has its result and was handed over.
    void quitWhenDone();
    int slotOf(QObject* protocol) const;
    // The protocol objects for the URL's kind, made on the first run of that kind.
    bool makeProtocols(const CTransferUrl& spaceUrl);

    std::vector<std::unique_ptr<ATransferProtocol>> m_Protocols;
    int m_ProtocolType = -1;
    std::vector<CItem>* m_Items = nullptr;
    Arrived m_Arrived;
    CTransferUrl m_SpaceUrl;
    CPath m_Folder;
    // The item each busy protocol object works on (-1: idle).
    std::vector<int> m_Working;
    size_t m_Next = 0;
    size_t m_Done = 0;
    // Items handed over to arrived later (queued).
    int m_ArrivedPending = 0;
    std::atomic<bool> m_AbortRequested {false};
    QEventLoop m_Loop;
};
