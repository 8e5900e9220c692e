#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

#include "CPath.h"
#include "misc/ATransfer.h"
#include "misc/CTransferUrl.h"
#include "transfer/CHTTPImpl.h"

// The hosting server's command protocol: synchronous operations that each
// return their result. Until its wire format is built this is a stand-in
// that tests script: the results in order (success when none is left) and
// the progress reported during each call.
class CHostServerProtocolV3 : public QObject
{
    Q_OBJECT

public:
    struct CScript
    {
        QList<ATransfer> m_Results;
        QList<QPair<qlonglong, qlonglong>> m_Progress;
    };

    CHostServerProtocolV3();

    static void setDefaultScript(const CScript& script);
    // The calls made, by name, across all objects.
    static QStringList allCalls();
    static void clearAllCalls();
    CHTTPImpl* engine() const { return m_Engine.get(); }

    ATransfer putLog(quint32 spaceID, const CPath& file, const CTransferUrl& url, int options, qint64 restoreID, int kind);
    ATransfer getBlob(quint32 spaceID, const CPath& dest, const CTransferUrl& url, int options, qint64 restoreID);
    ATransfer putBlob(quint32 spaceID, const CPath& source, const CTransferUrl& url, const QByteArray& md5, int options,
        qint64 restoreID);
    ATransfer deleteBlobs(quint32 spaceID, const QByteArray& blobName, const CTransferUrl& url, int options,
        qint64 restoreID);
    ATransfer deleteSpace(quint32 spaceID, const CTransferUrl& url, int options, qint64 restoreID);
    ATransfer putPublic(quint32 spaceID, const CPath& source, const CTransferUrl& url, const QString& fileName,
        const QByteArray& md5, int options, const QString& password, const QDateTime& expiry, qint64 serverSpaceID);
    ATransfer setPublic(quint32 spaceID, const CTransferUrl& url, const QByteArray& blobID, const QString& blobName,
        int options, const QString* password, const QDateTime* expiry, qint64 serverSpaceID);
    ATransfer deletePublic(quint32 spaceID, const QByteArray& fileID, const QByteArray& fileName,
        const CTransferUrl& url, int options, qint64 restoreID);
    static CTransferUrl getPublicUrl(const CTransferUrl& url, const QByteArray& fileID, const QString& fileName,
        int options);

signals:
    void doUploadProgress(qlonglong done, qlonglong total);
    void doDownloadProgress(qlonglong done, qlonglong total);

private:
    ATransfer call(const QString& name, ATransfer::Job job);

    std::unique_ptr<CHTTPImpl> m_Engine;
    CScript m_Script;
};
