/*
 * Reads decoded JSON maps into typed reply records. COneSpaceReply::parse handles the reply about
 * one Space and also reads each entry for CSpacesReply::parse; both get their result from
 * ATransfer::parseJsonReply, while the command's own data comes from the fill method of T. A false
 * return can leave a record partly filled, so its fields count only after true.
 */
#include "transfer/CV3Reply.h"

#include <type_traits>

#include "CGlobal.h"

qint64 CVariantHelper::getInt64(const QVariantMap& map, const QString& key, bool* ok)
{
    KX_ASSERT(ok);
    if (!ok)
        return 0;
    const auto it = map.constFind(key);
    if (it == map.constEnd() || it->isNull()) {
        *ok = false;
        return 0;
    }
    *ok = it->canConvert<qlonglong>();
    return *ok ? it->toLongLong() : 0;
}

QString CVariantHelper::getString(const QVariantMap& map, const QString& key, bool* ok)
{
    KX_ASSERT(ok);
    if (!ok)
        return QString();
    const auto it = map.constFind(key);
    if (it == map.constEnd() || it->isNull()) {
        *ok = false;
        return QString();
    }
    *ok = it->canConvert<QString>();
    return *ok ? it->toString() : QString();
}

namespace {

void v3LogInvalid(const QVariantMap& map, const QString& key)
{
    LOG_CRITICAL << key << "is invalid. value:" << map.value(key);
}

// Reads an optional key: absent leaves the field absent; present but unreadable fails.
bool v3ReadText(const QVariantMap& map, const QString& key, CV3Optional<QString>& field)
{
    if (!map.contains(key))
        return true;
    bool ok = false;
    const QString value = CVariantHelper::getString(map, key, &ok);
    if (!ok) {
        v3LogInvalid(map, key);
        return false;
    }
    field.set(value);
    return true;
}

// Works like v3ReadText: true with the field still absent means the key was missing, so a caller
// that needs the key must test the field as well. A JSON null counts as present and fails.
bool v3ReadInt(const QVariantMap& map, const QString& key, CV3Optional<qint64>& field)
{
    if (!map.contains(key))
        return true;
    bool ok = false;
    const qint64 value = CVariantHelper::getInt64(map, key, &ok);
    if (!ok) {
        v3LogInvalid(map, key);
        return false;
    }
    field.set(value);
    return true;
}

// A non-zero "spid" as decimal text; 0 leaves the field absent.
bool v3ReadSpid(const QVariantMap& map, CV3Optional<QString>& spid)
{
    CV3Optional<qint64> number;
    if (!v3ReadInt(map, QStringLiteral("spid"), number))
        return false;
    // A spid of 42 becomes "42", the text form the reply handler compares with its lookup key.
    if (number && number.value != 0)
        spid.set(QString::number(number.value));
    return true;
}

// A failed fill is logged but does not fail the parse: additional just stays absent. An error
// reply without the command's data is therefore still readable, and whoever needs the data must
// test additional.
template <typename T> void v3FillAdditional(const QVariantMap& map, CV3Optional<T>& additional)
{
    T value;
    if (value.fill(map))
        additional.set(value);
}

// CNothingAdditionally has no fill method, so it is marked present at once and a check for a
// missing payload cannot trip on it.
template <> void v3FillAdditional(const QVariantMap&, CV3Optional<CNothingAdditionally>& additional)
{
    additional.set(CNothingAdditionally());
}

} // namespace

bool CGetLocReply::fill(const QVariantMap& map)
{
    bool ok = false;
    const QString value = CVariantHelper::getString(map, QStringLiteral("loc"), &ok);
    if (!ok) {
        v3LogInvalid(map, QStringLiteral("loc"));
        return false;
    }
    loc = value;
    return true;
}

bool CGetLogReply::fill(const QVariantMap& map)
{
    bool ok = false;
    const qint64 length = CVariantHelper::getInt64(map, QStringLiteral("rlen"), &ok);
    if (!ok) {
        v3LogInvalid(map, QStringLiteral("rlen"));
        return false;
    }
    const QString position = CVariantHelper::getString(map, QStringLiteral("npos"), &ok);
    if (!ok) {
        v3LogInvalid(map, QStringLiteral("npos"));
        return false;
    }
    // Assigned only after both keys were read, so a failure leaves the record as it was.
    rlen = length;
    npos = position;
    return true;
}

