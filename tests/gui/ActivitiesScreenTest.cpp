// The Activities screen on the real main QML with the real transfer and
// activity lists: transfers first, a heading per day, rows as plain text,
// Return opening a row or going to what it concerns, the date bar and the
// badge cleared when the screen is left, a pull down refreshing the feed.
#include <algorithm>

#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "CSettingData.h"
#include "CSettings.h"
#include "GuiTestUtil.h"
#include "QmTestUtil.h"
#include "gui/CGuiContext.h"
#include "gui/CScreenManager.h"
#include "models/CFileCommentListModel.h"
#include "models/CSpaceListModel.h"
#include "models/CTransferActivityListModel.h"

namespace {

using A = CActivityListModel;
using T = CTransferListModel;

// Each test starts with the Activities screen shown and three rows in its list: one transfer, then
// the comment of 11 o'clock and the member event of 10 o'clock. The rows are handed straight to
// the models, so no fetcher has to run. Two settings that the screen writes are saved before and
// put back after each test.
class ActivitiesScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before the first ASSERT, because TearDown also runs after a failed SetUp and would
        // otherwise write the members' defaults into the settings.
        m_Interval = settings()->getInt(ESetting::ActivityViewInterval);
        m_LastView = settings()->getInt(ESetting::LastActivityViewTime);
        ASSERT_TRUE(shell.show());
        feed = shell.context->activityModel(QStringLiteral("_activitymodel"));
        ASSERT_NE(feed, nullptr);
        // The screen is opened before the rows are delivered, so the tests see a live screen take
        // them in.
        screens.setCurrentScreen(QStringLiteral("activities"));
        ASSERT_TRUE(qmWaitFor([&] { return shell.isShown(QStringLiteral("activitiesScreen")); }));
        // The rows as the fetchers deliver them, for the keys the lists ask for.
        A* activities = feed->activityListModel();
        // This comes before key() is read, so that the result below carries the key of this
        // request.
        activities->refreshGlobal(true);
        CFetchResult result(CFetchInfo::FullFetch, activities->key());
        // The older row is given first on purpose; the screen has to show the newer one above it.
        result.setModelDataList({memberRow(), commentRow()});
        ASSERT_TRUE(activities->onNewData(result));
        CFetchResult transfers(CFetchInfo::FullFetch, feed->transferListModel()->key());
        transfers.setModelDataList({transferRow()});
        ASSERT_TRUE(feed->transferListModel()->onNewData(transfers));
        // One transfer and two activities make 3. The list is looked up again in every round
        // because it may not exist yet.
        ASSERT_TRUE(qmWaitFor([&] { return list() && list()->property("count").toInt() == 3; }));
    }
    void TearDown() override
    {
        // The window goes first and the settings last, so what the screen writes while it closes
        // is overwritten by the saved values.
        shell.window->hide();
        EXPECT_TRUE(qmWaitFor([this] { return !shell.window->isExposed(); }));
        settings()->setSetting(ESetting::ActivityViewInterval, m_Interval);
        settings()->setSetting(ESetting::LastActivityViewTime, m_LastView);
    }

    // Date and time are both in UTC, so a row's day does not shift with the time zone of the
    // machine.
    static QDateTime today(int hour) { return QDateTime(QDateTime::currentDateTimeUtc().date(), QTime(hour, 0), Qt::UTC); }
    // The fields both rows share. The heading and the shown time are fixed texts, so the expected
    // strings do not depend on the clock or the language. The Space's name carries markup to show
    // that it is displayed as typed.
    static CModelData common(const QString& id, int type, const QDateTime& time)
    {
        return CModelData {{A::ActivityID, id}, {A::Type, type}, {A::Timestamp, time}, {A::Date, time.date()},
                           {A::DateSectionString, QStringLiteral("Today's events")}, {A::Time, time.time()},
                           {A::TimeString, QStringLiteral("10:00")}, {A::SpaceName, QStringLiteral("<i>Team</i>")},
                           {A::SpaceIsInactive, false}, {A::SpaceID, 5u}};
    }
    static CModelData memberRow()
    {
        CModelData row = common(QStringLiteral("user_1_5"), A::UserActivities, today(10));
        row.insert(A::Message, QStringLiteral("bob joined Space."));
        row.insert(A::IconUrl, QStringLiteral("ic_activ_user"));
        // Without details the row shows its time where another would offer "more", and Return goes
        // to the member instead of opening the row.
        row.insert(A::HasDetails, false);
        row.insert(A::Details, QVariantList());
        row.insert(A::FilteredDetails, QVariantList());
        row.insert(A::UserID, 9u);
        return row;
    }
    static CModelData commentRow()
    {
        // The row has one detail, which is what Return unfolds. The markup in the user name and
        // the detail must come out as plain characters.
        CModelData row = common(QStringLiteral("comment_c_1_9_5"), A::CommentCreated, today(11));
        const QVariantMap detail {{"Type", int(A::CommentCreated)}, {"DetailMessage", QStringLiteral("<b>first</b>")},
                                  {"DetailMessageElideMode", 1}, {"HasSubDetail", false},
                                  {"TimeString", QStringLiteral("11:00")}, {"SpaceID", 5u}, {"CommentID", 3u},
                                  {"FileID", 0u}, {"VersionID", 0u}, {"IsTrashed", false}};
        // Both placeholders are still open here: the screen is expected to put the user name for
        // %1 and the number 1 for %n, giving "<b>bob</b> added 1 comment(s)."
        row.insert(A::Message, QStringLiteral("%1 added %n comment(s)."));
        row.insert(A::MessageUserName, QStringLiteral("<b>bob</b>"));
        row.insert(A::IconUrl, QStringLiteral("ic_kontext_comment"));
        row.insert(A::HasDetails, true);
        row.insert(A::Details, QVariantList {detail});
        row.insert(A::FilteredDetails, QVariantList {detail});
        row.insert(A::UserID, 9u);
        return row;
    }
    // An upload in Space 5, the same Space as in the activity rows. Tests that need another
    // transfer copy this row and change the fields that differ.
    static CModelData transferRow()
    {
        return CModelData {{T::TransferID, QStringLiteral("0_5")}, {T::Type, int(T::Upload)},
                           {T::IconUrl, QStringLiteral("ic_kontext_aktiv")}, {T::SpaceName, QStringLiteral("Team")},
                           {T::Message, QStringLiteral("2 file(s) uploading.")}, {T::SpaceID, 5u},
                           {T::TransferProgress, 0.5},
                           {T::Details, QVariantList {QVariantMap {{"DetailMessage", QStringLiteral("/a.txt")},
                                                                   {"TransferProgress", 0.5}}}}};
    }

    // Gives null as long as the list has not been created, so code that runs during a wait has to
    // check it.
    QQuickItem* list() const { return shell.find<QQuickItem>(QStringLiteral("activityList")); }
    // The texts of the visible items of that name, top to bottom.
    QStringList texts(const char* name) const
    {
        QList<QQuickItem*> items;
        collect(shell.window->contentItem(), QLatin1String(name), items);
        // The order of child items need not be their order on the screen, so they are sorted by
        // their height in the window. Items at the same height may come out in either order.
        std::sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        QStringList found;
        for (QQuickItem* item : qAsConst(items))
            found << item->property("text").toString();
        return found;
    }
    // Goes through the visual children, because items made by a QML view need not be QObject
    // children of it. A hidden item is skipped with everything below it, and the search goes on
    // below a match.
    static void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& items)
    {
        for (QQuickItem* child : item->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->objectName() == name)
                items << child;
            collect(child, name, items);
        }
    }
    // Key presses reach the item that has active focus, so tests that type call this first. A
    // failed ASSERT in here leaves this helper but not the test that called it.
    void focusList()
    {
        shell.window->requestActivate();
        list()->forceActiveFocus();
        ASSERT_TRUE(qmWaitFor([&] { return list()->hasActiveFocus(); }));
    }

    // Must stay above the shell, which gets its address: members are destroyed in reverse order,
    // so the shell is gone before the screen manager.
    CScreenManager screens;
    QmLoadedShell shell {&screens};
    // Belongs to the shell's context and is not deleted here.
    CTransferActivityListModel* feed = nullptr;
    qint64 m_Interval = 7;
    qint64 m_LastView = 0;
};

