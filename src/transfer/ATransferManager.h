/*
 * Leaves every query and command pure virtual, so callers depend only on this interface and a
 * subclass holds the queues. Single transfers are addressed by resourceID, whole groups by
 * spaceID. The activeTransfers property is tied to its signal: a binding reads it again only when
 * activeTransfersChanged is emitted.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVector>

#include "db/CDBVersion.h"

// What the user interface and the tasks ask of the transfer manager: the
// queued and running blob uploads and downloads, their state and progress.
class ATransferManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool activeTransfers READ activeTransfers NOTIFY activeTransfersChanged)

public:
    using QObject::QObject;

    virtual bool activeTransfers() = 0;
    virtual void abortAll() = 0;
    virtual void abortSpaceTransfers(uint spaceID) = 0;
    virtual void removeSpace(uint spaceID, bool resetErrors) = 0;
    virtual QList<QByteArray> getTransferList() = 0;
    virtual QList<QByteArray> getSpaceTransferList(uint spaceID) = 0;
    virtual bool isUploadDelayed(const QByteArray& resourceID) = 0;
    // Gives two answers: the returned bool and, through queued, a second one written to the
    // caller's variable.
    virtual bool downloadBlob(uint spaceID, const QByteArray& resourceID, qint64 size, bool scheduleDownloader,
        bool* queued) = 0;
    virtual bool isDownloadQueued(const QByteArray& resourceID) = 0;
    virtual int getProgress(const QByteArray& resourceID) = 0;
    virtual bool isDownloadRunning(const QByteArray& resourceID) = 0;
    virtual void abortTransfer(const QByteArray& resourceID) = 0;
    virtual int getTransferState(const QByteArray& resourceID) = 0;
    virtual double getTransferTime(const QByteArray& resourceID) = 0;
    virtual QVector<int> getVersionIDs(const QByteArray& resourceID, bool readDatabase) = 0;
    virtual uint getTransferSpaceID(const QByteArray& resourceID) = 0;
    virtual int getUploadVersionCount(uint spaceID, bool* anyRunning) = 0;
    virtual int getDownloadVersionCount(uint spaceID, bool* anyRunning) = 0;

signals:
    void doProgressChanged(QByteArray resourceID);
    // A receiver connected directly sees the sender's entry only for the length of the call; a
    // queued one gets a copy, for which CDBVersion must be known to Qt's meta-type system.
    void versionEntryChanged(const CDBVersion& entry);
    void activeTransfersChanged();
    void transferCountChanged();
};
