// The main window on the real main QML with the real context objects: its
// navigation, the side menu, the start screens, the cover of a disabled
// account, the file-action choice and the resizable side panel, driven by
// object name, mouse and keys.
#include <algorithm>
#include <memory>
#include <vector>

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "../models/QuestionTestUtil.h"
#include "CSettings.h"
#include "GuiTestUtil.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "api/CHttpApiSignals.h"
#include "gui/CQmlDialogHost.h"
#include "gui/CScreenLockManager.h"
#include "gui/CScreenRecorder.h"
#include "gui/CSettingsContext.h"
#include "models/CNativeButtonDialog.h"

namespace {

// One list serves both sides: the tests that take the right to create a Space away switch all four
// off, and TearDown resets the same four. A setting that also grants this right belongs here, or
// those tests would still find the menu row.
const int kCreateRightSettings[] = {ESetting::EnableEnterpriseServer, ESetting::EnableKxps, ESetting::EnableWebdav,
                                    ESetting::EnableImportServer};

// Each test gets its own screen manager and window, since gtest builds a new fixture object per
// test. The settings and the registration server are reached through free functions instead, so
// what a test changes there has to be put back in TearDown.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test goes on to look for
        // items in a window that did not come up.
        ASSERT_TRUE(shell.show());
        // Portrait and the Spaces list are the common starting point. A test about the side menu
        // in landscape switches the mode on itself.
        settingsContext()->setLandscapeMode(false);
        screens.setCurrentScreen(QStringLiteral("spaces"));
        ASSERT_TRUE(qmWaitFor([&] { return isShown("spaceListLoader"); }));
    }
    void TearDown() override
    {
        // Put back whichever test ran, even when an ASSERT left its body early, because gtest
        // calls TearDown then too.
        lockManager()->setLocked(false);
        settings()->resetSetting(ESetting::ScreenLockUsePassword);
        settingsContext()->setLandscapeMode(false);
        regServer()->setAccountDisabled(false);
        regServer()->setDeviceWipedOut(false);
        // Reset rather than set to a value, so that no test has to know or remember what was there
        // before.
        for (int id : kCreateRightSettings)
            settings()->resetSetting(id);
        for (int id : {ESetting::ShowIntroduction, ESetting::ShowTutorial, ESetting::EnableWebHelp})
            settings()->resetSetting(id);
    }

    // Gives null when nothing has this name, which the Help row tests use to tell a row that does
    // not exist from one that is merely hidden.
    QObject* item(const char* name) const { return shell.find<QObject>(QLatin1String(name)); }
    QVariant property(const char* name, const char* property) const
    {
        return shell.property(QLatin1String(name), property);
    }
    bool isShown(const char* name) const { return shell.isShown(QLatin1String(name)); }
    // Runs a function declared in the window's QML. Such functions take and return QVariant, so
    // the result and every argument are passed as that type. At most four arguments get through;
    // further ones are dropped without a message.
    QVariant call(const char* function, const QVariantList& arguments = {})
    {
        QVariant result;
        QGenericArgument args[4];
        // Q_ARG keeps the address of its value, not a copy. at() returns a reference into the
        // list, which outlives the call below; a QVariant local to the loop body would be gone by
        // then. Entries not filled stay empty and count as not given.
        for (int i = 0; i < arguments.size() && i < 4; ++i)
            args[i] = Q_ARG(QVariant, arguments.at(i));
        EXPECT_TRUE(QMetaObject::invokeMethod(shell.window, function, Q_RETURN_ARG(QVariant, result), args[0], args[1],
                                              args[2], args[3]));
        return result;
    }
    QPoint centreOf(const char* name) const
    {
        // The result is in window coordinates, as QTest's mouse functions expect. A missing item
        // is reported as a failure and gives the point (0, 0), so the test goes on without reading
        // a null pointer.
        auto* quick = shell.find<QQuickItem>(QLatin1String(name));
        EXPECT_NE(quick, nullptr) << name;
        return quick ? quick->mapToScene(QPointF(quick->width() / 2, quick->height() / 2)).toPoint() : QPoint();
    }
    // The click goes to the window at the item's place, not to the item itself, so anything lying
    // on top gets it first. The test of the disabled account depends on this.
    void click(const char* name) { QTest::mouseClick(shell.window, Qt::LeftButton, Qt::NoModifier, centreOf(name)); }
    CScreenLockManager* lockManager() const { return shell.contextObject<CScreenLockManager>("screenLockManager"); }
    CSettingsContext* settingsContext() const { return shell.contextObject<CSettingsContext>("_settings"); }
    // An object made by QML in the window's own scope.
    QObject* make(const QByteArray& qml)
    {
        QQmlComponent component(shell.engine.get());
        // The imports are absolute qrc paths, because the component has no URL of its own against
        // which relative ones could be resolved.
        component.setData("import QtQuick 2.15\nimport \"qrc:/qml/quillmere_qml/Components\"\n"
                          "import \"qrc:/qml/quillmere_qml/InterfaceElements\"\n"
                              + qml,
                          QUrl());
        // Created in the window's context, so the snippet can use the names that the main QML sees
        // there.
        QObject* made = component.create(QQmlEngine::contextForObject(shell.window));
        EXPECT_NE(made, nullptr) << component.errorString().toStdString();
        // An item is drawn and gets mouse events only with a visual parent, which is separate from
        // the QObject parent set below. A plain QtObject skips this step.
        if (auto* quick = qobject_cast<QQuickItem*>(made))
            quick->setParentItem(shell.window->contentItem());
        // Goes with the window, before the engine.
        if (made)
            made->setParent(shell.window);
        return made;
    }

    // Declared before the shell, which is given its address: members are built in this order and
    // destroyed in reverse, so the manager outlives the window that uses it.
    CScreenManager screens;
    QmLoadedShell shell{&screens};
};

