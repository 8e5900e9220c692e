#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QVariant>
#include <QtEndian>

#include "CGlobal.h"
#include "CStreamingAttributeBase.h"
#include "CValueStore.h"

// The byte-level workers of CStreamer. Every multi-byte number is written and
// read little-endian through raw device access, whatever the stream's own
// settings. Each sets `error` on failure and never clears it.
namespace QmStreamer {

// Deepest nesting of meta data inside meta data that a reader follows; a
// stream is read recursively there, so hostile input must not choose the depth.
constexpr int MaxMetaDataDepth = 16;

void store1(QDataStream& stream, quint8 value, bool& error);
void storeUInt16(QDataStream& stream, quint16 value, bool& error);
void storeUInt32(QDataStream& stream, quint32 value, bool& error);
void storeUInt64(QDataStream& stream, quint64 value, bool& error);
void storeDouble(QDataStream& stream, double value, bool& error);
void storeData(QDataStream& stream, const char* data, int length, bool& error);
void storeUInt(QDataStream& stream, uint value, bool& error);
void storeBytes(QDataStream& stream, bool asText, const QByteArray& bytes, bool& error);

quint8 load1(QDataStream& stream, bool& error);
quint16 loadUInt16(QDataStream& stream, bool& error);
quint32 loadUInt32(QDataStream& stream, bool& error);
quint64 loadUInt64(QDataStream& stream, bool& error);
double loadDouble(QDataStream& stream, bool& error);
// Reads n bytes; a length beyond what the stream still holds fails before
// anything is allocated.
QByteArray loadData(QDataStream& stream, quint64 length, bool& error);
uint loadUInt(QDataStream& stream, int code, bool& error);
QByteArray loadBytes(QDataStream& stream, int width, bool& error);
QString loadUtf8(QDataStream& stream, int width, bool& error);

// Writes one typed value of a declared type; false when the value cannot be
// written (nothing written then, except inside a meta datum).
bool storeAttribute(QDataStream& stream, int declaredType, const QVariant& value, bool& error);
// Reads one typed value whose code byte has been read; an invalid variant when
// it cannot be read. `upgrade` is set when the value holds a code this program
// does not know, so that the record can ask for a newer program.
QVariant loadAttribute(QDataStream& stream, int code, bool& error, bool& upgrade, int depth = 0);
// The code the writer uses for the value of a meta datum.
int typeOfValue(const QVariant& value);

} // namespace QmStreamer

