// Members of a Space kept in step through the log-page hosting server: an
// invitation and then a change of that member's rights made on one device
// reach the other device of the Space, which shows the member with the new
// rights. The invited member then joins on a device of his own; what he
// does there (a new version, a comment made and deleted the same day, a
// publication) shows in the lists of the creator's two devices under his
// name, what the creator does (a version, a comment, the publication
// withdrawn) shows in his lists under the creator's, and his removal from the
// Space reaches all three. A failed run leaves the data folders and the
// server's store under the test binary's folder (e2e-failures/).

#include <QJsonArray>
#include <QMap>

#include "QmSpaceHosting.h"
#include "core/CSpace.h"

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
    static int statusOf(QmDevice& device, const QString& name)
    {
        const QJsonObject members = device.state().value(QStringLiteral("members")).toObject();
        return members.contains(name) ? members.value(name).toObject().value(QStringLiteral("status")).toInt() : -1;
    }
    // The feed's rows by kind and the member the row names, day left out
    // ("version_c bob", "comment_d bob", "user " for the members' row).
    static QMap<QString, QJsonObject> feed(QmDevice& device)
    {
        QMap<QString, QJsonObject> kinds;
        for (const QJsonValue& value : rows(device, QStringLiteral("activities"))) {
            const QJsonObject row = value.toObject();
            const QString id = row.value(QStringLiteral("id")).toString();
            const int second = id.indexOf(QLatin1Char('_'), id.indexOf(QLatin1Char('_')) + 1);
            const QString kind = id.startsWith(QLatin1String("user_")) ? QStringLiteral("user") : id.left(second);
            const QString key = kind + QLatin1Char(' ') + row.value(QStringLiteral("user")).toString();
            EXPECT_FALSE(kinds.contains(key)) << "one row a day for " << key.toStdString();
            kinds.insert(key, row);
        }
        return kinds;
    }
    // The details of a feed row as "text: member" lines.
    static QStringList details(const QJsonObject& row)
    {
        QStringList lines;
        const QJsonArray texts = row.value(QStringLiteral("texts")).toArray();
        const QJsonArray members = row.value(QStringLiteral("members")).toArray();
        for (int i = 0; i < texts.size(); ++i)
            lines << texts.at(i).toString() + QStringLiteral(": ") + members.at(i).toString();
        return lines;
    }
    static QStringList sorted(QStringList lines)
    {
        lines.sort();
        return lines;
    }
    // A list as one text, for readable failures.
    static std::string text(const QStringList& lines) { return lines.join(QStringLiteral(" | ")).toStdString(); }
    // The values of one field of the rows, in list order.
    static QStringList field(const QJsonArray& rows, const char* name)
    {
        QStringList values;
        for (const QJsonValue& row : rows)
            values << row.toObject().value(QLatin1String(name)).toVariant().toString();
        return values;
    }
    // Every change of any of the three devices is read back by all of them.
    void syncThree()
    {
        sync(*m_A);
        sync(*m_B);
        sync(*m_C);
        sync(*m_A);
        sync(*m_B);
    }
};