TEST_F(MainWindowTest, NavigationWhileLockedDoesNothing)
{
    lockManager()->setLocked(true);
    ASSERT_TRUE(qmWaitFor([&] { return isShown("pinInputScreen"); }));
    EXPECT_FALSE(isShown("passwordInputScreen"));
    // From the window, the tray's messages and the local API alike.
    EXPECT_FALSE(call("showInvitations").toBool());
    // A refused call returns false, whereas the signals below have no result. For them only the
    // screen that is current afterwards tells whether they were obeyed.
    EXPECT_FALSE(call("showSettings").toBool());
    EXPECT_FALSE(call("createSpace", {QString()}).toBool());
    emit screens.showActivities();
    emit httpApiSignals()->showInvitations();
    emit httpApiSignals()->showSpaceInfo(7, true, false);
    // Lets queued work run first, so that "nothing changed" is not merely "nothing has changed
    // yet".
    QCoreApplication::processEvents();
    EXPECT_EQ(screens.currentScreen(), QStringLiteral("spaces"));
    EXPECT_FALSE(isShown("settingsScreenLoader"));
    EXPECT_FALSE(isShown("createSpaceScreenLoader"));
    // Escape does not close the lock page.
    QTest::keyClick(shell.window, Qt::Key_Escape);
    EXPECT_TRUE(isShown("pinInputScreen"));

    // Changed while the lock is on: the shown page has to be swapped in place, without unlocking
    // in between.
    lockManager()->setUsingPassword(true);
    EXPECT_TRUE(qmWaitFor([&] { return isShown("passwordInputScreen") && !isShown("pinInputScreen"); }));
    lockManager()->setLocked(false);
    EXPECT_TRUE(qmWaitFor([&] { return !isShown("passwordInputScreen"); }));
    // The same signal that did nothing above now opens the invitations. This shows that the lock
    // held it back, and not a missing connection.
    emit httpApiSignals()->showInvitations();
    EXPECT_TRUE(qmWaitFor([&] { return screens.currentScreen() == QLatin1String("invitationlist"); }));
}

TEST_F(MainWindowTest, SettingsOverCreateSpaceHideTheCreateSpaceScreenAtOnce)
{
    // Makes sure at least one of the four create rights is on, whatever their defaults are.
    settings()->setSetting(ESetting::EnableWebdav, true);
    EXPECT_TRUE(call("createSpace", {QStringLiteral("/tmp/team")}).toBool());
    ASSERT_TRUE(qmWaitFor([&] { return isShown("createSpaceScreenLoader"); }));
    EXPECT_EQ(property("createSpaceScreenLoader", "path").toString(), QStringLiteral("/tmp/team"));
    // The name belongs to the loader; the page with the hideAnimated property is the item it has
    // loaded.
    QObject* createPage = property("createSpaceScreenLoader", "item").value<QObject*>();
    ASSERT_NE(createPage, nullptr);
    // The property is declared in QML, so there is no C++ signal to point to and the spy has to
    // find it by its text signature.
    QSignalSpy hideAnimated(createPage, SIGNAL(hideAnimatedChanged()));

    emit screens.showSettings();
    ASSERT_TRUE(qmWaitFor([&] { return isShown("settingsScreenLoader"); }));
    // Checked without waiting: at the moment the settings are shown the other page must already be
    // gone, which a running hide animation would not allow.
    EXPECT_FALSE(isShown("createSpaceScreenLoader"));
    // Hidden without its animation, which is back on for the next time.
    EXPECT_EQ(hideAnimated.size(), 2);
    // Together with the two changes counted above, true here means the property went from true to
    // false and back.
    EXPECT_TRUE(createPage->property("hideAnimated").toBool());
    EXPECT_EQ(screens.topQuickItem(), property("settingsScreenLoader", "item").value<QObject*>());
}

