/*
 * Writes and reads typed values in a binary stream, each as a code byte followed by its payload,
 * with numbers in little-endian order. storeAttribute() picks the encoding from a declared type
 * and the actual value, and loadAttribute() decodes what follows a code byte its caller has
 * already read. Both recurse for meta data, whose value is a complete attribute of its own.
 * Failures of the stream are reported through a shared error flag that the functions here set but
 * do not clear, so callers start it at false. A refused or unreadable value shows in the return
 * value instead, so both need checking.
 */
#include "CStreamer.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <QIODevice>
#include <QStringList>
#include <QtEndian>

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "CValueText.h"
#include "CMetaData.h"
#include "CValueList.h"

namespace {

// Largest buffer a byte array can hold here; longer lengths cannot be read.
constexpr quint64 StreamerMaxAlloc = quint64(std::numeric_limits<int>::max()) - 64;
// Milliseconds beyond this hold no date-time (and no 64-bit integer).
constexpr double StreamerMaxMSecs = 9.0e18;
// Piece size for reading long values from devices that cannot tell their size.
constexpr int StreamerReadPiece = 1 << 20;

bool streamerWriteRaw(QDataStream& stream, const char* data, int length)
{
    // Raw writes bypass QDataStream's own length prefixes and byte order, leaving the format
    // entirely to this code.
    return stream.writeRawData(data, length) == length;
}

// Reads exactly n bytes; false on a short read (then logged unless the stream
// simply ended).
bool streamerReadRaw(QDataStream& stream, char* data, int length)
{
    const int read = stream.readRawData(data, length);
    if (read == length)
        return true;
    // Running out of data exactly at the end is still a failure to the caller, just not logged,
    // since that is also how a reader meets the end of a stream.
    if (!stream.atEnd()) {
        LOG_CRITICAL << "CStreamer failed to read 1 byte from stream";
    }
    return false;
}

// The bytes the stream still holds, or -1 when its device cannot tell.
qint64 streamerRemaining(QDataStream& stream)
{
    QIODevice* device = stream.device();
    if (!device || device->isSequential())
        return -1;
    // Clamped to 0 so that a position past the end is not mistaken for the -1 of an unknown size.
    return qMax<qint64>(0, device->size() - device->pos());
}

// Whether `count` items of at least `itemBytes` bytes each can still be in the stream.
bool streamerCanHold(QDataStream& stream, quint64 count, quint64 itemBytes)
{
    const qint64 remaining = streamerRemaining(stream);
    // Dividing avoids an overflowing product. With 10 bytes left and 4 per item, 10 / 4 = 2, so a
    // count of 2 passes and 3 fails. An unknown size passes, and the reads themselves must then
    // notice the end. itemBytes must not be 0.
    return remaining < 0 || count <= quint64(remaining) / itemBytes;
}

// Reads a text or byte array list after its code byte: a 4-byte count, then the items, each with
// its own code and length. An item of the wrong kind gives an invalid variant with error still
// false, and the stream then stands in the middle of the list.
QVariant streamerLoadList(QDataStream& stream, int code, bool& error)
{
    const quint32 count = QmStreamer::loadUInt32(stream, error);
    if (error)
        return QVariant();
    const int firstItemCode = code == CStreamingAttributeBase::AT_Utf8_List ? CStreamingAttributeBase::AT_Utf8_1
                                                                            : CStreamingAttributeBase::AT_ByteArray_1;
    // Each item is at least a code byte and a length byte.
    if (!streamerCanHold(stream, count, 2)) {
        LOG_CRITICAL << "CStreamer failed to read" << count << "list items from stream";
        error = true;
        return QVariant();
    }
    QStringList texts;
    CValueList bytes;
    for (quint32 i = 0; i < count; ++i) {
        const quint8 itemCode = QmStreamer::load1(stream, error);
        if (error)
            return QVariant();
        if (itemCode < firstItemCode || itemCode > firstItemCode + 2) {
            LOG_CRITICAL << "Unexpected AttributeType:" << itemCode;
            return QVariant();
        }
        // Relies on the three width codes of a kind being consecutive: offsets 0, 1 and 2 give
        // length fields of 1, 2 and 4 bytes.
        const int width = 1 << (itemCode - firstItemCode);
        if (code == CStreamingAttributeBase::AT_Utf8_List)
            texts.append(QmStreamer::loadUtf8(stream, width, error));
        else
            bytes.append(QVariant(QmStreamer::loadBytes(stream, width, error)));
        if (error)
            return QVariant();
    }
    if (code == CStreamingAttributeBase::AT_Utf8_List)
        return QVariant(texts);
    return QVariant::fromValue(bytes);
}

} // namespace

