// The handlers as hosts use them: in this process for the menu's shape, and
// through the test host as a process of its own for overlays, menus, the
// clipboard, notices and the passive copy named like the program.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#ifdef QM_FILE_MANAGER_PLUGINS
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QWidget>

#include <KAbstractFileItemActionPlugin>
#include <KFileItem>
#include <KFileItemListProperties>
#include <KOverlayIconPlugin>
#include <KPluginFactory>
#include <KPluginMetaData>
#include <KUrlNavigator>
#endif

#include <gtest/gtest.h>

#include "CShellExtFiles.h"
#include "CTestHostProcess.h"
#include "CShellExtLog.h"
#include "FileContextMenuExt.h"
#include "QmTestUtil.h"
#include "QmUnprivileged.h"
#include "ShellExtConnection.h"
#include "ShellExtHost.h"
#include "ShellExtRawProgram.h"
#include "ShellExtTestSupport.h"

namespace shellexthosttest {

using CRequest = CShellExtRawProgram::CRequest;

// Gives each test a runtime folder of its own with one Space in it, and plays the program on the
// extension's socket there. Handlers in this process and hosts started as children reach that
// socket through XDG_RUNTIME_DIR. A test sets the menu with setMenu(), lets a handler, host or
// plugin ask, and then reads from the recorded requests what the program was really asked.
class ShellExtHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        // The extension refuses a runtime folder with any other mode than 0700, as the socket test
        // below shows; every test that expects a connection needs this.
        ASSERT_EQ(::chmod(m_Dir.path().toLocal8Bit().constData(), 0700), 0);
        // Must come before pipePath() is asked below: the socket lies directly in this folder.
        m_Env.set("XDG_RUNTIME_DIR", m_Dir.path().toStdString());
        m_Env.set("USER", std::string("host tester"));
        CShellExtLog::setPathForTests(m_Dir.path().toStdString() + "/extension.log");
        m_Root = m_Dir.path().toStdString() + "/Space";
        // A folder name with the characters that are hard to pass on: a space, a two-byte UTF-8
        // letter, a backslash (escaped in JSON) and %, +, # and ?, which have a meaning in URLs.
        // It has to match the third entry of the listing in answer().
        m_Odd = m_Root + "/x \xC3\xA4\\%+#?";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_Odd)));
        m_Program = std::make_unique<CShellExtRawProgram>(CShellExtFiles::pipePath(),
                                                          [this](const CRequest& request) { return answer(request); });
        ASSERT_TRUE(m_Program->isListening());
    }
    void TearDown() override
    {
        // The program's answers use m_Root, m_Mutex and m_Menu through the captured fixture, so it
        // ends while they still exist.
        m_Program.reset();
        CShellExtLog::setPathForTests(std::string());
    }

    // Picks the answer by the request's target, exact targets before prefixes. Overlay codes come
    // from the listing: an entry that is synced gives 2, one that also has a conflict gives 3.
    // What is not known here gets a 404.
    std::string answer(const CRequest& request)
    {
        using P = CShellExtRawProgram;
        const std::string& target = request.target;
        // The pid of the test itself: a process that surely lives as long as the test runs.
        if (target == "/api/getServerInfo")
            return P::ok("{\"pid\":" + std::to_string(::getpid()) + "}");
        if (target == "/api/getSpaceList")
            return P::ok("[{\"id\":3,\"spaceRoot\":\"" + m_Root + "\"}]");
        if (target == "/sse?events=overlay")
            return P::streamHead();
        // filePath is relative to the Space, so "/" is m_Root. This exact target has to be tested
        // before the prefix below, which would answer it with an empty listing.
        if (target == "/api/getFolderContentState?spaceId=3&filePath=/&trashed=no")
            return P::ok(R"([{"name":"a.txt","fileId":5,"synced":true},{"name":"c.txt","fileId":6,"synced":true,"hasConflict":1},)"
                         R"({"name":"x ä\\%+#?","fileId":7,"isDir":true,"synced":true}])");
        if (target.rfind("/api/getFolderContentState?", 0) == 0)
            return P::ok("[]");
        if (target.rfind("/api/contextMenuItems?", 0) == 0) {
            // The test's thread may replace the menu with setMenu() while a request is being
            // answered.
            std::lock_guard<std::mutex> guard(m_Mutex);
            return P::ok(m_Menu);
        }
        // The answer is the same for every action id; its publicUrl is the text that the tests
        // look for on the clipboard.
        if (target == "/api/contextMenuAction")
            return P::ok(R"({"result":true,"action":"copyUrl","publicUrl":"https://share.example/f/1"})");
        return P::status(404, "Not Found");
    }
    void setMenu(const std::string& menu)
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Menu = menu;
    }
    // The body of the last action the program was asked for.
    std::string actionBody() const
    {
        // Stays empty when no action was asked; otherwise each later request replaces the earlier
        // one.
        std::string body;
        for (const CRequest& request : m_Program->requests())
            if (request.target == "/api/contextMenuAction")
                body = request.body;
        return body;
    }
    // The target of the last menu the program was asked for.
    std::string menuTarget() const
    {
        // Reads the newest request in the same way as actionBody(), so a test may ask for several
        // menus and check after each.
        std::string target;
        for (const CRequest& request : m_Program->requests())
            if (request.target.rfind("/api/contextMenuItems?", 0) == 0)
                target = request.target;
        return target;
    }
    static QString hostProgram() { return QStringLiteral(QM_SHELLEXT_TESTHOST); }

    QTemporaryDir m_Dir {QStringLiteral("/tmp/qm-shh-XXXXXX")};
    CShellExtEnv m_Env;
    std::string m_Root;
    std::string m_Odd;
    std::mutex m_Mutex;
    // The menu of tests that never call setMenu(). The test of the installed plugins counts on it
    // having exactly one item named "Info".
    std::string m_Menu = R"([{"id":1,"text":"Info"}])";
    std::unique_ptr<CShellExtRawProgram> m_Program;
};