TEST_F(ActivitiesScreenTest, TransfersComeFirstThenTheDaysRowsAsPlainText)
{
    // The model's count can be right before the headings are drawn, so the test waits for the
    // visible texts. On failure it prints what was shown instead.
    ASSERT_TRUE(qmWaitFor([&] { return texts("activitySection").size() == 2; }))
        << qPrintable(texts("activitySection").join(QLatin1Char('|'))) << " titles "
        << qPrintable(texts("activityTitle").join(QLatin1Char('|')));
    EXPECT_EQ(texts("activitySection"), (QStringList {"Transfers", "Today's events"}));
    // value(0) gives an empty string when nothing was found, so a missing title fails the check
    // instead of reading past the list.
    EXPECT_EQ(texts("menuBarTitle").value(0), QStringLiteral("Activities"));
    EXPECT_EQ(texts("transferMessage"), (QStringList {"2 file(s) uploading."}));
    // The newest row first; peer names fill the translated text as they are.
    EXPECT_EQ(texts("activityTitle"), (QStringList {"<b>bob</b> added 1 comment(s).", "bob joined Space."}));
    // Two names, one for each activity; the transfer's Space is not among them.
    EXPECT_EQ(texts("activitySpaceName"), (QStringList {"<i>Team</i>", "<i>Team</i>"}));
    // The first belongs to the comment row, which has details to open, the second to the member
    // row, which has none.
    EXPECT_EQ(texts("activityMoreOrTime"), (QStringList {"more", "10:00"}));
}