namespace QmStreamer {

// A failure sets error and later stores still run, so a caller can issue several and test the flag
// once at the end.
void store1(QDataStream& stream, quint8 value, bool& error)
{
    const char byte = char(value);
    if (!streamerWriteRaw(stream, &byte, 1)) {
        LOG_CRITICAL << "CStreamer failed to write 1 byte to stream";
        error = true;
    }
}

void storeUInt16(QDataStream& stream, quint16 value, bool& error)
{
    char bytes[2];
    // The byte order is fixed whatever the host or the stream's setting: 0x1234 is written as 34
    // 12.
    qToLittleEndian(value, bytes);
    storeData(stream, bytes, 2, error);
}

void storeUInt32(QDataStream& stream, quint32 value, bool& error)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    storeData(stream, bytes, 4, error);
}

void storeUInt64(QDataStream& stream, quint64 value, bool& error)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    storeData(stream, bytes, 8, error);
}

void storeDouble(QDataStream& stream, double value, bool& error)
{
    quint64 bits = 0;
    // Copies the bit pattern, so the value goes out as 8 bytes regardless of the stream's
    // floating-point precision setting.
    std::memcpy(&bits, &value, sizeof(bits));
    storeUInt64(stream, bits, error);
}

void storeData(QDataStream& stream, const char* data, int length, bool& error)
{
    // Nothing to write is not an error; an empty byte array or text consists of its head alone.
    if (length <= 0)
        return;
    if (!streamerWriteRaw(stream, data, length)) {
        LOG_CRITICAL << "CStreamer failed to write" << length << "bytes to stream";
        error = true;
    }
}

// Writes the code and the number in the narrowest form that holds it: 200 becomes AT_UInt_1 and
// C8, 300 becomes AT_UInt_2 and 2C 01, 70000 becomes AT_UInt_4 and 70 11 01 00.
void storeUInt(QDataStream& stream, uint value, bool& error)
{
    if (value < 256) {
        const char bytes[2] = {char(CStreamingAttributeBase::AT_UInt_1), char(value)};
        storeData(stream, bytes, 2, error);
    } else if (value <= 65535) {
        char bytes[3] = {char(CStreamingAttributeBase::AT_UInt_2)};
        qToLittleEndian(quint16(value), bytes + 1);
        storeData(stream, bytes, 3, error);
    } else {
        char bytes[5] = {char(CStreamingAttributeBase::AT_UInt_4)};
        qToLittleEndian(quint32(value), bytes + 1);
        storeData(stream, bytes, 5, error);
    }
}

// Writes code, length and data. The length field grows with the size: up to 255 bytes take a
// 2-byte head, up to 65535 a 3-byte head and anything longer a 5-byte head. asText only changes
// the code; the caller must already have encoded text as UTF-8, and the length counts those bytes,
// not characters.
void storeBytes(QDataStream& stream, bool asText, const QByteArray& bytes, bool& error)
{
    const int length = bytes.size();
    char head[5];
    int headLength = 0;
    if (length < 256) {
        head[0] = char(asText ? CStreamingAttributeBase::AT_Utf8_1 : CStreamingAttributeBase::AT_ByteArray_1);
        head[1] = char(length);
        headLength = 2;
    } else if (length > 65535) {
        head[0] = char(asText ? CStreamingAttributeBase::AT_Utf8_4 : CStreamingAttributeBase::AT_ByteArray_4);
        qToLittleEndian(quint32(length), head + 1);
        headLength = 5;
    } else {
        head[0] = char(asText ? CStreamingAttributeBase::AT_Utf8_2 : CStreamingAttributeBase::AT_ByteArray_2);
        qToLittleEndian(quint16(length), head + 1);
        headLength = 3;
    }
    storeData(stream, head, headLength, error);
    storeData(stream, bytes.constData(), length, error);
}