TEST_F(MainWindowTest, CreateSpaceNeedsTheRight)
{
    settingsContext()->setLandscapeMode(true);
    ASSERT_TRUE(qmWaitFor([&] { return property("mainMenu", "visible").toBool(); }));
    // The row has to be there first, otherwise its absence after the settings change would prove
    // nothing.
    EXPECT_TRUE(property("mainMenuCreateSpace", "visible").toBool());
    for (int id : kCreateRightSettings)
        settings()->setSetting(id, false);
    EXPECT_TRUE(qmWaitFor([&] { return !property("mainMenuCreateSpace", "visible").toBool(); }));
    // Calls the window's function directly, since hiding the menu row alone would not keep other
    // callers from opening the page.
    call("createSpace", {QString()});
    QCoreApplication::processEvents();
    EXPECT_FALSE(isShown("createSpaceScreenLoader"));
}

// A file-list row as the models give it.
QVariantMap fileRow(uint spaceID, bool folder, bool canEdit = true)
{
    // The ID is derived from the Space: Space 4 gives FileID 401. Two files of the same Space made
    // here therefore have the same ID, and only the Space and the flags tell rows apart.
    return {{"section", folder ? "Folder" : "File"}, {"SpaceID", spaceID}, {"FileID", spaceID * 100 + 1},
            {"Directory", folder}, {"CurrentVersionIDInFS", 3}, {"SpaceRootMissing", false},
            {"RecentVersionArchived", true}, {"RecentVersionOfflineArchived", false}, {"CanEdit", canEdit},
            {"FileName", folder ? "Docs" : "a.txt"}, {"RecentVersionGlobalID", "G"}, {"RecentVersionSize", 10}};
}