// The open screen follows the transfers as their list is fetched again: the
// section goes with the last transfer and comes back above the days with a
// new one, which shows its own count.
TEST_F(ActivitiesScreenTest, TransfersComeAndGoWhileTheScreenIsOpen)
{
    T* transfers = feed->transferListModel();
    // Delivers a complete list, so rows that are not in it disappear. The key is read at each call
    // and fits what the model asks for at that moment.
    const auto fetched = [transfers](const CModelDataList& rows) {
        CFetchResult result(CFetchInfo::FullFetch, transfers->key());
        result.setModelDataList(rows);
        return transfers->onNewData(result);
    };
    ASSERT_TRUE(fetched({}));
    ASSERT_TRUE(qmWaitFor([&] { return texts("activitySection") == QStringList {"Today's events"}; }))
        << qPrintable(texts("activitySection").join(QLatin1Char('|')));
    EXPECT_TRUE(texts("transferMessage").isEmpty());

    // Keeps the TransferID of the row SetUp delivered, while the download gets one of its own so
    // that the two stay separate rows.
    CModelData upload = transferRow();
    upload.insert(T::Message, QStringLiteral("1 file(s) uploading."));
    CModelData download = transferRow();
    download.insert(T::TransferID, QStringLiteral("1_5"));
    download.insert(T::Type, int(T::Download));
    download.insert(T::Message, QStringLiteral("3 file(s) downloading."));
    ASSERT_TRUE(fetched({upload, download}));
    ASSERT_TRUE(qmWaitFor([&] { return texts("transferMessage").size() == 2; }))
        << qPrintable(texts("activitySection").join(QLatin1Char('|')));
    EXPECT_EQ(texts("activitySection"), (QStringList {"Transfers", "Today's events"}));
    EXPECT_EQ(texts("transferMessage"), (QStringList {"1 file(s) uploading.", "3 file(s) downloading."}));
    // Two transfers and two activities; the headings are not counted as rows.
    EXPECT_EQ(list()->property("count").toInt(), 4);
}