// Returns 0 on failure, as the other integer loaders do. A stored 0 looks the same, so only error
// tells them apart.
quint8 load1(QDataStream& stream, bool& error)
{
    char byte = 0;
    if (!streamerReadRaw(stream, &byte, 1)) {
        error = true;
        return 0;
    }
    return quint8(byte);
}

quint16 loadUInt16(QDataStream& stream, bool& error)
{
    char bytes[2];
    if (!streamerReadRaw(stream, bytes, 2)) {
        error = true;
        return 0;
    }
    return qFromLittleEndian<quint16>(bytes);
}

quint32 loadUInt32(QDataStream& stream, bool& error)
{
    char bytes[4];
    if (!streamerReadRaw(stream, bytes, 4)) {
        error = true;
        return 0;
    }
    return qFromLittleEndian<quint32>(bytes);
}

quint64 loadUInt64(QDataStream& stream, bool& error)
{
    char bytes[8];
    if (!streamerReadRaw(stream, bytes, 8)) {
        error = true;
        return 0;
    }
    return qFromLittleEndian<quint64>(bytes);
}

double loadDouble(QDataStream& stream, bool& error)
{
    char bytes[8];
    // Reads directly instead of through streamerReadRaw(), so a missing value is logged even when
    // the stream has ended.
    if (stream.readRawData(bytes, 8) != 8) {
        LOG_CRITICAL << "CStreamer failed to read" << 8 << "bytes from stream";
        error = true;
        return 0.0;
    }
    const quint64 bits = qFromLittleEndian<quint64>(bytes);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Reads length bytes, or returns a null array with error set. The length comes from the stream and
// may be wrong, so it is checked against the limit and the remaining data before memory is
// reserved for it.
QByteArray loadData(QDataStream& stream, quint64 length, bool& error)
{
    // Empty but not null, unlike the result of a failure.
    if (length == 0)
        return QByteArray(0, Qt::Uninitialized);
    // A 4-byte length can reach 4294967295; this limit keeps the int casts below from overflowing.
    if (length > StreamerMaxAlloc) {
        LOG_CRITICAL << "CStreamer cannot allocate" << length << "bytes";
        error = true;
        return QByteArray();
    }
    const qint64 remaining = streamerRemaining(stream);
    if (remaining >= 0 && length > quint64(remaining)) {
        // The stream cannot hold the value: fail before allocating for it.
        LOG_CRITICAL << "CStreamer failed to read" << length << "bytes from stream";
        error = true;
        return QByteArray();
    }
    // One allocation is enough when the data is known to be there, or when the length is at most
    // one piece and a wrong length therefore costs little.
    if (remaining >= 0 || length <= quint64(StreamerReadPiece)) {
        QByteArray data(int(length), Qt::Uninitialized);
        if (stream.readRawData(data.data(), int(length)) != int(length)) {
            LOG_CRITICAL << "CStreamer failed to read" << length << "bytes from stream";
            error = true;
            return QByteArray();
        }
        return data;
    }
    // A device that cannot tell its size: grow with the data actually read.
    QByteArray data;
    while (quint64(data.size()) < length) {
        // A length of 2621440 is read as pieces of 1048576, 1048576 and 524288 bytes. If the data
        // ends early, at most one piece was reserved in excess, apart from the array's own growth.
        const int piece = int(qMin<quint64>(StreamerReadPiece, length - quint64(data.size())));
        const int done = data.size();
        data.resize(done + piece);
        if (stream.readRawData(data.data() + done, piece) != piece) {
            LOG_CRITICAL << "CStreamer failed to read" << length << "bytes from stream";
            error = true;
            return QByteArray();
        }
    }
    return data;
}

uint loadUInt(QDataStream& stream, int code, bool& error)
{
    switch (code) {
    case CStreamingAttributeBase::AT_UInt_1: return load1(stream, error);
    case CStreamingAttributeBase::AT_UInt_2: return loadUInt16(stream, error);
    case CStreamingAttributeBase::AT_UInt_4: return loadUInt32(stream, error);
    // Other codes read nothing and leave error alone, so the caller must pass one of the three.
    default: return 0;
    }
}

// Reads a length field of width bytes and then that much data. A width other than 1, 2 or 4
// returns a null array without reading or setting error.
QByteArray loadBytes(QDataStream& stream, int width, bool& error)
{
    quint64 length = 0;
    switch (width) {
    case 1: length = load1(stream, error); break;
    case 2: length = loadUInt16(stream, error); break;
    case 4: length = loadUInt32(stream, error); break;
    default: return QByteArray();
    }
    if (error)
        return QByteArray();
    return loadData(stream, length, error);
}

QString loadUtf8(QDataStream& stream, int width, bool& error)
{
    const QByteArray bytes = loadBytes(stream, width, error);
    const char* data = bytes.constData();
    // The text stops at the first zero byte, but the whole stored length has been consumed, so the
    // stream stands at the next item. The bytes "ab", 0, "c" give "ab".
    const void* zero = std::memchr(data, 0, std::size_t(bytes.size()));
    const int length = zero ? int(static_cast<const char*>(zero) - data) : bytes.size();
    // Reached for an empty value, a leading zero byte and a failed read alike; only error
    // identifies the failure.
    if (length == 0)
        return QString(QLatin1String(""));
    return QString::fromUtf8(data, length);
}

// Returns true once the value has been handed to the writers and false when it is refused; a
// failed write shows only in error. The declared type selects the kind, not the width: 5 declared
// as AT_UInt_4 is still written as AT_UInt_1. A declared type that does not match the variant is
// served by Qt's conversions.
bool storeAttribute(QDataStream& stream, int declaredType, const QVariant& value, bool& error)
{
    bool ok = false;
    switch (declaredType) {
    case CStreamingAttributeBase::AT_Unknown:
        LOG_CRITICAL << QStringLiteral("Invalid AttributeType: %1")
                            .arg(enumValueToString(&CStreamingAttributeBase::staticMetaObject, "AttributeType", declaredType));
        return false;
    case CStreamingAttributeBase::AT_Bool_False:
    case CStreamingAttributeBase::AT_Bool_True:
        // The code itself carries the value; no payload follows.
        store1(stream, value.toBool() ? CStreamingAttributeBase::AT_Bool_True : CStreamingAttributeBase::AT_Bool_False,
            error);
        return true;
    case CStreamingAttributeBase::AT_UInt_1:
    case CStreamingAttributeBase::AT_UInt_2:
    case CStreamingAttributeBase::AT_UInt_4: {
        const uint number = value.toUInt(&ok);
        // Zero and unconvertible values are refused before a byte is written, in line with
        // isEmptyAttributeValue(), which counts zero as empty.
        if (!ok || number == 0)
            return false;
        storeUInt(stream, number, error);
        return true;
    }
    case CStreamingAttributeBase::AT_UInt_8: {
        const quint64 number = value.toULongLong(&ok);
        if (!ok || number == 0)
            return false;
        // Takes 8 bytes however small the number is; there is no narrowing as in storeUInt().
        store1(stream, CStreamingAttributeBase::AT_UInt_8, error);
        storeUInt64(stream, number, error);
        return true;
    }
    case CStreamingAttributeBase::AT_Double: {
        const double number = value.toDouble(&ok);
        if (!ok || number == 0.0)
            return false;
        store1(stream, CStreamingAttributeBase::AT_Double, error);
        storeDouble(stream, number, error);
        return true;
    }
    case CStreamingAttributeBase::AT_DateTime:
        store1(stream, CStreamingAttributeBase::AT_DateTime, error);
        // Times travel as milliseconds in a double; loadAttribute() checks the range when it reads
        // them back.
        storeDouble(stream, dateTimeToMSecsDouble(value.toDateTime()), error);
        return true;
    case CStreamingAttributeBase::AT_ByteArray_1:
    case CStreamingAttributeBase::AT_ByteArray_2:
    case CStreamingAttributeBase::AT_ByteArray_4: storeBytes(stream, false, value.toByteArray(), error); return true;
    case CStreamingAttributeBase::AT_Utf8_1:
    case CStreamingAttributeBase::AT_Utf8_2:
    case CStreamingAttributeBase::AT_Utf8_4: storeBytes(stream, true, value.toString().toUtf8(), error); return true;
    case CStreamingAttributeBase::AT_UInt4_List: {
        const CValueList list = value.value<CValueList>();
        if (list.isEmpty())
            return false;
        store1(stream, CStreamingAttributeBase::AT_UInt4_List, error);
        storeUInt32(stream, quint32(list.size()), error);
        // The elements are bare 4-byte numbers without codes of their own, so three of them take 1
        // + 4 + 12 = 17 bytes. An element that does not convert is written as 0 to keep the count
        // right.
        for (const QVariant& element : list)
            storeUInt32(stream, element.toUInt(), error);
        return true;
    }
    case CStreamingAttributeBase::AT_Utf8_List: {
        const QStringList list = value.toStringList();
        if (list.isEmpty())
            return false;
        store1(stream, CStreamingAttributeBase::AT_Utf8_List, error);
        storeUInt32(stream, quint32(list.size()), error);
        // Each text carries its own code and length, since their widths may differ: "a" and "bc"
        // take 1 + 4 + 3 + 4 = 12 bytes.
        for (const QString& text : list)
            storeBytes(stream, true, text.toUtf8(), error);
        return true;
    }
    case CStreamingAttributeBase::AT_ByteArray_List: {
        const CValueList list = value.value<CValueList>();
        if (list.isEmpty())
            return false;
        store1(stream, CStreamingAttributeBase::AT_ByteArray_List, error);
        storeUInt32(stream, quint32(list.size()), error);
        for (const QVariant& element : list)
            storeBytes(stream, false, element.toByteArray(), error);
        return true;
    }
    case CStreamingAttributeBase::AT_MetaData: {
        const CMetaData metaData = CMetaData::fromVariant(value);
        if (!metaData.isValid())
            return false;
        store1(stream, CStreamingAttributeBase::AT_MetaData, error);
        storeBytes(stream, true, metaData.getKey().toUtf8(), error);
        const QVariant inner = metaData.getValue();
        // The inner value has no declared type, so its code is derived from the variant. It may be
        // another meta datum, which recurses.
        return storeAttribute(stream, typeOfValue(inner), inner, error);
    }
    default: LOG_CRITICAL << "Unknown AttributeType:" << declaredType; return false;
    }
}

// Decodes the payload belonging to code. An invalid result has three forms: error set when the
// stream failed or a limit was exceeded, upgrade set when a meta datum holds a value of unknown
// code, and neither when the content was unexpected. Callers therefore have to test the variant as
// well as both flags.
QVariant loadAttribute(QDataStream& stream, int code, bool& error, bool& upgrade, int depth)
{
    switch (code) {
    case CStreamingAttributeBase::AT_Bool_False:
    case CStreamingAttributeBase::AT_Bool_True: return QVariant(code == CStreamingAttributeBase::AT_Bool_True);
    case CStreamingAttributeBase::AT_UInt_1:
    case CStreamingAttributeBase::AT_UInt_2:
    case CStreamingAttributeBase::AT_UInt_4: {
        const uint number = loadUInt(stream, code, error);
        return error ? QVariant() : QVariant(number);
    }
    case CStreamingAttributeBase::AT_UInt_8: {
        const quint64 number = loadUInt64(stream, error);
        return error ? QVariant() : QVariant(number);
    }
    case CStreamingAttributeBase::AT_Double: {
        const double number = loadDouble(stream, error);
        return error ? QVariant() : QVariant(number);
    }
    case CStreamingAttributeBase::AT_DateTime: {
        const double msecs = loadDouble(stream, error);
        if (error)
            return QVariant();
        // The finiteness test is needed separately, because a NaN compares false with the limit
        // and would pass. The 8 bytes are already consumed, so error stays false and the stream
        // remains in step.
        if (!std::isfinite(msecs) || std::fabs(msecs) >= StreamerMaxMSecs) {
            // No date-time holds it; converting would be undefined.
            LOG_CRITICAL << "CStreamer read a time out of range:" << msecs;
            return QVariant();
        }
        return QVariant(msecsToDateTime(msecs, false));
    }
    case CStreamingAttributeBase::AT_ByteArray_1:
    case CStreamingAttributeBase::AT_ByteArray_2:
    case CStreamingAttributeBase::AT_ByteArray_4: {
        // The distance from the first code gives the width of the length field: 0, 1 or 2 becomes
        // 1, 2 or 4 bytes. The enumerators must stay consecutive.
        const QByteArray bytes = loadBytes(stream, 1 << (code - CStreamingAttributeBase::AT_ByteArray_1), error);
        return error ? QVariant() : QVariant(bytes);
    }
    case CStreamingAttributeBase::AT_Utf8_1:
    case CStreamingAttributeBase::AT_Utf8_2:
    case CStreamingAttributeBase::AT_Utf8_4: {
        const QString text = loadUtf8(stream, 1 << (code - CStreamingAttributeBase::AT_Utf8_1), error);
        return error ? QVariant() : QVariant(text);
    }
    case CStreamingAttributeBase::AT_UInt4_List: {
        const quint32 count = loadUInt32(stream, error);
        if (error)
            return QVariant();
        // Checked before the loop so that a wrong count fails at once instead of filling the list
        // until the data runs out.
        if (!streamerCanHold(stream, count, 4)) {
            LOG_CRITICAL << "CStreamer failed to read" << count << "list items from stream";
            error = true;
            return QVariant();
        }
        CValueList list;
        for (quint32 i = 0; i < count; ++i) {
            const quint32 number = loadUInt32(stream, error);
            if (error)
                return QVariant();
            list.append(QVariant(uint(number)));
        }
        return QVariant::fromValue(list);
    }
    case CStreamingAttributeBase::AT_Utf8_List:
    case CStreamingAttributeBase::AT_ByteArray_List: return streamerLoadList(stream, code, error);
    case CStreamingAttributeBase::AT_MetaData: {
        const quint8 keyCode = load1(stream, error);
        if (error)
            return QVariant();
        // The key must be a text in one of its three widths; any other code ends the read with an
        // invalid variant.
        if (keyCode < CStreamingAttributeBase::AT_Utf8_1 || keyCode > CStreamingAttributeBase::AT_Utf8_4) {
            LOG_CRITICAL << "Unexpected AttributeType:" << keyCode;
            return QVariant();
        }
        // No test is needed in between: error stays set once raised, so the one after the next
        // read covers both.
        const QString key = loadUtf8(stream, 1 << (keyCode - CStreamingAttributeBase::AT_Utf8_1), error);
        const quint8 valueCode = load1(stream, error);
        if (error)
            return QVariant();
        // Bounds the recursion, and with it the stack, for input nested without end. Started at
        // depth 0, it admits MaxMetaDataDepth further meta data inside the outermost one.
        if (valueCode == CStreamingAttributeBase::AT_MetaData && depth >= MaxMetaDataDepth) {
            LOG_CRITICAL << "CStreamer: meta data nested deeper than" << MaxMetaDataDepth;
            error = true;
            return QVariant();
        }
        // Takes AT_Bool_False as the lowest and AT_MetaData as the highest known code. A code
        // added outside that range would be reported here as needing an upgrade until the bounds
        // are moved.
        if (valueCode < CStreamingAttributeBase::AT_Bool_False || valueCode > CStreamingAttributeBase::AT_MetaData) {
            // The value's length is unknown, so nothing after it can be read.
            LOG_CRITICAL << "Cannot load this event type, upgrade required:" << valueCode;
            upgrade = true;
            return QVariant();
        }
        const QVariant inner = loadAttribute(stream, valueCode, error, upgrade, depth + 1);
        // A value that could not be read leaves the stream at an unknown place.
        if (error || upgrade || !inner.isValid())
            return QVariant();
        return QVariant::fromValue(CMetaData(key, inner));
    }
    default: LOG_CRITICAL << "Unknown AttributeType:" << code; return QVariant();
    }
}

// Finds the code for a value from the exact type the variant holds, without conversion. A signed
// int, for example, yields AT_Unknown, which storeAttribute() refuses.
int typeOfValue(const QVariant& value)
{
    const int type = value.userType();
    switch (type) {
    case QMetaType::Bool:
        return value.toBool() ? CStreamingAttributeBase::AT_Bool_True : CStreamingAttributeBase::AT_Bool_False;
    case QMetaType::UInt: {
        const uint number = value.toUInt();
        // These limits have to agree with those in storeUInt(), just as the lengths below have to
        // agree with storeBytes().
        if (number <= 255)
            return CStreamingAttributeBase::AT_UInt_1;
        return number <= 65535 ? CStreamingAttributeBase::AT_UInt_2 : CStreamingAttributeBase::AT_UInt_4;
    }
    case QMetaType::ULongLong: return CStreamingAttributeBase::AT_UInt_8;
    case QMetaType::Double: return CStreamingAttributeBase::AT_Double;
    case QMetaType::QDateTime: return CStreamingAttributeBase::AT_DateTime;
    case QMetaType::QString: {
        // Measured in UTF-8 bytes: 200 characters of two bytes each make 400, hence AT_Utf8_2.
        const int length = value.toString().toUtf8().size();
        if (length < 256)
            return CStreamingAttributeBase::AT_Utf8_1;
        return length <= 65535 ? CStreamingAttributeBase::AT_Utf8_2 : CStreamingAttributeBase::AT_Utf8_4;
    }
    case QMetaType::QByteArray: {
        const int length = value.toByteArray().size();
        if (length < 256)
            return CStreamingAttributeBase::AT_ByteArray_1;
        return length <= 65535 ? CStreamingAttributeBase::AT_ByteArray_2 : CStreamingAttributeBase::AT_ByteArray_4;
    }
    case QMetaType::QStringList: return CStreamingAttributeBase::AT_Utf8_List;
    default: break;
    }
    if (type == qMetaTypeId<CValueList>()) {
        const CValueList list = value.value<CValueList>();
        // An empty list has no element to tell its kind; the writer refuses it.
        if (list.isEmpty())
            return CStreamingAttributeBase::AT_Unknown;
        // The first element decides for the whole list; storeAttribute() converts the others to
        // that kind.
        const int elementType = list.first().userType();
        if (elementType == QMetaType::UInt)
            return CStreamingAttributeBase::AT_UInt4_List;
        if (elementType == QMetaType::QByteArray)
            return CStreamingAttributeBase::AT_ByteArray_List;
        return CStreamingAttributeBase::AT_Unknown;
    }
    if (type == qMetaTypeId<CMetaData>())
        return CStreamingAttributeBase::AT_MetaData;
    return CStreamingAttributeBase::AT_Unknown;
}

} // namespace QmStreamer

