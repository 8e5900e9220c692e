#pragma once

#include <QObject>
#include <QVariant>

// Type codes and attribute flags of the attribute stream. Every typed value
// of an event or snapshot record is one code byte followed by its payload.
class CStreamingAttributeBase
{
    Q_GADGET

public:
    enum AttributeType {
        AT_Unknown = 0,
        AT_Begin = AT_Unknown,
        AT_Bool_False = 1,
        AT_Bool = AT_Bool_False,
        AT_Bool_True = 2,
        AT_UInt_1 = 3,
        AT_UInt_2 = 4,
        AT_UInt_4 = 5,
        AT_UInt = AT_UInt_4,
        AT_UInt_8 = 6,
        AT_Double = 7,
        AT_DateTime = 8,
        AT_ByteArray_1 = 9,
        AT_ByteArray_2 = 10,
        AT_ByteArray_4 = 11,
        AT_ByteArray = AT_ByteArray_4,
        AT_Utf8_1 = 12,
        AT_Utf8_2 = 13,
        AT_Utf8_4 = 14,
        AT_Utf8 = AT_Utf8_4,
        AT_UInt4_List = 15,
        AT_Utf8_List = 16,
        AT_ByteArray_List = 17,
        AT_MetaData = 18,
        AT_End = 19
    };
    Q_ENUM(AttributeType)

    enum AttributeFlag { AF_None = 0, AF_MayIgnore = 1 };
    Q_ENUM(AttributeFlag)
};

// Whether a value of a declared type counts as empty and is left out of a
// record.
bool isEmptyAttributeValue(int declaredType, const QVariant& value);
