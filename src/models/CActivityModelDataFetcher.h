#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "models/CModelDataFetcher.h"

class CDBFile;

// Builds the activity rows on the model worker thread: the member rows,
// comments, file versions and publications of a set of Spaces that changed
// after a lower time bound, one detail per event, grouped into one row per
// UTC day, Space, kind and (except member events and expiries) member. On
// the way it keeps each Space's most recent activity time and its count of
// new Space comments up to date. The automatic check of all Spaces first
// compares the Spaces' log positions and answers "nothing fetched" when no
// log has advanced.
class CActivityModelDataFetcher : public CModelDataFetcher
{
    Q_OBJECT

public:
    CActivityModelDataFetcher();

    CFetchResult fetch(const CFetchRequest& fetchRequest) override;

    // The lower bound of the global feed: local midnight of the day that
    // lies the window's days before today's UTC date.
    static QDateTime globalLowerBound();

private:
    // One group of events on its way to a row.
    struct Group
    {
        QDate day;
        uint spaceID = 0;
        uint userID = 0;
        int type = 0;
        QDateTime latest;
        QVariantList details;
    };
    using Groups = QList<Group>;
    // Where a group stands in its list. One index holds one event kind, so
    // day, member and Space tell its groups apart (the member is 0 where a
    // kind does not group by member).
    struct GroupKey
    {
        qint64 day = 0;
        uint userID = 0;
        uint spaceID = 0;
        bool operator==(const GroupKey& other) const
        {
            return day == other.day && userID == other.userID && spaceID == other.spaceID;
        }
    };
    friend uint qHash(const GroupKey& key, uint seed)
    {
        return qHash(key.day, seed) ^ qHash(key.userID, seed * 31u + 7u) ^ qHash(key.spaceID, seed * 131u + 3u);
    }
    using GroupIndex = QHash<GroupKey, int>;

    // True when no Space's log has advanced since the last check.
    bool nothingChanged();
    CModelDataList collectRows(const QList<quint32>& spaceIDs, const QDateTime& bound);
    void collectMembers(const QList<quint32>& spaceIDs, const QDateTime& bound, CModelDataList& rows);
    void collectComments(const QList<quint32>& spaceIDs, const QDateTime& bound, CModelDataList& rows);
    void collectVersions(const QList<quint32>& spaceIDs, const QDateTime& bound, CModelDataList& rows);
    void collectPublications(const QList<quint32>& spaceIDs, const QDateTime& bound, CModelDataList& rows);
    void updateSpaces(const QList<quint32>& spaceIDs, bool global);

    void raiseRecentTime(uint spaceID, const QDateTime& time);
    static void addToGroup(Groups& groups, GroupIndex& index, const Group& seed, const QDateTime& time,
                           const QVariantMap& detail);
    QVariantMap memberDetail(int type, uint spaceID, uint userID, const QDateTime& time);
    QVariantMap fileDetail(int type, uint spaceID, uint userID, const QDateTime& time, const CDBFile& file,
                           uint fileID, uint versionID) const;
    CModelData memberRow(const Group& group);
    CModelData eventRow(const Group& group);
    void fillCommonRoles(CModelData& row, const Group& group);
    uint deviceUser(uint spaceID, uint deviceID);
    QString spaceName(uint spaceID);
    bool spaceInactive(uint spaceID);
    QString userName(uint spaceID, uint userID) const;

    QHash<uint, QDateTime> m_RecentActivityTimes;
    QHash<uint, QByteArray> m_LogPositions;
    QHash<uint, QString> m_SpaceNames;
    QHash<uint, bool> m_SpaceInactive;
    QHash<QPair<uint, uint>, uint> m_DeviceUsers;
};
