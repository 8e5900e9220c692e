// What one device does to a file reaches the lists of the other device, as
// the program's own fetchers build them there: two devices of one Space on
// the log-page hosting server, each a process with its own database. A new
// version, a comment and the choice of the current version made on B show on
// A in the version list, the comment list and the activity feed, and the
// other way round.

#include <QJsonArray>
#include <QMap>

#include "QmSpaceHosting.h"

namespace {

class ListsInStepTest : public LogPageTwoDevicesTest
{
protected:
    ListsInStepTest() : LogPageTwoDevicesTest("lists-in-step") {}

    // The rows of a list on a device: "versions PATH", "comments PATH" or "activities".
    static QJsonArray rows(QmDevice& device, const QString& what)
    {
        const QString answer = device.ask(QStringLiteral("rows ") + what);
        EXPECT_TRUE(answer.startsWith(QLatin1String("ok "))) << answer.toStdString();
        return QJsonDocument::fromJson(answer.mid(3).toUtf8()).array();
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
    // The feed: one row for the day's two versions, one for the comment.
    const QJsonArray feed = rows(*m_A, QStringLiteral("activities"));
    QMap<QString, int> details;
    for (const QJsonValue& row : feed) {
        const QString id = row.toObject().value(QStringLiteral("id")).toString();
        details.insert(id.left(id.indexOf(QLatin1Char('_'), id.indexOf(QLatin1Char('_')) + 1)),
                       row.toObject().value(QStringLiteral("details")).toInt());
    }
    EXPECT_EQ(details.value(QStringLiteral("version_c")), 2) << qPrintable(field(feed, "id").join(QLatin1Char(' ')));
    EXPECT_EQ(details.value(QStringLiteral("comment_c")), 1) << qPrintable(field(feed, "id").join(QLatin1Char(' ')));

    // A makes the first version current again; B's list follows.
    ASSERT_EQ(m_A->ask(QStringLiteral("current plan.txt 1")), QStringLiteral("ok"));
    ASSERT_NO_FATAL_FAILURE(syncAll());
    versions = rows(*m_B, QStringLiteral("versions ") + path);
    ASSERT_EQ(versions.size(), 2);
    EXPECT_EQ(field(versions, "current").value(0), QStringLiteral("true"));
    EXPECT_EQ(field(versions, "number").value(0), QStringLiteral("1")) << "the chosen version on top";
    EXPECT_EQ(QFile(spaceFile("B", path)).size(), qint64(QByteArray("first draft").size()))
        << "the folder holds the current version";
}

} // namespace
