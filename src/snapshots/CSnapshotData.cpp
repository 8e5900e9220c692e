/*
 * Writes and reads a single snapshot record. store() puts out the type, a flag word, one entry per
 * non-empty attribute and an end key; load() resets the record and lets loadRecord() run the base
 * class's head and attribute readers, whose outcome becomes the record type. Copying carries over
 * the values and the type but not the views.
 */
#include "snapshots/CSnapshotData.h"

#include <QtEndian>

#include "CGlobal.h"

CSnapshotData::CSnapshotData(SnapshotDataType type)
    : m_Type(type)
{ }

// The views are left out of the initializer list, so their in-class initializers tie them to the
// new record. A defaulted copy would copy views that point to the other record.
CSnapshotData::CSnapshotData(const CSnapshotData& other)
    : CStreamer<CSnapshotDataAttribute, Key>(other)
    , CSnapshotDataType()
    , m_Type(other.m_Type)
{ }

// The views keep pointing to this record: only data is copied.
CSnapshotData& CSnapshotData::operator=(const CSnapshotData& other)
{
    if (this == &other)
        return *this;
    CStreamer<CSnapshotDataAttribute, Key>::operator=(other);
    m_Type = other.m_Type;
    return *this;
}

CSnapshotData::~CSnapshotData() = default;

bool CSnapshotData::isValidValueType(int key, int typeId) const
{
    return isValidSnapshotValueType(key, typeId);
}

bool CSnapshotData::store(QDataStream& stream)
{
    m_StreamError = false;
    storeUInt32(stream, m_Type);
    storeUInt32(stream, SDF_None);
    if (m_StreamError)
        return false;

    const ::CValueMap& values = valueMap();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int key = it.key();
        // An unknown key fails the whole record instead of being dropped, so no attribute is lost
        // unnoticed.
        if (!CSnapshotDataAttributes::isKnownKey(key)) {
            LOG_CRITICAL << QStringLiteral("Attribute key is unknown, AttributeKey: %1").arg(key);
            m_StreamError = true;
            break;
        }
        const int type = CSnapshotDataAttributes::typeOfKey(key);
        // Relies on all writable type codes lying between these two; a code added outside the
        // range would be refused here.
        if (type < AT_Bool_False || type > AT_MetaData) {
            LOG_CRITICAL << QStringLiteral("Type of attribute is unknown, AttributeKey: %1, AttributeType: %2")
                                .arg(snapshotDataKeyToString(key))
                                .arg(type);
            m_StreamError = true;
            break;
        }
        const QVariant& value = it.value();
        // Empty values take no room in the file, so after loading, an attribute that was set to an
        // empty value cannot be told from one never set.
        if (!value.isValid() || value.isNull() || isEmptyAttributeValue(type, value))
            continue;
        // The head of an entry is the key in two bytes, low byte first, then the flag byte: key 71
        // gives 47 00 01 in hex, key 5 gives 05 00 00.
        char entry[3];
        qToLittleEndian(quint16(key), entry);
        entry[2] = char(CSnapshotDataAttributes::flagOfKey(key));
        storeData(stream, entry, 3);
        if (!storeAttribute(stream, type, value))
            m_StreamError = true;
        if (m_StreamError)
            break;
    }
    // The record holds neither a length nor an attribute count, so this key is what tells the
    // reader where it ends. It is left out after an error, and a failure to write it also makes
    // the result false.
    if (!m_StreamError)
        storeUInt16(stream, quint16(CSnapshotDataAttributeBase::SDAK_EndOfData));
    return !m_StreamError;
}

void CSnapshotData::load(QDataStream& stream)
{
    m_StreamError = false;
    // Type and values are reset before reading, so nothing of an earlier record remains when the
    // read fails early.
    m_Type = SDT_EndOfStream;
    clearValues();
    m_Type = loadRecord(stream);
}

quint32 CSnapshotData::loadRecord(QDataStream& stream)
{
    // loadRecordHead() answers with the stream's own codes; these equalities allow them to be
    // returned and compared as record types without translation.
    static_assert(quint32(SDT_EndOfStream) == eRecordEndOfStream && quint32(SDT_Ignore) == eRecordIgnore
            && quint32(SDT_Upgrade) == eRecordUpgrade && quint32(SDT_Corrupted) == eRecordCorrupted,
        "snapshot records share the stream's record codes");
    const quint32 result
        = loadRecordHead(stream, "snapshot data", [](quint32 type) { return isValidSnapshotDataType(type); });
    // SDT_Ignore is not in this list on purpose of the stream position: the attributes of such a
    // record are still read, which brings the stream to the next record.
    if (result == SDT_EndOfStream || result == SDT_Upgrade || result == SDT_Corrupted)
        return result;

    const auto names = [](quint16 key, quint8 code) {
        return QStringLiteral("Invalid Attribute value, AttributeKey: %1, AttributeType: %2")
            .arg(snapshotDataKeyToString(key), snapshotDataAttributeTypeToString(code));
    };
    // A clean end keeps the type from the head, damaged attributes give SDT_Corrupted, and the
    // remaining case leaves the switch for SDT_Upgrade.
    switch (loadAttributes(stream, CSnapshotDataAttributeBase::SDAK_EndOfData, "snapshot data", names,
        &CSnapshotDataAttributes::isKnownKey, [](quint16) { return true; })) {
    case eAttributesEnd: return result;
    case eAttributesCorrupted: return SDT_Corrupted;
    case eAttributesUpgrade: break;
    }
    return SDT_Upgrade;
}
