// What one device does to a file reaches the lists of the other device, as
// the program's own fetchers build them there: two devices of one Space on
// the log-page hosting server, each a process with its own database. A new
// version, a comment and the choice of the current version made on B show on
// A in the version list, the comment list and the activity feed, and the
// other way round; so do a version deleted on the server and a conflict
// resolved through the version list's questions. Both feeds name the member
// who owns the two devices for either device's versions and comments. An
// upload the server takes and never answers stays in the transfer list until
// it went through; an upload queued behind one whose answer the server holds
// back shows waiting there.

#include <QJsonArray>
#include <QMap>
#include <QSet>

#include "QmSpaceHosting.h"

namespace {

class ListsInStepTest : public LogPageTwoDevicesTest
{
protected:
    ListsInStepTest() : LogPageTwoDevicesTest("lists-in-step") {}

    // The member who owns both devices, as the lists name her.
    const QString kMember = QStringLiteral("alice");

    // The feed's rows by kind, day left out ("version_c", "comment_c", ...).
    static QMap<QString, QJsonObject> feedByKind(QmDevice& device)
    {
        QMap<QString, QJsonObject> kinds;
        for (const QJsonValue& row : rows(device, QStringLiteral("activities"))) {
            const QString id = row.toObject().value(QStringLiteral("id")).toString();
            kinds.insert(id.left(id.indexOf(QLatin1Char('_'), id.indexOf(QLatin1Char('_')) + 1)), row.toObject());
        }
        return kinds;
    }
    // The values of one field of the rows, in list order.
    static QStringList field(const QJsonArray& rows, const char* name)
    {
        QStringList values;
        for (const QJsonValue& row : rows)
            values << row.toObject().value(QLatin1String(name)).toVariant().toString();
        return values;
    }
};

TEST_F(ListsInStepTest, VersionsCommentsAndActivitiesOfOneDeviceReachTheOthersLists)
{
    const QString path = QStringLiteral("plan.txt");
    write(spaceFile("A", path), "first draft");
    ASSERT_NO_FATAL_FAILURE(syncAll());
    // B edits the file and comments on its new version.
    write(spaceFile("B", path), "second draft, from the laptop");
    ASSERT_NO_FATAL_FAILURE(sync(*m_B));
    ASSERT_EQ(m_B->ask(QStringLiteral("comment plan.txt <b>Looks</b> good")), QStringLiteral("ok"));
    ASSERT_NO_FATAL_FAILURE(syncAll());

    // On A: the new version first, as the current one; the older one below.
    QJsonArray versions = rows(*m_A, QStringLiteral("versions ") + path);
    EXPECT_EQ(field(versions, "number"), (QStringList {"2", "1"}));
    EXPECT_EQ(field(versions, "current"), (QStringList {"true", "false"}));
    EXPECT_EQ(field(versions, "commented"), (QStringList {"true", "false"}));
    // The comment as written, removable by its author (both devices are hers).
    const QJsonArray comments = rows(*m_A, QStringLiteral("comments ") + path);
    EXPECT_EQ(field(comments, "text"), QStringList {"<b>Looks</b> good"});
    EXPECT_EQ(field(comments, "removable"), QStringList {"true"});
    // The feeds of both devices: one row for the day's two versions (one
    // made on each device), one for B's comment; the rows and each of their
    // details name the member who owns both devices (a device unknown to the
    // other would leave its name empty).
    for (QmDevice* device : {m_A.get(), m_B.get()}) {
        SCOPED_TRACE(device == m_A.get() ? "A's feed" : "B's feed");
        const QMap<QString, QJsonObject> feed = feedByKind(*device);
        EXPECT_EQ(feed.value(QStringLiteral("version_c")).value(QStringLiteral("details")).toInt(), 2);
        EXPECT_EQ(feed.value(QStringLiteral("comment_c")).value(QStringLiteral("details")).toInt(), 1);
        for (const char* kind : {"version_c", "comment_c"}) {
            const QJsonObject row = feed.value(QLatin1String(kind));
            EXPECT_EQ(row.value(QStringLiteral("user")).toString(), kMember) << kind;
            for (const QJsonValue& member : row.value(QStringLiteral("members")).toArray())
                EXPECT_EQ(member.toString(), kMember);
        }
    }

    // A makes the first version current again; B's list follows.
    ASSERT_EQ(m_A->ask(QStringLiteral("current plan.txt 1")), QStringLiteral("ok"));
    ASSERT_NO_FATAL_FAILURE(syncAll());
    versions = rows(*m_B, QStringLiteral("versions ") + path);
    ASSERT_EQ(versions.size(), 2);
    EXPECT_EQ(field(versions, "current").value(0), QStringLiteral("true"));
    EXPECT_EQ(field(versions, "number").value(0), QStringLiteral("1")) << "the chosen version on top";
    EXPECT_EQ(QFile(spaceFile("B", path)).size(), qint64(QByteArray("first draft").size()))
        << "the folder holds the current version";

    // A deletes the second version on the server after the version list's
    // question; B's list shows it deleted by the member and B's feed names her.
    ASSERT_EQ(m_A->ask(QStringLiteral("answer 3")), QStringLiteral("ok"));
    EXPECT_EQ(m_A->ask(QStringLiteral("version delete plan.txt 2")).toStdString(),
              R"(ok ["Would you really like to permanently delete version: 2?"])");
    ASSERT_NO_FATAL_FAILURE(syncAll());
    versions = rows(*m_B, QStringLiteral("versions ") + path);
    EXPECT_EQ(field(versions, "number"), (QStringList {"1", "2"}));
    EXPECT_EQ(field(versions, "deleted"), (QStringList {"false", "true"}));
    EXPECT_EQ(field(versions, "deleter"), (QStringList {"", kMember}));
    const QJsonObject deleted = feedByKind(*m_B).value(QStringLiteral("version_d"));
    EXPECT_EQ(deleted.value(QStringLiteral("details")).toInt(), 1);
    EXPECT_EQ(deleted.value(QStringLiteral("user")).toString(), kMember);

    // Both devices edit the file before either hears of the other: a
    // conflict on both, the two new versions marked. B resolves it for A's
    // content; A's list and both folders follow.
    const QByteArray desk("third draft, from the desk");
    write(spaceFile("A", path), desk);
    write(spaceFile("B", path), "third draft, from the laptop, longer");
    ASSERT_NO_FATAL_FAILURE(sync(*m_A));
    ASSERT_NO_FATAL_FAILURE(syncAll());
    QString fromDesk;
    for (QmDevice* device : {m_A.get(), m_B.get()}) {
        versions = rows(*device, QStringLiteral("versions ") + path);
        EXPECT_EQ(field(versions, "conflicted").count(QStringLiteral("true")), 2)
            << QJsonDocument(versions).toJson().toStdString();
        fromDesk = field(versions, "number").value(field(versions, "size").indexOf(QString::number(desk.size())));
    }
    ASSERT_FALSE(fromDesk.isEmpty());
    ASSERT_EQ(m_B->ask(QStringLiteral("answer 2")), QStringLiteral("ok"));
    const QString asked = m_B->ask(QStringLiteral("version resolve plan.txt ") + fromDesk);
    EXPECT_TRUE(asked.startsWith(QLatin1String(R"(ok ["Resolve conflict)"))) << asked.toStdString();
    ASSERT_NO_FATAL_FAILURE(syncAll());
    for (QmDevice* device : {m_A.get(), m_B.get()}) {
        versions = rows(*device, QStringLiteral("versions ") + path);
        EXPECT_EQ(field(versions, "conflicted").count(QStringLiteral("true")), 0)
            << QJsonDocument(versions).toJson().toStdString();
        EXPECT_EQ(field(versions, "number").value(0), fromDesk) << "the chosen version on top";
    }
    for (const char* device : {"A", "B"}) {
        QFile file(spaceFile(device, path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), desk) << device;
    }
    const QJsonObject files = shared(m_A->state()).value(QStringLiteral("files")).toObject();
    for (const QJsonValue& file : files)
        EXPECT_EQ(file.toObject().value(QStringLiteral("flags")).toInt() & CDBFileFlag::VersionConflict, 0)
            << "no file left in conflict";
    expectInStep();

    // The server takes A's next upload and answers nothing. A, with the
    // shortest HTTP time-out the settings allow, shows the upload in progress
    // in its transfer list while it hangs; once it timed out the upload asks
    // the server what it holds and sends again, which goes through: the row
    // leaves the list and B gets the file.
    m_A.reset();
    ASSERT_NO_FATAL_FAILURE(startDevice(m_A, "A", {QStringLiteral("--http-timeout=10000")}));
    ASSERT_TRUE(m_Hosting->command("fault PUT * stall 1"));
    write(spaceFile("A", QStringLiteral("stalled.txt")), "sent while the server hangs");
    ASSERT_EQ(m_A->ask(QStringLiteral("upload start")), QStringLiteral("ok"));
    // The transfer rows' states (1 waiting, 2 moving), none once they left;
    // their messages, when asked for.
    const auto uploadStates = [&](QStringList* messages = nullptr) {
        QSet<int> states;
        if (messages)
            messages->clear();
        for (const QJsonValue& row : rows(*m_A, QStringLiteral("transfers"))) {
            if (messages)
                *messages << row.toObject().value(QStringLiteral("message")).toString();
            for (const QJsonValue& state : row.toObject().value(QStringLiteral("states")).toArray())
                states << state.toInt();
        }
        return states;
    };
    constexpr int kWaiting = 1;
    constexpr int kUploading = 2;
    QStringList messages;
    EXPECT_TRUE(qmWaitFor([&] { return uploadStates(&messages).contains(kUploading); })) << "in progress while it hangs";
    EXPECT_EQ(messages.join(QLatin1Char('|')), QStringLiteral("1 file(s) uploading."));
    EXPECT_EQ(m_A->ask(QStringLiteral("upload wait")), QStringLiteral("ok"));
    EXPECT_TRUE(uploadStates().isEmpty()) << "no transfer left";
    ASSERT_NO_FATAL_FAILURE(syncAll());
    EXPECT_TRUE(QFileInfo::exists(spaceFile("B", QStringLiteral("stalled.txt"))));
    expectInStep();

    // The server holds back its answer to A's next upload (A's time-out now
    // outlasts every wait of the test): that upload is in progress, and a
    // file found meanwhile is queued behind it and waits, in the same row of
    // the transfer list. Once the answer comes, both go through.
    m_A.reset();
    ASSERT_NO_FATAL_FAILURE(startDevice(m_A, "A", {QStringLiteral("--http-timeout=3600000")}));
    ASSERT_TRUE(m_Hosting->command("fault PUT /data/ hold 1"));
    write(spaceFile("A", QStringLiteral("held.txt")), "sent while the server holds its answer back");
    ASSERT_EQ(m_A->ask(QStringLiteral("upload start")), QStringLiteral("ok"));
    EXPECT_TRUE(qmWaitFor([&] { return uploadStates() == QSet<int> {kUploading}; })) << "in progress while held";
    write(spaceFile("A", QStringLiteral("behind.txt")), "found while the first one is held");
    ASSERT_EQ(m_A->ask(QStringLiteral("scan")), QStringLiteral("ok"));
    EXPECT_TRUE(qmWaitFor([&] { return uploadStates(&messages) == QSet<int> {kUploading, kWaiting}; }))
        << "waiting behind it: " << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.join(QLatin1Char('|')), QStringLiteral("2 file(s) uploading."));
    ASSERT_TRUE(m_Hosting->command("release"));
    EXPECT_EQ(m_A->ask(QStringLiteral("upload wait")), QStringLiteral("ok"));
    EXPECT_TRUE(uploadStates().isEmpty()) << "no transfer left";
    ASSERT_NO_FATAL_FAILURE(syncAll());
    for (const char* name : {"held.txt", "behind.txt"})
        EXPECT_TRUE(QFileInfo::exists(spaceFile("B", QLatin1String(name)))) << name;
    expectInStep();
}

} // namespace
