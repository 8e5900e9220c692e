// The Space list screens on the real main QML with the real Space list
// models: rows shown with their pictures and actions, keyboard navigation,
// search, folders dropped and the information screen.
#include <algorithm>
#include <functional>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QUrl>
#include <QTest>
#include <gtest/gtest.h>

#include "../core/SpaceStateTestUtil.h"
#include "AlertTestUtil.h"
#include "GuiTestUtil.h"
#include "QmTestUtil.h"
#include "app/CStartUp.h"
#include "gui/CGuiContext.h"
#include "gui/CScreenManager.h"
#include "gui/CSettingsContext.h"
#include "CSwitchBoard.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "models/CSpaceFileListModel.h"
#include "models/CSpaceListModel.h"

namespace {

using M = CSpaceListModel;

// The main QML in a shown window on the Space list, and the ways to its
// items.
class SpaceScreensShell
{
protected:
    QQuickItem* list() const { return shell.find<QQuickItem>(QStringLiteral("spaceList")); }
    // An item inside a screen (screens that are not shown keep their items),
    // waited for: screens and their rows are made over several frames.
    QQuickItem* inside(const char* screen, const QString& name, bool wait = true) const
    {
        QQuickItem* found = nullptr;
        const auto look = [&] {
            auto* root = shell.find<QQuickItem>(QLatin1String(screen));
            found = root ? QmLoadedShell::findItem(root, name) : nullptr;
            return found != nullptr;
        };
        if (wait)
            qmWaitFor(look);
        else
            look();
        return found;
    }
    QObject* item(const char* name) const { return shell.find<QObject>(QLatin1String(name)); }
    // The information screen of the list's only row, opened by keyboard as a
    // user does; null when it did not come.
    QObject* openOnlyRowsInformation()
    {
        QQuickItem* view = nullptr;
        if (!qmWaitFor([&] {
                view = list();
                return view && shell.isShown(QStringLiteral("activeSpacesScreen"))
                    && view->property("count").toInt() == 1;
            }))
            return nullptr;
        shell.window->requestActivate();
        view->setProperty("currentIndex", 0);
        view->forceActiveFocus();
        if (!qmWaitFor([&] { return view->hasActiveFocus(); }))
            return nullptr;
        QTest::keyClick(shell.window, Qt::Key_I, Qt::ControlModifier);
        QObject* info = item("spaceInformationScreen");
        if (!info || !qmWaitFor([&] { return info->property("shown").toBool() && info->property("isFullyDisplayed").toBool(); }))
            return nullptr;
        return info;
    }
    // Moves the keyboard by Tab to the named item of the page on top; false
    // when Tab never reaches it.
    bool tabTo(const char* name)
    {
        for (int press = 0; press < 30 && qmFocusedName(shell.window) != QLatin1String(name); ++press)
            QTest::keyClick(shell.window, Qt::Key_Tab);
        return qmFocusedName(shell.window) == QLatin1String(name);
    }

    CScreenManager screens;
    QmLoadedShell shell{&screens};
};

class SpaceScreensTest : public ::testing::Test, protected SpaceScreensShell
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.show());
        screens.setCurrentScreen(QStringLiteral("spaces"));
        model = shell.context->spaceModel(QStringLiteral("_spacemodel"));
        ASSERT_NE(model, nullptr);
        CFetchResult result(CFetchInfo::FullFetch, model->key());
        // A peer's markup stays text.
        result.setModelDataList({row(1, QStringLiteral("<b>Reports</b>")), row(2, QStringLiteral("Zeta"))});
        ASSERT_TRUE(model->onNewData(result));
        ASSERT_TRUE(qmWaitFor([&] { return list() && list()->property("count").toInt() == 2; }));
    }

    void TearDown() override { qmCloseAlerts(); }

    static CModelData row(uint id, const QString& name)
    {
        return CModelData{{M::ID, id}, {M::Type, int(M::ActiveSpace)}, {M::Name, name},
                          {M::SubTitle, QStringLiteral("today - alice")}, {M::ActivePhase, true},
                          {M::Phase, 5}, {M::TotalSize, QStringLiteral("1.0 KB")},
                          {M::HasTotalCountAndSizeInfo, true}};
    }
    // Fills a list with rows as its fetcher would.
    static void fill(CDataListModel* target, const CModelDataList& rows)
    {
        CFetchResult result(CFetchInfo::FullFetch, target->key());
        result.setModelDataList(rows);
        ASSERT_TRUE(target->onNewData(result));
    }
    // Every row action of a screen's rows.
    QList<QQuickItem*> actionButtons(const char* screen) const
    {
        QList<QQuickItem*> found;
        collect(shell.find<QQuickItem>(QLatin1String(screen)), &found);
        return found;
    }
    static void collect(QQuickItem* item, QList<QQuickItem*>* found)
    {
        if (!item)
            return;
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName().startsWith(QLatin1String("swipeAction_")))
                *found << child;
            collect(child, found);
        }
    }
    // A button shows its caption, or a picture that has been read.
    static bool showsSomething(QQuickItem* button)
    {
        return !button->property("text").toString().isEmpty() || !button->property("imageMissing").toBool();
    }

    CSpaceListModel* model = nullptr;
};

TEST_F(SpaceScreensTest, TheActiveListShowsItsSpacesAsPlainText)
{
    EXPECT_EQ(item("spacesTitle")->property("text").toString(), QStringLiteral("Active Spaces"));
    // The row's delegate once its bindings have its values.
    QObject* name = nullptr;
    ASSERT_TRUE(qmWaitFor([&] {
        name = item("spaceName");
        return name && name->property("text").toString() == QLatin1String("<b>Reports</b>");
    }));
    EXPECT_EQ(name->property("textFormat").toInt(), int(Qt::PlainText));
}

