// The main QML with the real context objects: it loads, its items are found
// by name, other threads reach them through CQmlManager, also while the
// program quits.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "app/CStartUp.h"
#include "gui/CGuiMain.h"
#include "gui/CMobileGuiStartUp.h"
#include "gui/CQmlManager.h"
#include "gui/CScreenManager.h"
#include "models/CDataListModel.h"
#include "models/CFetchRequest.h"
#include "models/CFileCommentListModel.h"
#include "models/CSpaceFileListModel.h"
#include "models/CSpaceListModel.h"
#include "models/CTransferActivityListModel.h"
#include "models/CVersionListModel.h"

namespace {

// Waits, without running the GUI thread's events, until the thread sleeps in
// the kernel (here: waiting for the GUI thread).
bool waitUntilSleeping(long threadId)
{
    // Linux keeps one stat file per thread under /proc/self/task, so this reads the state of that
    // one thread and not of the whole process. The id must be the kernel's thread id, as a number.
    const QString statPath = QStringLiteral("/proc/self/task/%1/stat").arg(threadId);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kQmWaitTimeoutMs) {
        const QByteArray stat = qmReadFile(statPath);
        // The state letter follows the thread's name, which stands in parentheses and may itself
        // hold spaces or a ')'. Searching from the end skips those: in "812 (a) b) S 1" the last
        // ')' is at 9, so the letter is at 11.
        const int end = stat.lastIndexOf(')');
        // With nothing to read, as when the thread has already ended, no later look can succeed,
        // so it gives up at once instead of using up the timeout.
        if (stat.isEmpty())
            return false;
        if (end > 0 && end + 2 < stat.size() && stat.at(end + 2) == 'S')
            return true;
        QThread::msleep(1);
    }
    return false;
}

// A QML object of the test inside the loaded window.
QQuickItem* addProbe(QmLoadedShell& shell, const QByteArray& qml)
{
    // The component is needed only to build the item and goes when this function returns; the item
    // lives on.
    QQmlComponent component(shell.engine.get());
    component.setData("import QtQuick 2.15\n" + qml, QUrl());
    // create() gives null when the QML has an error, and the cast passes that on, so callers check
    // the result before use.
    auto* item = qobject_cast<QQuickItem*>(component.create(shell.engine->rootContext()));
    // This sets only the visual parent, which puts the item in the window's item tree. The item
    // gets no QObject owner from it, so each test deletes its own probes.
    if (item)
        item->setParentItem(shell.window->contentItem());
    return item;
}

class QmlShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(shell.window, nullptr);
        // Runs again for each test, so the manager points at this fixture's window and screen
        // manager and not at those of the test before.
        CQmlManager::init(shell.window, &screens);
    }
    // The application state is static and outlives the fixture. The quit test leaves it at
    // eQuitting, and resetting it here works even when an assertion ends that test early.
    void TearDown() override { CStartUp::setApplicationState(CStartUp::eRunning); }

    QmLoadedShell shell;
    CScreenManager screens;
};

TEST_F(QmlShellTest, ShellLoadsWithTheSplashAndTheSpaceList)
{
    EXPECT_EQ(shell.window->objectName(), QStringLiteral("mainWindow"));
    ASSERT_NE(shell.find<QObject>(QStringLiteral("theme")), nullptr);
    auto* title = shell.find<QObject>(QStringLiteral("splashTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Quillmere"));
    // The Space list loads in the background and is shown with "spaces".
    ASSERT_TRUE(qmWaitFor([&] { return shell.find<QObject>(QStringLiteral("spacesTitle")) != nullptr; }));
    EXPECT_EQ(shell.find<QObject>(QStringLiteral("spacesTitle"))->property("text").toString(),
              QStringLiteral("Active Spaces"));
}

