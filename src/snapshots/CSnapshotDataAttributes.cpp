/*
 * Ties each snapshot data key to its declared attribute type and, through that, to the Qt type its
 * value must have. The table is the single source: declaredTypeOfKey() reads it, typeOfKey() adds
 * an assertion, and isValidSnapshotValueType() turns the type into a yes or no. The text functions
 * only serve messages.
 */
#include "snapshots/CSnapshotDataAttributes.h"

#include <QMetaType>

#include "CGlobal.h"
#include "CMetaData.h"
#include "CValueText.h"
#include "snapshots/CSnapshotDataAttributeBase.h"

namespace {

// Declared attribute type of the keys 1 to 72, by key - 1.
const quint8 s_SnapshotDataKeyTypes[72] = {
    5, 12, 12, 12, 3, 5, 3, 5, 12, 8,   // 1 to 10
    8, 8, 8, 8, 5, 5, 3, 3, 9, 12,      // 11 to 20
    12, 5, 18, 5, 5, 5, 5, 8, 8, 5,     // 21 to 30
    5, 5, 9, 13, 13, 1, 1, 1, 1, 1,     // 31 to 40
    1, 5, 5, 5, 5, 8, 6, 1, 1, 9,       // 41 to 50
    9, 9, 5, 5, 13, 8, 5, 9, 5, 14,     // 51 to 60
    5, 4, 12, 13, 13, 1, 1, 5, 18, 8,   // 61 to 70
    8, 3,                               // 71 and 72
};

} // namespace

// The table starts with key 1, hence the index key - 1: key 23 reads entry 22, which is 18. The
// range is tested first, so keys such as 0 or 73 never reach the table.
int CSnapshotDataAttributes::declaredTypeOfKey(int key)
{
    return isKnownKey(key) ? int(s_SnapshotDataKeyTypes[key - 1]) : int(CStreamingAttributeBase::AT_Unknown);
}

// The assertion does not change the result: an unknown key still returns AT_Unknown, and callers
// have to handle it.
int CSnapshotDataAttributes::typeOfKey(int key)
{
    const int type = declaredTypeOfKey(key);
    if (type == CStreamingAttributeBase::AT_Unknown)
        KX_ASSERT(false);
    return type;
}

// Compares types only, never the size of a value: the three smaller integer codes all take UInt,
// and the three byte array codes all take QByteArray. An unknown key logs the assertion of
// typeOfKey() and ends in the default case as false.
bool isValidSnapshotValueType(int key, int typeId)
{
    switch (CSnapshotDataAttributes::typeOfKey(key)) {
    case CStreamingAttributeBase::AT_Bool_False:
    case CStreamingAttributeBase::AT_Bool_True: return typeId == QMetaType::Bool;
    case CStreamingAttributeBase::AT_UInt_1:
    case CStreamingAttributeBase::AT_UInt_2:
    case CStreamingAttributeBase::AT_UInt_4: return typeId == QMetaType::UInt;
    case CStreamingAttributeBase::AT_UInt_8: return typeId == QMetaType::ULongLong;
    case CStreamingAttributeBase::AT_Double: return typeId == QMetaType::Double;
    case CStreamingAttributeBase::AT_DateTime: return typeId == QMetaType::QDateTime;
    case CStreamingAttributeBase::AT_ByteArray_1:
    case CStreamingAttributeBase::AT_ByteArray_2:
    case CStreamingAttributeBase::AT_ByteArray_4: return typeId == QMetaType::QByteArray;
    case CStreamingAttributeBase::AT_Utf8_1:
    case CStreamingAttributeBase::AT_Utf8_2:
    case CStreamingAttributeBase::AT_Utf8_4: return typeId == QMetaType::QString;
    // CMetaData is no built-in Qt type; its id is given out at run time, so it is asked for here
    // and cannot be a constant.
    case CStreamingAttributeBase::AT_MetaData: return typeId == qMetaTypeId<CMetaData>();
    default: return false;
    }
}

// The enumeration is looked up by its name as text, so the compiler does not notice when it is
// renamed.
QString snapshotDataKeyToString(int key)
{
    return enumValueToString(&CSnapshotDataAttributeBase::staticMetaObject, "SnapshotDataAttributeKey", key);
}

QString snapshotDataAttributeTypeToString(int code)
{
    return enumValueToString(&CSnapshotDataAttributeBase::staticMetaObject, "AttributeType", code);
}