TEST_F(ActivitiesScreenTest, ReturnOpensARowOrGoesToWhatItConcerns)
{
    focusList();
    // The spies have to exist before the keys are pressed, since they record only what is emitted
    // after their creation.
    QSignalSpy users(feed, &CTransferActivityListModel::showUser);
    QSignalSpy comments(feed, &CTransferActivityListModel::showSpaceComment);
    // Row 0 is the transfer, row 1 the comment and row 2 the member event.
    list()->setProperty("currentIndex", 1);
    QTest::keyClick(shell.window, Qt::Key_Return);
    ASSERT_TRUE(qmWaitFor([&] { return texts("activityDetailMessage") == QStringList {"<b>first</b>"}; }))
        << qPrintable(texts("activityDetailMessage").join(QLatin1Char('|'))) << " more "
        << qPrintable(texts("activityMoreOrTime").join(QLatin1Char('|')));
    EXPECT_EQ(texts("activityMoreOrTime").value(0), QStringLiteral("less"));
    // One step down from the opened row leads to the member event: the unfolded detail is not a
    // stop of its own.
    QTest::keyClick(shell.window, Qt::Key_Down);
    QTest::keyClick(shell.window, Qt::Key_Return);
    // An ASSERT, because first() on an empty spy is not allowed.
    ASSERT_EQ(users.size(), 1) << "one member's event goes to that member";
    // The first argument is the Space and the third the member, 5 and 9 as in memberRow.
    EXPECT_EQ(users.first().at(0).toUInt(), 5u);
    EXPECT_EQ(users.first().at(2).toUInt(), 9u);
    // Opening the comment row unfolded it in place and did not leave for the Space's comments.
    EXPECT_TRUE(comments.isEmpty());
}

TEST_F(ActivitiesScreenTest, TheDateBarStartsTheFeedAndLeavingClearsTheBadge)
{
    focusList();
    QObject* screen = shell.find<QObject>(QStringLiteral("activitiesScreen"));
    QObject* picker = shell.find<QObject>(QStringLiteral("activitiesDatePicker"));
    ASSERT_TRUE(screen && picker);
    // The function belongs to the QML screen and is therefore called by name.
    QMetaObject::invokeMethod(screen, "toggleDateBar");
    ASSERT_TRUE(screen->property("dateBarShown").toBool());
    // The setting holds a number of days back from today, so a date three days ago must turn into
    // 3 below.
    picker->setProperty("selectedDateTime", QDateTime(QDate::currentDate().addDays(-3), QTime(9, 0)));
    QTest::keyClick(shell.window, Qt::Key_Escape);
    EXPECT_FALSE(screen->property("dateBarShown").toBool());
    EXPECT_EQ(settings()->getInt(ESetting::ActivityViewInterval), 3);
    EXPECT_TRUE(shell.isShown(QStringLiteral("activitiesScreen"))) << "Escape closed the bar only";

    // Taken just before leaving, so a time stored earlier in the test cannot satisfy the
    // comparison.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    screens.setCurrentScreen(QStringLiteral("spaces"));
    ASSERT_TRUE(qmWaitFor([&] { return !shell.isShown(QStringLiteral("activitiesScreen")); }));
    EXPECT_GE(settings()->getInt(ESetting::LastActivityViewTime), before) << "leaving marks everything seen";
    EXPECT_EQ(feed->newActivitiesCount(), 0u);
}

