// A folder list kept open on one device follows what the other device does
// to its files, and what its actions do reaches the other device: two devices
// of one Space on the log-page hosting server, each a process with its own
// database; A holds the root folder's list open as its folder screen would,
// and B's open list shows the outcome of A's actions (entries, publications).

#include <QDateTime>
#include <QJsonArray>

#include "QmSpaceHosting.h"

namespace {

class FolderListInStepTest : public LogPageTwoDevicesTest
{
protected:
    FolderListInStepTest() : LogPageTwoDevicesTest("folder-list-in-step") {}

    // The names the open list on A shows once it has the expected ones (or
    // the last answer after a generous wait).
    QStringList listedOnA(const QStringList& expected) { return listed(*m_A, expected); }
    QStringList listed(QmDevice& device, const QStringList& expected)
    {
        QStringList names;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const QString answer = device.ask(QStringLiteral("listed"));
            EXPECT_TRUE(answer.startsWith(QLatin1String("ok "))) << answer.toStdString();
            names.clear();
            for (const QJsonValue& name : QJsonDocument::fromJson(answer.mid(3).toUtf8()).array())
                names << name.toString();
            if (names == expected)
                break;
        }
        return names;
    }
    // The row of NAME in B's open list once it shows the publication state
    // wanted (or the last answer after a generous wait).
    QJsonObject entryOnB(const QString& name, bool published)
    {
        QJsonObject row;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const QString answer = m_B->ask(QStringLiteral("entry ") + name);
            EXPECT_TRUE(answer.startsWith(QLatin1String("ok "))) << answer.toStdString();
            row = QJsonDocument::fromJson(answer.mid(3).toUtf8()).object();
            if (row.value(QStringLiteral("published")).toBool() == published)
                break;
        }
        return row;
    }
    // B's change travels to the server and from there to A.
    void fromBToA()
    {
        ASSERT_NO_FATAL_FAILURE(sync(*m_B));
        ASSERT_NO_FATAL_FAILURE(sync(*m_A));
    }
    // B's folder: the relative paths of its files and folders, sorted.
    QStringList folderOfB()
    {
        QStringList paths = m_B->state().value(QStringLiteral("folder")).toObject().keys();
        paths.sort();
        return paths;
    }
    // The paths of B's entries in the trash (an emptied folder left there
    // by a restore is no longer visible).
    QStringList trashOfB()
    {
        QStringList paths;
        const QJsonObject files = m_B->state().value(QStringLiteral("files")).toObject();
        const int shown = CDBFileFlag::Trashed | CDBFileFlag::Visible;
        for (const QJsonValue& file : files) {
            const QJsonObject row = file.toObject();
            if ((row.value(QStringLiteral("flags")).toInt() & shown) == shown)
                paths << row.value(QStringLiteral("path")).toString();
        }
        paths.sort();
        return paths;
    }

    // Each "listed" waits up to a few seconds for refreshes under way.
    static constexpr int kAttempts = 30;
};

TEST_F(FolderListInStepTest, AFileAddedRenamedAndDeletedOnTheOtherDeviceReachesTheOpenFolder)
{
    write(spaceFile("A", QStringLiteral("agenda.txt")), "monday");
    ASSERT_NO_FATAL_FAILURE(syncAll());
    ASSERT_EQ(m_A->ask(QStringLiteral("watch /")), QStringLiteral("ok"));
    ASSERT_EQ(listedOnA({"agenda.txt"}), QStringList({"agenda.txt"}));

    write(spaceFile("B", QStringLiteral("budget.txt")), "twelve");
    ASSERT_NO_FATAL_FAILURE(fromBToA());
    EXPECT_EQ(listedOnA({"agenda.txt", "budget.txt"}), QStringList({"agenda.txt", "budget.txt"})) << "added";

    ASSERT_TRUE(QFile::rename(spaceFile("B", QStringLiteral("budget.txt")), spaceFile("B", QStringLiteral("costs.txt"))));
    ASSERT_NO_FATAL_FAILURE(fromBToA());
    EXPECT_EQ(listedOnA({"agenda.txt", "costs.txt"}), QStringList({"agenda.txt", "costs.txt"})) << "renamed";

    ASSERT_TRUE(QFile::remove(spaceFile("B", QStringLiteral("agenda.txt"))));
    ASSERT_NO_FATAL_FAILURE(fromBToA());
    EXPECT_EQ(listedOnA({"costs.txt"}), QStringList({"costs.txt"})) << "deleted";
    // The folder on A agrees with its list.
    EXPECT_FALSE(QFileInfo::exists(spaceFile("A", QStringLiteral("agenda.txt"))));
    EXPECT_TRUE(QFileInfo::exists(spaceFile("A", QStringLiteral("costs.txt"))));
}