TEST_F(MembersInStepTest, ARightsChangeAndTheInvitedMembersOwnDeviceReachEveryList)
{
    const QString path = QStringLiteral("plan.txt");
    const QString alice = QStringLiteral("alice");
    const QString bob = QStringLiteral("bob");
    // The creator's devices announce themselves, as when the Space was made:
    // a member who joins later knows them from the log.
    ASSERT_EQ(m_A->ask(QStringLiteral("announce")), QStringLiteral("ok"));
    ASSERT_EQ(m_B->ask(QStringLiteral("announce")), QStringLiteral("ok"));
    ASSERT_EQ(m_A->ask(QStringLiteral("invite bob 0x541")), QStringLiteral("ok"));
    ASSERT_NO_FATAL_FAILURE(syncAll());
    ASSERT_EQ(rightsOf(*m_B, bob), 0x541) << "the invitation reached B";

    // Read/Write down to Read, then up to Administrator: each change arrives.
    for (const int rights : {0x1, 0x7FF}) {
        SCOPED_TRACE(rights);
        ASSERT_EQ(m_A->ask(QStringLiteral("rights bob %1").arg(rights)), QStringLiteral("ok"));
        EXPECT_EQ(rightsOf(*m_A, bob), rights);
        ASSERT_NO_FATAL_FAILURE(syncAll());
        EXPECT_EQ(rightsOf(*m_B, bob), rights);
    }
    // A name that is no member is refused.
    EXPECT_TRUE(m_A->ask(QStringLiteral("rights nobody 0x1")).startsWith(QLatin1String("error")));

    // Bob's device, C, takes the invitation: it reads the log, its join is
    // read back, and the Space is made active as the phase task would.
    ASSERT_NO_FATAL_FAILURE(startDevice(m_C, "C",
        {QStringLiteral("--user"), bob, QStringLiteral("--joins"), alice, QStringLiteral("--rights"), QStringLiteral("0x541")}));
    ASSERT_NO_FATAL_FAILURE(sync(*m_C));
    EXPECT_EQ(m_C->state().value(QStringLiteral("phase")).toInt(), int(CSpace::P_UNPURGE_SPACE_IN_FS));
    ASSERT_EQ(m_C->ask(QStringLiteral("phase %1").arg(CSpace::P_ACTIVE)), QStringLiteral("ok %1").arg(CSpace::P_ACTIVE));

    // Alice writes the file and comments on it on A; it reaches C.
    write(spaceFile("A", path), "first draft, from alice");
    ASSERT_NO_FATAL_FAILURE(sync(*m_A));
    ASSERT_EQ(m_A->ask(QStringLiteral("comment plan.txt Please have a look")), QStringLiteral("ok"));
    ASSERT_NO_FATAL_FAILURE(syncThree());
    for (QmDevice* device : {m_A.get(), m_B.get(), m_C.get()}) {
        EXPECT_EQ(statusOf(*device, bob), 0) << "bob is an active member everywhere";
        EXPECT_EQ(statusOf(*device, alice), 0);
        EXPECT_EQ(rightsOf(*device, bob), 0x7FF) << "the rights of the invitation's last change";
    }
    ASSERT_TRUE(QFileInfo::exists(spaceFile("C", path)));

    // Bob edits it on his device, comments on his version and deletes the
    // comment again the same day.
    write(spaceFile("C", path), "second draft, from bob");
    ASSERT_NO_FATAL_FAILURE(sync(*m_C));
    ASSERT_EQ(m_C->ask(QStringLiteral("comment plan.txt Done, see mine")), QStringLiteral("ok"));
    ASSERT_NO_FATAL_FAILURE(sync(*m_C));
    ASSERT_EQ(m_C->ask(QStringLiteral("uncomment plan.txt Done, see mine")), QStringLiteral("ok"));
    ASSERT_NO_FATAL_FAILURE(syncThree());

    // Each device's lists name the member who made each thing: the version
    // list and the comment list.
    for (QmDevice* device : {m_A.get(), m_B.get(), m_C.get()}) {
        SCOPED_TRACE(device == m_A.get() ? "A" : device == m_B.get() ? "B" : "C");
        const QJsonArray versions = rows(*device, QStringLiteral("versions ") + path);
        EXPECT_EQ(text(field(versions, "number")), text(QStringList {"2", "1"}));
        EXPECT_EQ(text(field(versions, "creator")), text(QStringList {bob, alice}));
        // The file's comments, newest first: bob's deleted one keeps no text.
        const QJsonArray comments = rows(*device, QStringLiteral("comments ") + path);
        EXPECT_EQ(text(field(comments, "text")), text(QStringList {"(Deleted)", "Please have a look"}));
        EXPECT_EQ(text(field(comments, "deleted")), text(QStringList {"true", "false"}));
        EXPECT_EQ(text(field(comments, "creator")), text(QStringList {bob, alice}));
        EXPECT_EQ(text(field(comments, "deleter")), text(QStringList {bob, ""}));
    }

    // The membership events each device shows for the day so far.
    const auto membersExpected = [&](QmDevice* device) {
        QStringList lines {QStringLiteral("alice joined Space.: alice"), QStringLiteral("bob joined Space.: bob")};
        if (device != m_C.get())
            lines << QStringLiteral("bob invited to Space.: bob");
        return sorted(lines);
    };
    // The feeds, as a table of the events made on the devices against their
    // rows: one row a day, kind and member, each naming the member who made
    // the events, with one detail an event ("text: member"; a deleted
    // comment's text is gone on every device).
    struct FeedRow
    {
        const char* key;
        QStringList details;
    };
    const QList<FeedRow> table {
        {"version_c alice", {"/plan.txt: alice"}},
        {"version_c bob", {"/plan.txt: bob"}},
        {"comment_c alice", {"Please have a look: alice"}},
        {"comment_c bob", {": bob"}},
        {"comment_d bob", {": bob"}},
    };
    for (QmDevice* device : {m_A.get(), m_B.get(), m_C.get()}) {
        SCOPED_TRACE(device == m_A.get() ? "A's feed" : device == m_B.get() ? "B's feed" : "C's feed");
        const QMap<QString, QJsonObject> rowsByKind = feed(*device);
        for (const FeedRow& expected : table) {
            const QString key = QLatin1String(expected.key);
            ASSERT_TRUE(rowsByKind.contains(key)) << expected.key << " in " << rowsByKind.keys().join(", ").toStdString();
            EXPECT_EQ(text(details(rowsByKind.value(key))), text(expected.details)) << expected.key;
        }
        // The members' row: the day's membership events of everyone in one
        // row, each under its member's own name. Bob's device was his as an
        // active member before it read his invitation, which leaves an active
        // member as he is: only the others show it.
        const QJsonObject members = rowsByKind.value(QStringLiteral("user "));
        EXPECT_EQ(members.value(QStringLiteral("message")).toString(), QStringLiteral("%n user activity(s)."));
        EXPECT_EQ(text(sorted(details(members))), text(membersExpected(device)));
    }

    // Bob publishes his version through his folder list; alice withdraws the
    // publication through hers and then removes bob from the Space. All
    // three show each under the name of the member who did it, bob's device
    // its own removal.
    ASSERT_EQ(m_C->ask(QStringLiteral("watch /")), QStringLiteral("ok"));
    EXPECT_EQ(m_C->ask(QStringLiteral("act publish plan.txt")).toStdString(), "ok []");
    ASSERT_NO_FATAL_FAILURE(syncThree());
    EXPECT_EQ(m_A->ask(QStringLiteral("published")).toStdString(), R"(ok ["/plan.txt"])");
    ASSERT_EQ(m_A->ask(QStringLiteral("watch /")), QStringLiteral("ok"));
    EXPECT_EQ(m_A->ask(QStringLiteral("act unpublish plan.txt")).toStdString(), "ok []");
    // The withdrawal goes first: bob's device reads nothing after his removal.
    ASSERT_NO_FATAL_FAILURE(sync(*m_A));
    ASSERT_EQ(m_A->ask(QStringLiteral("kick bob")), QStringLiteral("ok"));
    ASSERT_NO_FATAL_FAILURE(syncThree());
    for (QmDevice* device : {m_A.get(), m_B.get(), m_C.get()}) {
        SCOPED_TRACE(device == m_A.get() ? "A" : device == m_B.get() ? "B" : "C");
        EXPECT_EQ(device->ask(QStringLiteral("published")).toStdString(), "ok []");
        const QMap<QString, QJsonObject> rowsByKind = feed(*device);
        EXPECT_EQ(text(details(rowsByKind.value(QStringLiteral("publish_p bob")))), "/plan.txt: bob");
        EXPECT_EQ(text(details(rowsByKind.value(QStringLiteral("publish_u alice")))), "/plan.txt: alice");
        EXPECT_EQ(statusOf(*device, bob), 5);
        EXPECT_EQ(text(sorted(details(rowsByKind.value(QStringLiteral("user "))))),
                  text(sorted(membersExpected(device) << QStringLiteral("bob removed from Space.: bob"))));
    }
    EXPECT_EQ(m_C->state().value(QStringLiteral("phase")).toInt(), int(CSpace::P_KICKED_DELETE_DELINFS));
}