// Offsets are given in the order of the program's list, not in the order shown. A submenu takes an
// offset of its own when its first item comes, just before that item: A gets 2 and A1 gets 3, B
// gets 4 and B1 gets 5, and A2, although shown below A, gets 6. After five submenus the items of F
// and G go to the top level and take one offset each. One separator, five submenus and nine items
// thus fill the offsets 0 to 14.
TEST_F(ShellExtHostTest, SevenSubmenuNamesMakeFiveSubmenusAndEveryItemRunsByItsOffset)
{
    setMenu(R"([{"id":1,"text":"Top"},{"id":2,"text":"A1","submenu":"A"},{"id":3,"text":"B1","submenu":"B"},)"
            R"({"id":4,"text":"A2","submenu":"A"},{"id":5,"text":"C1","submenu":"C"},{"id":6,"text":"D1","submenu":"D"},)"
            R"({"id":7,"text":"E1","submenu":"E"},{"id":8,"text":"F1","submenu":"F"},{"id":9,"text":"G1","submenu":"G"}])");
    FileContextMenuExt* handler = ShellExtHost::createHandler(FileContextMenuExt::eContextMenu, nullptr);
    EXPECT_EQ(ShellExtHost::objectCount(), 1);
    // A menu is for one item only: two paths are turned down, and the same handler can still be
    // initialized with one path afterwards.
    EXPECT_FALSE(handler->initialize({m_Root + "/a.txt", m_Root + "/c.txt"}));
    ASSERT_TRUE(handler->initialize({m_Root + "/a.txt"}));
    const std::vector<ShellExtMenuEntry> menu = handler->queryContextMenu();
    std::vector<std::string> shape;
    for (const ShellExtMenuEntry& entry : menu) {
        // Writes an entry as kind:title@offset, with its children after it, so that a mismatch
        // shows the whole shape. Kind 0 is the separator, 1 an item and 2 a submenu: submenu B
        // becomes "2:B@4 B1@5".
        std::string text = std::to_string(entry.kind) + ":" + entry.title + "@" + std::to_string(entry.offset);
        for (const ShellExtMenuEntry& child : entry.children)
            text += " " + child.title + "@" + std::to_string(child.offset);
        shape.push_back(text);
    }
    const std::vector<std::string> expected = {"0:@0",        "1:Top@1",          "2:A@2 A1@3 A2@6", "2:B@4 B1@5",
                                               "2:C@7 C1@8", "2:D@9 D1@10",      "2:E@11 E1@12",   "1:F1@13",
                                               "1:G1@14"};
    EXPECT_EQ(shape, expected);
    // Offsets of the separator and the submenus run nothing.
    EXPECT_FALSE(handler->invokeCommand(0));
    // Offset 4 is the submenu B itself; its item B1 has 5.
    EXPECT_FALSE(handler->invokeCommand(4));
    // Offset 6 is A2, which has the id 4 in the program's list. The body must carry that id and
    // not the offset, which is what the next check tells apart.
    EXPECT_TRUE(handler->invokeCommand(6));
    EXPECT_EQ(actionBody(), "id=4&path=" + ShellExtConnection::urlEncode(m_Root + "/a.txt"));
    // A handler from createHandler() is given back here and not deleted by the test; the object
    // count must then return to zero.
    ShellExtHost::releaseHandler(handler);
    EXPECT_EQ(ShellExtHost::objectCount(), 0);
}

