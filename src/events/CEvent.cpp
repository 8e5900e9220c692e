/*
 * Turns an event into a binary record and back. The serialize forms all go through store, which
 * checks the header fields, writes type, flags, time stamp, creator ID and user name, and then the
 * attributes up to an end marker. deserialize goes through load, which clears the event, reads the
 * same order and leaves either the record's type or an outcome code as the event type. Both
 * directions share the stream-error flag, so each resets it first. A change to the written order
 * has to be made in both store and loadRecord.
 */
#include "events/CEvent.h"

#include <cmath>

#include <QBuffer>
#include <QtEndian>

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "cryptography/CHash.h"
#include "events/CEventAttributes.h"
#include "CValueText.h"

namespace {

// The stored time as a date-time, or a null one when no date-time can hold it.
QDateTime eventMSecsToDateTime(double msecs)
{
    // The bound keeps the value inside the range of a signed 64-bit integer, about 9.22e18. NaN
    // needs the separate finite test, because comparing it with the bound is false.
    if (!std::isfinite(msecs) || std::fabs(msecs) >= 9.0e18)
        return QDateTime();
    return msecsToDateTime(msecs, false);
}

const char* const s_EventTimeFormat = "dd.MM.yyyy hh:mm:ss:zzz";

} // namespace

CEvent::CEvent(EventType type)
    : m_EventType(type)
{
    // Setting the time spec leaves the date-time null, so getEventTime still sees that it has to
    // be rebuilt.
    m_TimeStamp.setTimeSpec(Qt::UTC);
}

// The header and the views are left out of the list on purpose of ownership: their default
// initializers then bind them to the new event instead of the copied one.
CEvent::CEvent(const CEvent& other)
    : CStreamer<CEventAttribute, Key>(other)
    , CEventType()
    , m_EventType(other.m_EventType)
    , m_TimeStamp(other.m_TimeStamp)
    , m_TimeStampDouble(other.m_TimeStampDouble)
    , m_UserGlobalID(other.m_UserGlobalID)
    , m_UserName(other.m_UserName)
{ }

// The header and the views keep pointing to this event: only data is copied.
CEvent& CEvent::operator=(const CEvent& other)
{
    if (this == &other)
        return *this;
    CStreamer<CEventAttribute, Key>::operator=(other);
    m_EventType = other.m_EventType;
    m_TimeStamp = other.m_TimeStamp;
    m_TimeStampDouble = other.m_TimeStampDouble;
    m_UserGlobalID = other.m_UserGlobalID;
    m_UserName = other.m_UserName;
    return *this;
}

CEvent::~CEvent() = default;

bool CEvent::isValidValueType(int key, int typeId) const
{
    return isValidAttributeValueType(key, typeId);
}

// The milliseconds are what a record stores and the date-time is what getEventTime returns, so
// both are set together. A null time makes the next getEventTime rebuild from 0.0.
void CEvent::setEventTime(const QDateTime& time)
{
    m_TimeStamp = time;
    m_TimeStampDouble = dateTimeToMSecsDouble(time);
}

// Fills a mutable cache, so even this const call can write to the event. When the milliseconds fit
// no date-time the result stays null and the conversion is tried again on the next call.
QDateTime CEvent::getEventTime() const
{
    if (m_TimeStamp.isNull())
        m_TimeStamp = eventMSecsToDateTime(m_TimeStampDouble);
    return m_TimeStamp;
}

// An empty array means failure; bytes written before the error are thrown away with the local
// buffer.
QByteArray CEvent::serialize() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Storing changes only the stream-error flag.
    if (!const_cast<CEvent*>(this)->store(stream, false, false))
        return QByteArray();
    return bytes;
}

QByteArray CEvent::serializeGlobal() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    if (!const_cast<CEvent*>(this)->store(stream, true, false))
        return QByteArray();
    return bytes;
}

// Local keys are not filtered as such here; only those named by isExcludedFromFingerprint drop
// out. The result cannot be loaded again, since loadRecord expects a time stamp.
QByteArray CEvent::serializeForFingerprint() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    if (!const_cast<CEvent*>(this)->store(stream, false, true))
        return QByteArray();
    return bytes;
}

// Two events that differ only in time stamp or in excluded keys get the same fingerprint.
QByteArray CEvent::getFingerprint() const
{
    return CHash::md5(serializeForFingerprint());
}

