// The invitation, member, invite and address-book screens on the real main
// QML with the real people models: rows shown as plain text, actions offered
// only where they apply, and the screens driven by keys and clicks.
#include <algorithm>
#include <functional>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "AlertTestUtil.h"
#include "GuiTestUtil.h"
#include "QmTestDatabase.h"
#include "QmTestUtil.h"
#include "CSettings.h"
#include "RegServerCom/CRegServer.h"
#include "app/CStartUp.h"
#include "core/CSpaceManager.h"
#include "gui/CGuiContext.h"
#include "gui/CScreenManager.h"
#include "gui/CSettingsContext.h"
#include "models/CAddressListModel.h"
#include "models/CInvitationListModel.h"
#include "models/CServerListModel.h"
#include "models/CSpaceListModel.h"
#include "models/CUserListModel.h"

namespace peoplescreenstest {

// Tests follow one pattern: open a screen, hand its model rows with deliver(), wait until the list
// counts them, then press keys or click and look at the items by name. Nearly all checks on the
// scene wait, because bindings and list rows follow the model with a delay.
class PeopleScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.show());
        // Questions show as windows of their own, answered by clicks.
        CNativeDialogHost::registerHook();
    }
    void TearDown() override
    {
        // Questions a failed test left open are closed first, so they don't stay on top for the
        // next test.
        qmCloseAlerts();
        // The scene of a hidden window lets go of the textures of its images.
        shell.window->hide();
        EXPECT_TRUE(qmWaitFor([this] { return !shell.window->isExposed(); }));
    }

    // Hands the model a full result for its current key, as its fetcher does.
    static void deliver(CDataListModel* model, const CModelDataList& rows)
    {
        // A failed ASSERT returns from this helper only and the calling test runs on; the
        // waitForCount() that follows in the tests is what then stops them.
        ASSERT_NE(model, nullptr);
        // The result is made for the key the model has now, so the page that sets the key has to
        // be open before rows are delivered, as openTeamMembers() does for the member list.
        CFetchResult result(CFetchInfo::FullFetch, model->key());
        result.setModelDataList(rows);
        ASSERT_TRUE(model->onNewData(result));
    }
    QObject* item(const char* name) const { return shell.find<QObject>(QLatin1String(name)); }
    QQuickItem* quickItem(const char* name) const { return shell.find<QQuickItem>(QLatin1String(name)); }
    bool waitForCount(const char* listName, int count) const
    {
        // The list is looked up again at each try, so one that is created only while waiting is
        // found too.
        return qmWaitFor([&] {
            QObject* list = item(listName);
            return list && list->property("count").toInt() == count;
        });
    }
    bool waitForShown(const char* name) const
    {
        return qmWaitFor([&] { return shell.isShown(QLatin1String(name)); });
    }
    bool waitForHidden(const char* name) const
    {
        // Also true at once for something that has not appeared yet, so tests wait for a page to
        // be shown before they wait for it to go.
        return qmWaitFor([&] { return !shell.isShown(QLatin1String(name)); });
    }
    void focus(const char* listName)
    {
        // Key clicks go to the window and from there to the item with active focus. Tests call
        // this again after a question or a page on top, since either may have taken the focus.
        QQuickItem* list = quickItem(listName);
        ASSERT_NE(list, nullptr);
        shell.window->requestActivate();
        list->forceActiveFocus();
        ASSERT_TRUE(qmWaitFor([&] { return list->hasActiveFocus(); }));
    }
    void typeText(const char* text)
    {
        // Sends one click per char, so it suits plain ASCII text only, and the text lands in
        // whatever item has the focus at that moment.
        for (const char* key = text; *key; ++key)
            QTest::keyClick(shell.window, *key);
    }
    // The row is a row of the model. Tests get it from getRowByIDRole(), because the order of the
    // list need not be the order in which the rows were delivered. The list has to exist already.
    void setCurrent(const char* listName, int row) { quickItem(listName)->setProperty("currentIndex", row); }
    static QString titleOf(QObject* menuBar)
    {
        QVariant title;
        // An untyped QML function returns a QVariant, so the return argument has to be one; asking
        // for a QString here would make the call fail.
        QMetaObject::invokeMethod(menuBar, "titleText", Q_RETURN_ARG(QVariant, title));
        return title.toString();
    }
    QString focusedName() const { return qmFocusedName(shell.window); }
    QStringList tabWalk(int presses, bool backwards = false) { return qmTabWalk(shell.window, screens, presses, backwards); }
    // Whether the names follow each other in the walk.
    static bool walkHasRun(const QStringList& walk, const QStringList& run)
    {
        // The names have to be neighbours: in the walk a, b, c, a the run b, c is found at
        // position 1, but a, c is not found at all. A run longer than the walk gives false, an
        // empty one true.
        for (int at = 0; at + run.size() <= walk.size(); ++at)
            if (walk.mid(at, run.size()) == run)
                return true;
        return false;
    }
    // The Space "Team" (ID 5) with its members page open.
    CUserListModel* openTeamMembers()
    {
        // The Space in the list no screen shows: the members page finds it in any Space list.
        CSpaceListModel* spaces = shell.context->spaceModel(QStringLiteral("_unfilteredSpaceListModel"));
        // LocalUserID 1 makes the member with ID 1, Alice in the tests, the local user, and the
        // Space's ID 5 is the one member() puts into its rows.
        deliver(spaces, {CModelData{{CSpaceListModel::ID, 5u}, {CSpaceListModel::Type, int(CSpaceListModel::ActiveSpace)},
                                    {CSpaceListModel::Name, QStringLiteral("Team")}, {CSpaceListModel::ActivePhase, true},
                                    {CSpaceListModel::Phase, 5}, {CSpaceListModel::CanInvite, true},
                                    {CSpaceListModel::LocalUserID, 1u}}});
        EXPECT_TRUE(qmWaitFor([&] { return spaces->rowCount() == 1; }));
        // The arguments are the Space's ID and a second value of 0, both wrapped as QVariant
        // because that is how a QML function takes its parameters.
        QMetaObject::invokeMethod(shell.window, "showSpaceMembers", Q_ARG(QVariant, 5), Q_ARG(QVariant, 0));
        EXPECT_TRUE(waitForShown("spaceMembersPage"));
        // Null if the context has no such model; callers assert on it before they deliver members.
        return qobject_cast<CUserListModel*>(shell.context->listModel(QStringLiteral("userListModel")));
    }
    // No question is waiting or shown once the events so far are handled.
    static bool noQuestion()
    {
        // A key press may only queue its question, so pending events run first; without that the
        // check could pass before the question had a chance to appear.
        QCoreApplication::processEvents();
        return CNativeChoiceManager::instance()->pendingCount() == 0
            && qmShownAlertWindows("choicePanel").isEmpty();
    }

    // Declared before the shell, which is given its address: it is built first and destroyed after
    // the shell.
    CScreenManager screens;
    QmLoadedShell shell{&screens};
};

