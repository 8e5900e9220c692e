/*
 * Pins the text that event enumerations, value containers, metadata and whole events turn into.
 * Enumeration texts are compared in full from a table, while containers and events are checked
 * mostly by prefix, substring and relative position, which leaves the layout between those pieces
 * open. The whole-event test starts from eventsStampedEvent, whose fixed creator, user and time
 * make the header text predictable.
 */
#include <gtest/gtest.h>

#include "EventsTestUtil.h"
#include "events/CEvent.h"
#include "events/CEventAttributes.h"
#include "CMetaDataList.h"
#include "CValueHash.h"
#include "CValueList.h"
#include "CValueMap.h"
#include "CValueText.h"

// Numbers without a name fall back in two different ways: attribute keys and origins keep their
// prefix and show the bare number, as in key 80, while event types switch to the "Unknown Type - "
// wording, as in type 22.
TEST(EventTextTest, EnumerationTexts)
{
    struct Case
    {
        QString actual;
        const char* expected;
    };
    const Case cases[] = {
        {attributeKeyToString(12), "CEventAttributeBase::EventAttributeKey (AK_FileName)"},
        {attributeKeyToString(80), "CEventAttributeBase::EventAttributeKey (80)"},
        {attributeTypeToString(0), "CEventAttributeBase::AttributeType (AT_Unknown)"},
        {attributeTypeToString(1), "CEventAttributeBase::AttributeType (AT_Bool_False)"},
        {attributeTypeToString(5), "CEventAttributeBase::AttributeType (AT_UInt_4)"},
        {attributeTypeToString(11), "CEventAttributeBase::AttributeType (AT_ByteArray_4)"},
        {attributeTypeToString(14), "CEventAttributeBase::AttributeType (AT_Utf8_4)"},
        {CEventType::eventOriginToString(1), "CEventType::EventOrigin (EO_Log)"},
        {CEventType::eventOriginToString(0), "CEventType::EventOrigin (0)"},
        {CEventType::eventTypeToString(7), "CEventType::EventType (ET_CreateFileVersion)"},
        {CEventType::eventTypeToString(10006), "CEventType::EventType (ET_FS_FileDeleted)"},
        {CEventType::eventTypeToString(64535), "CEventType::EventType (ET_InternalBegin)"},
        {CEventType::eventTypeToString(64539), "CEventType::EventType (ET_Corrupted)"},
        {CEventType::eventTypeToString(22), "Unknown Type - (CEventType::EventType) 22"},
        {CEventType::eventTypeToString(0), "Unknown Type - (CEventType::EventType) 0"},
        {CEventType::eventTypeToString(64540), "Unknown Type - (CEventType::EventType) 64540"},
    };
    // EXPECT_EQ does not stop the loop, so one run reports every wrong row.
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, QString::fromLatin1(c.expected));
}

TEST(EventTextTest, ValueTexts)
{
    EXPECT_EQ(variantToString(QVariant()), QStringLiteral("Invalid"));
    // A valid variant shows its type name first and its value in quotes, so 5u gives "uint" and
    // then "5".
    EXPECT_TRUE(variantToString(QVariant(5u)).startsWith(QStringLiteral("uint")));
    EXPECT_TRUE(variantToString(QVariant(5u)).contains(QStringLiteral("\"5\"")));

    const QString emptyMap = CValueMap().toString();
    EXPECT_TRUE(emptyMap.startsWith(QStringLiteral("[ Entries: 0"))) << emptyMap.toStdString();
    EXPECT_TRUE(emptyMap.contains(QLatin1Char('\n')));
    // The closing bracket may be followed by white space, hence trimmed() before the test.
    EXPECT_TRUE(emptyMap.trimmed().endsWith(QLatin1Char(']')));
    EXPECT_TRUE(CValueHash().toString().startsWith(QStringLiteral("[ Entries: 0")));
    EXPECT_TRUE(CValueList().toString().startsWith(QStringLiteral("CValueList")));
    EXPECT_TRUE(CMetaDataList().toString().startsWith(QStringLiteral("CMetaDataList")));

    // Key 12 goes in before key 3, yet the metadata stored under 3 must appear first: the text
    // follows ascending keys, not insertion order.
    CValueMap map;
    map.insert(12, QVariant(QStringLiteral("a.txt")));
    map.insert(3, QVariant::fromValue(CMetaData(QStringLiteral("k"), QVariant(5u))));
    const QString mapText = map.toString();
    EXPECT_TRUE(mapText.startsWith(QStringLiteral("[ Entries: 2"))) << mapText.toStdString();
    EXPECT_LT(mapText.indexOf(QStringLiteral("CMetaData")), mapText.indexOf(QStringLiteral("a.txt")));

    const QString metaText = CMetaData(QStringLiteral("key"), QVariant(QStringLiteral("value"))).toString();
    EXPECT_TRUE(metaText.startsWith(QStringLiteral("CMetaData \"key\""))) << metaText.toStdString();
    EXPECT_TRUE(metaText.contains(QStringLiteral("QString")));
    // A list wrapped in a variant must be recognised and printed with its own text.
    EXPECT_TRUE(
        variantToString(QVariant::fromValue(CValueList({QVariant(1u)}))).startsWith(QStringLiteral("CValueList")));
}