// Runs store twice, because the hashed form and the returned form hold different bytes. The
// fingerprint is handed out separately and is not part of the record.
QByteArray CEvent::serializeWithFingerprint(QByteArray& fingerprint) const
{
    fingerprint = getFingerprint();
    return serialize();
}

// The outcome codes lie outside the valid event types, so isValid is false for an ended, ignored,
// too new or corrupted record. Bytes after the first record are not looked at.
bool CEvent::deserialize(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    load(stream);
    return isValid();
}

bool CEvent::store(QDataStream& stream, bool globalOnly, bool forFingerprint)
{
    m_StreamError = false;
    // These three checks come before the first write, so a refused event leaves the stream
    // untouched.
    KX_ASSERT(!m_UserGlobalID.isEmpty());
    if (m_UserGlobalID.isEmpty())
        return false;
    KX_ASSERT(!m_UserName.isEmpty());
    if (m_UserName.isEmpty())
        return false;
    KX_ASSERT((m_TimeStampDouble));
    if (m_TimeStampDouble == 0.0)
        return false;

    storeUInt32(stream, m_EventType);
    storeUInt32(stream, EF_None);
    // Leaving the time out lets the same change made at another moment hash alike.
    if (!forFingerprint)
        storeDouble(stream, m_TimeStampDouble);
    int idLength = m_UserGlobalID.size();
    // The length goes into one byte, so an ID of 300 bytes is written as length 255 and its first
    // 255 bytes.
    if (idLength > 255) {
        LOG_CRITICAL << "Event creator ID too long:" << 255;
        idLength = 255;
    }
    store1(stream, quint8(idLength));
    storeData(stream, m_UserGlobalID.constData(), idLength);
    QByteArray name = m_UserName.toUtf8();
    // The limit counts UTF-8 bytes, not characters: 130 two-byte letters make 260 bytes and are
    // cut.
    if (name.size() > 255)
        name.truncate(255);
    store1(stream, quint8(name.size()));
    storeData(stream, name.constData(), name.size());
    if (m_StreamError)
        return false;

    // Attributes are written in the order the map yields them, so the fingerprint depends on that
    // order too.
    const ::CValueMap& values = valueMap();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int key = it.key();
        // Tested before typeOfKey, which would log an assertion for such a key. One unknown key
        // fails the whole record.
        if (!CEventAttributes::isKnownKey(key)) {
            LOG_CRITICAL << QStringLiteral("Attribute key is unknown, AttributeKey: %1").arg(key);
            m_StreamError = true;
            break;
        }
        if (globalOnly && CEventAttributes::isLocalKey(key))
            continue;
        if (forFingerprint && CEventAttributes::isExcludedFromFingerprint(key))
            continue;
        const int type = CEventAttributes::typeOfKey(key);
        if (type < AT_Bool_False || type > AT_MetaData) {
            LOG_CRITICAL << QStringLiteral("Type of attribute is unknown, AttributeKey: %1, AttributeType: %2")
                                .arg(attributeKeyToString(key))
                                .arg(type);
            m_StreamError = true;
            break;
        }
        const QVariant& value = it.value();
        // Unset and empty values leave no trace in the record, so a reader cannot tell an empty
        // attribute from a missing one.
        if (!value.isValid() || value.isNull() || isEmptyAttributeValue(type, value))
            continue;
        // Each attribute starts with its key as two little-endian bytes and a flag byte: key 10001
        // gives 11 27 00 in hex, key 70 gives 46 00 01.
        char entry[3];
        qToLittleEndian(quint16(key), entry);
        entry[2] = char(CEventAttributes::flagOfKey(key));
        storeData(stream, entry, 3);
        if (!storeAttribute(stream, type, value))
            m_StreamError = true;
        if (m_StreamError)
            break;
    }
    // The end marker is written only after all attributes succeeded. Writing it can fail as well,
    // so the flag is read again for the result.
    if (!m_StreamError)
        storeUInt16(stream, quint16(CEventAttributeBase::AK_EndOfEvent));
    return !m_StreamError;
}

// The cached date-time must be cleared too, or getEventTime would keep returning the time of the
// previous content.
void CEvent::resetForLoad()
{
    m_StreamError = false;
    m_EventType = ET_EndOfStream;
    m_TimeStamp = QDateTime();
    m_TimeStampDouble = 0.0;
    m_UserName.clear();
    m_UserGlobalID.clear();
    clearValues();
}

