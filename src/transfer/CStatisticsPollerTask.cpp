/*
 * Polls the hosting service for several Spaces with one request and spreads the reply over them.
 * performTask() gathers the stale Spaces that share the task Space's URL and fills m_SpaceMap with
 * their server numbers; evaluateStatistics() then reads the host-wide values once and hands the
 * entries one by one to applyEntry(), which looks their numbers up in that map. The map must
 * therefore be filled before a reply is evaluated, and an entry for a Space outside it changes
 * nothing. Creator and owner go on to applyMembers(), the disk quota to applyDepot().
 */
#include "transfer/CStatisticsPollerTask.h"

#include <limits>

#include <QDateTime>
#include <QDomElement>

#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "CTestPacing.h"
#include "CXMLReader.h"
#include "core/CNetworkState.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceUser.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "db/CDBAPI.h"
#include "transfer/CHostTransfer.h"

namespace {
// Member status of an owner known only from the statistics.
constexpr int kOwnerFromStatistics = 6;
// Longest reply text written to the log when it cannot be read.
constexpr int kLoggedReplyLength = 200;

// "true" / "false", else -1 (not given).
int flagOf(const QString& text)
{
    // The match is exact: "True" or " true" counts as not given.
    if (text == QLatin1String("true"))
        return 1;
    if (text == QLatin1String("false"))
        return 0;
    return -1;
}

// A decimal that does not parse counts as 0.
qint64 signedOf(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// A negative number does not parse as unsigned either, so "-5" gives 0.
quint64 unsignedOf(const QString& text)
{
    bool ok = false;
    const quint64 value = text.trimmed().toULongLong(&ok);
    return ok ? value : 0;
}

// A missing element and an empty one both give an empty string, so callers cannot tell them apart.
QString childText(const QDomElement& entry, const char* tag)
{
    return entry.firstChildElement(QLatin1String(tag)).text();
}
} // namespace

CStatisticsPollerTask::CStatisticsPollerTask(quint32 spaceID)
    : QObject(nullptr)
    , CSpaceTask(kTypeCode, int(spaceID), QStringLiteral("CStatisticsPollerTask"), QString())
{
    // The connection is made outside the macro, so it does not depend on what KX_ASSERT does with
    // its argument. Being queued, the slot runs later from the receiver's event loop and not in
    // the middle of applyEntry().
    const bool connect_result = static_cast<bool>(connect(this, &CStatisticsPollerTask::doSpaceTrafficOrUsageNearMaximum,
        CSwitchBoard::instance(), &CSwitchBoard::doSpaceTrafficOrUsageNearMaximum, Qt::QueuedConnection));
    KX_ASSERT(connect_result);
}

CStatisticsPollerTask::~CStatisticsPollerTask() = default;

// Besides guarding the start of a run, this is asked again between Spaces and between reply
// entries, so going offline or losing the right to poll stops the work at the next step.
bool CStatisticsPollerTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    if (!CSpaceTask::checkRunnable(checkTimeLimit, yield, fromInsideRun))
        return false;
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return false;
    }
    return CNetworkState::instance()->getSyncState() == CNetworkStateTypes::eSyncOnline
        && space->canPollStatistics();
}

qint64 CStatisticsPollerTask::statisticsInterval(const CSpace& space)
{
    // The minimum is applied before the cap: an interval of 20000 ms becomes 120000, one of 300000
    // stays, and the result then passes through CTestPacing::cap().
    return CTestPacing::cap(qMax(space.getStatisticsPollInterval(), kMinIntervalMs));
}