TEST_F(MainWindowTest, FileActionChoiceOffersWhatTheSelectionAllows)
{
    // Answers the same for every file, so the buttons offered differ only through the selection in
    // each table row.
    QObject* model = make("QtObject { function getExportTargets(name, version, size) { return 31 } }");
    // The same object as choiceItem below. The C++ type is needed for buttonById and the clicked
    // signal, while showChoices is found by name through the meta object.
    auto* choice = qobject_cast<CNativeButtonDialog*>(item("moveOrExportChoice"));
    ASSERT_NE(choice, nullptr);
    // One selection and the button ids it should bring up. Id 1 is in every row, even for an empty
    // selection, so it does not count as something to choose.
    struct Row
    {
        const char* name;
        QVariantList files;
        QVariantList versions;
        bool multi;
        bool inactive;
        QList<int> offered;
    };
    // Most rows change one thing against the first. Without the right to edit, only 2 drops out.
    // With a version given for the file, 2 to 5 drop out. Two files with a single version leave
    // just 1, as the versions cannot be matched to the files. Id 10 is offered only for files of
    // two different Spaces.
    const Row rows[] = {
        {"one file", {fileRow(1, false)}, {}, false, false, {2, 3, 4, 5, 6, 7, 8, 9, 11, 1}},
        {"files of two Spaces", {fileRow(1, false), fileRow(2, false)}, {}, true, false, {3, 6, 7, 9, 11, 10, 1}},
        {"one folder", {fileRow(1, true)}, {}, false, false, {2, 4, 1}},
        {"a file one may not edit", {fileRow(1, false, false)}, {}, false, false, {3, 4, 5, 6, 7, 8, 9, 11, 1}},
        {"an inactive Space's files", {fileRow(1, false), fileRow(1, false)}, {}, true, true, {6, 7, 9, 11, 1}},
        {"a version per file", {fileRow(1, false)}, {QVariantMap{{"GlobalID", "V"}, {"Size", 4}, {"VersionID", 9}}},
         false, false, {6, 7, 8, 9, 11, 1}},
        {"versions not one per file", {fileRow(1, false), fileRow(1, false)},
         {QVariantMap{{"GlobalID", "V"}, {"Size", 4}}}, true, false, {1}},
        {"nothing", {}, {}, false, false, {1}},
    };
    // Only ids in this list are looked up on the dialog. A new button has to be added here, or the
    // comparison below never sees it.
    const QList<int> all{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1};
    QObject* choiceItem = item("moveOrExportChoice");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QVariant enabled;
        ASSERT_TRUE(QMetaObject::invokeMethod(choiceItem, "showChoices", Q_RETURN_ARG(QVariant, enabled),
                                              Q_ARG(QVariant, QVariant::fromValue(model)), Q_ARG(QVariant, row.files),
                                              Q_ARG(QVariant, row.versions), Q_ARG(QVariant, row.multi),
                                              Q_ARG(QVariant, row.inactive), Q_ARG(QVariant, false)));
        QList<int> offered;
        for (int id : all)
            if (choice->buttonById(id))
                offered << id;
        // Both lists are sorted because the test is about which buttons exist, not about their
        // order.
        QList<int> expected = row.offered;
        std::sort(expected.begin(), expected.end());
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(offered, expected);
        // The function returns whether there is anything to choose besides id 1: the folder row
        // with {2, 4, 1} gives true, the empty selection with {1} gives false.
        EXPECT_EQ(enabled.toBool(), row.offered.size() > 1);
        // Whatever did show ends before the next row.
        QCoreApplication::processEvents();
    }
    // "Move to Folder" opens the move page for the selection's Space.
    QVariant enabled;
    QMetaObject::invokeMethod(choiceItem, "showChoices", Q_RETURN_ARG(QVariant, enabled),
                              Q_ARG(QVariant, QVariant::fromValue(model)), Q_ARG(QVariant, QVariantList{fileRow(4, false)}),
                              Q_ARG(QVariant, QVariantList()), Q_ARG(QVariant, false), Q_ARG(QVariant, false),
                              Q_ARG(QVariant, false));
    // Emitted in place of a press on the button, so this part does not depend on how the dialog is
    // displayed. The next test does it with a real click.
    emit choice->clicked(2);
    EXPECT_TRUE(qmWaitFor([&] { return isShown("moveDocumentPage"); }));
    EXPECT_EQ(property("moveDocumentPage", "spaceID").toUInt(), 4u);
}

// With the program's own question host, a choice comes up as the panel over
// the main window (not as a window of its own) and answers by a click.
TEST_F(MainWindowTest, AChoiceComesUpAsThePanelOverTheWindow)
{
    // The host is one hook for the whole program, so the one in use is kept and put back at the
    // end.
    INativeDialogHost* const before = INativeDialogHost::hook();
    CQmlDialogHost::registerHook();
    // Runs on every way out, including a failed ASSERT. When no host was registered, hook() gave
    // the unregistered() placeholder; null is then set instead of registering that placeholder as
    // a host.
    const auto restore = qScopeGuard([before] {
        INativeDialogHost::setHook(before == &INativeDialogHost::unregistered() ? nullptr : before);
    });
    QObject* model = make("QtObject { function getExportTargets(name, version, size) { return 0 } }");
    auto* choice = qobject_cast<CNativeButtonDialog*>(item("moveOrExportChoice"));
    ASSERT_NE(choice, nullptr);
    // The signal is overloaded, so the variant that carries the button id has to be picked.
    QSignalSpy answered(choice, qOverload<int>(&CNativeButtonDialog::clicked));
    QVariant enabled;
    ASSERT_TRUE(QMetaObject::invokeMethod(item("moveOrExportChoice"), "showChoices", Q_RETURN_ARG(QVariant, enabled),
                                          Q_ARG(QVariant, QVariant::fromValue(model)),
                                          Q_ARG(QVariant, QVariantList{fileRow(4, false)}), Q_ARG(QVariant, QVariantList()),
                                          Q_ARG(QVariant, false), Q_ARG(QVariant, false), Q_ARG(QVariant, false)));
    ASSERT_TRUE(enabled.toBool());

    ASSERT_TRUE(qmWaitFor([&] { return isShown("choicePanel"); })) << "the choice fell back to a window of its own";
    EXPECT_TRUE(qmShownQuestions(QStringLiteral("choicePanel")).isEmpty());
    QQuickItem* move = nullptr;
    // The button is searched inside the panel and looked up anew on each try, as it may not exist
    // at first. Its text is compared too, which ties id 2 to the move action. The last item found
    // stays in move for the click below.
    ASSERT_TRUE(qmWaitFor([&] {
        move = QmLoadedShell::findItem(shell.find<QQuickItem>(QStringLiteral("choicePanel")), QStringLiteral("button_2"));
        return move && move->isVisible() && move->property("text").toString() == QLatin1String("Move to Folder");
    }));
    QTest::mouseClick(shell.window, Qt::LeftButton, Qt::NoModifier,
                      move->mapToScene(QPointF(move->width() / 2, move->height() / 2)).toPoint());
    ASSERT_TRUE(qmWaitFor([&] { return !answered.isEmpty(); }));
    EXPECT_EQ(answered.first().first().toInt(), 2);
    EXPECT_TRUE(qmWaitFor([&] { return isShown("moveDocumentPage"); }));
    EXPECT_TRUE(qmWaitFor([&] { return !isShown("choicePanel"); }));
}

