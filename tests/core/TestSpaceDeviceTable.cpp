/*
 * Tests a table that ties a device's global ID to a user ID and a device ID and can be searched
 * from either side. The first test feeds invalid keys to fresh tables and expects three things of
 * each call: the not-found value, an assertion in the log and an untouched earlier entry. The
 * second walks one table through lookups, reuse of a global ID and clearing; its steps build on
 * each other, so their order must stay.
 */
#include <functional>

#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "core/CSpaceDeviceTable.h"

namespace {

CDeviceMember deviceTableMember(quint32 userID, quint32 deviceID)
{
    CDeviceMember member;
    member.userID = userID;
    member.deviceID = deviceID;
    return member;
}

struct DeviceTableRefusal
{
    const char* what;
    std::function<bool(CSpaceDeviceTable&)> refused; // true when the call gave its not-found value
    // Text of the condition that must show up as failed in the log. Rewording an assertion in the
    // table means changing it here too.
    const char* assertion;
};

} // namespace

TEST(SpaceDeviceTableTest, InvalidKeysAreRefusedWithAnAssertion)
{
    // Some of the functions below hold a reference to this string, so it must live as long as the
    // cases do.
    const QString g = QStringLiteral("G0000000000000000000000000000001");
    const DeviceTableRefusal cases[] = {
        {"add without global ID", [](CSpaceDeviceTable& t) { return !t.addDevice(QString(), deviceTableMember(1, 1)); },
         "!deviceGlobalID.isEmpty()"},
        {"add without device ID", [&g](CSpaceDeviceTable& t) { return !t.addDevice(g, deviceTableMember(1, 0)); },
         "(member.deviceID > 0) && (member.userID > 0)"},
        {"add without user ID", [&g](CSpaceDeviceTable& t) { return !t.addDevice(g, deviceTableMember(0, 1)); },
         "(member.deviceID > 0) && (member.userID > 0)"},
        {"owner of device 0", [](CSpaceDeviceTable& t) { return t.getUserIDOfDevice(0) == 0; }, "(deviceID > 0)"},
        {"global ID of device 0", [](CSpaceDeviceTable& t) { return t.getDeviceGlobalID(0).isEmpty(); },
         "(deviceID > 0)"},
        {"find without global ID", [](CSpaceDeviceTable& t) { return t.findDevice(QString()) == CDeviceMember(); },
         "!deviceGlobalID.isEmpty()"},
    };
    for (const DeviceTableRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        CSpaceDeviceTable table;
        // This valid entry shows afterwards that a refused call leaves existing content alone.
        ASSERT_TRUE(table.addDevice(QStringLiteral("G0000000000000000000000000000009"), deviceTableMember(9, 90)));
        // Opened after the valid insert, so an assertion found in the log comes from the refused
        // call.
        QmLogCapture log(QmLogCapture::eAdmitAll);
        EXPECT_TRUE(c.refused(table));
        EXPECT_TRUE(log.hasAssert(QString::fromLatin1(c.assertion))) << log.text().toStdString();
        // Nothing was added by a refused call.
        EXPECT_TRUE(table.findDevice(g) == CDeviceMember());
        EXPECT_EQ(table.getUserIDOfDevice(90), 9u);
    }
}

TEST(SpaceDeviceTableTest, LooksUpBothWaysAndReplacesAGlobalID)
{
    CSpaceDeviceTable table;
    const QString first = QStringLiteral("G0000000000000000000000000000001");
    const QString second = QStringLiteral("G0000000000000000000000000000002");
    ASSERT_TRUE(table.addDevice(first, deviceTableMember(1, 10)));
    // One user may own several devices: 10 and 11 both belong to user 1.
    ASSERT_TRUE(table.addDevice(second, deviceTableMember(1, 11)));
    EXPECT_TRUE(table.findDevice(first) == deviceTableMember(1, 10));
    EXPECT_EQ(table.getDeviceGlobalID(11), second);
    EXPECT_EQ(table.getUserIDOfDevice(11), 1u);
    // Keys that are valid but unknown give the same empty values as invalid ones: a default
    // member, user 0 and an empty string.
    EXPECT_TRUE(table.findDevice(QStringLiteral("G0000000000000000000000000000003")) == CDeviceMember());
    EXPECT_EQ(table.getUserIDOfDevice(12), 0u);
    EXPECT_TRUE(table.getDeviceGlobalID(12).isEmpty());

    // The same global ID again: the second member holds it, the first device
    // keeps its owner but has no global ID any more.
    ASSERT_TRUE(table.addDevice(first, deviceTableMember(2, 20)));
    EXPECT_TRUE(table.findDevice(first) == deviceTableMember(2, 20));
    EXPECT_EQ(table.getUserIDOfDevice(10), 1u);
    EXPECT_TRUE(table.getDeviceGlobalID(10).isEmpty());
    EXPECT_EQ(table.getDeviceGlobalID(20), first);

    table.clear();
    EXPECT_TRUE(table.findDevice(first) == CDeviceMember());
    EXPECT_EQ(table.getUserIDOfDevice(20), 0u);
    // Device 11 still had its global ID before the clear, so this shows that the lookup by device
    // is emptied as well as the one by global ID.
    EXPECT_TRUE(table.getDeviceGlobalID(11).isEmpty());
}