using Invitations = CInvitationListModel;

// Makes a row that was read and has no message, as ServerMessageID is 0. The time is in
// milliseconds since the epoch; the tests use 3000, 2000 and 1000 so that no two rows tie.
CModelData invitation(uint id, const QString& name, int state, qint64 time)
{
    return CModelData{{Invitations::InvitationID, id}, {Invitations::SpaceName, name}, {Invitations::SubTitle, QStringLiteral("Carol C - today")},
                      {Invitations::InvitationState, state}, {Invitations::WasRead, true},
                      {Invitations::InvitationTime, QDateTime::fromMSecsSinceEpoch(time, Qt::UTC)},
                      {Invitations::OwnerDisplayName, QStringLiteral("Dora")}, {Invitations::TotalSize, QStringLiteral("12 MB")},
                      {Invitations::TotalFileCount, 31}, {Invitations::ServerMessageID, 0}};
}

TEST_F(PeopleScreensTest, OnlyPendingInvitationsAreAcceptedOrShownAndTheirNamesStayText)
{
    screens.setCurrentScreen(QStringLiteral("invitationlist"));
    ASSERT_TRUE(waitForShown("invitationListScreen"));
    auto* model = shell.context->invitationListModel();
    deliver(model, {invitation(1, QStringLiteral("<b>Reports</b>"), Invitations::Pending, 3000),
                    invitation(2, QStringLiteral("Joined"), Invitations::Accepted, 2000),
                    invitation(3, QStringLiteral("Declined"), Invitations::Rejected, 1000)});
    ASSERT_TRUE(waitForCount("invitationList", 3));
    // The title counts all invitations, the answered ones included.
    EXPECT_EQ(titleOf(item("invitationListMenuBar")), QStringLiteral("Invitations (3)"));
    QObject* name = nullptr;
    // Each row has an item of this name, and rows are made after the count is known, so the search
    // is repeated until it gives the first invitation with its text set.
    ASSERT_TRUE(qmWaitFor([&] {
        name = item("invitationSpaceName");
        return name && name->property("text").toString() == QLatin1String("<b>Reports</b>");
    }));
    // With plain text format the tags are shown as typed; otherwise a Space's name could format
    // the line it stands in.
    EXPECT_EQ(name->property("textFormat").toInt(), int(Qt::PlainText));

    // An answered invitation: Return, Delete and Ctrl+I do nothing, no actions shown.
    focus("invitationList");
    for (const uint answered : {2u, 3u}) {
        // Found by ID, so the test holds however the list sorts pending and answered invitations.
        setCurrent("invitationList", model->getRowByIDRole(answered));
        QTest::keyClick(shell.window, Qt::Key_Return);
        QTest::keyClick(shell.window, Qt::Key_Delete);
        QTest::keyClick(shell.window, Qt::Key_I, Qt::ControlModifier);
        EXPECT_TRUE(noQuestion()) << answered;
        EXPECT_FALSE(item("invitationActions")->property("visible").toBool()) << answered;
        EXPECT_FALSE(shell.isShown(QStringLiteral("invitationInformationScreen"))) << answered;
    }

    // The pending one: its information, then Return on "Accept" asks to join it.
    setCurrent("invitationList", model->getRowByIDRole(1u));
    // The same item was hidden for the answered rows, so this waits for the change that comes with
    // the new current row.
    EXPECT_TRUE(qmWaitFor([&] { return item("invitationActions")->property("visible").toBool(); }));
    QTest::keyClick(shell.window, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(waitForShown("invitationInformationScreen"));
    EXPECT_EQ(item("invitationOwnerField")->property("textRight").toString(), QStringLiteral("Dora"));
    // Follows from ServerMessageID 0 in the row: there is no message to open, so its entry is left
    // out.
    EXPECT_FALSE(item("invitationMessageEntry")->property("visible").toBool());
    // The screen gives the focus to its Accept button by itself, so Return needs no Tab before it.
    ASSERT_TRUE(qmWaitFor([&] { return quickItem("invitationAcceptButton")->hasActiveFocus(); }));
    QTest::keyClick(shell.window, Qt::Key_Return);
    const QmShownAlert join = qmWaitForChoice();
    ASSERT_TRUE(join);
    EXPECT_TRUE(join.text.contains(QLatin1String("<b>Reports</b>"))) << qPrintable(join.text);
    EXPECT_TRUE(waitForHidden("invitationInformationScreen"));
    // Cancel keeps the invitation as it was, so the same row is still pending for the decline
    // below.
    ASSERT_TRUE(join.answer(CNativeButtonDialog::Cancel));
    // The first question has to be gone before Delete asks the next one, or waiting for a choice
    // could pick up the old window.
    EXPECT_TRUE(qmWaitFor([] { return noQuestion(); }));
    // The model hands out a row as a map keyed by role names, hence the string instead of the enum
    // value.
    EXPECT_EQ(model->getVariantByIDRole(1u).value(QStringLiteral("invitation_state")).toInt(), int(Invitations::Pending));

    // Delete declines after a question of its own.
    focus("invitationList");
    QTest::keyClick(shell.window, Qt::Key_Delete);
    const QmShownAlert decline = qmWaitForChoice();
    ASSERT_TRUE(decline);
    // Cancelled as well: the test covers that Delete asks, not what a decline does.
    ASSERT_TRUE(decline.answer(CNativeButtonDialog::Cancel));
}

// The invitation list pulled down by the mouse, as a user drags it: far
// enough, it says so and asks the server again once; let go before that, it
// asks nothing.
TEST_F(PeopleScreensTest, PullingTheInvitationListDownAsksForItAgain)
{
    screens.setCurrentScreen(QStringLiteral("invitationlist"));
    ASSERT_TRUE(waitForShown("invitationListScreen"));
    auto* model = shell.context->invitationListModel();
    deliver(model, {invitation(1, QStringLiteral("Reports"), Invitations::Pending, 3000),
                    invitation(2, QStringLiteral("Plans"), Invitations::Pending, 2000)});
    ASSERT_TRUE(waitForCount("invitationList", 2));
    QQuickItem* list = quickItem("invitationList");
    QQuickItem* refresher = quickItem("invitationPullDownToRefresh");
    ASSERT_TRUE(list && refresher);
    QObject* label = refresher->findChild<QObject*>(QStringLiteral("pullDownLabel"));
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(refresher->isEnabled());
    // The press must meet the list, not the splash screen sliding away.
    QQuickItem* splash = quickItem("splashScreen");
    // The splash screen may have been removed already, so a null pointer counts as gone.
    ASSERT_TRUE(qmWaitFor([&] { return !splash || !splash->isVisible(); }));
    const struct
    {
        const char* name;
        bool far;
    } cases[] = {{"pulled far enough", true}, {"let go before the threshold", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list may still be springing back from the previous case, and a press on a moving
        // list would not start from rest.
        ASSERT_TRUE(qmWaitFor([&] { return !list->property("moving").toBool(); }));
        QStringList said;
        // Called after each mouse step; it notes each text once, in the order it first appeared,
        // and skips the empty one. Two steps with the same label therefore give one entry.
        const auto note = [&] {
            const QString text = label->property("text").toString();
            if (!text.isEmpty() && !said.contains(text))
                said << text;
        };
        // fetchNewData is overloaded, so qOverload picks the signal that carries a request. The
        // spy is new for each case and counts only that pull.
        QSignalSpy fetches(model, qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData));
        const qreal threshold = refresher->height() + refresher->y();
        // The middle of the list, 20 px below its top edge, mapped to the scene because mouse
        // events take window coordinates.
        const QPoint start = list->mapToScene(QPointF(list->width() / 2, 20)).toPoint();
        // Steps of 4 px, each after a moment, as a hand moves: the list
        // follows once the drag threshold is passed.
        QTest::mousePress(shell.window, Qt::LeftButton, Qt::NoModifier, start);
        int moved = 0;
        // Pulling down makes contentY smaller than originY, so y is negative. The far case goes on
        // until the refresh begins. The short one stops as soon as the list visibly follows: with
        // a threshold of 100, for example, somewhere between -8 and -40.
        const auto done = [&] {
            const qreal y = list->property("contentY").toReal() - list->property("originY").toReal();
            return c.far ? refresher->property("isRefreshing").toBool()
                         : list->property("dragging").toBool() && y < -8 && y > -threshold * 0.4;
        };
        // The limit of 600 px, or 150 steps, ends the loop if the list doesn't follow; the checks
        // after it then fail and the test does not hang.
        while (moved < 600 && !done()) {
            moved += 4;
            QTest::mouseMove(shell.window, start + QPoint(0, moved), 10);
            note();
        }
        EXPECT_TRUE(list->property("dragging").toBool());
        EXPECT_EQ(refresher->property("isRefreshing").toBool(), c.far);
        // Released where the last step ended, so letting go adds no movement that could carry the
        // short pull further.
        QTest::mouseRelease(shell.window, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, moved));
        EXPECT_TRUE(qmWaitFor([&] { return !list->property("moving").toBool(); }));
        // Checked after the list has come to rest, so a request sent on release or while springing
        // back would be counted too.
        EXPECT_EQ(fetches.size(), c.far ? 1 : 0);
        if (c.far) {
            EXPECT_EQ(said, QStringList({QStringLiteral("Pull down to refresh"), QStringLiteral("Refreshing...")}));
        }
        // A refresh keeps the rows that are listed; they are not emptied while new ones are asked
        // for.
        EXPECT_EQ(list->property("count").toInt(), 2);
    }
}

