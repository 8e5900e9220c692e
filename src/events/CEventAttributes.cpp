/*
 * Answers what type an attribute key is declared to hold, and decides from that which Qt values
 * the key accepts. Two tables, one for global and one for local keys, are the single source:
 * typeOfKey and declaredTypeOfKey read them, and isValidAttributeValueType translates the declared
 * type into a Qt type id. A new key therefore needs a table entry and a wider range in the key
 * tests of the class.
 */
#include "events/CEventAttributes.h"

#include <QMetaType>

#include "CGlobal.h"
#include "CValueStore.h"
#include "events/CEventAttributeBase.h"
#include "CMetaData.h"
#include "CValueText.h"

namespace {

// Declared attribute type of the global keys 1 to 70, by key - 1.
const quint8 s_EventAttributesGlobalTypes[70] = {
    9,
    8,
    9,
    12,
    12,
    5,
    1,
    5,
    18,
    13,
    13,
    13,
    13,
    13,
    9,
    9,
    9,
    6,
    9,
    8,
    8,
    8,
    8,
    8,
    9,
    9,
    9,
    9,
    9,
    5,
    5,
    1,
    9,
    13,
    5,
    1,
    1,
    17,
    17,
    18,
    18,
    1,
    1,
    1,
    1,
    9,
    14,
    8,
    9,
    12,
    5,
    5,
    12,
    12,
    5,
    5,
    9,
    9,
    9,
    9,
    12,
    5,
    18,
    1,
    1,
    12,
    1,
    8,
    1,
    3,
};

// Declared attribute type of the local keys 10001 to 10031, by key - 10001.
const quint8 s_EventAttributesLocalTypes[31] = {
    5,
    9,
    5,
    5,
    5,
    5,
    5,
    15,
    15,
    13,
    13,
    1,
    13,
    13,
    13,
    13,
    6,
    6,
    6,
    8,
    8,
    1,
    1,
    13,
    13,
    5,
    15,
    16,
    1,
    1,
    9,
};

// The marker of the list setters' element type ids.
constexpr int CEventListElement = CValueStore<int>::ListOf;

} // namespace

// The range tests guard the array access: key 1 reads entry 0 and key 70 entry 69, while 10001 to
// 10031 read entries 0 to 30 of the local table.
int CEventAttributes::declaredTypeOfKey(int key)
{
    if (isGlobalKey(key))
        return s_EventAttributesGlobalTypes[key - 1];
    if (isLocalKey(key))
        return s_EventAttributesLocalTypes[key - 10001];
    return CStreamingAttributeBase::AT_Unknown;
}

int CEventAttributes::typeOfKey(int key)
{
    const int type = declaredTypeOfKey(key);
    // The assertion is logged and the call goes on, so callers still receive AT_Unknown and must
    // cope with it.
    if (type == CStreamingAttributeBase::AT_Unknown)
        KX_ASSERT(false);
    return type;
}

bool CEventAttributes::isExcludedFromFingerprint(int key)
{
    switch (key) {
    case CEventAttributeBase::AK_EventGroupGlobalID:
    case CEventAttributeBase::AK_EventTime:
    case CEventAttributeBase::AK_HistoryID:
    case CEventAttributeBase::AK_EventOrigin:
    case CEventAttributeBase::AK_EventID: return true;
    // The whole numeric range is left out, so a key numbered between these two would drop out of
    // the fingerprint as well.
    default: return key >= CEventAttributeBase::AK_FS_FSID && key <= CEventAttributeBase::AK_FS_Force;
    }
}

// Type ids must match exactly, without conversion: a signed Int is refused where an unsigned type
// is declared. The size variants of one kind share a Qt type.
bool isValidAttributeValueType(int key, int typeId)
{
    switch (CEventAttributes::typeOfKey(key)) {
    case CStreamingAttributeBase::AT_Bool_False:
    case CStreamingAttributeBase::AT_Bool_True: return typeId == QMetaType::Bool;
    case CStreamingAttributeBase::AT_UInt_1:
    case CStreamingAttributeBase::AT_UInt_2:
    case CStreamingAttributeBase::AT_UInt_4: return typeId == QMetaType::UInt;
    // The marker is combined with the element's id, so a single UInt does not pass for a list.
    case CStreamingAttributeBase::AT_UInt4_List: return typeId == (CEventListElement | QMetaType::UInt);
    case CStreamingAttributeBase::AT_UInt_8: return typeId == QMetaType::ULongLong;
    case CStreamingAttributeBase::AT_Double: return typeId == QMetaType::Double;
    case CStreamingAttributeBase::AT_DateTime: return typeId == QMetaType::QDateTime;
    case CStreamingAttributeBase::AT_ByteArray_1:
    case CStreamingAttributeBase::AT_ByteArray_2:
    case CStreamingAttributeBase::AT_ByteArray_4: return typeId == QMetaType::QByteArray;
    case CStreamingAttributeBase::AT_ByteArray_List: return typeId == (CEventListElement | QMetaType::QByteArray);
    case CStreamingAttributeBase::AT_Utf8_1:
    case CStreamingAttributeBase::AT_Utf8_2:
    case CStreamingAttributeBase::AT_Utf8_4: return typeId == QMetaType::QString;
    // A string list has a Qt type of its own and needs no marker.
    case CStreamingAttributeBase::AT_Utf8_List: return typeId == QMetaType::QStringList;
    // The id of this type is obtained from Qt's meta-type system, as it is not a built-in type.
    case CStreamingAttributeBase::AT_MetaData: return typeId == qMetaTypeId<CMetaData>();
    default: return false;
    }
}

// The enumeration is found by its name as text, so renaming it would not cause a compile error
// here.
QString attributeKeyToString(int key)
{
    return enumValueToString(&CEventAttributeBase::staticMetaObject, "EventAttributeKey", key);
}

QString attributeTypeToString(int code)
{
    return enumValueToString(&CEventAttributeBase::staticMetaObject, "AttributeType", code);
}