// Takes a whole host process through its life: overlays, the menus of a file, of the Space root
// and of a folder's background, an action that ends on the clipboard, and at last the release and
// new creation of the handlers. The steps share one host and one list of requests, so the counts
// further down depend on the order of the steps before them.
TEST_F(ShellExtHostTest, TheTestHostShowsOverlaysMenusAndCopiesAPublishedFilesUrl)
{
    CTestHostProcess host(hostProgram());
    ASSERT_TRUE(host.started());
    // The host holds four handler objects from its start, before any command asked for one.
    EXPECT_EQ(host.answer("objects", "objects"), "objects 4");
    // Asked again and again, because the first questions may come before the Space list and the
    // folder's listing have arrived. Once this file answers 2 the listing is applied, and the
    // other names from it can be asked without waiting.
    ASSERT_TRUE(qmWaitFor([&] { return host.answer("overlay " + m_Root + "/a.txt", "overlay") == "overlay 2"; }));
    EXPECT_EQ(host.answer("overlay " + m_Root + "/c.txt", "overlay"), "overlay 3");
    EXPECT_EQ(host.answer("folder-overlay " + m_Odd, "overlay"), "overlay 2");
    // The notice may have come during the questions above; it was kept apart then and is still
    // found here.
    EXPECT_TRUE(host.sawLine("notice " + m_Root + "/a.txt"));

    // The file's menu, the Space root's, and a folder's background.
    setMenu(R"([{"id":4,"text":"Copy URL","submenu":"Share"},{"id":2,"text":"Info"}])");
    // The separator has offset 0 and the submenu 1, so "Copy URL" is run by 2 and "Info" by 3.
    EXPECT_EQ(host.ask("menu " + m_Root + "/a.txt", "end"),
              (std::vector<std::string> {"separator 0", "submenu 1 Share", "  item 2 Copy URL", "item 3 Info", "end"}));
    // Offset 2 stands for the item with id 4, as the action's body shows below.
    EXPECT_EQ(host.answer("invoke 2", "invoked"), "invoked yes");
    EXPECT_TRUE(host.sawLine("clipboard https://share.example/f/1"));
    EXPECT_EQ(actionBody(), "id=4&path=" + ShellExtConnection::urlEncode(m_Root + "/a.txt"));
    EXPECT_EQ(host.answer("menu " + m_Root, "end"), "end");
    EXPECT_EQ(host.answer("background " + m_Odd, "end"), "end");
    const std::vector<CRequest> requests = m_Program->requests();
    // Counts the menus asked so far: one for the file, one for the Space root and one for the
    // background.
    int menus = 0;
    for (const CRequest& request : requests)
        menus += request.target.rfind("/api/contextMenuItems", 0) == 0 ? 1 : 0;
    EXPECT_EQ(menus, 3);
    EXPECT_EQ(menuTarget(), "/api/contextMenuItems?path=" + ShellExtConnection::urlEncode(m_Odd) + "&selected=no");
    // The expected text above is built with urlEncode() too, so a mistake in it would show on both
    // sides. This one is written out by hand: space is %20, the letter %C3%A4, the backslash %5C,
    // and %, +, # and ? are %25, %2B, %23 and %3F.
    EXPECT_NE(menuTarget().find("x%20%C3%A4%5C%25%2B%23%3F&"), std::string::npos);

    // With no items there is no separator either: the host gives a single line in place of the
    // entries and "end".
    setMenu("[]");
    EXPECT_EQ(host.answer("menu " + m_Root + "/a.txt", "menu"), "menu none");

    // Releasing every handler ends the daemons; new handlers start them.
    EXPECT_EQ(host.answer("release", "released"), "released");
    EXPECT_EQ(host.answer("objects", "objects"), "objects 0");
    // The event stream is the sign that the daemons run: it closes with the last handler and is
    // opened again after "create".
    EXPECT_TRUE(qmWaitFor([&] { return m_Program->streams() == 0; }));
    EXPECT_EQ(host.answer("create", "created"), "created");
    EXPECT_TRUE(qmWaitFor([&] { return m_Program->streams() == 1; }));
}