// Writer and reader of typed attribute values, the base of the streamed
// records (events, snapshot data). Traits gives the declared type of a key:
// `static int declaredTypeOfKey(int key)`, 0 for a key it does not know.
template <typename Traits, typename Key> class CStreamer : public CValueStore<Key>, public Traits
{
public:
    bool hasStreamError() const { return m_StreamError; }

    void store1(QDataStream& stream, quint8 value) { QmStreamer::store1(stream, value, m_StreamError); }
    void storeUInt16(QDataStream& stream, quint16 value) { QmStreamer::storeUInt16(stream, value, m_StreamError); }
    void storeUInt32(QDataStream& stream, quint32 value) { QmStreamer::storeUInt32(stream, value, m_StreamError); }
    void storeUInt64(QDataStream& stream, quint64 value) { QmStreamer::storeUInt64(stream, value, m_StreamError); }
    void storeDouble(QDataStream& stream, double value) { QmStreamer::storeDouble(stream, value, m_StreamError); }
    void storeData(QDataStream& stream, const char* data, int length)
    {
        QmStreamer::storeData(stream, data, length, m_StreamError);
    }
    void storeUInt(QDataStream& stream, uint value) { QmStreamer::storeUInt(stream, value, m_StreamError); }
    void storeBytes(QDataStream& stream, bool asText, const QByteArray& bytes)
    {
        QmStreamer::storeBytes(stream, asText, bytes, m_StreamError);
    }

    quint8 load1(QDataStream& stream) { return QmStreamer::load1(stream, m_StreamError); }
    quint16 loadUInt16(QDataStream& stream) { return QmStreamer::loadUInt16(stream, m_StreamError); }
    quint32 loadUInt32(QDataStream& stream) { return QmStreamer::loadUInt32(stream, m_StreamError); }
    quint64 loadUInt64(QDataStream& stream) { return QmStreamer::loadUInt64(stream, m_StreamError); }
    double loadDouble(QDataStream& stream) { return QmStreamer::loadDouble(stream, m_StreamError); }
    QByteArray loadData(QDataStream& stream, quint64 length)
    {
        return QmStreamer::loadData(stream, length, m_StreamError);
    }
    uint loadUInt(QDataStream& stream, int code) { return QmStreamer::loadUInt(stream, code, m_StreamError); }
    QByteArray loadBytes(QDataStream& stream, int width) { return QmStreamer::loadBytes(stream, width, m_StreamError); }
    QString loadUtf8(QDataStream& stream, int width) { return QmStreamer::loadUtf8(stream, width, m_StreamError); }

    bool storeAttribute(QDataStream& stream, int declaredType, const QVariant& value)
    {
        return QmStreamer::storeAttribute(stream, declaredType, value, m_StreamError);
    }
    QVariant loadAttribute(QDataStream& stream, int code)
    {
        bool upgrade = false;
        return QmStreamer::loadAttribute(stream, code, m_StreamError, upgrade);
    }
    QVariant loadAttribute(QDataStream& stream, int code, bool& upgrade)
    {
        return QmStreamer::loadAttribute(stream, code, m_StreamError, upgrade);
    }
    static int typeOfValue(const QVariant& value) { return QmStreamer::typeOfValue(value); }

    // Stores a loaded value through the setter that its code names; the key's
    // type test decides whether it is kept. A narrow unsigned code arriving
    // for a 64-bit key is widened, so that sizes written in the short form by
    // other writers are not lost.
    bool setAttributeFromStream(int code, int key, const QVariant& value)
    {
        const Key k = static_cast<Key>(key);
        switch (code) {
        case CStreamingAttributeBase::AT_Bool_False:
        case CStreamingAttributeBase::AT_Bool_True: this->setBool(k, value.toBool()); return true;
        case CStreamingAttributeBase::AT_UInt_1:
        case CStreamingAttributeBase::AT_UInt_2:
        case CStreamingAttributeBase::AT_UInt_4:
            if (Traits::declaredTypeOfKey(key) == CStreamingAttributeBase::AT_UInt_8)
                this->setULongLong(k, value.toULongLong());
            else
                this->setUInt(k, value.toUInt());
            return true;
        case CStreamingAttributeBase::AT_UInt_8: this->setULongLong(k, value.toULongLong()); return true;
        case CStreamingAttributeBase::AT_Double: this->setDouble(k, value.toDouble()); return true;
        case CStreamingAttributeBase::AT_DateTime: this->setDateTime(k, value.toDateTime()); return true;
        case CStreamingAttributeBase::AT_ByteArray_1:
        case CStreamingAttributeBase::AT_ByteArray_2:
        case CStreamingAttributeBase::AT_ByteArray_4: this->setByteArray(k, value.toByteArray()); return true;
        case CStreamingAttributeBase::AT_Utf8_1:
        case CStreamingAttributeBase::AT_Utf8_2:
        case CStreamingAttributeBase::AT_Utf8_4: this->setString(k, value.toString()); return true;
        case CStreamingAttributeBase::AT_UInt4_List: {
            const CValueList list = value.value<CValueList>();
            QList<uint> numbers;
            numbers.reserve(list.size());
            for (const QVariant& element : list)
                numbers.append(element.toUInt());
            this->setUIntList(k, numbers);
            return true;
        }
        case CStreamingAttributeBase::AT_Utf8_List: this->setStringList(k, value.toStringList()); return true;
        case CStreamingAttributeBase::AT_ByteArray_List: {
            const CValueList list = value.value<CValueList>();
            QList<QByteArray> items;
            items.reserve(list.size());
            for (const QVariant& element : list)
                items.append(element.toByteArray());
            this->setByteArrayList(k, items);
            return true;
        }
        case CStreamingAttributeBase::AT_MetaData: this->setMetaData(k, CMetaData::fromVariant(value)); return true;
        default: return false;
        }
    }

    // The codes every record stream reads instead of a record type: end of
    // the stream, a record to skip, one that needs a newer reader, damage.
    enum ERecordCode : quint32 {
        eRecordEndOfStream = 64536,
        eRecordIgnore = 64537,
        eRecordUpgrade = 64538,
        eRecordCorrupted = 64539
    };

    // Reads the type word and flags that open a record. kind names the record
    // in the log ("event"); isValidType tells the types this reader knows.
    // The result is the type, eRecordIgnore for an unknown type its writer
    // let readers skip, or another of the record codes.
    template <typename Valid>
    quint32 loadRecordHead(QDataStream& stream, const char* kind, Valid isValidType)
    {
        constexpr quint32 kMayIgnore = 1;
        char typeBytes[4];
        if (stream.readRawData(typeBytes, 4) != 4) {
            // Nothing, or a few stray bytes, after the last record ends the stream.
            if (stream.atEnd())
                return eRecordEndOfStream;
            m_StreamError = true;
            return eRecordCorrupted;
        }
        const quint32 type = qFromLittleEndian<quint32>(typeBytes);
        if (type == eRecordEndOfStream)
            return eRecordEndOfStream;
        if (type >= eRecordIgnore && type <= eRecordCorrupted) {
            LOG_CRITICAL << "Invalid" << kind << "type encountered:" << type;
            return eRecordCorrupted;
        }
        if (type >= 0x80000000u)
            return eRecordCorrupted;
        const quint32 flags = loadUInt32(stream);
        if (m_StreamError)
            return eRecordCorrupted;
        quint32 result = type;
        if (!isValidType(type)) {
            if (!(flags & kMayIgnore)) {
                LOG_CRITICAL << "Unknown" << kind << "type that cannot be ignored:" << type << flags;
                return eRecordUpgrade;
            }
            result = eRecordIgnore;
        }
        if (flags != 0 && flags != kMayIgnore) {
            LOG_CRITICAL << "Unknown" << kind << "flags:" << flags;
            return eRecordUpgrade;
        }
        return result;
    }

    enum EAttributesRead { eAttributesEnd, eAttributesCorrupted, eAttributesUpgrade };

    // Reads a record's attributes up to its end key. kind names the record in
    // the log ("event"); names(key, code) gives the names of a key and a type
    // code; isKnownKey tells the keys this reader knows (an unknown one must
    // carry the may-ignore flag); checkKey, called after each stored key, may
    // ask for an upgrade by returning false.
    template <typename Names, typename Known, typename Check>
    EAttributesRead loadAttributes(QDataStream& stream, quint16 endKey, const char* kind, Names names,
                                   Known isKnownKey, Check checkKey)
    {
        for (;;) {
            const quint16 key = loadUInt16(stream);
            if (m_StreamError)
                return eAttributesCorrupted;
            if (key == endKey)
                return eAttributesEnd;
            const quint8 flag = load1(stream);
            const quint8 code = m_StreamError ? 0 : load1(stream);
            if (m_StreamError)
                return eAttributesCorrupted;
            if (code < CStreamingAttributeBase::AT_Bool_False || code > CStreamingAttributeBase::AT_MetaData) {
                LOG_CRITICAL << "Cannot load this" << kind << "type, upgrade required:" << code;
                return eAttributesUpgrade;
            }
            bool upgrade = false;
            const QVariant value = loadAttribute(stream, code, upgrade);
            if (upgrade)
                return eAttributesUpgrade;
            if (!value.isValid() || value.isNull()) {
                LOG_CRITICAL << names(key, code);
                m_StreamError = true;
                return eAttributesCorrupted;
            }
            setAttributeFromStream(code, key, value);
            if (m_StreamError)
                return eAttributesCorrupted;
            if (!isKnownKey(key) && !(flag & CStreamingAttributeBase::AF_MayIgnore)) {
                LOG_CRITICAL << "Unknown" << kind << "attribute type cannot be ignored:" << key << flag;
                return eAttributesUpgrade;
            }
            if (flag != CStreamingAttributeBase::AF_None && flag != CStreamingAttributeBase::AF_MayIgnore) {
                LOG_CRITICAL << "Unknown" << kind << "attribute flags:" << flag;
                return eAttributesUpgrade;
            }
            if (!checkKey(key))
                return eAttributesUpgrade;
        }
    }

protected:
    // Set by any failed read or write; cleared at the start of every record.
    bool m_StreamError = false;
};