TEST_F(QmlShellTest, OtherThreadsReadAndWriteProperties)
{
    // The label starts as 'a', so shown is 'a!'. Once 'b' is written the binding must give 'b!',
    // which tells a real property write from one that leaves bindings stale.
    QQuickItem* probe = addProbe(shell, "Item { objectName: 'probe'; property string label: 'a'; "
                                        "property string shown: label + '!' }");
    ASSERT_NE(probe, nullptr);
    // Only this flag is read while the thread runs. The plain variables below are written by the
    // thread and read after join(), which orders the accesses.
    std::atomic<bool> done{false};
    bool written = false;
    QVariant seen;
    QObject* view = nullptr;
    std::thread kernel([&] {
        written = CQmlManager::setQmlProperty(QStringLiteral("probe"), QStringLiteral("label"), QStringLiteral("b"));
        // The binding has seen the new value by the time the call returned.
        seen = CQmlManager::getQmlProperty(QStringLiteral("probe"), QStringLiteral("shown"));
        view = CQmlManager::getQmlView(QStringLiteral("probe"));
        done = true;
    });
    // The other thread's calls are carried out by this thread's event loop, so events must run
    // before join(). Joining first would leave the two threads waiting for each other.
    EXPECT_TRUE(qmWaitFor([&] { return done.load(); }));
    kernel.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(seen.toString(), QStringLiteral("b!"));
    EXPECT_EQ(view, probe);
    delete probe;
}

TEST_F(QmlShellTest, DuplicateNamesTakeTheFirstAndMissingNamesFailWithoutEnding)
{
    // Both probes go under the same parent, so the one added first is the one the lookup is
    // expected to return.
    QQuickItem* first = addProbe(shell, "Item { objectName: 'twin' }");
    QQuickItem* second = addProbe(shell, "Item { objectName: 'twin' }");
    {
        const QmLogCapture log;
        EXPECT_EQ(CQmlManager::getQmlView(QStringLiteral("twin")), first);
        EXPECT_TRUE(log.contains(QStringLiteral("found multiple qml items with name")));
    }
    // A fresh capture, begun after the first has ended, keeps the message about the missing name
    // apart from the one about duplicates.
    const QmLogCapture log;
    EXPECT_EQ(CQmlManager::getQmlView(QStringLiteral("nowhere")), nullptr);
    EXPECT_FALSE(CQmlManager::setQmlProperty(QStringLiteral("nowhere"), QStringLiteral("x"), 1));
    EXPECT_TRUE(log.contains(QStringLiteral("unable to find qml item with name 'nowhere'")));
    delete first;
    delete second;
}

TEST_F(QmlShellTest, MethodsAreCalledWithAndWithoutArgument)
{
    // Each function appends its name to calls, so the list shows both which calls arrived and in
    // what order. echo also returns its argument plus one, to check the way back.
    QQuickItem* probe = addProbe(shell, "Item { objectName: 'caller'; property var calls: []; "
                                        "function ping() { calls = calls.concat(['ping']) } "
                                        "function echo(v) { calls = calls.concat(['echo ' + v]); return v + 1 } }");
    ASSERT_NE(probe, nullptr);
    std::atomic<bool> done{false};
    QVariant answer;
    std::thread kernel([&] {
        // The integer 0 counts as no argument.
        CQmlManager::invokeQmlMethod(QStringLiteral("caller"), QStringLiteral("ping"), nullptr, QVariant(0));
        // The address of a local of the test is handed over, which works because the call returns
        // only after the answer is stored: 41 goes in and 42 is read after join().
        CQmlManager::invokeQmlMethod(QStringLiteral("caller"), QStringLiteral("echo"), &answer, QVariant(41));
        done = true;
    });
    EXPECT_TRUE(qmWaitFor([&] { return done.load(); }));
    kernel.join();
    EXPECT_EQ(answer.toInt(), 42);
    // From the GUI thread the call runs later.
    CQmlManager::invokeQmlMethod(QStringLiteral("caller"), QStringLiteral("ping"));
    // No events have run since the call above, so the list still holds just the two entries of the
    // other thread. The wait on the next line runs events and lets the third one in.
    EXPECT_EQ(probe->property("calls").toStringList(), (QStringList{"ping", "echo 41"}));
    EXPECT_TRUE(qmWaitFor([&] { return probe->property("calls").toStringList().size() == 3; }));
    delete probe;
}