using Spaces = CSpaceListModel;
using Members = CUserListModel;

CModelData member(uint userID, const QString& name, bool kickable)
{
    return CModelData{{Members::UserID, userID}, {Members::SpaceID, 5u}, {Members::DisplayName, name},
                      {Members::Initials, name.left(1)}, {Members::SubTitle, QStringLiteral("joined today")},
                      {Members::Flags, QString::fromLatin1(kickable ? "Read/Write" : "Administrator")},
                      {Members::Email, QString(name.toLower() + QStringLiteral("@example.org"))}, {Members::CanBeKicked, kickable},
                      {Members::UserRightsChangeable, kickable}, {Members::DisplayJoinDate, QStringLiteral("today")}};
}

TEST_F(PeopleScreensTest, MembersOfferOnlyTheActionsTheyAllowAndLeadToTheInviteScreen)
{
    CUserListModel* members = openTeamMembers();
    ASSERT_NE(members, nullptr);
    // Opening the page has set the model's key to the Space's ID, which deliver() then uses for
    // the rows.
    EXPECT_EQ(members->key().toUInt(), 5u);
    deliver(members, {member(1, QStringLiteral("Alice"), false), member(2, QStringLiteral("<i>Bob</i>"), true)});
    ASSERT_TRUE(waitForCount("memberList", 2));
    EXPECT_EQ(titleOf(item("spaceMembersMenuBar")), QStringLiteral("Members (2)"));

    // The local member: invited again, never removed nor re-ranked.
    focus("memberList");
    setCurrent("memberList", members->getRowByIDRole(1u));
    // All three buttons are read in one condition, so the wait ends only when they agree on the
    // same current row and not halfway through the update.
    EXPECT_TRUE(qmWaitFor([&] {
        return item("memberReinviteButton")->property("enabled").toBool()
            && !item("memberRemoveButton")->property("enabled").toBool()
            && !item("memberRightsButton")->property("enabled").toBool();
    }));
    // The key has to respect the same limit as the disabled button, so it is tried on its own.
    QTest::keyClick(shell.window, Qt::Key_Delete);
    EXPECT_TRUE(noQuestion());

    // Another member: Delete asks to remove, Return shows the information.
    setCurrent("memberList", members->getRowByIDRole(2u));
    EXPECT_TRUE(qmWaitFor([&] { return item("memberRemoveButton")->property("enabled").toBool(); }));
    QTest::keyClick(shell.window, Qt::Key_Delete);
    const QmShownAlert removal = qmWaitForChoice();
    ASSERT_TRUE(removal);
    // The question names the member with the tags as typed, just as the list does.
    EXPECT_TRUE(removal.text.contains(QLatin1String("<i>Bob</i>"))) << qPrintable(removal.text);
    ASSERT_TRUE(removal.answer(CNativeButtonDialog::Cancel));
    ASSERT_TRUE(qmWaitFor([] { return noQuestion(); }));
    // The question had the focus; without this Return might not reach the list.
    focus("memberList");
    QTest::keyClick(shell.window, Qt::Key_Return);
    ASSERT_TRUE(waitForShown("memberInformationPage"));
    EXPECT_EQ(item("memberInformationName")->property("text").toString(), QStringLiteral("<i>Bob</i>"));
    EXPECT_EQ(item("memberInformationName")->property("textFormat").toInt(), int(Qt::PlainText));
    // Bob's rights can be changed, so his permissions are a button; the plain field that only
    // displays them stays hidden.
    EXPECT_TRUE(item("memberPermissionsButton")->property("visible").toBool());
    EXPECT_FALSE(item("memberPermissionsField")->property("visible").toBool());
    // The back key goes to the members page but closes only the information on top of it; the page
    // itself stays and its invite button is used next.
    QMetaObject::invokeMethod(item("spaceMembersPage"), "handleBackKey");
    ASSERT_TRUE(waitForHidden("memberInformationPage"));

    // The invite screen: the Space's name, the default message, and an input
    // rule that wants an address while invitations go by e-mail.
    QMetaObject::invokeMethod(item("membersInviteButton"), "click");
    ASSERT_TRUE(waitForShown("spaceInviteScreen"));
    QObject* invite = item("spaceInviteScreen");
    EXPECT_EQ(item("emailListTitle")->property("text").toString(), QStringLiteral("Team"));
    EXPECT_TRUE(invite->property("message").toString().contains(QLatin1String("Please join my Space.")));
    EXPECT_TRUE(invite->property("message").toString().contains(QLatin1String("Space: Team")));
    // Nothing has been entered yet, so there is nobody to invite.
    EXPECT_FALSE(item("inviteNowButton")->property("enabled").toBool());
    ASSERT_TRUE(qmWaitFor([&] { return quickItem("emailListInput")->hasActiveFocus(); }));
    // Whether user names are accepted depends on the settings in force, so the test reads it and
    // expects the matching label and rule instead of assuming one.
    const bool byUserName = shell.contextObject<CSettingsContext>("_settings")->inviteByUserNameEnabled();
    // The line's label names what it takes.
    EXPECT_EQ(item("emailListInput")->property("placeholderText").toString(),
              byUserName ? QStringLiteral("User name or email address") : QStringLiteral("Email address"));
    typeText("bob");
    // "bob" is a possible user name but no address, so it enables the button only where user names
    // are accepted.
    EXPECT_EQ(item("inviteNowButton")->property("enabled").toBool(), byUserName);
    typeText("@example.org");
    EXPECT_TRUE(qmWaitFor([&] { return item("inviteNowButton")->property("enabled").toBool(); }));
    QMetaObject::invokeMethod(invite, "handleBackKey");
    EXPECT_TRUE(waitForHidden("spaceInviteScreen"));
}

