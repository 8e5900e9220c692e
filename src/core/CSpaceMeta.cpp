/*
 * Keeps two kinds of named meta values of a Space apart: those set by members, and the quota
 * values reported by the hosting server, which live under reserved name prefixes. The member
 * setters turn reserved names away, so an event cannot overwrite what the host reported. Host
 * values travel in a CHostQuotaInfo: applyHostQuotaValue fills one from single name and value
 * pairs, and setHostQuotaInfo compares one with the current values and passes only the differences
 * on to the record and the database. The field enum, the key table and the two accessor functions
 * tie a field, its stored name and its struct member together.
 */
#include "core/CSpace.h"

#include <limits>

#include <QDateTime>

#include "CGlobal.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceRecord.h"
#include "db/CDBAPI.h"
#include "db/CDBTransactionGuard.h"

namespace {

// Meta values of set-Space-meta-data events and of the hosting server.
constexpr int kSpaceMetaTypeHost = 0;
// The type tells whose row it is; a writer that finds the other type under its name deletes the
// row before storing its own.
constexpr int kSpaceMetaTypeMember = 1;

// The order is used twice: as index into kHostQuotaKeys and as the order of writing. The first
// seven fields are texts, the next three ints, and the snapshot threshold is handled apart because
// neither accessor below knows it. HQ_Count sizes the arrays and must stay last.
enum HostQuotaField {
    HQ_DepotStatus,
    HQ_SpaceTraffic,
    HQ_SpaceDisk,
    HQ_DepotTrafficLimit,
    HQ_DepotTrafficUsed,
    HQ_DepotDiskLimit,
    HQ_DepotDiskUsed,
    HQ_EnforceTrafficLimit,
    HQ_UseHttpsPublish,
    HQ_UseHttps,
    HQ_SnapshotThreshold,
    HQ_Count
};

// In the order the values are written.
const char* const kHostQuotaKeys[HQ_Count] = {
    "com.quillmere.depot-status",
    "com.quillmere.space-traffic",
    "com.quillmere.space-disk",
    "com.quillmere.depot-traffic-limit",
    "com.quillmere.depot-traffic-used",
    "com.quillmere.depot-disk-limit",
    "com.quillmere.depot-disk-used",
    "com.quillmere.host-enforce-tr-limit",
    "com.quillmere.host-use-https-publish",
    "com.quillmere.host-use-https",
    "com.quillmere.host-snapshot-threshold",
};

// Each key in kHostQuotaKeys starts with one of these prefixes. A new host key must do so too, or
// members could set and delete it.
const char* const kReservedMetaPrefixes[] = {"com.quillmere.host-", "com.quillmere.depot-", "com.quillmere.space-"};

// Returns a pointer into info, or null for a field that is not a text. Callers use the null as the
// test of the field's kind.
QString* spaceMetaText(CHostQuotaInfo& info, int field)
{
    switch (field) {
    case HQ_DepotStatus: return &info.depotStatus;
    case HQ_SpaceTraffic: return &info.spaceTraffic;
    case HQ_SpaceDisk: return &info.spaceDisk;
    case HQ_DepotTrafficLimit: return &info.depotTrafficLimit;
    case HQ_DepotTrafficUsed: return &info.depotTrafficUsed;
    case HQ_DepotDiskLimit: return &info.depotDiskLimit;
    case HQ_DepotDiskUsed: return &info.depotDiskUsed;
    default: return nullptr;
    }
}

// A field that is null here and in spaceMetaText is taken for the snapshot threshold by the
// callers, so a new enum value needs a case in one of the two functions.
int* spaceMetaNumber(CHostQuotaInfo& info, int field)
{
    switch (field) {
    case HQ_EnforceTrafficLimit: return &info.hostEnforceTrafficLimit;
    case HQ_UseHttpsPublish: return &info.hostUseHttpsPublish;
    case HQ_UseHttps: return &info.hostUseHttps;
    default: return nullptr;
    }
}

// The length counts UTF-16 units, and a text of exactly the maximum length still fits.
bool spaceMetaTextFits(const QString& text)
{
    return text.size() <= CSpace::kMaxHostQuotaTextLength;
}

// Writes a host value so that it is stored with the host's type, whatever
// type a row of that name had before.
void spaceMetaWriteHostValue(CDBAPI& api, quint32 spaceID, const QString& name, const QString& value)
{
    // The type starts out as the host's, so a lookup that leaves it unset causes no delete.
    QString stored;
    int type = kSpaceMetaTypeHost;
    if (api.getSpaceMetaValue(spaceID, name, &stored, &type) && type != kSpaceMetaTypeHost)
        api.deleteSpaceMeta(spaceID, name);
    // A failed store is only logged: the caller goes on with its remaining fields.
    if (!api.setSpaceMeta(spaceID, name, value, kSpaceMetaTypeHost))
        LOG_WARNING << "Space" << spaceID << "host value not stored:" << name;
}

} // namespace