TEST_F(QmlShellTest, ShowScreenOnTheGuiThreadSwitchesAtOnce)
{
    CQmlManager::showScreen(QStringLiteral("trash"));
    EXPECT_EQ(screens.currentScreen(), QStringLiteral("trash"));
    // The history ends with the screen that was left, not with the one now shown.
    EXPECT_EQ(screens.screenHistory().last(), QStringLiteral("splash"));
    // Unlike a property write, this call does not wait for the GUI thread: the thread is joined
    // before any events run, and the switch follows in the wait below.
    std::thread kernel([] { CQmlManager::showScreen(QStringLiteral("help")); });
    kernel.join();
    EXPECT_TRUE(qmWaitFor([&] { return screens.currentScreen() == QLatin1String("help"); }));
}

TEST_F(QmlShellTest, QuitReleasesWaitingThreadsAndRefusesNewCalls)
{
    QQuickItem* probe = addProbe(shell, "Item { objectName: 'late'; property int value: 0 }");
    ASSERT_NE(probe, nullptr);
    // The kernel thread writes while the GUI thread no longer runs events.
    std::atomic<long> kernelId{0};
    // -1 means the call has not returned yet; after that it is 1 for a write that succeeded and 0
    // for one that was refused or released.
    std::atomic<int> result{-1};
    std::thread kernel([&] {
        kernelId = qmThreadId();
        result = CQmlManager::setQmlProperty(QStringLiteral("late"), QStringLiteral("value"), 7) ? 1 : 0;
    });
    // Yields without processing events, since running them would carry out the write that has to
    // stay pending.
    while (kernelId.load() == 0)
        QThread::yieldCurrentThread();
    // The outcome is kept and asserted only after join(). A failing ASSERT here would return with
    // the thread still joinable, and the destructor of std::thread would then end the program.
    const bool blocked = waitUntilSleeping(kernelId.load());
    // Must come before join(): the thread waits for a GUI thread that runs no events, and close()
    // is what lets it go.
    CQmlManager::close();
    kernel.join();
    ASSERT_TRUE(blocked);
    EXPECT_EQ(result.load(), 0);
    // Gives a call still sitting in the event queue its chance to run, so the check below would
    // notice a late write of 7.
    QCoreApplication::processEvents();
    EXPECT_EQ(probe->property("value").toInt(), 0) << "a released call does not run later";

    // After close() the call has to return by itself: the join below runs no events, so a call
    // that waited would hang the test.
    std::thread refused([&] { result = CQmlManager::setQmlProperty(QStringLiteral("late"), QStringLiteral("value"), 8); });
    refused.join();
    EXPECT_EQ(result.load(), 0);

    // A program that stops refuses as well.
    CQmlManager::init(shell.window, &screens);
    // The manager was just initialised again, so the refusal that follows comes from the
    // application state and not from the earlier close().
    CStartUp::setApplicationState(CStartUp::eQuitting);
    std::thread stopping([&] { result = CQmlManager::setQmlProperty(QStringLiteral("late"), QStringLiteral("value"), 9); });
    stopping.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(probe->property("value").toInt(), 0);
    delete probe;
}

TEST(QmlRegistrationTest, UncreatableTypesSayWhy)
{
    QmLoadedShell shell;
    QQmlComponent component(shell.engine.get());
    component.setData("import QtQuick 2.15\nimport com.quillmere.screenmanager 1.0\nScreenManager {}\n", QUrl());
    EXPECT_TRUE(component.isError());
    EXPECT_TRUE(component.errorString().contains(QStringLiteral("Error! Can't create type ScreenManager!")));

    // The counterpart to the type above: this one can be made from QML, and its onCompleted
    // handler already calls a method and uses an enum value while create() runs.
    QQmlComponent alert(shell.engine.get());
    alert.setData("import QtQuick 2.15\nimport com.quillmere.nativealertdialog 1.0\n"
                  "NativeAlertDialog { title: 'made in QML'; Component.onCompleted: addButton(NativeAlertDialog.Ok) }\n",
                  QUrl());
    std::unique_ptr<QObject> made(alert.create());
    ASSERT_NE(made, nullptr) << alert.errorString().toStdString();
    EXPECT_EQ(made->property("title").toString(), QStringLiteral("made in QML"));
}