// Tells whether a value counts as unset under its declared type. Numbers are empty at zero, which
// includes text that does not convert, and lists, texts and byte arrays when they have no content.
// An empty text is empty here although storeAttribute() would write it.
bool isEmptyAttributeValue(int declaredType, const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (declaredType) {
    case CStreamingAttributeBase::AT_Bool_False:
    // False is a real value, so only a null variant makes a boolean empty.
    case CStreamingAttributeBase::AT_Bool_True: return false;
    case CStreamingAttributeBase::AT_UInt_1:
    case CStreamingAttributeBase::AT_UInt_2:
    case CStreamingAttributeBase::AT_UInt_4: return value.toUInt() == 0;
    case CStreamingAttributeBase::AT_UInt_8: return value.toULongLong() == 0;
    case CStreamingAttributeBase::AT_Double: return value.toDouble() == 0.0;
    case CStreamingAttributeBase::AT_DateTime: return value.toDateTime().isNull();
    case CStreamingAttributeBase::AT_ByteArray_1:
    case CStreamingAttributeBase::AT_ByteArray_2:
    case CStreamingAttributeBase::AT_ByteArray_4: return value.toByteArray().isEmpty();
    case CStreamingAttributeBase::AT_Utf8_1:
    case CStreamingAttributeBase::AT_Utf8_2:
    case CStreamingAttributeBase::AT_Utf8_4: return value.toString().toUtf8().isEmpty();
    case CStreamingAttributeBase::AT_UInt4_List:
    case CStreamingAttributeBase::AT_ByteArray_List: return value.value<CValueList>().isEmpty();
    case CStreamingAttributeBase::AT_Utf8_List: return value.toStringList().isEmpty();
    // Only the key counts here. A meta datum with a key but an invalid value is not empty, yet
    // storeAttribute() refuses it because isValid() asks for both.
    case CStreamingAttributeBase::AT_MetaData: return CMetaData::fromVariant(value).getKey().isEmpty();
    default: return false;
    }
}