using Addresses = CAddressListModel;

// A contact can be hidden only when no Space is shared: address(8, "Dave", 0) can be, address(7,
// "Carol", 2) can't.
CModelData address(uint id, const QString& name, uint spaceCount)
{
    return CModelData{{Addresses::AddressID, id}, {Addresses::DisplayName, name}, {Addresses::Initials, name.left(1)},
                      {Addresses::Email, QString(name.toLower() + QStringLiteral("@example.org"))}, {Addresses::SpaceCount, spaceCount},
                      {Addresses::CanBeHidden, spaceCount == 0}};
}

TEST_F(PeopleScreensTest, TheAddressBookOpensAContactWhoseSpacesAreOfferedOnlyWhenShared)
{
    screens.setCurrentScreen(QStringLiteral("addressbook"));
    ASSERT_TRUE(waitForShown("addressBookScreen"));
    CDataListModel* addresses = shell.context->listModel(QStringLiteral("_addressListModel"));
    deliver(addresses, {address(7, QStringLiteral("Carol"), 2), address(8, QStringLiteral("Dave"), 0)});
    ASSERT_TRUE(waitForCount("addressList", 2));
    EXPECT_EQ(titleOf(item("addressBookMenuBar")), QStringLiteral("Address Book (2)"));
    // One contact with shared Spaces and one without. The count is shown for both, and only a
    // count above 0 makes the entry usable.
    const struct
    {
        uint id;
        const char* name;
        const char* count;
        bool spacesEnabled;
    } cases[] = {{7, "Carol", "2", true}, {8, "Dave", "0", false}};
    for (const auto& c : cases) {
        // Needed in each round, because the contact page of the round before had the focus.
        focus("addressList");
        setCurrent("addressList", addresses->getRowByIDRole(c.id));
        QTest::keyClick(shell.window, Qt::Key_Return);
        ASSERT_TRUE(waitForShown("contactInformationPage")) << c.name;
        EXPECT_EQ(item("contactNameField")->property("textRight").toString(), QLatin1String(c.name));
        QObject* spacesEntry = item("contactSpacesEntry");
        EXPECT_EQ(spacesEntry->property("textRight").toString(), QLatin1String(c.count));
        EXPECT_EQ(spacesEntry->property("enabled").toBool(), c.spacesEnabled) << c.name;
        // Closes the contact and leaves the address book open below it, where the next round
        // starts.
        QMetaObject::invokeMethod(item("addressBookScreen"), "handleBackKey");
        ASSERT_TRUE(waitForHidden("contactInformationPage")) << c.name;
    }
}