TEST(QmlRegistrationTest, RendererFlagsFromArgumentsAndEnvironment)
{
    struct Row
    {
        QStringList arguments;
        const char* opengl;
        const char* sceneDevice;
        bool software;
        bool quick2D;
    };
    // QT_OPENGL set to software asks for software rendering alone, while the scene device asks for
    // both flags. The device counts from the argument or the environment, in mixed or in lower
    // case.
    const Row rows[] = {
        {{"Quillmere"}, "", "", false, false},
        {{"Quillmere", "--device=SoftwareContext"}, "", "", true, true},
        {{"Quillmere"}, "software", "", true, false},
        {{"Quillmere"}, "", "softwarecontext", true, true},
    };
    const QByteArray backend = qgetenv("QT_QUICK_BACKEND");
    // The environment the tests run in may already name a backend, so it is cleared for the table
    // and the saved value is put back at the end.
    qunsetenv("QT_QUICK_BACKEND");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString() + row.opengl + row.sceneDevice);
        qputenv("QT_OPENGL", row.opengl);
        qputenv("QMLSCENE_DEVICE", row.sceneDevice);
        const CGuiContext::RendererFlags flags = CGuiContext::rendererFlags(row.arguments);
        EXPECT_EQ(flags.softwareRendering, row.software);
        EXPECT_EQ(flags.quick2DRenderer, row.quick2D);
    }
    qunsetenv("QT_OPENGL");
    qunsetenv("QMLSCENE_DEVICE");
    // The software backend the program always draws with hosts the web
    // views: it asks for neither flag.
    qputenv("QT_QUICK_BACKEND", "software");
    const CGuiContext::RendererFlags backendOnly = CGuiContext::rendererFlags({"Quillmere"});
    EXPECT_FALSE(backendOnly.quick2DRenderer);
    EXPECT_FALSE(backendOnly.softwareRendering);
    if (!backend.isNull())
        qputenv("QT_QUICK_BACKEND", backend);
}

// The administrator's program shows no web page unless the sandbox was
// turned off on purpose: the engine would end the program at its first one.
TEST(QmlRegistrationTest, WebEngineRunsForUsersAndForAnAdministratorWithoutItsSandbox)
{
    // Only user 0 is restricted. The variable must be "1" to lift that, as "0" does not count, and
    // --no-sandbox is found among other flags.
    const struct
    {
        uint user;
        const char* name;
        const char* value;
        bool runs;
    } rows[] = {
        {1000, "", "", true},
        {0, "", "", false},
        {0, "QTWEBENGINE_DISABLE_SANDBOX", "1", true},
        {0, "QTWEBENGINE_DISABLE_SANDBOX", "0", false},
        {0, "QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox", true},
        {0, "QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", false},
    };
    for (const auto& row : rows) {
        // Starts empty rather than as a copy of the process environment, so sandbox settings on
        // the machine cannot change a row's outcome.
        QProcessEnvironment environment;
        if (*row.name)
            environment.insert(QLatin1String(row.name), QLatin1String(row.value));
        EXPECT_EQ(CGuiMain::webEngineRuns(row.user, environment), row.runs) << row.user << row.name << row.value;
    }
}