TEST_F(MainWindowTest, DisabledAccountCoversEverything)
{
    settingsContext()->setLandscapeMode(true);
    // The menu widens as it opens; its rows are used only once there is room for them.
    ASSERT_TRUE(qmWaitFor([&] { return property("mainMenu", "width").toDouble() > 100; }));
    const struct
    {
        const char* name;
        bool accountDisabled;
        bool hintShown;
    } rows[] = {{"deactivated account", true, true}, {"wiped-out device", false, false}};
    // Exactly one of the two flags is on in each round, and both are set before the signal, so the
    // window never reads a mixture of the old and new state.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The keyboard is on a menu row when the cover comes.
        auto* focused = shell.find<QQuickItem>(QStringLiteral("mainMenuRow_trash"));
        ASSERT_NE(focused, nullptr);
        focused->forceActiveFocus();
        regServer()->setAccountDisabled(row.accountDisabled);
        regServer()->setDeviceWipedOut(!row.accountDisabled);
        emit screens.guiStateChanged();
        ASSERT_TRUE(qmWaitFor([&] { return property("disableGUI", "visible").toBool(); }));
        EXPECT_EQ(property("disableGUIHint", "visible").toBool(), row.hintShown);
        EXPECT_FALSE(focused->hasActiveFocus());
        // Neither a click on the menu nor a key reaches the window.
        click("mainMenuRow_trash");
        // The row had the keyboard before the cover came, so a key that still reached it could
        // open its screen.
        QTest::keyClick(shell.window, Qt::Key_Return);
        QTest::keyClick(shell.window, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(screens.currentScreen(), QStringLiteral("spaces"));
    }
    // The last round left the account flag off, so only this one is still to be cleared.
    regServer()->setDeviceWipedOut(false);
    emit screens.guiStateChanged();
    ASSERT_TRUE(qmWaitFor([&] { return !property("disableGUI", "visible").toBool(); }));
    // The click that had no effect under the cover now works at the same row, so it was the cover
    // that stopped it and not a wrong position.
    click("mainMenuRow_trash");
    EXPECT_TRUE(qmWaitFor([&] { return screens.currentScreen() == QLatin1String("trash"); }));
}

