// Members of a Space kept in step through the log-page hosting server: an
// invitation and then a change of that member's rights made on one device
// reach the other device of the Space, which shows the member with the new
// rights. A failed run leaves both data folders and the server's store under
// the test binary's folder (e2e-failures/).

#include "QmSpaceHosting.h"

class MembersInStepTest : public LogPageTwoDevicesTest
{
protected:
    MembersInStepTest() : LogPageTwoDevicesTest("members-in-step") {}

    // The member's rights on the device; -1 while it does not list the member.
    static int rightsOf(QmDevice& device, const QString& name)
    {
        const QJsonObject members = device.state().value(QStringLiteral("members")).toObject();
        return members.contains(name) ? members.value(name).toObject().value(QStringLiteral("rights")).toInt() : -1;
    }
};

TEST_F(MembersInStepTest, ARightsChangeReachesTheOtherDevice)
{
    ASSERT_EQ(m_A->ask(QStringLiteral("invite bob 0x541")), QStringLiteral("ok"));
    ASSERT_NO_FATAL_FAILURE(syncAll());
    ASSERT_EQ(rightsOf(*m_B, QStringLiteral("bob")), 0x541) << "the invitation reached B";

    // Read/Write down to Read, then up to Administrator: each change arrives.
    for (const int rights : {0x1, 0x7FF}) {
        SCOPED_TRACE(rights);
        ASSERT_EQ(m_A->ask(QStringLiteral("rights bob %1").arg(rights)), QStringLiteral("ok"));
        EXPECT_EQ(rightsOf(*m_A, QStringLiteral("bob")), rights);
        ASSERT_NO_FATAL_FAILURE(syncAll());
        EXPECT_EQ(rightsOf(*m_B, QStringLiteral("bob")), rights);
    }
    // A name that is no member is refused.
    EXPECT_TRUE(m_A->ask(QStringLiteral("rights nobody 0x1")).startsWith(QLatin1String("error")));
}
