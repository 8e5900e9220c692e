#pragma once

#include "models/CActivityListModel.h"
#include "models/CSectionListModel.h"
#include "models/CTransferListModel.h"

// The activity feed as the screens show it: the running transfers first,
// then the activities. It makes both lists itself and offers QML the
// activity list's properties, signals and calls under one object; a sort
// orders the activities only, the transfers keep their order.
class CTransferActivityListModel : public CSectionListModel
{
    Q_OBJECT
    Q_PROPERTY(bool timerRunning READ timerRunning NOTIFY timerRunningChanged)
    Q_PROPERTY(uint newActivitiesCount READ newActivitiesCount NOTIFY newActivitiesCountChanged)
    Q_PROPERTY(QDateTime minActivityViewDateTime READ minActivityViewDateTime WRITE setMinActivityViewDateTime NOTIFY
                   minActivityViewDateTimeChanged)

public:
    enum SectionIndex { TransferIndex = 0, ActivityIndex = 1 };
    Q_ENUM(SectionIndex)

    explicit CTransferActivityListModel(int sortSettingsID, QObject* parent = nullptr);

    CTransferListModel* transferListModel() const;
    CActivityListModel* activityListModel() const;

    bool timerRunning() const;
    uint newActivitiesCount() const;
    QDateTime minActivityViewDateTime() const;
    void setMinActivityViewDateTime(const QDateTime& dt);

    SortType sortType() const override;
    void sort(CAbstractListModel::SortType sortType, bool updateSortSettings) override;

    Q_INVOKABLE void updateLastViewTime();
    Q_INVOKABLE QDateTime maxActivityViewDateTime() const;
    Q_INVOKABLE void activityClicked(const CModelData& item, const QVariantMap& detail);

public slots:
    void refreshGlobal(bool userRequested);
    void refreshSpace(uint spaceID);
    void refreshThrottledGlobal(bool userRequested);
    void refreshThrottledSpace(uint spaceID);

signals:
    void timerRunningChanged();
    void newActivitiesCountChanged(uint count);
    void minActivityViewDateTimeChanged(QDateTime dt);
    void showUser(uint spaceID, bool isInactiveScreen, uint userID);
    void showSpaceComment(uint spaceID, bool isInactiveScreen, bool isInTrash, uint commentID);
    void showFileVersionComment(uint spaceID, bool isInactiveScreen, bool isInTrash, uint fileID, uint versionID,
                                uint commentID, QVariantList pathComponents);
    void showFileVersion(uint spaceID, bool isInactiveScreen, bool isInTrash, uint fileID, uint versionID,
                         QVariantList pathComponents);
    void showFileVersionInformation(uint spaceID, bool isInactiveScreen, bool isInTrash, uint fileID, uint versionID,
                                    QVariantList pathComponents);

private:
    // Fetches the feed again when the transfer list lost rows (transfers
    // that finished).
    void onTransfersChanged();

    int m_TransferRows = 0;
};