TEST_F(ActivitiesScreenTest, AnOpenedSpaceShowsItsOwnFeedBelowTheList)
{
    screens.setCurrentScreen(QStringLiteral("spaces"));
    ASSERT_TRUE(qmWaitFor([&] { return shell.isShown(QStringLiteral("activeSpacesScreen")); }));
    CSpaceListModel* spaces = shell.context->spaceModel(QStringLiteral("_spacemodel"));
    ASSERT_NE(spaces, nullptr);
    // The panel needs a Space to follow, so the list of Spaces gets one row, with the ID 5 that
    // the activity rows also use.
    CFetchResult result(CFetchInfo::FullFetch, spaces->key());
    result.setModelDataList({CModelData {{CSpaceListModel::ID, 5u}, {CSpaceListModel::Type, int(CSpaceListModel::ActiveSpace)},
                                         {CSpaceListModel::Name, QStringLiteral("Team")}, {CSpaceListModel::ActivePhase, true}}});
    ASSERT_TRUE(spaces->onNewData(result));
    QQuickItem* spaceList = shell.find<QQuickItem>(QStringLiteral("spaceList"));
    // The item was looked up once before the wait; what is waited for is its row, and a null item
    // makes the test fail instead of crash.
    ASSERT_TRUE(qmWaitFor([&] { return spaceList && spaceList->property("count").toInt() == 1; }));
    QObject* screen = shell.find<QObject>(QStringLiteral("activeSpacesScreen"));
    QMetaObject::invokeMethod(screen, "toggleActivityPanel");
    EXPECT_TRUE(screen->property("activityPanelShown").toBool());
    // This feed is asked for under another name than the one SetUp fills, and so gets its row
    // separately below.
    CTransferActivityListModel* spaceFeed = shell.context->activityModel(QStringLiteral("_spaceactivitymodel"));
    ASSERT_NE(spaceFeed, nullptr);
    // Both sections now follow that Space alone.
    EXPECT_EQ(spaceFeed->activityListModel()->key().value<CActivityFetchKey>(),
              CActivityFetchKey(CActivityFetchKey::SingleSpaceFetch, 5));
    // The transfers are keyed by the bare ID of the Space, while the activities use a key that
    // also names the kind of fetch.
    EXPECT_EQ(spaceFeed->transferListModel()->key().toUInt(), 5u);
    // Built after the panel was opened, because only then does the key stand for Space 5.
    CFetchResult rows(CFetchInfo::FullFetch, spaceFeed->activityListModel()->key());
    rows.setModelDataList({memberRow()});
    ASSERT_TRUE(spaceFeed->activityListModel()->onNewData(rows));
    ASSERT_TRUE(qmWaitFor([&] { return texts("activityTitle") == QStringList {"bob joined Space."}; }));
    QMetaObject::invokeMethod(screen, "toggleActivityPanel");
    EXPECT_FALSE(screen->property("activityPanelShown").toBool());
}

// An upload that finishes while the screen is open: its transfer leaves the
// list and the feed is fetched again, so the new version is counted now.
TEST_F(ActivitiesScreenTest, AFinishedTransferFetchesTheFeedAgain)
{
    T* transfers = feed->transferListModel();
    A* activities = feed->activityListModel();
    // fetchNewData is overloaded, so qOverload has to pick the version whose request the spy
    // records.
    QSignalSpy fetches(activities, qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData));
    // No rows are set, so this complete result empties the list, as when the last transfer has
    // ended.
    CFetchResult none(CFetchInfo::FullFetch, transfers->key());
    ASSERT_TRUE(transfers->onNewData(none));
    // At least one fetch is asked for, not exactly one, since the number of requests is not what
    // matters here.
    ASSERT_TRUE(qmWaitFor([&] { return fetches.size() >= 1; })) << "the feed was not fetched again";
    EXPECT_EQ(fetches.first().at(0).value<CFetchRequest>().key(), activities->key());
}

TEST_F(ActivitiesScreenTest, EveryActivityIconIsAPictureOfTheAssets)
{
    QQuickItem* row = shell.find<QQuickItem>(QStringLiteral("activityRow"));
    ASSERT_NE(row, nullptr);
    QQuickItem* icon = row->findChild<QQuickItem*>(QStringLiteral("activityIcon"));
    ASSERT_NE(icon, nullptr);
    // The icons the feed's rows name.
    for (const char* name : {"ic_activ_user", "ic_activ_group", "ic_kontext_comment", "icon_file_type_default",
                             "ic_kontext_link"}) {
        // QFile reads the resource by its ":/" path, while the item's source below names the same
        // place as a "qrc:/" URL.
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/assets/assets/%1.svg").arg(QLatin1String(name)))) << name;
    }
    EXPECT_TRUE(icon->property("source").toString().startsWith(QLatin1String("qrc:/assets/assets/ic_")))
        << icon->property("source").toString().toStdString();
    // Status 1 is Image.Ready. Loading can finish later than the row appears, hence the wait.
    EXPECT_TRUE(qmWaitFor([icon] { return icon->property("status").toInt() == 1; })) << "the picture loads";
}