// Copies the test host under a name that begins like the program's own and asks it the usual
// questions. A host that takes itself for the program answers each with nothing and must not reach
// the socket, although a program is listening there.
TEST_F(ShellExtHostTest, AHostNamedLikeTheProgramStaysPassiveAndNeverConnects)
{
    const QString copy = m_Dir.path() + QStringLiteral("/QuillmereHost");
    ASSERT_TRUE(QFile::copy(hostProgram(), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
    CTestHostProcess host(copy);
    ASSERT_TRUE(host.started());
    EXPECT_EQ(host.answer("overlay " + m_Root + "/a.txt", "overlay"), "overlay none");
    EXPECT_EQ(host.answer("menu " + m_Root + "/a.txt", "menu"), "menu none");
    EXPECT_EQ(host.answer("invoke 1", "invoked"), "invoked no");
    // The answers above could also be "none" because of a lost connection; that no request was
    // made at all proves that the host never asked.
    EXPECT_TRUE(m_Program->requests().empty());
    // The name is compared without regard to case and may go on after the match; only a name that
    // does not match makes an ordinary host.
    EXPECT_TRUE(FileContextMenuExt::isProductHost("/usr/bin/quillMERE-x", ""));
    EXPECT_FALSE(FileContextMenuExt::isProductHost("/usr/bin/file-manager", ""));
}

// The extension asks only the user's own program. A runtime folder open to
// others or owned by another user, or a program of another user listening
// on the socket: the socket is refused before any request, every path
// answers "no state" (4), and the extension's log says so once. The cases
// of another user run as root only (CI), the host then given up to nobody.
TEST_F(ShellExtHostTest, ASocketNotTheUsersOwnIsRefusedLoggedOnceAndAnswersNoState)
{
    // Giving files to another user and becoming that user need root; without it only the first
    // case runs.
    const bool root = ::geteuid() == 0;
    const QString folder = m_Dir.path();
    const QByteArray local = QFile::encodeName(folder);
    const struct
    {
        // `prepare` changes the folder or socket and returns the runtime folder for the host, or
        // an empty string when a system call failed. `logged` is the reason that the refusal has
        // to name in the log.
        const char* name;
        bool needsRoot;
        std::function<QString()> prepare;
        const char* logged;
    } cases[] = {
        {"a runtime folder others may enter", false,
         [&] { return ::chmod(local.constData(), 0755) == 0 ? folder : QString(); }, "has mode 0755, not 0700"},
        {"a runtime folder of another user", true,
         [&] { return ::chown(local.constData(), kQmUnprivilegedId, kQmUnprivilegedId) == 0 ? folder : QString(); },
         "belongs to user 65534"},
        // The program's socket in a private folder of nobody's, the host
        // as nobody: root listens on it.
        {"a program of another user on the socket", true,
         [&] {
             // Lies beside the test's folder and not in it, because that one has mode 0700 and
             // belongs to root: nobody could not enter it.
             const QString given = QStringLiteral("/tmp/qm-shh-nobody-%1").arg(::getpid());
             const QByteArray name = QFile::encodeName(given);
             if (::mkdir(name.constData(), 0700) != 0 || ::chown(name.constData(), kQmUnprivilegedId, kQmUnprivilegedId) != 0)
                 return QString();
             const QString socket = given + QLatin1Char('/') + QString::fromStdString(CShellExtFiles::pipeName());
             // Moving the socket's file does not disturb its listener: m_Program goes on listening
             // under the new path. The file is given to nobody as well, so that folder and socket
             // look right and only the user of the listening process is wrong.
             if (::rename(CShellExtFiles::pipePath().c_str(), QFile::encodeName(socket).constData()) != 0
                 || ::chown(QFile::encodeName(socket).constData(), kQmUnprivilegedId, kQmUnprivilegedId) != 0)
                 return QString();
             return given;
         },
         "user 0 listens on it, not user 65534"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root)
            continue;
        const QString runtime = c.prepare();
        ASSERT_FALSE(runtime.isEmpty()) << std::strerror(errno);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        QString program = hostProgram();
        // Only the last case returns another folder; in the first two the host runs as the test's
        // own user.
        if (runtime != folder) {
            // The host as nobody, through a starter that gives up root.
            program = m_Dir.path() + QStringLiteral("/as-nobody");
            // Both %1 become the user id, and %2 the host's path. With `exec` the shell is
            // replaced by setpriv, and that by the host, so the QProcess holds the host itself and
            // its input and output.
            ASSERT_TRUE(qmWriteFile(program, QStringLiteral("#!/bin/sh\nexec setpriv --reuid=%1 --regid=%1 --clear-groups '%2'\n")
                                                 .arg(kQmUnprivilegedId)
                                                 .arg(hostProgram())
                                                 .toUtf8()));
            ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        }
        // The host is a process of its own, so the log path set in SetUp() does not reach it; it
        // writes below its runtime folder.
        const QString log = runtime + QStringLiteral("/quillmere-Overlays/quillmere-shell-extension.log");
        // The first two cases use the same folder: a line left from the first would make the count
        // below 2 instead of 1.
        QFile::remove(log);
        {
            // The block ends the host before the socket is moved back and its folder removed.
            CTestHostProcess host(program, environment);
            ASSERT_TRUE(host.started());
            const std::string file = m_Root + "/a.txt";
            // The refusal happens in the background, so the question is repeated until the log
            // tells of it.
            ASSERT_TRUE(qmWaitFor([&] {
                host.answer("code " + file, "code");
                return qmReadFile(log).contains("Refused the program's socket");
            }))
                << qmReadFile(log).toStdString();
            // Nine more questions after the refusal: they must get the same answers and add no
            // line to the log.
            for (int round = 0; round < 3; ++round) {
                EXPECT_EQ(host.answer("code " + file, "code"), "code 4");
                EXPECT_EQ(host.answer("overlay " + file, "overlay"), "overlay none");
                EXPECT_EQ(host.answer("menu " + file, "menu"), "menu none");
            }
            const QByteArray written = qmReadFile(log);
            EXPECT_EQ(written.count("Refused the program's socket"), 1) << written.toStdString();
            EXPECT_TRUE(written.contains(c.logged)) << written.toStdString();
        }
        // The same m_Program serves all the cases, so this also holds for the cases before.
        EXPECT_TRUE(m_Program->requests().empty());
        // Back as it was for the next case.
        if (runtime != folder) {
            ::rename(QFile::encodeName(runtime + QLatin1Char('/') + QString::fromStdString(CShellExtFiles::pipeName())).constData(),
                CShellExtFiles::pipePath().c_str());
            // The socket has been moved back by now; what is left in the folder, such as the log,
            // goes with it.
            QDir(runtime).removeRecursively();
        }
        // Changes nothing where the owner was not changed, so it also works without root.
        ASSERT_EQ(::chown(local.constData(), ::geteuid(), ::getegid()), 0);
        ASSERT_EQ(::chmod(local.constData(), 0700), 0);
    }
}

#ifdef QM_FILE_MANAGER_PLUGINS
// The file manager's plugins, loaded as their hosts load them: the file
// manager casts the overlay plugin's root object to the plugin itself, the
// file item actions make the menu plugin through its factory.
KOverlayIconPlugin* loadOverlayPlugin(QPluginLoader& loader)
{
    // A failed load is reported with its reason here; the caller then gets null and stops with its
    // own check.
    EXPECT_TRUE(loader.load()) << loader.errorString().toStdString();
    return qobject_cast<KOverlayIconPlugin*>(loader.instance());
}
KAbstractFileItemActionPlugin* loadActionPlugin(const QString& path)
{
    // No parent is given, so the plugin belongs to the caller, who puts it into a unique_ptr. It
    // is null when the file or its factory is not usable.
    const auto made = KPluginFactory::instantiatePlugin<KAbstractFileItemActionPlugin>(KPluginMetaData(path));
    EXPECT_TRUE(made) << made.errorString.toStdString();
    return made.plugin;
}

// Uses the overlay plugin in this process as a file manager would: ask for a URL, get a list of
// emblem names, and learn of changes by a signal. Code 2 shows as the "synced" emblem and code 3
// as "conflict".
TEST_F(ShellExtHostTest, TheOverlayPluginShowsEmblemsAndTellsOfChangesQueued)
{
    // Declared before the plugin, so the plugin is deleted first and the loader goes after it.
    QPluginLoader loader(QStringLiteral(QM_FILE_MANAGER_PLUGINS "/kf5/overlayicon/quillmere_overlays.so"));
    std::unique_ptr<KOverlayIconPlugin> plugin(loadOverlayPlugin(loader));
    ASSERT_TRUE(plugin);
    QSignalSpy changes(plugin.get(), &KOverlayIconPlugin::overlaysChanged);
    const QUrl file = QUrl::fromLocalFile(QString::fromStdString(m_Root + "/a.txt"));
    const QUrl folder = QUrl::fromLocalFile(QString::fromStdString(m_Odd));
    // Queued signals are delivered only when this thread runs its events, so each round has to
    // process them.
    ASSERT_TRUE(qmWaitFor([&] {
        QCoreApplication::processEvents();
        return plugin->getOverlays(file) == QStringList {QStringLiteral("emblem-quillmere-synced")};
    }));
    EXPECT_EQ(plugin->getOverlays(QUrl::fromLocalFile(QString::fromStdString(m_Root + "/c.txt"))),
              QStringList {QStringLiteral("emblem-quillmere-conflict")});
    EXPECT_EQ(plugin->getOverlays(folder), QStringList {QStringLiteral("emblem-quillmere-synced")});
    // A URL that is no local file has no path to ask for and gets no emblem.
    EXPECT_TRUE(plugin->getOverlays(QUrl(QStringLiteral("https://example.org/a.txt"))).isEmpty());
    // The file is told of when its listing answers its question; a listing
    // that came before the question tells of the Space's folder only.
    const QUrl root = QUrl::fromLocalFile(QString::fromStdString(m_Root));
    EXPECT_TRUE(qmWaitFor([&] {
        QCoreApplication::processEvents();
        // Each entry of the spy holds the arguments of one signal, the URL first. The trailing
        // slash is stripped since a folder may be told of with or without it.
        for (const QList<QVariant>& change : changes)
            if (change.at(0).toUrl() == file || change.at(0).toUrl().adjusted(QUrl::StripTrailingSlash) == root)
                return true;
        return false;
    }));
}

// Menu entries become Qt actions here: a submenu is an action with a menu, an item a plain one,
// and the separator is left out, so two entries are expected. Running the item puts the published
// URL on this process's clipboard.
TEST_F(ShellExtHostTest, TheActionPluginListsOneItemsMenuAndCopiesAPublishedFilesUrl)
{
    setMenu(R"([{"id":4,"text":"Copy & share","submenu":"Share"},{"id":2,"text":"Info"}])");
    std::unique_ptr<KAbstractFileItemActionPlugin> plugin(
        loadActionPlugin(QStringLiteral(QM_FILE_MANAGER_PLUGINS "/kf5/kfileitemaction/quillmere_actions.so")));
    ASSERT_TRUE(plugin);
    QWidget parent;
    const KFileItem item(QUrl::fromLocalFile(QString::fromStdString(m_Odd)));
    const QList<QAction*> actions = plugin->actions(KFileItemListProperties(KFileItemList {item}), &parent);
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Share"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Info"));
    ASSERT_TRUE(actions[0]->menu());
    ASSERT_EQ(actions[0]->menu()->actions().size(), 1);
    QAction* copy = actions[0]->menu()->actions().front();
    // Qt takes a single & in an action's text as the mark of a shortcut key; doubled, it is shown
    // as the character itself.
    EXPECT_EQ(copy->text(), QStringLiteral("Copy && share"));
    EXPECT_EQ(menuTarget(),
              "/api/contextMenuItems?path=" + ShellExtConnection::urlEncode(m_Odd) + "&selected=yes");
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://share.example/f/1"));

    // Two items, or none on the local disk: nothing to offer.
    const KFileItem other(QUrl::fromLocalFile(QString::fromStdString(m_Root + "/a.txt")));
    // Here the list is empty because of the number of items, below because the only item is not a
    // local file.
    EXPECT_TRUE(plugin->actions(KFileItemListProperties(KFileItemList {item, other}), &parent).isEmpty());
    const KFileItem remote(QUrl(QStringLiteral("https://example.org/a.txt")));
    EXPECT_TRUE(plugin->actions(KFileItemListProperties(KFileItemList {remote}), &parent).isEmpty());
}