int CStatisticsPollerTask::capabilityOf(const QString& serverVersion)
{
    // An empty version returns before the split, which would yield a single part and trip the
    // assertion below.
    if (serverVersion.isEmpty())
        return 0;
    const QStringList versionNumberParts = serverVersion.split(QLatin1Char('.'));
    if (versionNumberParts.count() < 2) {
        kxPrintAssert("versionNumberParts.count() >= 2", __FILE__, __LINE__);
        return 0;
    }
    bool majorOk = false;
    bool minorOk = false;
    const int major = versionNumberParts[0].toInt(&majorOk);
    const int minor = versionNumberParts[1].toInt(&minorOk);
    if (!majorOk || !minorOk)
        return 0;
    // The parts are compared as numbers, not as text: "3.10" gives 1 because 10 >= 5, "4.0" gives
    // 1 and "3.4" gives 0. Parts after the second are ignored.
    return (major > 3 || (major == 3 && minor >= 5)) ? 1 : 0;
}

bool CStatisticsPollerTask::isAcceptableMemberName(const QString& name)
{
    // The length counts UTF-16 units, so a character outside the basic plane uses two.
    if (name.isEmpty() || name.size() > CUserAddress::kMaxNameLength)
        return false;
    for (const QChar c : name) {
        // Control characters include line breaks, tabs and NUL; one of them is enough to refuse
        // the name.
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

void CStatisticsPollerTask::performTask()
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return;
    }
    CHostTransfer transfer(CHostTransfer::eUploadProgress | CHostTransfer::eDownloadProgress);
    // The numbers of the previous run must go, or a reply could be applied to Spaces that were not
    // asked for this time.
    m_SpaceMap.clear();
    QString list;

    CSpaceIterator spaces = spaceManager()->getSpacesWithURL(space->getSpaceURLString());
    QSharedPointer<CSpace> other;
    while (checkRunnable(false, true, true) && spaces.next(other, 0, __FILE__, __LINE__)) {
        const quint64 number = other->getURLUserID();
        // Number 0 has to stay out of the map, because unsignedOf() also gives 0 for a missing or
        // unreadable "sid".
        if (number == 0 || !other->isHostQuotaStale())
            continue;
        // Numbers 12, 15 and 20 build up as "12", "12,15", "12,15,20".
        list += list.isEmpty() ? QString::number(number) : QStringLiteral(",%1").arg(number);
        m_SpaceMap.insert(number, other->getSpaceID());
    }
    // Lets go of the last Space visited before the request, which can take long.
    other.reset();

    if (checkRunnable(false, true, true) && !m_SpaceMap.isEmpty()) {
        QString serverName = space->getStatisticsVersion();
        QString reply;
        if (transfer.getSpaceStatistic(space->getSpaceURL(), serverName, list, reply)) {
            // An empty version after the request leaves the stored one in place.
            if (!serverName.isEmpty())
                space->setStatisticsVersion(serverName);
            evaluateStatistics(reply);
        }
    }
    // Reached also when nothing was stale, the request failed or the run was interrupted, so
    // polling goes on. The interval is computed after the reply has been applied.
    scheduleIn(statisticsInterval(*space));
}

CStatisticsPollerTask::HostValues CStatisticsPollerTask::readHostValues(CXMLReader& reader) const
{
    HostValues host;
    host.capability = capabilityOf(reader.getString(QStringLiteral("sver")).trimmed());
    host.pollSeconds = reader.getString(QStringLiteral("pfreq"));
    // The short tag wins; the long one is read only when the short one is absent or empty. The
    // factor below follows the same pattern.
    if (host.pollSeconds.isEmpty())
        host.pollSeconds = reader.getString(QStringLiteral("interval"));
    host.factor = reader.getString(QStringLiteral("sfact"));
    if (host.factor.isEmpty())
        host.factor = reader.getString(QStringLiteral("statisticfactor"));
    host.quota.hostEnforceTrafficLimit = flagOf(reader.getString(QStringLiteral("etl")));
    host.quota.hostUseHttpsPublish = flagOf(reader.getString(QStringLiteral("spub")));
    host.quota.hostUseHttps = flagOf(reader.getString(QStringLiteral("scp")));
    const QString threshold = reader.getString(QStringLiteral("sshot"));
    // -1 stands for not given, which keeps it apart from a threshold of "0". Text that is not a
    // number also ends up as 0, not -1.
    host.quota.hostSnapshotThreshold = threshold.isEmpty() ? -1 : signedOf(threshold);
    return host;
}