TEST_F(MainWindowTest, AClickEndsTheIntroduction)
{
    // Set up before the screen changes, so a signal sent early is counted too.
    QSignalSpy finished(&screens, &CScreenManager::introFinished);
    screens.setCurrentScreen(QStringLiteral("intro"));
    ASSERT_TRUE(qmWaitFor([&] { return isShown("introScreen"); }));
    // During the first animation already.
    QTest::mouseClick(shell.window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    EXPECT_TRUE(qmWaitFor([&] { return finished.size() == 1; }));
    // Ending the introduction also switches its setting off, so that it does not come up again;
    // TearDown resets it.
    EXPECT_FALSE(settings()->getBool(ESetting::ShowIntroduction));
}

TEST_F(MainWindowTest, TutorialWithoutTheCreateRightHasThreeSlides)
{
    for (int id : kCreateRightSettings)
        settings()->setSetting(id, false);
    // Needed besides the settings above: this flag of the screen manager also concerns the slide
    // for creating a Space.
    screens.setShowCreateSpaceTutorialScreen(false);
    QSignalSpy finished(&screens, &CScreenManager::tutorialFinished);
    screens.setCurrentScreen(QStringLiteral("tutorial"));
    ASSERT_TRUE(qmWaitFor([&] { return isShown("tutorialScreen"); }));
    QObject* tutorial = item("tutorialScreen");
    const QVariantList slides = tutorial->property("slides").toList();
    ASSERT_EQ(slides.size(), 3);
    for (const QVariant& slide : slides)
        EXPECT_NE(slide.toMap().value("title").toString(), QStringLiteral("Create a Space"));
    // A click goes on, a swipe to the right goes back.
    QTest::mouseClick(shell.window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 500));
    EXPECT_EQ(tutorial->property("currentPage").toInt(), 1);
    // Forty pixels to the right, with a move in between, so the gesture is taken as a swipe. It
    // leads from page 1 back to 0; a plain click would have gone on to 2.
    QTest::mousePress(shell.window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 500));
    QTest::mouseMove(shell.window, QPoint(330, 500));
    QTest::mouseRelease(shell.window, Qt::LeftButton, Qt::NoModifier, QPoint(340, 500));
    EXPECT_EQ(tutorial->property("currentPage").toInt(), 0);
    // Starts from page 0, so three clicks pass the slides 0 to 2 and end on the closing page,
    // index 3, one past the last slide.
    for (int page = 1; page <= 3; ++page)
        QTest::mouseClick(shell.window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 650));
    ASSERT_EQ(tutorial->property("currentPage").toInt(), 3);
    auto* button = item("tutorialMainButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("text").toString(), QString::fromUtf8("Let’s go!"));
    // Once the last page has slid in, its text is on the screen.
    ASSERT_TRUE(qmWaitFor([&] { return property("tutorialPages", "x").toDouble() == -3 * shell.window->width(); }));
    // Reads the texts that are really visible, which is why the sliding has to be over: at page 3
    // the strip of pages stands three window widths to the left.
    const QStringList texts = CScreenRecorder::visibleTexts(shell.window->contentItem());
    EXPECT_TRUE(texts.contains(QStringLiteral("Have fun with Quillmere!")));
    click("tutorialMainButton");
    EXPECT_TRUE(qmWaitFor([&] { return finished.size() == 1; }));
}

// The keyboard alone works the tutorial: the arrows step, Escape ends it.
TEST_F(MainWindowTest, TheTutorialIsWorkedByKeys)
{
    QSignalSpy finished(&screens, &CScreenManager::tutorialFinished);
    screens.setCurrentScreen(QStringLiteral("tutorial"));
    ASSERT_TRUE(qmWaitFor([&] { return isShown("tutorialScreen"); }));
    QObject* tutorial = item("tutorialScreen");
    // Key events go to the item with the active focus, and an item has that only in an active
    // window.
    shell.window->requestActivate();
    ASSERT_TRUE(qmWaitFor([&] { return shell.window->activeFocusItem() == tutorial; }));
    // The page goes 0, 1, 2 and back to 1. Escape is therefore pressed in the middle, which shows
    // that it ends the tutorial from any page and not just from the last.
    QTest::keyClick(shell.window, Qt::Key_Right);
    EXPECT_EQ(tutorial->property("currentPage").toInt(), 1);
    QTest::keyClick(shell.window, Qt::Key_Space);
    EXPECT_EQ(tutorial->property("currentPage").toInt(), 2);
    QTest::keyClick(shell.window, Qt::Key_Left);
    EXPECT_EQ(tutorial->property("currentPage").toInt(), 1);
    QTest::keyClick(shell.window, Qt::Key_Escape);
    EXPECT_TRUE(qmWaitFor([&] { return finished.size() == 1; }));
}

TEST_F(MainWindowTest, ResizingTheTutorialDoesNotAnimateItsPages)
{
    screens.setCurrentScreen(QStringLiteral("tutorial"));
    ASSERT_TRUE(qmWaitFor([&] { return isShown("tutorialScreen"); }));
    // Moves to page 1, because on page 0 the strip stands at 0 whatever the window's width is and
    // a resize would show nothing.
    QTest::mouseClick(shell.window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 650));
    ASSERT_TRUE(qmWaitFor([&] { return property("tutorialPages", "x").toDouble() == -shell.window->width(); }));
    shell.window->resize(900, 700);
    EXPECT_TRUE(qmWaitFor([&] { return property("tutorialPages", "x").toDouble() == -900; }));
    EXPECT_EQ(property("tutorialPages", "x").toDouble(), -900) << "at once, without an animation";
}