// The search line of the address book keeps the contacts whose name or
// e-mail holds the text; Escape shows them all again.
TEST_F(PeopleScreensTest, TheAddressBookSearchKeepsTheMatchingContacts)
{
    screens.setCurrentScreen(QStringLiteral("addressbook"));
    ASSERT_TRUE(waitForShown("addressBookScreen"));
    CDataListModel* addresses = shell.context->listModel(QStringLiteral("_addressListModel"));
    deliver(addresses, {address(7, QStringLiteral("Carol"), 2), address(8, QStringLiteral("Dave"), 0)});
    ASSERT_TRUE(waitForCount("addressList", 2));
    QQuickItem* screen = quickItem("addressBookScreen");
    // Searched for below this screen instead of through item(), which looks through the whole
    // shell and might meet another list's button of that name.
    QQuickItem* searchButton = QmLoadedShell::findItem(screen, QStringLiteral("listSearchButton"));
    ASSERT_NE(searchButton, nullptr);
    EXPECT_EQ(QmLoadedShell::findItem(screen, QStringLiteral("listSortButton"))->isVisible(), false);
    shell.window->requestActivate();
    QMetaObject::invokeMethod(searchButton, "clicked");
    QQuickItem* field = QmLoadedShell::findItem(screen, QStringLiteral("listSearchField"));
    ASSERT_NE(field, nullptr);
    // The typed text goes to the focused item, so the wait is for a focus as well as for the
    // visible field.
    ASSERT_TRUE(qmWaitFor([&] { return field->isVisible() && qmFocusedName(shell.window) != QString(); }));
    // "CAR" finds Carol whatever the case, "dave@" occurs only in an e-mail, and "example.org" is
    // in both addresses. "nobody" has to stay last, as the check after the loop needs an empty
    // list.
    const struct
    {
        const char* text;
        int rows;
    } cases[] = {{"CAR", 1}, {"dave@", 1}, {"example.org", 2}, {"nobody", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Typing adds to what is there; without this the second case would search for "CARdave@".
        field->setProperty("text", QString());
        qmTypeText(shell.window, QLatin1String(c.text));
        EXPECT_EQ(field->property("text").toString(), QLatin1String(c.text));
        EXPECT_TRUE(waitForCount("addressList", c.rows));
    }
    // The book still holds two contacts, so the text speaks of the search and not of an empty
    // address book.
    EXPECT_EQ(item("addressBookEmptyText")->property("text").toString(), QStringLiteral("No search results found."));
    QTest::keyClick(shell.window, Qt::Key_Escape);
    EXPECT_TRUE(waitForCount("addressList", 2));
    EXPECT_EQ(field->property("text").toString(), QString());
}

TEST_F(PeopleScreensTest, CreatingASpaceListsTheUsableServersAndNeedsOne)
{
    QmTestDatabase database {QmTestDatabase::eFullSchema};
    settings()->setSetting(ESetting::EnableWebdav, true);
    // Clears whatever servers there are, so that the first half begins with none.
    for (quint32 id : spaceManager()->getServerIDs(false))
        ASSERT_TRUE(spaceManager()->deleteServer(id));
    // Passes an empty string to createSpace and ignores what it returns; whether the screen
    // appeared is what counts. Used once without a server and once with one.
    auto openCreateScreen = [this] {
        QVariant shown;
        EXPECT_TRUE(QMetaObject::invokeMethod(
            shell.window, "createSpace", Q_RETURN_ARG(QVariant, shown), Q_ARG(QVariant, QString())));
        return waitForShown("createSpaceScreen");
    };
    auto closeCreateScreen = [this] {
        QTest::keyClick(shell.window, Qt::Key_Escape);
        return waitForHidden("createSpaceScreen");
    };
    // False for an item that doesn't exist as well as for a hidden one, so the checks don't depend
    // on whether the screen creates its parts only when needed.
    auto visible = [this](const char* name) {
        QObject* found = item(name);
        return found && found->property("visible").toBool();
    };

    // No server: nothing can be created, and the screen says where to add one.
    ASSERT_TRUE(openCreateScreen());
    // The named item only wraps the line; the input that takes the focus is in its "field"
    // property. Either may be missing while the screen is being built, which counts as not focused
    // yet.
    auto nameFieldFocused = [this] {
        QQuickItem* field = quickItem("spaceNameField");
        QQuickItem* input = field ? field->property("field").value<QQuickItem*>() : nullptr;
        return input && input->hasActiveFocus();
    };
    ASSERT_TRUE(qmWaitFor(nameFieldFocused));
    // With a name entered, the missing server is what keeps the button disabled, not an empty
    // name.
    typeText("Plans");
    EXPECT_TRUE(qmWaitFor([&] { return visible("createSpaceNoServer"); }));
    EXPECT_FALSE(visible("createSpaceServers"));
    EXPECT_FALSE(item("createSpaceButton")->property("enabled").toBool());
    ASSERT_TRUE(closeCreateScreen());

    // A WebDAV server of the logged-in user (its address is stored encrypted
    // for her): listed under "Server" as the default, its name as plain text,
    // and creating is possible.
    const QmLoggedInAlice loggedIn;
    quint32 serverID = 0;
    // The name has tags, to see them kept as text, and is long enough to need more than one line
    // in the narrow window below. The call fills serverID, which the end of the test uses to
    // delete the server.
    ASSERT_TRUE(spaceManager()->createServer(serverID, QStringLiteral("Team <b>DAV</b> of the design and support office"),
                                             CTransferUrl(QByteArray("dav://dav.example/dav/spaces")), 800));
    // The only server is the default one.
    settings()->resetSetting(ESetting::DefaultServer);
    ASSERT_TRUE(openCreateScreen());
    EXPECT_TRUE(qmWaitFor([&] { return visible("createSpaceServers"); }));
    EXPECT_EQ(item("createSpaceServerHeading")->property("text").toString(), QStringLiteral("Server"));
    QObject* server = item("createSpaceServer");
    ASSERT_NE(server, nullptr);
    const QString shown = server->property("text").toString();
    // The line is put together from the name, more details in brackets and the mark of the default
    // server, so only its beginning and end are compared.
    EXPECT_TRUE(shown.startsWith(QLatin1String("Team <b>DAV</b> of the design and support office ("))) << qPrintable(shown);
    EXPECT_TRUE(shown.endsWith(QLatin1String(" - Default"))) << qPrintable(shown);
    EXPECT_EQ(server->property("textFormat").toInt(), int(Qt::PlainText));
    // Drawn whole: the line has room for its text, also in a narrow window
    // where a long name takes more lines.
    const auto drawnWhole = [&] {
        // An item that has not been laid out yet has no size and isn't truncated either, so the
        // size is checked as well.
        return server->property("width").toReal() > 0 && server->property("height").toReal() > 0
            && !server->property("truncated").toBool();
    };
    EXPECT_TRUE(qmWaitFor(drawnWhole)) << server->property("width").toReal() << " x "
                                       << server->property("height").toReal();
    // The height at full width is the measure for the narrow window: a greater height there shows
    // that the text wrapped and was not cut off.
    const qreal oneLine = server->property("height").toReal();
    const QSize wide = shell.window->size();
    shell.window->resize(420, wide.height());
    EXPECT_TRUE(qmWaitFor([&] { return drawnWhole() && server->property("height").toReal() > oneLine; }))
        << server->property("width").toReal() << " x " << server->property("height").toReal();
    // The rest of the test works in the window's first size again.
    shell.window->resize(wide);
    EXPECT_FALSE(visible("createSpaceNoServer"));
    ASSERT_TRUE(qmWaitFor(nameFieldFocused));
    // The name typed the first time may still be there, and typing it again would give
    // "PlansPlans".
    if (item("spaceNameField")->property("text").toString().isEmpty())
        typeText("Plans");
    EXPECT_TRUE(qmWaitFor([&] { return item("createSpaceButton")->property("enabled").toBool(); }));
    ASSERT_TRUE(closeCreateScreen());
    // Server and settings are put back at the end, since the settings are shared with the tests
    // that follow.
    EXPECT_TRUE(spaceManager()->deleteServer(serverID));
    settings()->resetSetting(ESetting::DefaultServer);
    settings()->resetSetting(ESetting::EnableWebdav);
}

TEST_F(PeopleScreensTest, TabWalksThePageOnTopInOrderAndEscapeClosesIt)
{
    auto pressCtrlI = [this] { QTest::keyClick(shell.window, Qt::Key_I, Qt::ControlModifier); };
    CSettingsContext* settingsForm = shell.contextObject<CSettingsContext>("_settings");
    // The last case switches this setting, so its value is remembered here and restored at the end
    // of the test.
    const bool wasLandscape = settingsForm->landscapeMode();
    // The open functions run one after another in the same shell, so later pages open with earlier
    // screens still around. An ASSERT inside one leaves only that function; the wait for the page
    // in the loop then stops the test.
    struct Case
    {
        const char* page;
        std::function<void()> open;
        QStringList order; // the page's controls, as Tab reaches them
    };
    const Case cases[] = {
        {"contactInformationPage",
         [&] {
             // The address book lies below the contact.
             screens.setCurrentScreen(QStringLiteral("addressbook"));
             ASSERT_TRUE(waitForShown("addressBookScreen"));
             CDataListModel* addresses = shell.context->listModel(QStringLiteral("_addressListModel"));
             // Two shared Spaces keep contactSpacesEntry enabled. For a contact without any it
             // would be disabled, and Tab passes over disabled controls.
             deliver(addresses, {address(7, QStringLiteral("Carol"), 2)});
             ASSERT_TRUE(waitForCount("addressList", 1));
             focus("addressList");
             QTest::keyClick(shell.window, Qt::Key_Return);
         },
         {"menuBarLeftButton", "contactSpacesEntry"}},
        {"invitationInformationScreen",
         [&] {
             screens.setCurrentScreen(QStringLiteral("invitationlist"));
             ASSERT_TRUE(waitForShown("invitationListScreen"));
             CModelData withMessage = invitation(1, QStringLiteral("Reports"), Invitations::Pending, 3000);
             // The helper sets 0, which hides the message entry; with an ID of 4 it is shown and
             // takes its place in the Tab order.
             withMessage.insert(Invitations::ServerMessageID, 4);
             deliver(shell.context->invitationListModel(), {withMessage});
             ASSERT_TRUE(waitForCount("invitationList", 1));
             focus("invitationList");
             pressCtrlI();
         },
         {"menuBarLeftButton", "invitationMessageEntry", "invitationAcceptButton"}},
        {"memberInformationPage",
         [&] {
             CUserListModel* members = openTeamMembers();
             ASSERT_NE(members, nullptr);
             deliver(members, {member(1, QStringLiteral("Alice"), false), member(2, QStringLiteral("Bob"), true)});
             ASSERT_TRUE(waitForCount("memberList", 2));
             focus("memberList");
             // Bob's row, because the permissions and remove buttons expected below belong to a
             // member who can be changed and removed.
             setCurrent("memberList", members->getRowByIDRole(2u));
             QTest::keyClick(shell.window, Qt::Key_Return);
         },
         {"menuBarLeftButton", "memberPermissionsButton", "memberInformationRemoveButton"}},
        {"spaceInviteScreen",
         [&] {
             ASSERT_NE(openTeamMembers(), nullptr);
             QMetaObject::invokeMethod(item("membersInviteButton"), "click");
             ASSERT_TRUE(waitForShown("spaceInviteScreen"));
             ASSERT_TRUE(qmWaitFor([&] { return quickItem("emailListInput")->hasActiveFocus(); }));
             // A complete address enables the invite button, which would otherwise be missing from
             // the walk.
             typeText("bob@example.org");
         },
         {"menuBarLeftButton", "emailListInput", "emailListAddButton", "inviteMessageEntry", "inviteNowButton"}},
        {"inviteMessageScreen",
         [&] {
             ASSERT_NE(openTeamMembers(), nullptr);
             QMetaObject::invokeMethod(item("membersInviteButton"), "click");
             ASSERT_TRUE(waitForShown("spaceInviteScreen"));
             // The message screen opens on top of the invite screen, whose controls the walk must
             // then leave out.
             QMetaObject::invokeMethod(item("inviteMessageEntry"), "clicked");
         },
         {"menuBarLeftButton", "inviteMessageText", "passwordProtectionEntry", "inviteMessageApplyButton"}},
        {"serverInformationPage",
         [&] {
             // The settings form whose pages cover its menu.
             settingsForm->setLandscapeMode(false);
             QVariant result;
             ASSERT_TRUE(QMetaObject::invokeMethod(shell.window, "showSettings", Q_RETURN_ARG(QVariant, result)));
             ASSERT_TRUE(waitForShown("settingsScreen"));
             item("serverPage")->setProperty("shown", true);
             ASSERT_TRUE(waitForShown("serverPage"));
             // Opens the page for a new server of the given type; the enum is passed as an int
             // inside a QVariant, as the QML function takes it.
             QMetaObject::invokeMethod(item("serverPage"), "addServer", Q_ARG(QVariant, int(CServerListModel::WebDAVServer)));
         },
         {"menuBarLeftButton", "serverNameEdit", "serverUserEdit", "serverPasswordEdit", "serverUrlEdit", "serverPathEdit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        c.open();
        ASSERT_TRUE(waitForShown(c.page));
        // Around the whole window and back: never onto a covered page, the
        // page's controls in their order.
        const QStringList forward = tabWalk(40);
        EXPECT_FALSE(forward.join(' ').contains(QLatin1String("covered:"))) << qPrintable(forward.join(' '));
        EXPECT_TRUE(walkHasRun(forward, c.order)) << qPrintable(forward.join(' '));
        QStringList reversed = c.order;
        // Shift+Tab has to give the same controls the other way round: for the contact page
        // contactSpacesEntry, then menuBarLeftButton.
        std::reverse(reversed.begin(), reversed.end());
        const QStringList backward = tabWalk(40, true);
        EXPECT_FALSE(backward.join(' ').contains(QLatin1String("covered:"))) << qPrintable(backward.join(' '));
        EXPECT_TRUE(walkHasRun(backward, reversed)) << qPrintable(backward.join(' '));
        // From the page's last control Escape closes the page.
        for (int press = 0; press < 40 && focusedName() != c.order.last(); ++press)
            QTest::keyClick(shell.window, Qt::Key_Tab);
        // Tells whether the loop ended on the wanted control or just ran out of presses.
        ASSERT_EQ(focusedName(), c.order.last());
        // Pressed on the last control, an input line or a button depending on the page, so the key
        // has to get past that control to the page.
        QTest::keyClick(shell.window, Qt::Key_Escape);
        EXPECT_TRUE(waitForHidden(c.page));
    }
    // The message takes no tab character, and a server password is never shown.
    EXPECT_FALSE(item("inviteMessageText")->property("text").toString().contains(QLatin1Char('\t')));
    EXPECT_EQ(item("serverPasswordEdit")->property("echoMode").toInt(), 2); // TextInput.Password
    settingsForm->setLandscapeMode(wasLandscape);
}

} // namespace peoplescreenstest