void CStatisticsPollerTask::evaluateStatistics(const QString& xml)
{
    // The reader refuses document types and entities and bounds the size.
    CXMLReader reader;
    if (!reader.loadInXMLByString(xml)) {
        LOG_CRITICAL << "Could not load xml: " << xml.left(kLoggedReplyLength);
        return;
    }
    const HostValues host = readHostValues(reader);
    const QDomNode list = reader.getNode(QStringLiteral("spacelist"));
    for (QDomElement entry = list.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
        // Entries already applied stay applied when the run is stopped here; the others are left
        // out.
        if (!checkRunnable(false, true, true))
            return;
        applyEntry(entry, host);
    }
}

void CStatisticsPollerTask::applyEntry(const QDomElement& entry, const HostValues& host)
{
    // A copy for each entry: it starts with the host part common to the reply, and the Space's own
    // values are filled in without touching those of the next entry.
    CHostQuotaInfo quota = host.quota;
    quota.spaceTraffic = childText(entry, "straf");
    quota.spaceDisk = childText(entry, "sdisc");
    quota.depotTrafficLimit = childText(entry, "dtrafl");
    quota.depotTrafficUsed = childText(entry, "dtrafu");
    quota.depotDiskLimit = childText(entry, "ddiscl");
    quota.depotDiskUsed = childText(entry, "ddiscu");
    const quint64 number = unsignedOf(childText(entry, "sid"));
    const auto found = m_SpaceMap.constFind(number);
    if (found == m_SpaceMap.constEnd())
        return;
    const quint32 spaceID = found.value();
    // The map holds IDs, not pointers, so a Space that can no longer be found is passed over here.
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID);
    if (!space)
        return;

    space->setHostProtocolVersion(host.capability);
    // The server's values are bounded: a hostile or broken reply can neither
    // stop polling for good nor make the client poll without pause.
    const qint64 pollSeconds = signedOf(host.pollSeconds);
    // 0 means absent or unreadable and keeps the previous interval. Otherwise seconds are bounded
    // first and then turned into milliseconds: 5 becomes 20 and is stored as 20000, 100000 becomes
    // 86400 and is stored as 86400000.
    if (pollSeconds != 0)
        space->record().PollInterval = qBound(kMinPollSeconds, pollSeconds, kMaxPollSeconds) * 1000;
    const qint64 factor = signedOf(host.factor);
    // As above, 0 keeps the old factor; 250 is stored as 100.
    if (factor != 0)
        space->record().StatisticsFactor = qBound(kMinFactor, factor, kMaxFactor);
    space->setHostQuotaInfo(quota);

    applyMembers(*space, childText(entry, "sowner"), childText(entry, "downer"));

    const qint64 created = signedOf(childText(entry, "screated"));
    if (created != 0) {
        const QDateTime time = QDateTime::fromSecsSinceEpoch(created, Qt::UTC);
        if (time.isValid())
            space->setCreationTime(time);
    }

    // The quota info keeps the texts as received; the checks below need numbers, with 0 for what
    // is absent or unreadable.
    const quint64 dtrafl = unsignedOf(quota.depotTrafficLimit);
    const quint64 dtrafu = unsignedOf(quota.depotTrafficUsed);
    const quint64 ddiscl = unsignedOf(quota.depotDiskLimit);
    const quint64 ddiscu = unsignedOf(quota.depotDiskUsed);
    applyDepot(*space, spaceID, ddiscl, ddiscu);

    if (m_WarningPending) {
        const double traffic = double(dtrafu) / double(dtrafl) * 100.0;
        const double disk = double(ddiscu) / double(ddiscl) * 100.0;
        // The setting raises the threshold for disk use only. With 90 set, disk use of 85 percent
        // stays silent and 91 warns, while traffic of 85 percent warns regardless.
        const double suppressed = double(settings()->getInt(ESetting::SuppressDepotLimitWarning));
        if (traffic > 80.0 || (disk > 80.0 && disk > suppressed)) {
            emit doSpaceTrafficOrUsageNearMaximum(spaceID, dtrafl, dtrafu, ddiscl, ddiscu);
            // Nothing in this class sets the flag again, so a task object warns at most once,
            // whichever of its Spaces comes first.
            m_WarningPending = false;
        }
    }
}