TEST_F(FolderListInStepTest, TheOpenListsActionsReachTheOtherDevice)
{
    write(spaceFile("A", QStringLiteral("notes.txt")), "notes");
    write(spaceFile("A", QStringLiteral("old.txt")), "old");
    write(spaceFile("A", QStringLiteral("report.txt")), "report");
    ASSERT_NO_FATAL_FAILURE(syncAll());
    // Both devices have the Space folder's own entry, as the program's do.
    ASSERT_EQ(m_B->ask(QStringLiteral("watch /")), QStringLiteral("ok"));
    ASSERT_EQ(m_A->ask(QStringLiteral("watch /")), QStringLiteral("ok"));
    ASSERT_EQ(listedOnA({"notes.txt", "old.txt", "report.txt"}), QStringList({"notes.txt", "old.txt", "report.txt"}));

    // The answer ids are the folder list's own (the trash, restore and final
    // deletion questions); 0 closes a question unanswered.
    const struct
    {
        const char* what;
        int answer;
        const char* action;
        const char* asked;
        QStringList folder; // B's folder afterwards
        QStringList trash;  // B's trash afterwards
    } cases[] = {
        {"a dismissed question sends nothing", 0, "trash old.txt",
         R"(["Would you really like to move old.txt to trash?"])", {"notes.txt", "old.txt", "report.txt"}, {}},
        {"to the trash after its question", 7, "trash old.txt",
         R"(["Would you really like to move old.txt to trash?"])", {"notes.txt", "report.txt"}, {"/old.txt"}},
        {"one file comes back without a question", 0, "restore old.txt", "[]",
         {"notes.txt", "old.txt", "report.txt"}, {}},
        {"a new folder", 0, "folder Archive", "[]", {"Archive", "notes.txt", "old.txt", "report.txt"}, {}},
        {"renamed", 0, "rename notes.txt minutes.txt", "[]", {"Archive", "minutes.txt", "old.txt", "report.txt"}, {}},
        {"moved into the folder", 0, "move report.txt Archive", "[]",
         {"Archive", "Archive/report.txt", "minutes.txt", "old.txt"}, {}},
        {"to the trash again", 7, "trash old.txt", R"(["Would you really like to move old.txt to trash?"])",
         {"Archive", "Archive/report.txt", "minutes.txt"}, {"/old.txt"}},
        {"deleted for good after its question", 4, "delete old.txt",
         R"(["Would you really like to permanently delete old.txt?"])", {"Archive", "Archive/report.txt", "minutes.txt"},
         {}},
        {"a folder to the trash with its content", 7, "trash Archive",
         R"(["Would you really like to move Archive to trash?"])", {"minutes.txt"}, {"/Archive", "/Archive/report.txt"}},
        {"a folder comes back after its question", 2, "restore Archive",
         R"(["Would you really like to restore Archive from trash?"])", {"Archive", "Archive/report.txt", "minutes.txt"},
         {}},
        {"copied into the folder", 0, "copy minutes.txt Archive", "[]",
         {"Archive", "Archive/minutes.txt", "Archive/report.txt", "minutes.txt"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(m_A->ask(QStringLiteral("answer %1").arg(c.answer)), QStringLiteral("ok"));
        EXPECT_EQ(m_A->ask(QStringLiteral("act ") + QLatin1String(c.action)).toStdString(), std::string("ok ") + c.asked);
        ASSERT_NO_FATAL_FAILURE(sync(*m_A));
        ASSERT_NO_FATAL_FAILURE(sync(*m_B));
        EXPECT_EQ(folderOfB(), c.folder);
        EXPECT_EQ(trashOfB(), c.trash);
        // B's open list of the root shows the folder's top entries.
        QStringList top;
        for (const QString& path : c.folder)
            if (!path.contains(QLatin1Char('/')))
                top << path;
        EXPECT_EQ(listed(*m_B, top), top);
    }

    // Publications: without values (the default expiry of a week, no
    // password), withdrawn, and with the publish page's values; each as B's
    // open list shows it.
    constexpr qint64 kDayMs = 24 * 3600 * 1000;
    const struct
    {
        const char* what;
        const char* action;
        bool published;
        int days; // 0: never expires
        bool password;
    } publications[] = {
        {"published without values", "publish minutes.txt", true, 7, false},
        {"withdrawn", "unpublish minutes.txt", false, 0, false},
        {"published again with an expiry and a password", "publish minutes.txt 3 s3cret", true, 3, true},
    };
    for (const auto& p : publications) {
        SCOPED_TRACE(p.what);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        EXPECT_EQ(m_A->ask(QStringLiteral("act ") + QLatin1String(p.action)).toStdString(), "ok []");
        ASSERT_NO_FATAL_FAILURE(sync(*m_A));
        ASSERT_NO_FATAL_FAILURE(sync(*m_B));
        EXPECT_EQ(m_B->ask(QStringLiteral("published")).toStdString(),
                  p.published ? R"(ok ["/minutes.txt"])" : "ok []");
        const QJsonObject row = entryOnB(QStringLiteral("minutes.txt"), p.published);
        EXPECT_EQ(row.value(QStringLiteral("published")).toBool(), p.published);
        EXPECT_EQ(row.value(QStringLiteral("passwordSet")).toBool(), p.password);
        if (!p.published)
            continue;
        // The expiry as A set it, to the second.
        const qint64 expiry = qint64(row.value(QStringLiteral("expiry")).toDouble());
        EXPECT_GE(expiry, before + p.days * kDayMs - 1000);
        EXPECT_LE(expiry, QDateTime::currentMSecsSinceEpoch() + p.days * kDayMs);
    }
    ASSERT_NO_FATAL_FAILURE(sync(*m_A));
    expectInStep();
}

} // namespace