bool CGetLenReply::fill(const QVariantMap& map)
{
    bool ok = false;
    const qint64 length = CVariantHelper::getInt64(map, QStringLiteral("flen"), &ok);
    if (!ok) {
        v3LogInvalid(map, QStringLiteral("flen"));
        return false;
    }
    flen = length;
    return true;
}

template <typename T> bool COneSpaceReply<T>::parse(const QVariant& value, const CHttpStatus& status)
{
    if (value.userType() != QMetaType::QVariantMap) {
        LOG_CRITICAL << "not an object" << value;
        return false;
    }
    const QVariantMap map = value.toMap();
    if (!v3ReadText(map, QStringLiteral("auth"), auth) || !v3ReadInt(map, QStringLiteral("dlen"), dlen)
        || !v3ReadText(map, QStringLiteral("bmd5"), bmd5))
        return false;

    // The reply may wrap its Space in an "slist" with exactly one object that has a "spid";
    // result, spid and additional then come from that entry first. With two entries, or none, the
    // list is ignored and the outer map is read instead.
    bool resultSet = false;
    const QVariant list = map.value(QStringLiteral("slist"));
    if (list.userType() == QMetaType::QVariantList) {
        const QVariantList entries = list.toList();
        if (entries.size() == 1 && entries.first().userType() == QMetaType::QVariantMap) {
            const QVariantMap entry = entries.first().toMap();
            if (entry.contains(QStringLiteral("spid"))) {
                if (!v3ReadSpid(entry, spid))
                    return false;
                result = ATransfer::parseJsonReply(entry, status);
                resultSet = true;
                v3FillAdditional(entry, additional);
            }
        }
    }
    if (!v3ReadInt(map, QStringLiteral("ts"), ts))
        return false;
    if (!resultSet)
        result = ATransfer::parseJsonReply(map, status);
    // Fills only what the entry left open. An entry with spid 0 still supplies the result but
    // leaves spid absent, so an outer spid of 42 is taken here.
    if (!spid && map.contains(QStringLiteral("spid")) && !v3ReadSpid(map, spid))
        return false;
    if (!additional)
        v3FillAdditional(map, additional);
    // A reply that names no Space passes if it has a time stamp, which the reply handler uses on a
    // time-lapse error.
    if (!spid && !ts) {
        LOG_WARNING << "!spid && !ts";
        return false;
    }
    return true;
}

template <typename T> bool CSpacesReply<T>::parse(const QVariant& value, const CHttpStatus& status)
{
    if (value.userType() != QMetaType::QVariantMap) {
        LOG_CRITICAL << "not an object";
        return false;
    }
    const QVariantMap map = value.toMap();
    if (!v3ReadText(map, QStringLiteral("auth"), auth) || !v3ReadInt(map, QStringLiteral("dlen"), dlen)
        || !v3ReadText(map, QStringLiteral("bmd5"), bmd5))
        return false;
    // A missing "slist" is no parse error: the list stays empty, and the reply handler then turns
    // the reply down for want of a key.
    const QVariant list = map.value(QStringLiteral("slist"));
    if (list.userType() == QMetaType::QVariantList) {
        const QVariantList entries = list.toList();
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i).userType() != QMetaType::QVariantMap) {
                LOG_CRITICAL << "slist[...] invalid" << i;
                return false;
            }
            COneSpaceReply<T> entry;
            // The separate spid test is needed because an entry with only a "ts" parses
            // successfully. One bad entry fails the whole reply.
            if (!entry.parse(entries.at(i), status) || !entry.spid) {
                LOG_CRITICAL << "slist entry without a Space" << i;
                return false;
            }
            slist.append(entry);
        }
    }
    if (!v3ReadInt(map, QStringLiteral("ts"), ts))
        return false;
    result = ATransfer::parseJsonReply(map, status);
    return true;
}

// The parse bodies are visible only in this file, so a further T needs its own line here, and an
// extern one in the header, or it will not link.
template struct COneSpaceReply<CNothingAdditionally>;
template struct COneSpaceReply<CGetLocReply>;
template struct COneSpaceReply<CGetLogReply>;
template struct COneSpaceReply<CGetLenReply>;
template struct CSpacesReply<CGetLogReply>;
