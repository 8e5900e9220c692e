#pragma once

#include "models/CDataListModel.h"

// The running and queued uploads and downloads, one row per Space and
// direction with the file versions they carry as details and a progress
// value. Rows come from CTransferModelDataFetcher; a progress notice of the
// hub updates one row in place, a change in the number of transfers refetches
// the list. The key is empty for all Spaces or a Space ID for one Space.
class CTransferListModel : public CDataListModel
{
    Q_OBJECT

public:
    enum Role {
        TransferID = Qt::UserRole + 3,
        Type,
        IconUrl,
        SpaceName,
        Message,
        HasDetails,
        Details,
        SpaceID,
        TransferProgress,
        IsOpen
    };
    Q_ENUM(Role)

    enum TransferType { Upload = 0, Download = 1 };
    Q_ENUM(TransferType)

    // A group's entries beyond this many are only counted, behind "...".
    static constexpr int kMaxDetails = 60;

    CTransferListModel(int sortSettingsID, const QString& scope, QObject* parent = nullptr);
    ~CTransferListModel() override;

    QVariant data(const QModelIndex& index, int role) const override;

    static QString rowID(int type, uint spaceID);
    // Downloads are the states "downloading" and "download waiting".
    static int typeOfState(int transferState);
    // The manager's percentage as a fraction; -0.01 and -0.02 stand for an
    // unknown size and no transfer.
    static double progressFraction(int percentage) { return percentage / 100.0; }

public slots:
    void onProgressChanged(const QByteArray& resourceID);
    void onTransferCountChanged();
    void onStartSearch() override;

protected:
    int sortRole() const override { return 0; }
    bool sortsAsText(const QString& roleName) const override;
    bool sortsAsText(int role) const override;

private:
    void connectNotices();
};
