// A folder list kept open on one device follows what the other device does
// to its files: two devices of one Space on the log-page hosting server, each
// a process with its own database; A holds the root folder's list open as
// its folder screen would, and B adds, renames and deletes files.

#include <QJsonArray>

#include "QmSpaceHosting.h"

namespace {

class FolderListInStepTest : public LogPageTwoDevicesTest
{
protected:
    FolderListInStepTest() : LogPageTwoDevicesTest("folder-list-in-step") {}

    // The names the open list on A shows once it has the expected ones (or
    // the last answer after a generous wait).
    QStringList listedOnA(const QStringList& expected)
    {
        QStringList names;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const QString answer = m_A->ask(QStringLiteral("listed"));
            EXPECT_TRUE(answer.startsWith(QLatin1String("ok "))) << answer.toStdString();
            names.clear();
            for (const QJsonValue& name : QJsonDocument::fromJson(answer.mid(3).toUtf8()).array())
                names << name.toString();
            if (names == expected)
                break;
        }
        return names;
    }
    // B's change travels to the server and from there to A.
    void fromBToA()
    {
        ASSERT_NO_FATAL_FAILURE(sync(*m_B));
        ASSERT_NO_FATAL_FAILURE(sync(*m_A));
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

} // namespace