// The whole prefix is reserved, not just the known keys: a name such as com.quillmere.space-colour
// is refused although no host field uses it.
bool CSpace::isReservedMetaName(const QString& name)
{
    // Names compare without letter case in tbl_spacemeta.
    for (const char* prefix : kReservedMetaPrefixes) {
        if (name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Sets the one field that the name stands for. An unknown name, an overlong text or a value that
// does not parse as a number gives false and leaves info as it was.
bool CSpace::applyHostQuotaValue(CHostQuotaInfo& info, const QString& name, const QString& value)
{
    for (int field = 0; field < HQ_Count; ++field) {
        if (name.compare(QLatin1String(kHostQuotaKeys[field]), Qt::CaseInsensitive) != 0)
            continue;
        if (QString* text = spaceMetaText(info, field)) {
            if (!spaceMetaTextFits(value))
                return false;
            *text = value;
            return true;
        }
        bool ok = false;
        // Parsing in 64 bits first lets the range test below work: 3000000000 parses, is found to
        // exceed an int and leaves the field alone instead of being cut down to a wrong number.
        // Blanks around the digits are accepted, so " 12 " gives 12.
        const qint64 number = value.trimmed().toLongLong(&ok, 10);
        if (int* target = spaceMetaNumber(info, field)) {
            // A value that is no number counts as not reported.
            if (ok && number >= 0 && number <= std::numeric_limits<int>::max())
                *target = int(number);
            return ok;
        }
        // The threshold takes the full 64-bit range, hence no upper limit here.
        if (ok && number >= 0)
            info.hostSnapshotThreshold = number;
        return ok;
    }
    return false;
}

// True means the event is dealt with: the value was stored, was there already, or had a reserved
// name. False means an empty argument or a failed database step.
bool CSpace::setSpaceMetaData(const QString& metaName, const QString& metaValue)
{
    if (metaName.isEmpty()) {
        KX_ASSERT(!metaName.isEmpty());
        return false;
    }
    if (metaValue.isEmpty()) {
        KX_ASSERT(!metaValue.isEmpty());
        return false;
    }
    const quint32 spaceID = getSpaceID();
    if (isReservedMetaName(metaName)) {
        // Done as far as the sender is concerned: its event must not stall
        // the incoming queue.
        LOG_WARNING << "Space" << spaceID << "refuses meta data of reserved name" << metaName;
        return true;
    }
    {
        // The block ends the transaction first and the lock second, both before the signal is
        // emitted, so a directly connected slot does not run inside either.
        CSpaceLocker locker(this, 3, __LINE__);
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        CDBAPI api;
        QString stored;
        int type = -1;
        if (!api.getSpaceMetaValue(spaceID, metaName, &stored, &type))
            return false;
        // A missing row reads as an empty value, which is never stored here.
        const bool hasRow = !stored.isEmpty();
        // An event that arrives twice ends here, with no write and no signal.
        if (hasRow && stored == metaValue && type == kSpaceMetaTypeMember)
            return true;
        // A row of another type is replaced, so the value is stored as a member's.
        if (hasRow && type != kSpaceMetaTypeMember && !api.deleteSpaceMeta(spaceID, metaName))
            return false;
        if (!api.setSpaceMeta(spaceID, metaName, metaValue, kSpaceMetaTypeMember))
            return false;
        if (!transaction.commit())
            return false;
    }
    emit spaceMetaDataChanged(spaceID);
    return true;
}

// Follows the same pattern as setSpaceMetaData: reserved names count as done, and the signal is
// sent only after a successful commit.
bool CSpace::deleteSpaceMetaData(const QString& metaName)
{
    if (metaName.isEmpty()) {
        KX_ASSERT(!metaName.isEmpty());
        return false;
    }
    const quint32 spaceID = getSpaceID();
    if (isReservedMetaName(metaName)) {
        LOG_WARNING << "Space" << spaceID << "refuses to delete meta data of reserved name" << metaName;
        return true;
    }
    {
        CSpaceLocker locker(this, 3, __LINE__);
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        CDBAPI api;
        // Neither value nor type is asked for; only the success of the lookup matters.
        if (!api.getSpaceMetaValue(spaceID, metaName, nullptr, nullptr))
            return false;
        if (!api.deleteSpaceMeta(spaceID, metaName))
            return false;
        if (!transaction.commit())
            return false;
    }
    emit spaceMetaDataChanged(spaceID);
    return true;
}

// Works in two passes: the first marks the fields that differ from the current values, the second
// writes the marked ones. An empty text, a negative number or a threshold of 0 or less means not
// reported and keeps what is known. With "10" stored, a reported "" changes nothing, while "12" is
// written.
void CSpace::setHostQuotaInfo(const CHostQuotaInfo& info)
{
    CSpaceRecord& r = *m_Record;
    CHostQuotaInfo current = getHostQuotaInfo();
    // A copy, because the accessors need an object that is not const.
    CHostQuotaInfo reported = info;

    bool changed[HQ_Count] = {};
    bool anyChange = false;
    for (int field = 0; field < HQ_Count; ++field) {
        if (QString* text = spaceMetaText(reported, field)) {
            if (!spaceMetaTextFits(*text)) {
                LOG_WARNING << "Space" << r.ID << "ignores an overlong host value" << kHostQuotaKeys[field]
                            << text->size();
                continue;
            }
            changed[field] = !text->isEmpty() && *text != *spaceMetaText(current, field);
        } else if (int* number = spaceMetaNumber(reported, field)) {
            changed[field] = *number >= 0 && *number != *spaceMetaNumber(current, field);
        } else {
            changed[field]
                = reported.hostSnapshotThreshold > 0 && reported.hostSnapshotThreshold != current.hostSnapshotThreshold;
        }
        anyChange = anyChange || changed[field];
    }

    // A report without news still counts as a report: the time is renewed, but nothing is written
    // to the database and no signal is sent.
    if (!anyChange) {
        CSpaceLocker locker(this, 2, __LINE__);
        r.HostQuotaTime = QDateTime::currentMSecsSinceEpoch();
        return;
    }

    CSpaceLocker locker(this, 3, __LINE__);
    CDBAPI api;
    for (int field = 0; field < HQ_Count; ++field) {
        // Stands before the test of changed, so the time is set once in every writing pass,
        // whether or not this field itself differs.
        if (field == HQ_EnforceTrafficLimit)
            r.HostQuotaTime = QDateTime::currentMSecsSinceEpoch();
        if (!changed[field])
            continue;
        QString value;
        // The record gets the value in its own type, the database always gets it as text.
        if (QString* text = spaceMetaText(reported, field)) {
            *spaceMetaText(r.HostQuota, field) = *text;
            value = *text;
        } else if (int* number = spaceMetaNumber(reported, field)) {
            *spaceMetaNumber(r.HostQuota, field) = *number;
            value = QString::number(*number);
        } else {
            r.HostQuota.hostSnapshotThreshold = reported.hostSnapshotThreshold;
            value = QString::number(reported.hostSnapshotThreshold);
        }
        spaceMetaWriteHostValue(api, r.ID, QLatin1String(kHostQuotaKeys[field]), value);
    }
    emit doSpaceModified(r.ID);
}