// Fields read before a failure stay in the event, so callers have to check the returned type
// before using them.
quint32 CEvent::load(QDataStream& stream)
{
    resetForLoad();
    m_EventType = loadRecord(stream);
    return m_EventType;
}

quint32 CEvent::loadRecord(QDataStream& stream)
{
    // loadRecord returns the stream's codes as event types unchanged, which works only while the
    // numbers agree.
    static_assert(quint32(ET_EndOfStream) == eRecordEndOfStream && quint32(ET_Ignore) == eRecordIgnore
            && quint32(ET_Upgrade) == eRecordUpgrade && quint32(ET_Corrupted) == eRecordCorrupted,
        "events share the stream's record codes");
    const quint32 result = loadRecordHead(stream, "event", [this](quint32 type) { return isValidEventType(type); });
    // ET_Ignore is not in this list: the body of such a record is still read, so that the stream
    // moves on to the next one.
    if (result == ET_EndOfStream || result == ET_Upgrade || result == ET_Corrupted)
        return result;

    m_TimeStampDouble = loadDouble(stream);
    if (!m_StreamError)
        m_UserGlobalID = loadBytes(stream, 1);
    if (!m_StreamError)
        m_UserName = loadUtf8(stream, 1);
    if (m_StreamError)
        return ET_Corrupted;

    const auto names = [](quint16 key, quint8 code) {
        return QStringLiteral("Invalid Attribute value, AttributeKey: %1, AttributeType: %2")
            .arg(attributeKeyToString(key), attributeTypeToString(code));
    };
    // Reads the value back from this event, so the attribute must be stored before the check is
    // called. With a current level of 1, a required 1 passes and a required 2 is logged and
    // refused.
    const auto feature = [this](quint16 key) {
        if (key != CEventAttributeBase::AK_RequiredFeatureID)
            return true;
        const uint required = getUInt(CEventAttributeBase::AK_RequiredFeatureID);
        if (required <= CurrentFeatureID)
            return true;
        LOG_CRITICAL << "Unknown required feature id:" << required << "current feature id:" << CurrentFeatureID;
        return false;
    };
    switch (loadAttributes(
        stream, CEventAttributeBase::AK_EndOfEvent, "event", names, &CEventAttributes::isKnownKey, feature)) {
    // The result can still be ET_Ignore here, when the body of an ignored record was read to its
    // end.
    case eAttributesEnd: return result;
    case eAttributesCorrupted: return ET_Corrupted;
    case eAttributesUpgrade: break;
    }
    return ET_Upgrade;
}

QString CEvent::toString() const
{
    QString text = QStringLiteral("[%1] TimeStamp=%2 UserGlobalID=%3 UserName=%4")
                       .arg(eventTypeToString(m_EventType), getEventTime().toString(QLatin1String(s_EventTimeFormat)),
                           QString::fromLatin1(m_UserGlobalID), m_UserName);
    text += QStringLiteral(" EventID=%1 HistoryID=%2 Origin:%3 EventGroupGlobalID=%4 LogPosition=%5")
                .arg(QString::number(getUInt(CEventAttributeBase::AK_EventID)),
                    QString::number(getUInt(CEventAttributeBase::AK_HistoryID)),
                    eventOriginToString(getUInt(CEventAttributeBase::AK_EventOrigin)),
                    QString::fromLatin1(getByteArray(CEventAttributeBase::AK_EventGroupGlobalID)),
                    QString::fromLatin1(getByteArray(CEventAttributeBase::AK_LogPosition)));
    // The loop covers all attributes, so those named in the fixed part above appear a second time
    // when they are set.
    const ::CValueMap& values = valueMap();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        QString valueText;
        // This key holds raw bytes, which are shown as upper-case hex to stay readable.
        if (it.key() == CEventAttributeBase::AK_FileFingerPrint)
            valueText = QString::fromLatin1(it.value().toByteArray().toHex().toUpper());
        else if (it.value().userType() == QMetaType::QDateTime)
            valueText = it.value().toDateTime().toString(QLatin1String(s_EventTimeFormat));
        else
            valueText = variantToString(it.value());
        text += QStringLiteral(" [%1]=%2").arg(attributeKeyToString(it.key()), valueText);
    }
    QString result;
    {
        // QDebug puts the string in quotes and escapes special characters. The inner scope
        // destroys it, and so flushes its text, before the result is returned.
        QDebug debug(&result);
        debug << text;
    }
    return result;
}

QDebug operator<<(QDebug debug, const CEvent& event)
{
    return writeValueText(debug, event.toString());
}