TEST(QmlRegistrationTest, ModelsAreEmptyUntilTheStartUpInitialisesThem)
{
    QQmlApplicationEngine engine;
    CGuiContext context;
    // Held by pointer so that it can be destroyed before the test ends, while the context and the
    // engine are still there.
    auto startUp = std::make_unique<CMobileGuiStartUp>(false, true);
    context.setUp(&engine, startUp.get());
    // Every list the screens show is a real model, published under its name
    // and empty until the start-up initialises it; then the ones it
    // initialises ask for their rows, the others wait for their key.
    const struct
    {
        const char* name;
        bool initialised;
    } lists[] = {{"_invitationslistmodel", true}, {"userListModel", false}, {"_addressListModel", true},
                 {"_autoCompleteAddressListModel", true}, {"_autoCompleteSpaceAddressListModel", false},
                 {"_serverModel", true}, {"_filteredServerModel", true}, {"_invitedMembersModel", false},
                 {"_versionModel", true}, {"_commentModel", true}};
    std::vector<std::unique_ptr<QSignalSpy>> fetches;
    for (const auto& list : lists) {
        CDataListModel* model = context.listModel(QLatin1String(list.name));
        ASSERT_TRUE(model) << list.name;
        EXPECT_EQ(engine.rootContext()->contextProperty(QLatin1String(list.name)).value<QObject*>(), model)
            << list.name;
        // The tester checks the model's basic rules as soon as it is built, and Fatal ends the run
        // at a broken one. It lasts for this pass of the loop only.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        EXPECT_EQ(model->rowCount(), 0) << list.name;
        // The spies must be in place before the signal below, or the requests it sets off would go
        // uncounted. They are added in table order, so fetches[i] belongs to lists[i].
        fetches.push_back(std::make_unique<QSignalSpy>(
            model, qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData)));
    }
    // The test raises the signal itself, so the models initialise without the start-up object
    // being run. The counts are read straight afterwards with no events in between.
    emit startUp->initializeDataModels();
    for (size_t i = 0; i < fetches.size(); ++i)
        EXPECT_EQ(fetches[i]->count() > 0, lists[i].initialised) << lists[i].name;
    // The names must lead to the specific model classes, not just to some list model.
    EXPECT_TRUE(qobject_cast<CVersionListModel*>(context.listModel(QStringLiteral("_versionModel"))));
    EXPECT_TRUE(qobject_cast<CFileCommentListModel*>(context.listModel(QStringLiteral("_commentModel"))));
    // The activity feeds: the global one fills itself, the Space one waits for its Space.
    for (const char* name : {"_activitymodel", "_spaceactivitymodel"}) {
        QObject* feed = context.activityModel(QLatin1String(name));
        ASSERT_TRUE(feed) << name;
        EXPECT_EQ(engine.rootContext()->contextProperty(QLatin1String(name)).value<QObject*>(), feed) << name;
    }
    // Holds only after the signal above has been raised; the Space feed has been given no Space,
    // so its timer stays off.
    EXPECT_TRUE(context.activityModel(QStringLiteral("_activitymodel"))->timerRunning());
    EXPECT_FALSE(context.activityModel(QStringLiteral("_spaceactivitymodel"))->timerRunning());
    // The Space lists, each with its filters; the contact's list is keyed
    // by its page, the others fill themselves.
    const struct
    {
        const char* name;
        int filters;
    } spaceLists[] = {{"_spacemodel", 1}, {"_unfilteredSpaceListModel", 1}, {"_archivedspacemodel", 2},
                      {"_userSpaceListModel", 3}, {"_trashspacemodel", 7}};
    for (const auto& list : spaceLists) {
        CSpaceListModel* model = context.spaceModel(QLatin1String(list.name));
        ASSERT_NE(model, nullptr) << list.name;
        // The whole value is compared, so a filter too many fails just as one missing does.
        EXPECT_EQ(int(model->spaceFilters()), list.filters) << list.name;
        // The Space list screens' names hold the Space-and-file lists over them.
        QObject* published = context.sectionModel(QLatin1String(list.name));
        // Where a section model exists for the name, QML must see that one; where there is none,
        // it must see the Space model itself.
        EXPECT_EQ(engine.rootContext()->contextProperty(QLatin1String(list.name)).value<QObject*>(),
                  published ? published : model);
    }
    // A start-up object stops the kernel when it goes: the process runs on.
    startUp.reset();
    // The state is shared by the whole process, and a test that ran later under a quitting state
    // would have its calls from other threads refused.
    CStartUp::setApplicationState(CStartUp::eRunning);
}

} // namespace