TEST_F(MainWindowTest, PortraitMenuWidensBeforeTheScreenChanges)
{
    shell.window->setProperty("menuShown", true);
    // In portrait the open menu covers the whole width of the window, unlike the side menu in
    // landscape.
    ASSERT_TRUE(qmWaitFor([&] { return property("mainMenu", "width").toDouble() == shell.window->width(); }));
    // No Help row while web help is off.
    EXPECT_EQ(item("mainMenuRow_help"), nullptr);
    EXPECT_NE(item("mainMenuRow_addressbook"), nullptr);
    // A width can't be negative, so this value remains only if the screen never changed.
    double widthAtChange = -1;
    QObject::connect(&screens, &CScreenManager::currentScreenChanged, shell.window,
                     [&] { widthAtChange = property("mainMenu", "width").toDouble(); });
    click("mainMenuRow_trash");
    EXPECT_TRUE(qmWaitFor([&] { return screens.currentScreen() == QLatin1String("trash"); }));
    // The screen was exchanged while the menu still covered it entirely; the menu closes only
    // afterwards, down to width 0.
    EXPECT_EQ(widthAtChange, shell.window->width());
    EXPECT_FALSE(shell.window->property("menuShown").toBool());
    EXPECT_TRUE(qmWaitFor([&] { return property("mainMenu", "width").toDouble() == 0; }));

    // The row of the current screen only returns it to its top level.
    QSignalSpy topLevel(&screens, &CScreenManager::showTopLevel);
    shell.window->setProperty("menuShown", true);
    ASSERT_TRUE(qmWaitFor([&] { return property("mainMenu", "width").toDouble() == shell.window->width(); }));
    click("mainMenuRow_trash");
    // One signal and no change of screen, and the menu closes all the same.
    EXPECT_EQ(topLevel.size(), 1);
    EXPECT_EQ(screens.currentScreen(), QStringLiteral("trash"));
    EXPECT_FALSE(shell.window->property("menuShown").toBool());
}

// A count that changes while a row is pressed or has the keyboard (a new
// invitation, an activity) leaves the row as it is: the click still takes.
TEST_F(MainWindowTest, RowsStayWhileTheirCountsChange)
{
    // The invitations model is exchanged for an object with nothing but a count, so the test can
    // change the number at an exact moment.
    QQmlContext* root = shell.engine->rootContext();
    const QVariant invitations = root->contextProperty(QStringLiteral("_invitationslistmodel"));
    // The replacement belongs to the window, so the real model is put back before the window and
    // the replacement go.
    const auto restore = qScopeGuard([&] { root->setContextProperty(QStringLiteral("_invitationslistmodel"), invitations); });
    QObject* counts = make("QtObject { property int unreadInvitationsCount: 0 }");
    ASSERT_NE(counts, nullptr);
    root->setContextProperty(QStringLiteral("_invitationslistmodel"), counts);
    const struct
    {
        bool landscape;
        const char* row;
        const char* from;
        const char* screen;
    } rows[] = {{true, "mainMenuRow_trash", "spaces", "trash"}, {false, "topBarTab_spaces", "trash", "spaces"}};
    // Runs on through both rounds with two steps in each, so every assignment is a real change and
    // the final value is 4.
    int count = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        settingsContext()->setLandscapeMode(row.landscape);
        screens.setCurrentScreen(QLatin1String(row.from));
        // Shown, and where it stays (the menu widens as it opens).
        QPointer<QQuickItem> pressed;
        // Two readings of the position 50 ms apart have to agree. Otherwise the menu could still
        // be moving and the press would land beside the row.
        ASSERT_TRUE(qmWaitFor([&] {
            pressed = shell.find<QQuickItem>(QLatin1String(row.row));
            if (!pressed || !pressed->isVisible() || pressed->width() <= 0)
                return false;
            const QPoint before = centreOf(row.row);
            QTest::qWait(50);
            return centreOf(row.row) == before;
        }));
        const QPoint at = centreOf(row.row);
        QTest::mousePress(shell.window, Qt::LeftButton, Qt::NoModifier, at);
        // Falls between press and release: a row rebuilt at this point would take the press with
        // it and no click would follow.
        counts->setProperty("unreadInvitationsCount", ++count);
        QTest::mouseRelease(shell.window, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(qmWaitFor([&] { return screens.currentScreen() == QLatin1String(row.screen); }));
        // A QPointer becomes null when its item is deleted, so a rebuilt row is noticed even if
        // the new one got the same address.
        ASSERT_EQ(shell.find<QQuickItem>(QLatin1String(row.row)), pressed.data()) << "the row was made anew";
        pressed->forceActiveFocus();
        counts->setProperty("unreadInvitationsCount", ++count);
        EXPECT_TRUE(pressed->hasActiveFocus());
    }
    // The rows still read the counts.
    EXPECT_EQ(property("mainMenuRow_invitationlist", "count").toInt(), count);
    EXPECT_EQ(property("topBarTab_invitationlist", "count").toInt(), count);
}

