#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include "core/CHostQuotaInfo.h"
#include "core/CSpaceTask.h"

class CSpace;
class CXMLReader;
class QDomElement;

// The per-Space task that asks the hosting service for the statistics of the
// Spaces that share one server, and applies the reply to every Space
// concerned: poll and statistics intervals, the server's capability, depot and
// host values, the over-quota flag of a depot's Spaces, the release of uploads
// held back while the depot was full, the Space's creator, owner and creation
// time, and one warning when traffic or disk use nears its limit.
class CStatisticsPollerTask : public QObject, public CSpaceTask
{
    Q_OBJECT

public:
    static constexpr int kTypeCode = 22;
    // A Space whose values are younger than this is not asked for again.
    static constexpr qint64 kFreshMs = 20000;
    static constexpr qint64 kMinIntervalMs = 120000;
    // Bounds of the server's poll interval (s) and statistics factor.
    static constexpr qint64 kMinPollSeconds = 20;
    static constexpr qint64 kMaxPollSeconds = 86400;
    static constexpr qint64 kMinFactor = 1;
    static constexpr qint64 kMaxFactor = 100;
    // Error-word bit of a depot over its disk limit.
    static constexpr quint32 kOverQuotaBit = 0x10;

    explicit CStatisticsPollerTask(quint32 spaceID);
    ~CStatisticsPollerTask() override;

    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;
    void performTask() override;
    void evaluateStatistics(const QString& xml);

    // The wait until the next run of a Space's task.
    static qint64 statisticsInterval(const CSpace& space);
    // 1 for a server version of at least 3.5, else 0.
    static int capabilityOf(const QString& serverVersion);
    // Whether a user name from the reply may become an address or a member.
    static bool isAcceptableMemberName(const QString& name);

    // The Space map of the last run: server Space number to Space ID.
    QMap<quint64, quint32> spaceMap() const { return m_SpaceMap; }
    bool isWarningPending() const { return m_WarningPending; }

signals:
    void doSpaceTrafficOrUsageNearMaximum(const quint32 spaceID, const quint64 dtrafl, const quint64 dtrafu,
                                          const quint64 ddiscl, const quint64 ddiscu);

private:
    struct HostValues
    {
        int capability = 0;
        QString pollSeconds;
        QString factor;
        CHostQuotaInfo quota; // the host part
    };
    HostValues readHostValues(CXMLReader& reader) const;
    void applyEntry(const QDomElement& entry, const HostValues& host);
    void applyMembers(CSpace& space, const QString& creator, const QString& owner);
    void applyDepot(CSpace& space, quint32 spaceID, quint64 ddiscl, quint64 ddiscu);

    bool m_WarningPending = true;
    QMap<quint64, quint32> m_SpaceMap;
};