TEST_F(ActivitiesScreenTest, APullDownRefreshesTheFeedUnlessASearchIsOpen)
{
    // The gesture itself is the list's (tests/qml); here the screen's answer to it.
    A* activities = feed->activityListModel();
    // Created after SetUp has requested its rows, so the count of 1 below covers the pull alone.
    QSignalSpy fetches(activities, qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData));
    EXPECT_TRUE(list()->property("pullDownToRefreshEnabled").toBool());
    // A signal can be invoked by name like a method, which sends it without a real gesture.
    QMetaObject::invokeMethod(list(), "requestedRefresh");
    ASSERT_EQ(fetches.size(), 1) << "a pull asks again for the last key";
    EXPECT_EQ(fetches.first().at(0).value<CFetchRequest>().key(), activities->key());

    QObject* screen = shell.find<QObject>(QStringLiteral("activitiesScreen"));
    // An open search switches pulling off, and ending it through the screen's own function must
    // switch it on again.
    screen->setProperty("searching", true);
    EXPECT_FALSE(list()->property("pullDownToRefreshEnabled").toBool()) << "no pulling while the search bar is shown";
    QMetaObject::invokeMethod(screen, "endSearch");
    EXPECT_TRUE(list()->property("pullDownToRefreshEnabled").toBool());
}

TEST_F(ActivitiesScreenTest, ASpaceCommentOpensTheSpacesCommentsFromTheFeed)
{
    // The context returns the general list type; the cast gives null if another model stands under
    // this name, which the next line catches.
    CFileCommentListModel* comments = qobject_cast<CFileCommentListModel*>(
        shell.context->listModel(QStringLiteral("_commentModel")));
    ASSERT_NE(comments, nullptr);
    // Parameters of a QML function without declared types are QVariant, and invokeMethod finds the
    // function by its argument types, so plain numbers would not match. The first argument is the
    // Space, the last the comment.
    QMetaObject::invokeMethod(shell.window, "showSpaceComment", Q_ARG(QVariant, 5u), Q_ARG(QVariant, false),
                              Q_ARG(QVariant, false), Q_ARG(QVariant, 3u));
    // The comments page of the active list, once that list has loaded.
    QQuickItem* page = nullptr;
    // The page is searched inside the active list's screen and looked up again in every round,
    // because it may be created late. It counts as open when its own flag is set and it is really
    // visible.
    ASSERT_TRUE(qmWaitFor([&] {
        auto* spaces = shell.find<QQuickItem>(QStringLiteral("activeSpacesScreen"));
        page = spaces ? QmLoadedShell::findItem(spaces, QStringLiteral("spaceCommentsScreen")) : nullptr;
        return page && page->property("shown").toBool() && page->isVisible();
    }));
    EXPECT_EQ(comments->spaceID(), 5u);
    EXPECT_EQ(comments->fileID(), 0u) << "the Space's own comments";
    // No comment rows are delivered in this test, so the ID is still waiting and can be read here.
    EXPECT_EQ(page->property("pendingCommentID").toUInt(), 3u) << "scrolled to once its row arrives";
    EXPECT_TRUE(QmLoadedShell::findItem(page, QStringLiteral("commentsHeader"))->property("text").toString().startsWith(
        QLatin1String("In Space:")));
    // Escape has to close the page; the flag is polled because the change need not be complete
    // when the key press returns.
    QTest::keyClick(shell.window, Qt::Key_Escape);
    EXPECT_TRUE(qmWaitFor([&] { return !page->property("shown").toBool(); }));
}

} // namespace