TEST_F(MainWindowTest, HelpRowFollowsTheWebHelpSetting)
{
    settingsContext()->setLandscapeMode(true);
    settings()->setSetting(ESetting::EnableWebHelp, true);
    // The row is created and removed with the setting, not just hidden, so the test asks whether
    // it exists.
    EXPECT_TRUE(qmWaitFor([&] { return item("mainMenuRow_help") != nullptr; }));
    settings()->setSetting(ESetting::EnableWebHelp, false);
    EXPECT_TRUE(qmWaitFor([&] { return item("mainMenuRow_help") == nullptr; }));
}

TEST_F(MainWindowTest, QuotaAboveNinetyPercentIsTinted)
{
    settingsContext()->setLandscapeMode(true);
    const QColor tint = property("theme", "tint").value<QColor>();
    // In megabytes of a quota of 100, so each number is also the percentage. Exactly 90 is still
    // untinted; the limit has to be passed.
    const struct
    {
        qlonglong used;
        bool tinted;
    } rows[] = {{91, true}, {90, false}, {50, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.used);
        // A new user object for each row, holding both amounts in bytes: 91 becomes 91 * 1048576.
        QObject* user = make(QByteArray("QtObject { property real usedQuota: ") + QByteArray::number(row.used * 1048576)
                             + "; property real totalQuota: " + QByteArray::number(100 * 1048576) + " }");
        shell.engine->rootContext()->setContextProperty(QStringLiteral("_user"), user);
        EXPECT_EQ(property("mainMenuQuotaFill", "color").value<QColor>() == tint, row.tinted);
        EXPECT_EQ(property("mainMenuQuotaTotal", "color").value<QColor>() == tint, row.tinted);
        EXPECT_EQ(property("mainMenuQuotaTotal", "text").toString().startsWith('!'), row.tinted);
        EXPECT_TRUE(property("mainMenuQuotaTotal", "text").toString().endsWith(QStringLiteral("100.0 MB")));
        // The fill takes the used share of the bar, so 91 of 100 gives 0.91 of its width, with
        // half a pixel allowed for rounding.
        EXPECT_NEAR(property("mainMenuQuotaFill", "width").toDouble(),
                    property("mainMenuQuota", "width").toDouble() * row.used / 100, 0.5);
    }
}

TEST_F(MainWindowTest, PanelHandleDragStopsAtTheMinimumWidths)
{
    settingsContext()->setLandscapeMode(true);
    // A container of a fixed width of 1000 at the window's left edge, so a mouse position in the
    // window is also a position in the container.
    QObject* page = make("PanelContainerPage { objectName: 'probeContainer'; width: 1000; height: 600; shown: true;\n"
                         "  KxPage { id: side; isPanel: true }\n"
                         "  Component.onCompleted: openPanel(side, null) }");
    ASSERT_NE(page, nullptr);
    const double minimum = page->property("minimumWidth").toDouble();
    // The panel opens at its minimum width and one pixel lies between the two parts. With a
    // minimum of 300, for example, the main part would get 699.
    ASSERT_TRUE(qmWaitFor([&] { return property("panelContainerMain", "width").toDouble() == 1000 - 1 - minimum; }));
    // Dragging to 5 stops at the main part's minimum, and to 995 at the panel's. At 500 both have
    // room, so the edge follows the mouse exactly.
    const struct
    {
        int dragTo;
        double mainWidth;
    } rows[] = {{5, minimum}, {995, 1000 - 1 - minimum}, {500, 500}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dragTo);
        // Looked up anew each round, because the previous drag has moved the handle.
        const QPoint handle = centreOf("panelContainerHandle");
        QTest::mousePress(shell.window, Qt::LeftButton, Qt::NoModifier, handle);
        // Goes in four steps, as a hand would. Multiplying before dividing makes the last step
        // land exactly on the target: from 699 to 5 the positions are 526, 352, 179 and 5.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(shell.window, QPoint(handle.x() + (row.dragTo - handle.x()) * step / 4, handle.y()));
        QTest::mouseRelease(shell.window, Qt::LeftButton, Qt::NoModifier, QPoint(row.dragTo, handle.y()));
        EXPECT_TRUE(qmWaitFor([&] { return property("panelContainerMain", "width").toDouble() == row.mainWidth; }))
            << property("panelContainerMain", "width").toDouble();
    }
}

} // namespace