// A right click on a view's background hands the plugin the folder the view
// shows, the location of the window's active navigator: it is asked as not
// selected; the same folder selected in its parent's view, or in the
// inactive view of a split window, is asked as selected.
TEST_F(ShellExtHostTest, TheActionPluginTellsAFoldersBackgroundFromTheSelectedFolder)
{
    setMenu(R"([{"id":2,"text":"Info"}])");
    std::unique_ptr<KAbstractFileItemActionPlugin> plugin(
        loadActionPlugin(QStringLiteral(QM_FILE_MANAGER_PLUGINS "/kf5/kfileitemaction/quillmere_actions.so")));
    ASSERT_TRUE(plugin);
    const QUrl folder = QUrl::fromLocalFile(QString::fromStdString(m_Odd));
    const QUrl root = QUrl::fromLocalFile(QString::fromStdString(m_Root));
    // Type and mode are given, so the item is known as a folder without looking at the disk.
    const KFileItem item(folder, QStringLiteral("inode/directory"), S_IFDIR);
    const std::string asked = "/api/contextMenuItems?path=" + ShellExtConnection::urlEncode(m_Odd);
    const struct
    {
        // `location` and `active` describe the window's navigator; `selected` is the end of the
        // target that the plugin must then ask for.
        const char* name;
        QUrl location;
        bool active;
        const char* selected;
    } cases[] = {
        {"the view shows the folder", folder, true, "&selected=no"},
        {"the view shows the folder, with a trailing slash", QUrl(folder.toString() + QLatin1Char('/')), true,
         "&selected=no"},
        {"the view shows its parent", root, true, "&selected=yes"},
        {"only an inactive view shows the folder", folder, false, "&selected=yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // Navigator and view are children of the same window, which deletes them. The plugin is
        // handed only the view and has to find the navigator from there; a new window in each
        // round makes sure that it finds no other.
        auto* navigator = new KUrlNavigator(nullptr, c.location, &window);
        navigator->setActive(c.active);
        auto* view = new QWidget(&window);
        const QList<QAction*> actions = plugin->actions(KFileItemListProperties(KFileItemList {item}), view);
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(menuTarget(), asked + c.selected);
    }
    // Without a navigator (another host): the item is selected.
    QWidget alone;
    EXPECT_EQ(plugin->actions(KFileItemListProperties(KFileItemList {item}), &alone).size(), 1);
    EXPECT_EQ(menuTarget(), asked + "&selected=yes");
}

// Installed by `cmake --install` of their component into a prefix, the
// plugins are found in the file manager's plugin folders below it and work
// from there; their emblems go to the icon theme.
TEST_F(ShellExtHostTest, InstalledPluginsAreFoundInThePrefixAndWorkFromThere)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    // Puts the error output together with the rest, so a failed install prints its whole story in
    // the check below.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(QM_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(QM_BUILD_DIR), QStringLiteral("--component"),
                   QStringLiteral("fileManagerPlugins"), QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(5 * kQmWaitTimeoutMs));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    for (const char* emblem : {"synced", "syncing", "conflict"})
        EXPECT_TRUE(QFileInfo::exists(prefix.path() + "/share/icons/hicolor/scalable/emblems/emblem-quillmere-"
                                      + QLatin1String(emblem) + ".svg"))
            << emblem;
    // Outside Qt's prefix the desktop's next session gets the plugins'
    // folder in QT_PLUGIN_PATH: below the prefix, or for a user's ~/.local
    // in the user's configuration folder.
    const QString plugins = QStringLiteral("/" QM_PLUGIN_INSTALL_DIR);
    EXPECT_TRUE(qmReadFile(prefix.path() + "/lib/environment.d/60-quillmere-plugins.conf")
                    .contains(QFile::encodeName("QT_PLUGIN_PATH=" + prefix.path() + plugins)));
    {
        // Installs a second time, as a user would into ~/.local. HOME is a temporary folder, so
        // the real user's configuration is not touched.
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcess user;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        // Were it set, the configuration would go there and not to .config below the temporary
        // HOME, where the checks look.
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        user.setProcessEnvironment(environment);
        user.setProcessChannelMode(QProcess::MergedChannels);
        const QString local = home.path() + QStringLiteral("/.local");
        user.start(QStringLiteral(QM_CMAKE_COMMAND),
                   {QStringLiteral("--install"), QStringLiteral(QM_BUILD_DIR), QStringLiteral("--component"),
                    QStringLiteral("fileManagerPlugins"), QStringLiteral("--prefix"), local});
        ASSERT_TRUE(user.waitForFinished(5 * kQmWaitTimeoutMs));
        ASSERT_EQ(user.exitCode(), 0) << user.readAll().toStdString();
        const QByteArray entry = QFile::encodeName(local + plugins);
        EXPECT_TRUE(qmReadFile(home.path() + "/.config/environment.d/60-quillmere-plugins.conf").contains(entry));
        const QString script = home.path() + "/.config/plasma-workspace/env/quillmere-plugins.sh";
        EXPECT_TRUE(qmReadFile(script).contains(entry));
        // Sourced twice, as a session start may do: the folder is there once.
        QProcess shell;
        QProcessEnvironment shellEnvironment = QProcessEnvironment::systemEnvironment();
        // A value set by something else must survive, behind the plugins' folder.
        shellEnvironment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral("/elsewhere"));
        shell.setProcessEnvironment(shellEnvironment);
        // Both %1 become the script's path; %s is no place marker for arg() and reaches printf as
        // it is. The expected result is the folder once, a colon and "/elsewhere".
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral(". '%1'; . '%1'; printf %s \"$QT_PLUGIN_PATH\"").arg(script)});
        ASSERT_TRUE(shell.waitForFinished(kQmWaitTimeoutMs));
        EXPECT_EQ(shell.readAllStandardOutput(), entry + ":/elsewhere");
    }

    // The file manager looks for them by folder in its library paths.
    const QString pluginPath = prefix.path() + QStringLiteral("/" QM_PLUGIN_INSTALL_DIR);
    QCoreApplication::addLibraryPath(pluginPath);
    // The search goes through all of Qt's library paths and may also find plugins installed on
    // this machine, so only files below the prefix count. Without a match the result is an invalid
    // object, which the checks below catch.
    const auto installed = [&](const char* folder) {
        KPluginMetaData found;
        for (const KPluginMetaData& meta : KPluginMetaData::findPlugins(QLatin1String(folder)))
            if (meta.fileName().startsWith(pluginPath))
                found = meta;
        return found;
    };
    const KPluginMetaData overlays = installed("kf5/overlayicon");
    const KPluginMetaData actions = installed("kf5/kfileitemaction");
    // Taken out again before the first ASSERT: a failing one leaves the test at once and would
    // keep the path for the tests after it.
    QCoreApplication::removeLibraryPath(pluginPath);
    ASSERT_TRUE(overlays.isValid());
    ASSERT_TRUE(actions.isValid());
    EXPECT_EQ(overlays.pluginId(), QStringLiteral("quillmere-overlays"));
    EXPECT_EQ(actions.pluginId(), QStringLiteral("quillmere-actions"));
    // Without this type in its metadata the menu plugin would not be offered for folders.
    EXPECT_TRUE(actions.mimeTypes().contains(QStringLiteral("inode/directory")));

    QPluginLoader overlayLoader(overlays.fileName());
    std::unique_ptr<KOverlayIconPlugin> overlayPlugin(loadOverlayPlugin(overlayLoader));
    ASSERT_TRUE(overlayPlugin);
    const QUrl file = QUrl::fromLocalFile(QString::fromStdString(m_Root + "/a.txt"));
    EXPECT_TRUE(qmWaitFor([&] {
        QCoreApplication::processEvents();
        return overlayPlugin->getOverlays(file) == QStringList {QStringLiteral("emblem-quillmere-synced")};
    }));
    std::unique_ptr<KAbstractFileItemActionPlugin> actionPlugin(loadActionPlugin(actions.fileName()));
    ASSERT_TRUE(actionPlugin);
    QWidget parent;
    const KFileItem item(file);
    const QList<QAction*> items = actionPlugin->actions(KFileItemListProperties(KFileItemList {item}), &parent);
    // One action, from the fixture's default menu: the installed copy has reached the program too.
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Info"));
}
#endif

} // namespace shellexthosttest