// A variant holding some other type is not converted: the text "plain" becomes neither the name
// nor the value of the result.
TEST(EventTextTest, MetaDataTakenFromAPlainVariantIsEmpty)
{
    const CMetaData fromText = CMetaData::fromVariant(QVariant(QStringLiteral("plain")));
    EXPECT_TRUE(fromText.isEmpty());
    EXPECT_FALSE(fromText.getValue().isValid());
    const CMetaData real(QStringLiteral("k"), QVariant(1u));
    EXPECT_EQ(CMetaData::fromVariant(QVariant::fromValue(real)), real);
    EXPECT_TRUE(real.isValid());
    // A name alone does not make metadata valid; the value must be valid too.
    EXPECT_FALSE(CMetaData(QStringLiteral("k"), QVariant()).isValid());
}

TEST(EventTextTest, EventText)
{
    CEvent event = eventsStampedEvent(CEventType::ET_CreateFileVersion);
    event.createFileVersion.setFileName(QStringLiteral("a.txt"));
    // The leading zero byte must survive and the digits come out in upper case: bytes 00 and AB
    // print as 00AB.
    event.createFileVersion.setFileFingerPrint(QByteArray::fromHex("00ab"));
    // Day, month, hour, minute, second and millisecond mostly differ, so swapped fields would show
    // in the expected 02.01.2020 03:04:05:006.
    event.createFileVersion.setFileCreateTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5, 6), Qt::UTC));
    const QString text = event.toString();
    EXPECT_TRUE(text.contains(QStringLiteral("[CEventType::EventType (ET_CreateFileVersion)]"))) << text.toStdString();
    // The helper's 1500000000000 ms since the epoch is 02:40 on 14 July 2017 in UTC, so the result
    // must not depend on the local time zone.
    EXPECT_TRUE(text.contains(QStringLiteral("TimeStamp=14.07.2017 02:40:00:000")));
    EXPECT_TRUE(text.contains(QStringLiteral("UserGlobalID=0123456789ABCDEFGHJKMNPQRSTUVXYZ")));
    EXPECT_TRUE(text.contains(QStringLiteral("UserName=ann")));
    // The helper sets neither ID nor an origin, so these print as zero, and origin 0 has no name.
    EXPECT_TRUE(text.contains(QStringLiteral("EventID=0 HistoryID=0 Origin:CEventType::EventOrigin (0)")));
    EXPECT_TRUE(text.contains(QStringLiteral("[CEventAttributeBase::EventAttributeKey (AK_FileFingerPrint)]=00AB")));
    EXPECT_TRUE(text.contains(QStringLiteral("(AK_FileCreateTime)]=02.01.2020 03:04:05:006")));
    EXPECT_TRUE(text.contains(QStringLiteral("(AK_FileName)]=QString")));
    EXPECT_LT(text.indexOf(QStringLiteral("AK_FileName")), text.indexOf(QStringLiteral("AK_FileFingerPrint")));

    QString streamed;
    // The temporary QDebug ends with this statement, which leaves its whole output in the string
    // before the check below. Chaining "next" also needs the event operator to return the stream.
    QDebug(&streamed) << event << "next";
    EXPECT_TRUE(streamed.contains(QStringLiteral("next")));
}