void CStatisticsPollerTask::applyMembers(CSpace& space, const QString& creator, const QString& owner)
{
    const quint32 spaceID = space.getSpaceID();
    const auto acceptable = [spaceID](const QString& name, const char* role) {
        if (isAcceptableMemberName(name))
            return true;
        // Logs the length instead of the name, which may be huge or hold control characters.
        LOG_WARNING << "Refused the" << role << "name of the statistics of Space" << spaceID << "of length"
                    << name.size();
        return false;
    };
    if (!creator.isEmpty() && acceptable(creator, "creator")) {
        // A creator who is not yet a member is ignored; only the owner may be added to the Space
        // below.
        if (CSpaceUser* member = space.getUserByRegName(creator))
            space.setSpaceCreator(member->getID());
    }
    if (owner.isEmpty() || !acceptable(owner, "owner"))
        return;
    quint32 userID = 0;
    if (CSpaceUser* member = space.getUserByRegName(owner)) {
        userID = member->getID();
    } else {
        // The member record refers to an address, so the address must exist first: an ID of 0
        // means none was found, and addOrUpdateAddress() then supplies one. On failure the Space
        // keeps its previous owner.
        quint32 addressID = userManager()->findAddressID(owner, QString());
        if (addressID == 0 && !userManager()->addOrUpdateAddress(owner, QString(), QString(), 0, &addressID)) {
            LOG_CRITICAL << "Cannot create local address book entry:" << spaceID << owner;
            return;
        }
        if (!space.addOrUpdateUser(addressID, owner, kOwnerFromStatistics, QDateTime::currentDateTimeUtc(), 0,
                                   &userID)) {
            LOG_CRITICAL << "Failed to add user:" << spaceID << owner;
            return;
        }
    }
    if (userID != 0)
        space.setSpaceOwner(userID);
}

void CStatisticsPollerTask::applyDepot(CSpace& space, quint32 spaceID, quint64 ddiscl, quint64 ddiscu)
{
    // Use equal to the limit is still within quota, and so are two absent values, since 0 > 0 is
    // false.
    const bool overQuota = ddiscu > ddiscl;
    // A Space without a depot shares its quota with no other Space.
    const QByteArray depot = space.getDepotGlobalID();
    const QList<quint32> depotSpaces = depot.isEmpty() ? QList<quint32> {spaceID}
                                                       : spaceManager()->getSpaceIDsOfDepot(depot);
    for (quint32 id : depotSpaces) {
        const QSharedPointer<CSpace> member = spaceManager()->getSpace(id);
        if (!member)
            continue;
        // Merges the three error words and changes only the quota bit: 0x03 becomes 0x13 when over
        // quota and 0x03 again afterwards. The flag reaches all Spaces of the depot, including
        // those without an entry in the reply.
        quint32 word = member->getErrorCode(0) | member->getErrorCode(1) | member->getErrorCode(2);
        word = overQuota ? (word | kOverQuotaBit) : (word & ~kOverQuotaBit);
        member->setErrorCode(word, 0);
    }
    // Held-back uploads must stay held while the depot is full.
    if (overQuota)
        return;
    CDBAPI api;
    if (!api.getFirstTransferOutDelayed(depotSpaces))
        return;
    QList<QByteArray> moved;
    if (!api.moveTransfersOut(false, depotSpaces, &moved)) {
        LOG_WARNING << "Cannot release the held-back uploads of the depot of Space" << spaceID;
        return;
    }
    // Scheduled only after the move succeeded, so that the upload tasks find the released rows.
    for (quint32 id : depotSpaces) {
        if (const QSharedPointer<CSpace> member = spaceManager()->getSpace(id))
            member->scheduleTransferOutTask();
    }
}