TEST_F(SpaceScreensTest, KeysMoveOpenTheInformationAndGoBack)
{
    QQuickItem* view = list();
    view->forceActiveFocus();
    ASSERT_TRUE(qmWaitFor([&] { return view->hasActiveFocus(); }));
    QTest::keyClick(shell.window, Qt::Key_Down);
    EXPECT_TRUE(qmWaitFor([&] { return view->property("currentIndex").toInt() == 1; }));
    QTest::keyClick(shell.window, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(qmWaitFor([&] {
        QObject* name = item("spaceInformationName");
        return name && name->property("text").toString() == QLatin1String("Zeta");
    }));
    QObject* info = item("spaceInformationScreen");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(qmWaitFor([&] { return info->property("shown").toBool(); }));
    QMetaObject::invokeMethod(info, "handleBackKey");
    EXPECT_TRUE(qmWaitFor([&] { return !info->property("shown").toBool(); }));
}

// The Space list under the information screen, and that under the members
// page: Tab walks only the page on top, never the list or rows below it.
TEST_F(SpaceScreensTest, TabStaysOnThePageThatCoversTheList)
{
    QQuickItem* view = list();
    // The list's screen may still be loading (its rows come first).
    ASSERT_TRUE(qmWaitFor([&] { return shell.isShown(QStringLiteral("activeSpacesScreen")); }));
    shell.window->requestActivate();
    view->forceActiveFocus();
    ASSERT_TRUE(qmWaitFor([&] { return view->hasActiveFocus(); }));
    struct Case
    {
        const char* cover;
        const char* below; // an item of the covered page that takes Tab while on top
        std::function<void()> open;
    };
    const Case cases[] = {
        {"spaceInformationScreen", "spaceList", [&] { QTest::keyClick(shell.window, Qt::Key_I, Qt::ControlModifier); }},
        // A button of the information screen holds the keyboard as the
        // members page comes over it.
        {"spaceMembersPage", "membersEntry",
         [&] {
             inside("spaceInformationScreen", "deleteButton")->forceActiveFocus();
             QMetaObject::invokeMethod(inside("spaceInformationScreen", "membersEntry"), "clicked");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        QQuickItem* below = nullptr;
        ASSERT_TRUE(qmWaitFor([&] { return (below = shell.find<QQuickItem>(QLatin1String(c.below))) != nullptr; }));
        EXPECT_TRUE(below->activeFocusOnTab());
        c.open();
        ASSERT_TRUE(qmWaitFor([&] { return shell.isShown(QLatin1String(c.cover)); }));
        ASSERT_TRUE(qmWaitFor([&] { return !below->activeFocusOnTab(); }));
        for (const bool backwards : {false, true}) {
            const QStringList walk = qmTabWalk(shell.window, screens, 40, backwards);
            EXPECT_FALSE(walk.join(' ').contains(QLatin1String("covered:"))) << qPrintable(walk.join(' '));
            EXPECT_FALSE(walk.contains(QLatin1String(c.below))) << qPrintable(walk.join(' '));
        }
    }
    // Back on the list, it takes part again.
    for (int presses = 0; presses < 3 && screens.topQuickItem() != shell.find<QQuickItem>(QStringLiteral("activeSpacesScreen"));
         ++presses) {
        QQuickItem* top = screens.topQuickItem();
        ASSERT_TRUE(qmPressBack(screens, shell.window));
        ASSERT_TRUE(qmWaitFor([&] { return screens.topQuickItem() != top; }));
    }
    EXPECT_TRUE(qmWaitFor([&] { return view->activeFocusOnTab(); }));
}

// The information's pages of name, location, sizes, server and advanced
// settings: each is reached from the overview by keyboard, Tab walks its
// controls in their order (and Shift+Tab back), never the overview below,
// and Escape returns to the overview.
TEST_F(SpaceScreensTest, TabWalksTheInformationPagesInOrder)
{
    CModelData full = row(1, QStringLiteral("Alpha"));
    for (int role : {M::HasLocalCountAndSizeInfo, M::HasTrashedCountAndSizeInfo, M::CanEditServer, M::ShowDepotInfo,
                     M::CanInformOwner, M::CanSetTrashExpiry, M::CanSetServerVersionCount})
        full.insert(role, true);
    full.insert(M::ScanMode, 1);
    full.insert(M::OwnerDisplayName, QStringLiteral("alice"));
    fill(model, {full});
    QObject* info = openOnlyRowsInformation();
    ASSERT_NE(info, nullptr);
    const QStringList overview = qmTabWalk(shell.window, screens, 30);
    const struct
    {
        const char* entry;
        const char* page;
        QStringList order; // the page's controls, as Tab reaches them
    } cases[] = {
        {"nameEntry", "name", {"menuBarLeftButton", "spaceNewNameField"}},
        {"spaceLocationEntry", "location", {"menuBarLeftButton", "spaceLocationSelectButton"}},
        {"sizeEntry", "size", {"menuBarLeftButton"}},
        {"serverEntry", "server", {"menuBarLeftButton", "spaceServerEditButton", "spaceInformOwnerButton"}},
        {"advancedEntry", "advanced",
         {"menuBarLeftButton", "scanOnStartupEntry", "scanTypeEntry", "scanIntervalEntry", "trashExpiryEntry",
          "versionCountEntry"}},
    };
    const auto hasRun = [](const QStringList& walk, const QStringList& run) {
        for (int at = 0; at + run.size() <= walk.size(); ++at)
            if (walk.mid(at, run.size()) == run)
                return true;
        return false;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // The entry is on the overview's walk; Return on it opens its page.
        EXPECT_TRUE(overview.contains(QLatin1String(c.entry))) << qPrintable(overview.join(' '));
        for (int press = 0; press < 30 && qmFocusedName(shell.window) != QLatin1String(c.entry); ++press)
            QTest::keyClick(shell.window, Qt::Key_Tab);
        ASSERT_EQ(qmFocusedName(shell.window), QLatin1String(c.entry));
        QTest::keyClick(shell.window, Qt::Key_Return);
        ASSERT_TRUE(qmWaitFor([&] { return info->property("page").toString() == QLatin1String(c.page); }));

        const QStringList forward = qmTabWalk(shell.window, screens, 30);
        EXPECT_FALSE(forward.join(' ').contains(QLatin1String("covered:"))) << qPrintable(forward.join(' '));
        EXPECT_TRUE(hasRun(forward, c.order)) << qPrintable(forward.join(' '));
        // Nothing of the overview the page replaced.
        for (const char* entry : {"nameEntry", "membersEntry", "spaceLocationEntry", "sizeEntry", "serverEntry",
                                  "advancedEntry", "deleteButton"})
            EXPECT_FALSE(forward.contains(QLatin1String(entry))) << qPrintable(forward.join(' '));
        QStringList reversed = c.order;
        std::reverse(reversed.begin(), reversed.end());
        const QStringList backward = qmTabWalk(shell.window, screens, 30, true);
        EXPECT_TRUE(hasRun(backward, reversed)) << qPrintable(backward.join(' '));

        QTest::keyClick(shell.window, Qt::Key_Escape);
        ASSERT_TRUE(qmWaitFor([&] { return info->property("page").toString().isEmpty(); }));
        EXPECT_TRUE(info->property("shown").toBool());
        // The keyboard is back on the entry that opened the page.
        EXPECT_EQ(qmFocusedName(shell.window), QLatin1String(c.entry));
    }
}

// The overview's offline switch follows the row and is open to change only
// while the Space's files are in step; "Restore" is offered unless the
// Space is archived.
TEST_F(SpaceScreensTest, TheOverviewOffersOfflineAndRestoreByTheSpacesPhase)
{
    const int deletedPhase = 100;
    ASSERT_TRUE(M::isActiveOrUnpurgingPhase(5));
    ASSERT_FALSE(M::isActiveOrUnpurgingPhase(deletedPhase));
    const struct
    {
        const char* name;
        int phase;
        bool offline;
        bool archived;
    } cases[] = {
        {"in step, offline", 5, true, false},
        {"in step, online only", 5, false, false},
        {"archived", deletedPhase, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CModelData space = row(1, QStringLiteral("Alpha"));
        space.insert(M::Phase, c.phase);
        space.insert(M::ActivePhase, c.phase == 5);
        space.insert(M::OfflineAvailable, c.offline);
        space.insert(M::ArchivedPhase, c.archived);
        fill(model, {space});
        QObject* info = openOnlyRowsInformation();
        ASSERT_NE(info, nullptr);
        QQuickItem* offline = inside("spaceInformationScreen", QStringLiteral("spaceOfflineSwitch"));
        QQuickItem* restore = inside("spaceInformationScreen", QStringLiteral("restoreButton"));
        ASSERT_NE(offline, nullptr);
        ASSERT_NE(restore, nullptr);
        EXPECT_TRUE(qmWaitFor([&] { return offline->property("checked").toBool() == c.offline; }));
        EXPECT_EQ(offline->isEnabled(), c.phase == 5);
        EXPECT_EQ(offline->property("text").toString(), QStringLiteral("Available offline"));
        EXPECT_EQ(restore->isVisible(), !c.archived);
        QMetaObject::invokeMethod(info, "handleBackKey");
        ASSERT_TRUE(qmWaitFor([&] { return !info->property("shown").toBool(); }));
    }
}

// The name page starts from the Space's name and offers "Save" only for
// another, non-empty name; saving asks the list's question, and a cancelled
// question leaves the Space as it was.
TEST_F(SpaceScreensTest, TheNamePageSavesOnlyANewName)
{
    fill(model, {row(1, QStringLiteral("Alpha"))});
    CNativeDialogHost::registerHook();
    QObject* info = openOnlyRowsInformation();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(tabTo("nameEntry"));
    QTest::keyClick(shell.window, Qt::Key_Return);
    ASSERT_TRUE(qmWaitFor([&] { return info->property("page").toString() == QLatin1String("name"); }));
    EXPECT_EQ(item("spaceInformationMenuBar")->property("text").toString(), QStringLiteral("Space Name"));
    QQuickItem* field = inside("spaceInformationScreen", QStringLiteral("spaceNewNameField"));
    QQuickItem* save = inside("spaceInformationScreen", QStringLiteral("spaceNameSaveButton"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(field->property("placeholderText").toString(), QStringLiteral("New Name"));
    EXPECT_EQ(save->property("text").toString(), QStringLiteral("Save"));
    EXPECT_TRUE(qmWaitFor([&] { return field->property("text").toString() == QLatin1String("Alpha"); }));

    const struct
    {
        const char* typed;
        bool saves;
    } cases[] = {{"", false}, {"Alpha", false}, {"Alpha 2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(tabTo("spaceNewNameField"));
        QTest::keyClick(shell.window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(shell.window, Qt::Key_Backspace);
        qmTypeText(shell.window, QLatin1String(c.typed));
        ASSERT_EQ(field->property("text").toString(), QLatin1String(c.typed));
        EXPECT_EQ(save->isEnabled(), c.saves);
        // Return in the field saves what "Save" would.
        QTest::keyClick(shell.window, Qt::Key_Return);
        if (!c.saves) {
            // The list asks on the spot: nothing was asked.
            QCoreApplication::processEvents();
            EXPECT_EQ(CNativeChoiceManager::instance()->pendingCount() + qmShownAlertWindows("choicePanel").size(), 0);
            EXPECT_EQ(info->property("page").toString(), QStringLiteral("name"));
            continue;
        }
        const QmShownAlert question = qmWaitForChoice();
        ASSERT_TRUE(question);
        EXPECT_EQ(question.text, QStringLiteral("Rename Space Alpha to Alpha 2?\nPending uploads will be canceled."));
        ASSERT_TRUE(question.answer(CNativeButtonDialog::Cancel));
    }
    // Back on the overview, the name as it was.
    EXPECT_TRUE(qmWaitFor([&] { return info->property("page").toString().isEmpty(); }));
    EXPECT_EQ(model->getModelData(0).value(M::Name).toString(), QStringLiteral("Alpha"));
}

TEST_F(SpaceScreensTest, SearchNarrowsTheListAndEscapeEndsIt)
{
    QObject* search = item("searchButton");
    ASSERT_NE(search, nullptr);
    QMetaObject::invokeMethod(search, "click");
    QObject* field = item("spaceSearchField");
    ASSERT_TRUE(qmWaitFor([&] { return field->property("visible").toBool(); }));
    field->setProperty("text", QStringLiteral("zet"));
    model->startSearch();
    EXPECT_TRUE(qmWaitFor([&] { return list()->property("count").toInt() == 1; }));
    QMetaObject::invokeMethod(list(), "forceActiveFocus");
    QTest::keyClick(shell.window, Qt::Key_Escape);
    EXPECT_TRUE(qmWaitFor([&] { return list()->property("count").toInt() == 2; }));
    EXPECT_FALSE(field->property("visible").toBool());
}

TEST_F(SpaceScreensTest, RowActionsFollowTheRowAndOpenTheInformation)
{
    QQuickItem* offline = nullptr;
    ASSERT_TRUE(qmWaitFor([&] { return (offline = inside("activeSpacesScreen", "swipeAction_offline")) != nullptr; }));
    EXPECT_EQ(offline->property("text").toString(), QStringLiteral("Enable Offline Availability"));
    EXPECT_TRUE(offline->property("enabled").toBool());
    QQuickItem* invite = inside("activeSpacesScreen", "swipeAction_invite");
    ASSERT_NE(invite, nullptr);
    EXPECT_FALSE(invite->property("enabled").toBool());
    EXPECT_NE(inside("activeSpacesScreen", "swipeAction_remove"), nullptr);

    // The action's text follows the row.
    CModelData a = row(1, QStringLiteral("Alpha"));
    CModelData b = row(2, QStringLiteral("Beta"));
    for (CModelData* r : {&a, &b}) {
        r->insert(M::OfflineAvailable, true);
        r->insert(M::CanInvite, true);
    }
    fill(model, {a, b});
    EXPECT_TRUE(qmWaitFor([&] {
        offline = inside("activeSpacesScreen", "swipeAction_offline");
        return offline && offline->property("text").toString() == QLatin1String("Disable Offline Availability");
    }));
    EXPECT_TRUE(qmWaitFor([&] {
        QQuickItem* button = inside("activeSpacesScreen", "swipeAction_invite", false);
        return button && button->property("enabled").toBool();
    }));

    // Return on a row opens it; "Information" opens the information screen.
    QQuickItem* information = inside("activeSpacesScreen", "swipeAction_information");
    ASSERT_NE(information, nullptr);
    QMetaObject::invokeMethod(information, "clicked");
    QObject* info = nullptr;
    EXPECT_TRUE(qmWaitFor([&] {
        info = item("spaceInformationScreen");
        return info && info->property("shown").toBool();
    }));
}

TEST_F(SpaceScreensTest, TheTrashRowsOfferInformationAndEmptyingOnly)
{
    screens.setCurrentScreen(QStringLiteral("trash"));
    CSpaceListModel* trash = shell.context->spaceModel(QStringLiteral("_trashspacemodel"));
    ASSERT_NE(trash, nullptr);
    CModelData active = row(1, QStringLiteral("Alpha"));
    active.insert(M::CanEmptyTrash, true);
    fill(trash, {active});
    QQuickItem* empty = nullptr;
    ASSERT_TRUE(qmWaitFor([&] { return (empty = inside("trashSpacesScreen", "swipeAction_emptyTrash")) != nullptr; }));
    EXPECT_TRUE(empty->property("enabled").toBool());
    EXPECT_NE(inside("trashSpacesScreen", "swipeAction_information"), nullptr);
    for (const char* absent : {"swipeAction_comments", "swipeAction_offline", "swipeAction_invite", "swipeAction_remove"})
        EXPECT_EQ(inside("trashSpacesScreen", QLatin1String(absent), false), nullptr) << absent;
    // An archived row's trash cannot be emptied.
    CModelData archived = row(1, QStringLiteral("Alpha"));
    archived.insert(M::Type, int(M::ArchivedSpace));
    archived.insert(M::CanEmptyTrash, true);
    fill(trash, {archived});
    EXPECT_TRUE(qmWaitFor([&] {
        empty = inside("trashSpacesScreen", "swipeAction_emptyTrash");
        return empty && !empty->property("enabled").toBool();
    }));
}

TEST_F(SpaceScreensTest, CreateSpaceOpensTheCreateScreenAndEscapeClosesIt)
{
    QQuickItem* button = inside("activeSpacesScreen", QStringLiteral("newSpaceButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Create Space"));
    QMetaObject::invokeMethod(button, "clicked");
    QObject* create = nullptr;
    ASSERT_TRUE(qmWaitFor([&] {
        create = item("createSpaceScreen");
        return create && create->property("shown").toBool();
    }));
    // The name is typed at once.
    QObject* field = item("spaceNameField");
    ASSERT_NE(field, nullptr);
    auto* input = field->property("field").value<QQuickItem*>();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(qmWaitFor([&] { return input->hasActiveFocus(); }));
    // Tab leads on to an existing folder, Shift+Tab back to the name.
    QQuickItem* folderButton = inside("createSpaceScreen", QStringLiteral("selectFolderButton"));
    ASSERT_NE(folderButton, nullptr);
    QTest::keyClick(shell.window, Qt::Key_Tab);
    EXPECT_TRUE(qmWaitFor([&] { return folderButton->hasActiveFocus(); }));
    QTest::keyClick(shell.window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(qmWaitFor([&] { return input->hasActiveFocus(); }));
    QTest::keyClick(shell.window, Qt::Key_Escape);
    EXPECT_TRUE(qmWaitFor([&] { return !create->property("shown").toBool(); }));
}

TEST_F(SpaceScreensTest, EveryRowActionShowsItsCaption)
{
    const struct
    {
        const char* screen;
        const char* name;
        const char* model;
        int count;
    } cases[] = {{"spaces", "activeSpacesScreen", "_spacemodel", 5},
                 {"inactivespaces", "inactiveSpacesScreen", "_archivedspacemodel", 5},
                 {"trash", "trashSpacesScreen", "_trashspacemodel", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screens.setCurrentScreen(QLatin1String(c.screen));
        fill(shell.context->spaceModel(QLatin1String(c.model)), {row(1, QStringLiteral("Alpha"))});
        QList<QQuickItem*> buttons;
        ASSERT_TRUE(qmWaitFor([&] { return (buttons = actionButtons(c.name)).size() == c.count; }));
        for (QQuickItem* button : buttons)
            EXPECT_TRUE(qmWaitFor([&] { return showsSomething(button); })) << qPrintable(button->objectName());
    }
}

TEST_F(SpaceScreensTest, DeleteAsksWhatTheRowsRemovingActionAsks)
{
    // The question names the current row; a trash row whose trash cannot be
    // emptied asks nothing.
    const struct
    {
        const char* screen;
        const char* name;
        const char* model;
        int type;
        const char* question;
    } cases[] = {{"spaces", "activeSpacesScreen", "_spacemodel", M::ActiveSpace, "Really leave Space Zeta?"},
                 {"inactivespaces", "inactiveSpacesScreen", "_archivedspacemodel", M::InactiveSpace,
                  "Really leave Space Zeta?"},
                 {"trash", "trashSpacesScreen", "_trashspacemodel", M::ActiveSpace,
                  "Would you really like to empty the trash of Space Zeta?"},
                 {"trash", "trashSpacesScreen", "_trashspacemodel", M::ArchivedSpace, nullptr}};
    // Questions are shown as windows of their own.
    CNativeDialogHost::registerHook();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.type));
        screens.setCurrentScreen(QLatin1String(c.screen));
        CModelDataList rows;
        for (CModelData r : {row(1, QStringLiteral("Alpha")), row(2, QStringLiteral("Zeta"))}) {
            r.insert(M::Type, c.type);
            r.insert(M::CanEmptyTrash, true);
            rows << r;
        }
        fill(shell.context->spaceModel(QLatin1String(c.model)), rows);
        QQuickItem* view = nullptr;
        ASSERT_TRUE(qmWaitFor([&] {
            view = inside(c.name, QStringLiteral("spaceList"));
            return view && view->property("count").toInt() == 2 && view->isVisible();
        }));
        view->setProperty("currentIndex", 1);
        // The question's window took the focus before.
        shell.window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window));
        view->forceActiveFocus();
        ASSERT_TRUE(qmWaitFor([&] { return view->hasActiveFocus(); }));
        QTest::keyClick(shell.window, Qt::Key_Delete);
        if (!c.question) {
            QCoreApplication::processEvents();
            EXPECT_FALSE(qmWaitForChoice(500));
            continue;
        }
        const QmShownAlert question = qmWaitForChoice();
        ASSERT_TRUE(question);
        EXPECT_EQ(question.text, QLatin1String(c.question));
        ASSERT_TRUE(question.answer(CNativeButtonDialog::Cancel));
        qmCloseAlerts();
    }
}

TEST_F(SpaceScreensTest, RowBadgesAndStatusIconsAreDrawn)
{
    CModelData shared = row(1, QStringLiteral("Alpha"));
    shared.insert(M::Shared, true);
    shared.insert(M::OfflineAvailable, true);
    shared.insert(M::IsReadOnly, true);
    shared.insert(M::HasComments, true);
    CModelData offline = row(2, QStringLiteral("Beta"));
    offline.insert(M::IsOffline, true);
    fill(model, {shared, offline});
    const QStringList names {QStringLiteral("spaceBadge"), QStringLiteral("spaceStatusIcon_ic_offline"),
                             QStringLiteral("spaceStatusIcon_ic_read_only"), QStringLiteral("spaceStatusIcon_ic_kontext_comment"),
                             QStringLiteral("spaceStatusIcon_ic_wifi_alert")};
    for (const QString& name : names) {
        SCOPED_TRACE(qPrintable(name));
        ASSERT_NE(inside("activeSpacesScreen", name), nullptr);
        // Image.Ready: the picture exists and was read. Looked up at each
        // look: a row's icons are made again when its values change.
        EXPECT_TRUE(qmWaitFor([&] {
            QQuickItem* icon = inside("activeSpacesScreen", name, false);
            return icon && icon->property("status").toInt() == 1;
        }));
    }
}

TEST_F(SpaceScreensTest, OnlyTheActiveListTakesDroppedFolders)
{
    QmTestDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("Reports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QVariantList urls {QUrl::fromLocalFile(folder), QUrl::fromLocalFile(dir.path())};
    const struct
    {
        const char* screen;
        const char* name;
        bool takes;
    } cases[] = {{"inactivespaces", "inactiveSpacesScreen", false},
                 {"trash", "trashSpacesScreen", false},
                 {"spaces", "activeSpacesScreen", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screens.setCurrentScreen(QLatin1String(c.screen));
        QObject* screen = nullptr;
        ASSERT_TRUE(qmWaitFor([&] { return (screen = item(c.name)) != nullptr; }));
        QVariant taken;
        // Nothing dropped, nothing taken.
        ASSERT_TRUE(QMetaObject::invokeMethod(screen, "dropUrls", Q_RETURN_ARG(QVariant, taken),
                                              Q_ARG(QVariant, QVariantList())));
        EXPECT_FALSE(taken.toBool());
        ASSERT_TRUE(QMetaObject::invokeMethod(screen, "dropUrls", Q_RETURN_ARG(QVariant, taken), Q_ARG(QVariant, urls)));
        EXPECT_EQ(taken.toBool(), c.takes);
        // A list that took nothing asks nothing. (The active list's question
        // comes from a worker: it may be there already or a moment later.)
        if (!c.takes) {
            EXPECT_EQ(CNativeChoiceManager::instance()->pendingCount() + qmShownAlertWindows("choicePanel").size(), 0);
        }
    }
    // The first folder is offered for conversion; declining leaves it as it is.
    const QmShownAlert question = qmWaitForAlert(kQmWaitTimeoutMs, "choicePanel");
    ASSERT_TRUE(question);
    EXPECT_EQ(question.text, QStringLiteral("Convert '%1' to a Space?").arg(QDir::toNativeSeparators(folder)));
    EXPECT_TRUE(question.answer(0));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(SpaceScreensTest, AContactsSpacesOfferWhatTheRowsAllow)
{
    CSpaceListModel* spaces = shell.context->spaceModel(QStringLiteral("_userSpaceListModel"));
    ASSERT_NE(spaces, nullptr);
    QSignalSpy fetched(spaces, &CDataListModel::dataFetched);
    QMetaObject::invokeMethod(shell.window, "showUserSpaces", Q_ARG(QVariant, 42),
                              Q_ARG(QVariant, QStringLiteral("Bob <i>Builder</i>")), Q_ARG(QVariant, QStringLiteral("BB")),
                              Q_ARG(QVariant, QString()));
    QObject* screen = nullptr;
    ASSERT_TRUE(qmWaitFor([&] {
        screen = item("userSpaceListScreen");
        return screen && screen->property("shown").toBool();
    }));
    EXPECT_EQ(spaces->addressID(), 42u);
    QObject* name = item("userSpaceListContactName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Bob <i>Builder</i>"));
    EXPECT_EQ(name->property("textFormat").toInt(), int(Qt::PlainText));
    // Whatever the list's own fetch brings comes first.
    ASSERT_TRUE(qmWaitFor([&] { return fetched.count() > 0; }));
    EXPECT_EQ(item("userSpaceListEmptyText")->property("text").toString(), QStringLiteral("No Spaces found."));

    // The contact is the local member of the first Space and may be removed
    // there; the archived one offers nothing.
    CModelData own = row(1, QStringLiteral("Alpha"));
    own.insert(M::AddressUserID, 7u);
    own.insert(M::LocalUserID, 7u);
    own.insert(M::AddressUserCanBeKicked, true);
    own.insert(M::AddressSubTitle, QStringLiteral("Read/Write"));
    CModelData archived = row(2, QStringLiteral("Beta"));
    archived.insert(M::Type, int(M::ArchivedSpace));
    archived.insert(M::AddressUserID, 8u);
    archived.insert(M::LocalUserID, 3u);
    archived.insert(M::CanInvite, true);
    archived.insert(M::AddressUserCanBeKicked, true);
    archived.insert(M::AddressUserRightsChangeable, true);
    fill(spaces, {own, archived});
    QQuickItem* view = nullptr;
    ASSERT_TRUE(qmWaitFor([&] {
        view = inside("userSpaceListScreen", QStringLiteral("userSpaceList"));
        return view && view->property("count").toInt() == 2;
    }));
    QList<QQuickItem*> rows;
    ASSERT_TRUE(qmWaitFor([&] {
        rows.clear();
        for (QQuickItem* child : view->property("contentItem").value<QQuickItem*>()->childItems())
            if (child->objectName() == QLatin1String("userSpaceRow"))
                rows << child;
        return rows.size() == 2;
    }));
    std::sort(rows.begin(), rows.end(), [](QQuickItem* x, QQuickItem* y) { return x->y() < y->y(); });
    const auto enabled = [&](int index, const char* action) {
        QQuickItem* button = nullptr;
        qmWaitFor([&] { return (button = QmLoadedShell::findItem(rows.at(index), QLatin1String(action))) != nullptr; });
        return button && button->property("enabled").toBool();
    };
    EXPECT_TRUE(enabled(0, "swipeAction_reinvite"));
    EXPECT_FALSE(enabled(0, "swipeAction_permissions"));
    EXPECT_TRUE(enabled(0, "swipeAction_remove"));
    for (const char* action : {"swipeAction_reinvite", "swipeAction_permissions", "swipeAction_remove"})
        EXPECT_FALSE(enabled(1, action)) << action;

    // Return opens the current row's actions; Escape leaves the screen. The
    // first row is made current: where the view's current row stood after the
    // rows came depends on when they came.
    view->setProperty("currentIndex", 0);
    view->forceActiveFocus();
    ASSERT_TRUE(qmWaitFor([&] { return view->hasActiveFocus(); }));
    QTest::keyClick(shell.window, Qt::Key_Return);
    EXPECT_TRUE(qmWaitFor([&] { return rows.at(0)->property("isOpenUnder").toBool(); }));
    QTest::keyClick(shell.window, Qt::Key_Escape);
    EXPECT_TRUE(qmWaitFor([&] { return !screen->property("shown").toBool(); }));
}

// The active list says it has no Space only once it has answered, and its
// text leads to creating a Space, the invitations and the inactive Spaces.
TEST_F(SpaceScreensTest, AnEmptyActiveListOffersWaysToASpaceOnceItHasAnswered)
{
    CSpaceFileListModel* sections = shell.context->sectionModel(QStringLiteral("_spacemodel"));
    ASSERT_NE(sections, nullptr);
    fill(model, {});
    ASSERT_TRUE(qmWaitFor([&] { return list()->property("count").toInt() == 0; }));
    QQuickItem* empty = inside("activeSpacesScreen", QStringLiteral("spaceListEmptyText"));
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->isVisible()) << "the file section has not answered yet";
    fill(sections->fileListModel(), {});
    ASSERT_TRUE(qmWaitFor([&] { return empty->isVisible(); }));
    const QString text = empty->property("text").toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("There are currently no active Spaces."))) << qPrintable(text);
    for (const char* link : {"href='new_space'", "href='invitations'", "href='inactive_spaces'"})
        EXPECT_TRUE(text.contains(QLatin1String(link))) << link;
    QMetaObject::invokeMethod(empty, "linkActivated", Q_ARG(QString, QStringLiteral("inactive_spaces")));
    EXPECT_TRUE(qmWaitFor([&] { return screens.currentScreen() == QLatin1String("inactivespaces"); }));
    screens.setCurrentScreen(QStringLiteral("spaces"));
    QMetaObject::invokeMethod(empty, "linkActivated", Q_ARG(QString, QStringLiteral("invitations")));
    EXPECT_TRUE(qmWaitFor([&] { return screens.currentScreen() == QLatin1String("invitationlist"); }));
    screens.setCurrentScreen(QStringLiteral("spaces"));
    QMetaObject::invokeMethod(empty, "linkActivated", Q_ARG(QString, QStringLiteral("new_space")));
    EXPECT_TRUE(qmWaitFor([&] { return shell.isShown(QStringLiteral("createSpaceScreen")); }));
}

// "Sort" shows the sort bar; an order chosen there is kept for the list,
// but not one chosen for search results.
TEST_F(SpaceScreensTest, TheSortBarKeepsAnOrderOnlyOutsideASearch)
{
    QSettings stored;
    const QString key = QStringLiteral("qml/") + CDataListModel::sortSettingsKey(CAbstractListModel::SSID_ActiveSpaces);
    stored.remove(key);
    QQuickItem* bar = inside("activeSpacesScreen", QStringLiteral("spaceSortBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    QMetaObject::invokeMethod(inside("activeSpacesScreen", QStringLiteral("sortButton")), "clicked");
    ASSERT_TRUE(qmWaitFor([&] { return bar->isVisible(); }));
    QObject* screen = item("activeSpacesScreen");
    CSpaceFileListModel* sections = shell.context->sectionModel(QStringLiteral("_spacemodel"));
    screen->setProperty("searching", true);
    QMetaObject::invokeMethod(QmLoadedShell::findItem(bar, QStringLiteral("sortByDate")), "clicked");
    ASSERT_TRUE(qmWaitFor([&] { return sections->sortType() == CAbstractListModel::NumericalDesc; }));
    stored.sync();
    EXPECT_FALSE(stored.contains(key)) << "an order for search results is not kept";
    screen->setProperty("searching", false);
    QMetaObject::invokeMethod(QmLoadedShell::findItem(bar, QStringLiteral("sortByName")), "clicked");
    ASSERT_TRUE(qmWaitFor([&] { return sections->sortType() == CAbstractListModel::AlphabeticalAsc; }));
    stored.sync();
    EXPECT_EQ(stored.value(key).toInt(), int(CAbstractListModel::AlphabeticalAsc));
    stored.remove(key);
}

// The information screen shows the Space's badge and marks what holds it
// back; a mark explains itself when clicked.
TEST_F(SpaceScreensTest, TheInformationScreenMarksTheSpacesState)
{
    const struct
    {
        const char* name;
        std::function<void(CModelData&)> set;
        QStringList marks;
    } cases[] = {
        {"active", [](CModelData&) {}, {}},
        {"read-only", [](CModelData& r) { r.insert(M::IsReadOnly, true); }, {"readOnlyMark"}},
        {"deleted on server and offline", [](CModelData& r) {
             r.insert(M::IsDeletedOnServer, true);
             r.insert(M::IsOffline, true);
         }, {"deletedOnServerMark"}},
        {"offline", [](CModelData& r) { r.insert(M::IsOffline, true); }, {"offlineMark"}},
        {"joining", [](CModelData& r) {
             r.insert(M::ActivePhase, false);
             r.insert(M::Phase, 1);
         }, {"phaseMark"}},
        {"shared with an error", [](CModelData& r) {
             r.insert(M::Shared, true);
             r.insert(M::HasSpaceError, true);
         }, {"spaceErrorMark"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CModelData zeta = row(2, QStringLiteral("Zeta"));
        c.set(zeta);
        fill(model, {row(1, QStringLiteral("<b>Reports</b>")), zeta});
        QQuickItem* view = list();
        view->setProperty("currentIndex", 1);
        shell.window->requestActivate();
        view->forceActiveFocus();
        ASSERT_TRUE(qmWaitFor([&] { return view->hasActiveFocus(); }));
        QTest::keyClick(shell.window, Qt::Key_I, Qt::ControlModifier);
        QObject* info = item("spaceInformationScreen");
        ASSERT_TRUE(info && qmWaitFor([&] { return info->property("shown").toBool(); }));
        QQuickItem* marks = inside("spaceInformationScreen", QStringLiteral("spaceInformationStatusMarks"));
        ASSERT_NE(marks, nullptr);
        QStringList shown;
        qmWaitFor([&] {
            shown.clear();
            for (QQuickItem* mark : marks->childItems())
                if (!mark->objectName().isEmpty())
                    shown << mark->objectName();
            return shown == c.marks;
        });
        EXPECT_EQ(shown, c.marks);
        QQuickItem* badge = inside("spaceInformationScreen", QStringLiteral("spaceInformationBadge"));
        EXPECT_EQ(badge->property("badgeName").toString(),
                  zeta.value(M::Shared).toBool() ? QStringLiteral("ic_space_group") : QStringLiteral("ic_space_user"));
        // A click on the offline mark explains it.
        if (c.marks == QStringList{"offlineMark"}) {
            QQuickItem* mark = QmLoadedShell::findItem(marks, QStringLiteral("offlineMark"));
            ASSERT_NE(mark, nullptr);
            QObject* errors = shell.contextObject<QObject>("_errorList");
            ASSERT_NE(errors, nullptr);
            ASSERT_TRUE(qmWaitFor([&] { return mark->width() > 0 && mark->isVisible(); }));
            ASSERT_TRUE(mark->property("hasAction").toBool());
            // Clicked where it stays, once the screen has come in.
            ASSERT_TRUE(qmWaitFor([&] { return info->property("isFullyDisplayed").toBool(); }));
            QTest::mouseClick(shell.window, Qt::LeftButton, Qt::NoModifier,
                              mark->mapToScene(QPointF(mark->width() / 2, mark->height() / 2)).toPoint());
            EXPECT_TRUE(qmWaitFor([&] { return errors->property("error").toString() == QLatin1String("Offline"); }));
            EXPECT_EQ(errors->property("info").toString(), QStringLiteral("The Space is offline"));
        }
        QMetaObject::invokeMethod(info, "handleBackKey");
        ASSERT_TRUE(qmWaitFor([&] { return !info->property("shown").toBool(); }));
    }
}

// A file row of a search on a Space list, with the given file ID.
CModelData fileRow(uint fileID, const QString& name, bool trashed)
{
    using F = CFileListModel;
    return CModelData{{F::FileID, fileID}, {F::FileName, name}, {F::Type, 0}, {F::SpaceID, 1u},
                      {F::SpacePhase, 5}, {F::SpaceName, QStringLiteral("Alpha")}, {F::IsTrashed, trashed},
                      {F::CanRestoreFromTrash, trashed}, {F::CanDeleteFinally, trashed},
                      {F::SubTitle, QStringLiteral("today - alice")}};
}

class SpaceSelectionTest : public SpaceScreensTest
{
protected:
    // The screen with Spaces 1 "Alpha" and 2 "Zeta" and, after them, a file
    // whose ID is 2 as well; its list once all three rows are shown.
    QQuickItem* showRows(const char* screenName, const char* screenObject, const char* model, int type,
                         bool trashed)
    {
        screens.setCurrentScreen(QLatin1String(screenName));
        CSpaceFileListModel* sections = shell.context->sectionModel(QLatin1String(model));
        EXPECT_NE(sections, nullptr);
        if (!sections)
            return nullptr;
        CModelDataList spaces;
        for (CModelData r : {row(1, QStringLiteral("Alpha")), row(2, QStringLiteral("Zeta"))}) {
            r.insert(M::Type, type);
            r.insert(M::CanEmptyTrash, true);
            spaces << r;
        }
        fill(sections->spaceListModel(), spaces);
        fill(sections->fileListModel(), {fileRow(2, QStringLiteral("notes.txt"), trashed)});
        QQuickItem* view = nullptr;
        qmWaitFor([&] {
            view = inside(screenObject, QStringLiteral("spaceList"));
            return view && view->property("count").toInt() == 3 && view->isVisible();
        });
        screen = shell.find<QQuickItem>(QLatin1String(screenObject));
        EXPECT_NE(screen, nullptr);
        shell.window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(shell.window));
        view->forceActiveFocus();
        EXPECT_TRUE(qmWaitFor([&] { return view->hasActiveFocus(); }));
        return view;
    }
    // Selection mode by the menu's button, and its Done.
    void pressSelect(const char* screenObject)
    {
        QQuickItem* button = inside(screenObject, QStringLiteral("selectButton"));
        ASSERT_NE(button, nullptr);
        QMetaObject::invokeMethod(button, "clicked");
    }
    // Return on a row, as the user picks it in selection mode.
    static void pick(QQuickItem* view, int index)
    {
        view->setProperty("currentIndex", index);
        view->forceActiveFocus();
        QTest::keyClick(view->window(), Qt::Key_Return);
    }
    static bool selectedAt(CSpaceFileListModel* sections, int row)
    {
        return sections->data(sections->index(row, 0), CAbstractListModel::Selected).toBool();
    }
    static bool noQuestion()
    {
        QCoreApplication::processEvents();
        return CNativeChoiceManager::instance()->pendingCount() == 0 && qmShownAlertWindows("choicePanel").isEmpty();
    }
    // The choice that follows the one answered.
    static QmShownAlert nextChoice(const QmShownAlert& answered)
    {
        QmShownAlert next;
        qmWaitFor([&] {
            next = qmWaitForChoice(50);
            return next && (next.window != answered.window || next.text != answered.text);
        });
        return next;
    }

    QQuickItem* screen = nullptr;
};

// On the inactive list only Spaces are picked, and Done hands the Space
// actions the Spaces picked: the file whose ID is Zeta's never stands for it.
TEST_F(SpaceSelectionTest, TheInactiveListHandsOnlyItsSpacesToTheSpaceActions)
{
    CNativeDialogHost::registerHook();
    QQuickItem* view = showRows("inactivespaces", "inactiveSpacesScreen", "_archivedspacemodel", M::InactiveSpace,
                                false);
    ASSERT_NE(view, nullptr);
    CSpaceFileListModel* sections = shell.context->sectionModel(QStringLiteral("_archivedspacemodel"));
    pressSelect("inactiveSpacesScreen");
    ASSERT_TRUE(qmWaitFor([&] { return screen->property("selecting").toBool(); }));
    pick(view, 2);
    EXPECT_FALSE(selectedAt(sections, 2)) << "a file row is no Space";
    // Done with nothing picked asks nothing.
    pressSelect("inactiveSpacesScreen");
    ASSERT_TRUE(qmWaitFor([&] { return !screen->property("selecting").toBool(); }));
    EXPECT_TRUE(noQuestion());

    pressSelect("inactiveSpacesScreen");
    ASSERT_TRUE(qmWaitFor([&] { return screen->property("selecting").toBool(); }));
    pick(view, 0);
    ASSERT_TRUE(qmWaitFor([&] { return selectedAt(sections, 0); }));
    pick(view, 2);
    pressSelect("inactiveSpacesScreen");
    const QmShownAlert choice = qmWaitForChoice();
    ASSERT_TRUE(choice);
    ASSERT_TRUE(choice.answer(M::ChoiceDelete));
    const QmShownAlert question = nextChoice(choice);
    ASSERT_TRUE(question);
    EXPECT_EQ(question.text, QStringLiteral("Really leave Space Alpha?"));
    qmCloseAlerts();
}

// On the trash list Spaces and trashed files are picked together: Done asks
// to empty the Spaces' trash and, for the files, to restore or delete them.
TEST_F(SpaceSelectionTest, TheTrashHandsSpacesAndFilesEachToTheirOwnActions)
{
    CNativeDialogHost::registerHook();
    QQuickItem* view = showRows("trash", "trashSpacesScreen", "_trashspacemodel", M::ActiveSpace, true);
    ASSERT_NE(view, nullptr);
    CSpaceFileListModel* sections = shell.context->sectionModel(QStringLiteral("_trashspacemodel"));
    pressSelect("trashSpacesScreen");
    ASSERT_TRUE(qmWaitFor([&] { return screen->property("selecting").toBool(); }));
    pick(view, 1);
    pick(view, 2);
    ASSERT_TRUE(qmWaitFor([&] { return selectedAt(sections, 1) && selectedAt(sections, 2); }));
    EXPECT_FALSE(selectedAt(sections, 0));
    pressSelect("trashSpacesScreen");
    const QmShownAlert emptying = qmWaitForChoice();
    ASSERT_TRUE(emptying);
    EXPECT_EQ(emptying.text, QStringLiteral("Would you really like to empty the trash of Space Zeta?"));
    ASSERT_TRUE(emptying.answer(CNativeButtonDialog::Cancel));
    const QmShownAlert files = nextChoice(emptying);
    ASSERT_TRUE(files);
    EXPECT_TRUE(files.answer(CFileListModel::ChoiceDeleteFinally));
    const QmShownAlert deleting = nextChoice(files);
    ASSERT_TRUE(deleting);
    EXPECT_EQ(deleting.text, QStringLiteral("Would you really like to permanently delete notes.txt?"));
    qmCloseAlerts();
}

// The name and location pages on a Space of the real kernel, as the list's
// fetcher shows it.
class SpaceInformationPagesTest : public SpaceStateTest, protected SpaceScreensShell
{
protected:
    void SetUp() override
    {
        SpaceStateTest::SetUp();
        // The lists fetch for a logged-in, running program.
        CStartUp::setLoginFinished(true);
        CStartUp::setApplicationState(CStartUp::eRunning);
        CNativeDialogHost::registerHook();
        ASSERT_TRUE(shell.show());
        screens.setCurrentScreen(QStringLiteral("spaces"));
        model = shell.context->spaceModel(QStringLiteral("_spacemodel"));
        ASSERT_NE(model, nullptr);
    }
    void TearDown() override
    {
        for (QFileDialog* dialog : qmShownFileDialogs())
            dialog->reject();
        qmCloseAlerts();
        // Back to the list, so that no screen of a Space asks for it once it
        // is forgotten (a late question would load it again for later tests).
        screens.setCurrentScreen(QStringLiteral("spaces"));
        EXPECT_TRUE(qmWaitFor([&] { return item("folderScreen") == nullptr; }));
        CStartUp::setLoginFinished(false);
        SpaceStateTest::TearDown();
    }

    // A Space in a folder of the test's own, with the login as its member.
    QSharedPointer<CSpace> makeFolderSpace(const QString& name)
    {
        SpaceStateSeed seed;
        seed.originalName = name;
        seed.spaceRoot = m_Dir.filePath(QStringLiteral("Spaces/") + name);
        EXPECT_TRUE(QDir().mkpath(seed.spaceRoot));
        QSharedPointer<CSpace> space = makeSpace(seed);
        giveLocalDevice(*space);
        return space;
    }
    CModelData rowOf(quint32 id) const { return model->getModelDataByIDRole(QVariant::fromValue(uint(id))); }
    // Opens the information page behind the entry by keyboard.
    bool openPage(QObject* info, const char* entry, const char* page)
    {
        if (!tabTo(entry))
            return false;
        QTest::keyClick(shell.window, Qt::Key_Return);
        return qmWaitFor([&] { return info->property("page").toString() == QLatin1String(page); });
    }

    QmTestDir m_Dir;
    CSpaceListModel* model = nullptr;
};

// A new name saved on the name page is asked about as the list asks it; the
// answer renames the Space's folder, and the list and the overview show the
// new name.
TEST_F(SpaceInformationPagesTest, ARenameAnsweredComesBackAsTheSpacesNewName)
{
    QSharedPointer<CSpace> space = makeFolderSpace(QStringLiteral("Reports"));
    model->refresh();
    QObject* info = openOnlyRowsInformation();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(openPage(info, "nameEntry", "name"));
    QQuickItem* field = inside("spaceInformationScreen", QStringLiteral("spaceNewNameField"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(qmWaitFor([&] { return field->property("text").toString() == QLatin1String("Reports"); }));
    ASSERT_TRUE(tabTo("spaceNewNameField"));
    QTest::keyClick(shell.window, Qt::Key_A, Qt::ControlModifier);
    qmTypeText(shell.window, QStringLiteral("Reports 2027"));
    ASSERT_TRUE(tabTo("spaceNameSaveButton"));
    QTest::keyClick(shell.window, Qt::Key_Return);

    const QmShownAlert question = qmWaitForChoice();
    ASSERT_TRUE(question);
    EXPECT_EQ(question.text,
              QStringLiteral("Rename Space Reports to Reports 2027?\nPending uploads will be canceled."));
    ASSERT_TRUE(question.answer(M::ChoiceMoveSpaceConfirmed));
    const QString renamed = m_Dir.filePath(QStringLiteral("Spaces/Reports 2027"));
    EXPECT_TRUE(qmWaitFor([&] { return space->getSpaceRoot().toString() == renamed; }))
        << qPrintable(space->getSpaceRoot().toString());
    EXPECT_TRUE(qmWaitFor([&] {
        return rowOf(space->getSpaceID()).value(M::Name).toString() == QLatin1String("Reports 2027");
    }));
    QQuickItem* entry = inside("spaceInformationScreen", QStringLiteral("nameEntry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(qmWaitFor([&] { return entry->property("textRight").toString() == QLatin1String("Reports 2027"); }));
}

// A Space whose folder is gone: the location entry carries the error mark;
// the folder chosen in the page's folder dialog reconnects the Space there
// (a folder of the Space's name needs no question) and the mark goes.
TEST_F(SpaceInformationPagesTest, AChosenFolderReconnectsASpaceWhoseFolderIsMissing)
{
    QSharedPointer<CSpace> space = makeFolderSpace(QStringLiteral("Reports"));
    const QString gone = space->getSpaceRoot().toString();
    ASSERT_TRUE(QDir(gone).removeRecursively());
    space->setErrorFlag(CSpace::EF_PathNotFound);
    const QString found = m_Dir.filePath(QStringLiteral("Found/Reports"));
    ASSERT_TRUE(QDir().mkpath(found));
    model->refresh();
    QObject* info = openOnlyRowsInformation();
    ASSERT_NE(info, nullptr);
    QQuickItem* entry = inside("spaceInformationScreen", QStringLiteral("spaceLocationEntry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(qmWaitFor([&] { return entry->property("showError").toBool(); }));
    EXPECT_EQ(entry->property("textRight").toString(), gone);

    ASSERT_TRUE(openPage(info, "spaceLocationEntry", "location"));
    EXPECT_EQ(item("spaceInformationMenuBar")->property("text").toString(), QStringLiteral("Space Location"));
    ASSERT_TRUE(tabTo("spaceLocationSelectButton"));
    QTest::keyClick(shell.window, Qt::Key_Return);
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(qmWaitFor([&] {
        const QList<QFileDialog*> shown = qmShownFileDialogs();
        dialog = shown.size() == 1 ? shown.first() : nullptr;
        return dialog != nullptr;
    }));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    // The folder typed and confirmed, as the user would.
    ASSERT_TRUE(qmTypeIntoFileDialog(dialog, found));

    EXPECT_TRUE(qmWaitFor([&] {
        const CModelData row = rowOf(space->getSpaceID());
        return row.value(M::SpaceRoot).toString() == found && !row.value(M::SpaceRootMissing).toBool();
    }));
    EXPECT_EQ(space->getSpaceRoot().toString(), found);
    EXPECT_TRUE(qmWaitFor([&] { return !entry->property("showError").toBool(); }));
    EXPECT_EQ(entry->property("textRight").toString(), found);
    EXPECT_TRUE(qmShownAlertWindows("choicePanel").isEmpty());
}

// Entering a Space reads its news: the row's new-comment count and new
// activities go, and the Space's last view moves to now; closing its
// activities below the list moves the last view again.
TEST_F(SpaceInformationPagesTest, EnteringASpaceOrClosingItsActivitiesReadsItsNews)
{
    QSharedPointer<CSpace> space = makeFolderSpace(QStringLiteral("Reports"));
    model->refresh();
    QQuickItem* view = nullptr;
    ASSERT_TRUE(qmWaitFor([&] {
        view = list();
        return view && shell.isShown(QStringLiteral("activeSpacesScreen")) && view->property("count").toInt() == 1;
    }));
    const QModelIndex index = model->index(0, 0);
    ASSERT_TRUE(model->setData(index, 3, M::NewComments));
    ASSERT_TRUE(model->setData(index, true, M::HasNewActivities));
    const QDateTime before = space->getLastViewTime();
    ASSERT_TRUE(qmWaitFor([&] { return QDateTime::currentDateTimeUtc() > before; }));
    shell.window->requestActivate();
    view->setProperty("currentIndex", 0);
    view->forceActiveFocus();
    ASSERT_TRUE(qmWaitFor([&] { return view->hasActiveFocus(); }));
    QTest::keyClick(shell.window, Qt::Key_Return);
    QObject* folder = nullptr;
    ASSERT_TRUE(qmWaitFor([&] { return (folder = item("folderScreen")) != nullptr; }));
    EXPECT_EQ(rowOf(space->getSpaceID()).value(M::NewComments).toInt(), 0);
    EXPECT_FALSE(rowOf(space->getSpaceID()).value(M::HasNewActivities).toBool());
    ASSERT_TRUE(qmWaitFor([&] { return space->getLastViewTime() > before; }));
    const QDateTime entered = space->getLastViewTime();

    QObject* screen = item("activeSpacesScreen");
    QMetaObject::invokeMethod(screen, "showTopLevel");
    QObject* activities = item("spaceActivitiesButton");
    ASSERT_NE(activities, nullptr);
    QMetaObject::invokeMethod(activities, "clicked");
    ASSERT_TRUE(qmWaitFor([&] { return screen->property("activityPanelShown").toBool(); }));
    ASSERT_TRUE(qmWaitFor([&] { return QDateTime::currentDateTimeUtc() > entered; }));
    QMetaObject::invokeMethod(activities, "clicked");
    ASSERT_TRUE(qmWaitFor([&] { return !screen->property("activityPanelShown").toBool(); }));
    EXPECT_TRUE(qmWaitFor([&] { return space->getLastViewTime() > entered; }));
}

// The trash list follows the trash cache: a Space whose trash fills while
// the list is shown comes into it without the list being opened again.
TEST_F(SpaceInformationPagesTest, TheTrashListTakesASpaceWhoseTrashFills)
{
    QSharedPointer<CSpace> space = makeFolderSpace(QStringLiteral("Reports"));
    screens.setCurrentScreen(QStringLiteral("trash"));
    CSpaceListModel* trash = shell.context->spaceModel(QStringLiteral("_trashspacemodel"));
    ASSERT_NE(trash, nullptr);
    QSignalSpy fetched(trash, &CDataListModel::dataFetched);
    trash->refresh();
    ASSERT_TRUE(qmWaitFor([&] { return !fetched.isEmpty(); }));
    QQuickItem* view = nullptr;
    ASSERT_TRUE(qmWaitFor([&] { return (view = inside("trashSpacesScreen", QStringLiteral("spaceList"))) != nullptr; }));
    EXPECT_EQ(view->property("count").toInt(), 0);
    // A file goes to the trash, as the kernel reports it.
    const quint32 device = space->getLocalDevice();
    quint32 fileID = 0;
    ASSERT_TRUE(CDBAPI().insertFile(space->getSpaceID(), device, device, 0, 0, QStringLiteral("/"),
                                    QStringLiteral("old.txt"), "Fold-trash", 1600000000000.0, 1600000500000.0, 0,
                                    CDBFileFlag::Trashed | CDBFileFlag::Visible, 0, 0644, &fileID));
    emit CSwitchBoard::instance()->trashContentChanged(space->getSpaceID());
    EXPECT_TRUE(qmWaitFor([&] { return view->property("count").toInt() == 1; }));
}

} // namespace
