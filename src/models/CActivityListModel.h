#pragma once

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include "models/CActivityFetchKey.h"
#include "models/CDataListModel.h"

// The activity feed: one row per day and kind of happening in a Space
// (members, comments, file versions, publications), each row carrying that
// day's single events as detail entries. Rows come from
// CActivityModelDataFetcher; the model adds the two scopes (all Spaces or one
// Space), the time window of the global feed, the count of new activities
// for the badges, the search over the details, the day-grouped sort and the
// navigation from a clicked row or detail.
class CActivityListModel : public CDataListModel
{
    Q_OBJECT
    Q_PROPERTY(bool timerRunning READ timerRunning NOTIFY timerRunningChanged)
    Q_PROPERTY(uint newActivitiesCount READ newActivitiesCount NOTIFY newActivitiesCountChanged)
    Q_PROPERTY(QDateTime minActivityViewDateTime READ minActivityViewDateTime WRITE setMinActivityViewDateTime NOTIFY
                   minActivityViewDateTimeChanged)

public:
    enum Role {
        ActivityID = Qt::UserRole + 3,
        Type,
        IconUrl,
        Timestamp,
        Date,
        DateSectionString,
        Time,
        TimeString,
        SpaceName,
        SpaceIsInactive,
        Message,
        MessageUserName,
        HasDetails,
        Details,
        FilteredDetails,
        SpaceID,
        UserID,
        CommentID,
        FileID,
        VersionID,
        FilePathAndName,
        IsTrashed
    };
    Q_ENUM(Role)

    enum ActivityType {
        Undefined = 0,
        UserActivities,
        UserInvited,
        UserJoined,
        UserLeft,
        UserKicked,
        CommentCreated,
        CommentDeleted,
        VersionAdded,
        VersionDeleted,
        VersionPublished,
        VersionUnpublished,
        VersionExpired
    };
    Q_ENUM(ActivityType)

    CActivityListModel(int sortSettingsID, const QString& name, QObject* parent = nullptr);
    ~CActivityListModel() override;

    bool timerRunning() const { return m_TimerRunning; }
    uint newActivitiesCount() const { return m_NewActivitiesCount; }
    // Recomputed on every read: now minus the window's days.
    QDateTime minActivityViewDateTime();
    void setMinActivityViewDateTime(const QDateTime& dt);

    Q_INVOKABLE QDateTime maxActivityViewDateTime() const { return QDateTime::currentDateTime(); }
    Q_INVOKABLE void updateLastViewTime();
    Q_INVOKABLE void activityClicked(const CModelData& item, const QVariantMap& detail);

    QVariant data(const QModelIndex& index, int role) const override;
    using CDataListModel::dataSort;
    void dataSort(QList<QPair<CModelData, int>>& data, int sortRole, Qt::SortOrder order) const override;
    void dataSort(CModelDataList& data, int sortRole, Qt::SortOrder order) const override;

    using CDataListModel::refresh;
    using CDataListModel::refreshThrottled;

public slots:
    void init() override;
    void refresh(const QVariant& key) override;
    void refreshThrottled(const QVariant& key) override;
    void refreshGlobal(bool userRequested);
    void refreshSpace(uint spaceID);
    void refreshThrottledGlobal(bool userRequested);
    void refreshThrottledSpace(uint spaceID);
    bool onNewData(const CFetchResult& fetchResult) override;
    void onStartSearch() override;
    void onSettingChanged(int id);
    void onSettingsReset();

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

protected:
    void applyFilter() override;
    int sortRole() const override;
    bool sortsAsText(const QString& roleName) const override;
    bool sortsAsText(int role) const override;
    bool rowPrecedes(const CModelData& a, const CModelData& b, int sortRole, bool descending) const override;
    bool reusesFetchOrder() const override { return false; }

private:
    // The key of a refresh; a single-Space key needs a Space.
    static CActivityFetchKey makeKey(int fetchMode, uint spaceID);
    static QDateTime windowStart();
    void recountNewActivities();
    // A row's details sorted by a detail key, FilteredDetails following.
    void sortDetails(CModelData& row, const QString& detailKey, Qt::SortOrder order) const;
    // The details of a row that match the search text; empty when none does.
    static QVariantList matchingDetails(const CModelData& row, const QString& text);
    // Navigation helpers of activityClicked.
    void emitFileSignal(int type, const QVariantMap& values, bool isInactiveScreen);
    static bool readUInt(const QVariantMap& detail, const char* key, uint* value);

    bool m_TimerRunning = false;
    uint m_NewActivitiesCount = 0;
    QDateTime m_MinActivityViewDateTime;
    // The search text the details are narrowed by (empty: no search).
    QString m_DetailSearch;
};
