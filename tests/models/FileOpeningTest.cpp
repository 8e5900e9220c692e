// Opening files with the desktop: the URL handler, the warning before
// programs, the portal's chooser (a test service on a private bus), the own
// chooser of the type's applications, the file manager, and the actions that
// wait for a GUI event group or an unpurge.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CSwitchBoard.h"
#include "QmEnvironmentGuard.h"
#include "QmLogCapture.h"
#include "QmSessionBusConfig.h"
#include "QuestionTestUtil.h"
#include "db/CDBFileFlag.h"
#include "models/CDesktopLauncher.h"
#include "models/CFileBrowser.h"
#include "models/CGuiEventsFinishedTriggerManager.h"
#include "models/CNativeChoice.h"
#include "models/CNativeChoiceManager.h"

// Records what the desktop was asked to open.
class QmOpenRecorder : public QObject
{
    Q_OBJECT
public:
    // In order of arrival. Tests compare the whole list or its size, so a repeated or misplaced
    // open shows up.
    QList<QUrl> opened;
public slots:
    // Found by its name, given as a string to setUrlHandler() in SetUp(), so a rename here
    // compiles but no open is recorded any more.
    void onOpen(const QUrl& url) { opened << url; }
};

// The desktop portal's OpenURI interface.
class QmTestPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.OpenURI")
public:
    // The options of each OpenFile call. The object lives as long as the private bus, so entries
    // outlast a test until startBus() clears them.
    QList<QVariantMap> calls;
    // Grows together with calls: entry n tells whether call n brought a usable descriptor.
    QList<bool> validDescriptors;
public slots:
    // ExportAllSlots makes this slot the D-Bus method itself, so its name and parameter types are
    // what a caller must match: a string, a descriptor and a map of options, answered with an
    // object path.
    QDBusObjectPath OpenFile(const QString& parent, const QDBusUnixFileDescriptor& fd, const QVariantMap& options)
    {
        Q_UNUSED(parent)
        calls << options;
        validDescriptors << fd.isValid();
        // A fixed request handle. The test service sends no response signal for it, so callers get
        // this reply and nothing after it.
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/1"));
    }
};

// The file manager's ShowItems.
class QmTestFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // One list of URIs for each call, kept across tests until startBus() clears it.
    QList<QStringList> shown;
public slots:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId)
        shown << uris;
    }
};

// One private bus for the whole run, with the test services on it. Stopping a
// bus while connections to it close races in the bus library's own thread, so
// no test stops it: its daemon runs under a shell that waits on this process's
// pipe and ends the daemon once the process is gone. Kept to the end of the
// process, as the connections are.
struct QmPrivateBus
{
    // The bus's socket, configuration and (empty) service folder: no call
    // to a name nobody owns starts a program of the machine's.
    QTemporaryDir folder;
    // Its standard input is the pipe the shell waits on. Closing it early would end the bus for
    // every later test.
    QProcess daemon;
    QString address;
    // Qt keeps connections by name. offer() uses this one to get back the connection that exports
    // the objects, and claims or gives up service names on it.
    QString servicesName = QStringLiteral("opening-test-services");
    QmTestPortal portal;
    QmTestFileManager fileManager;
    // Set only once the daemon runs, the connection stands and both objects are exported.
    // startBus() fails the test while it is false.
    bool ready = false;

    static QmPrivateBus* instance()
    {
        // A function static, so start() runs once. A failed start is kept too: later tests report
        // it at once instead of waiting for the daemon again.
        static QmPrivateBus* const s_Bus = start();
        return s_Bus;
    }

private:
    static QmPrivateBus* start()
    {
        // Returned on every path, with ready still false after a failure, so callers can use the
        // pointer without a null check.
        auto* bus = new QmPrivateBus;
        const QString folder = bus->folder.path();
        const QString socket = folder + QStringLiteral("/bus");
        const QString config = qmWriteSessionBusConfig(folder, socket);
        if (config.isEmpty())
            return bus;
        // The words after the script become $0, $1 and $2: the name sh, the folder and the
        // configuration. The daemon runs in the background while read blocks on the shell's input.
        // When this process ends, however it ends, the pipe closes, read returns, and the shell
        // kills the daemon and deletes the folder. It has to do the deleting, because the bus
        // object is never destroyed and so its QTemporaryDir never cleans up.
        bus->daemon.start(QStringLiteral("sh"),
            {QStringLiteral("-c"),
                QStringLiteral("dbus-daemon --config-file=\"$2\" --nofork --print-address=1 & "
                               "read -r _; kill $!; rm -rf \"$1\""),
                QStringLiteral("sh"), folder, config});
        if (!bus->daemon.waitForStarted(30000)
            || !qmWaitFor([&] { return bus->daemon.canReadLine() || bus->daemon.waitForReadyRead(100); }))
            return bus;
        bus->address = QString::fromUtf8(bus->daemon.readLine()).trimmed();
        QDBusConnection services = QDBusConnection::connectToBus(bus->address, bus->servicesName);
        // Only the objects are exported here. No service name is claimed, so to the launcher
        // neither service exists until a test calls offer().
        if (bus->address.isEmpty() || !services.isConnected()
            || !services.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &bus->portal,
                QDBusConnection::ExportAllSlots)
            || !services.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &bus->fileManager,
                QDBusConnection::ExportAllSlots))
            return bus;
        bus->ready = true;
        return bus;
    }
};

namespace {

// The same nine names are listed again for m_Environment. A variable added here belongs there as
// well, since SetUp() unsets each of these.
const char* const kOpeningEnvironment[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
    "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "DISPLAY"};

} // namespace

// A temporary desktop: its own applications and defaults, a private bus with
// the test services, and the URL handler recording opens.
class FileOpeningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // All are cleared before some are set again below. The variables naming a desktop stay
        // unset, so the machine's own desktop has no say in which application is chosen.
        for (const char* name : kOpeningEnvironment)
            qunsetenv(name);
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_Dir.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Dir.filePath(QStringLiteral("config"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_Dir.filePath(QStringLiteral("etc"))));
        // The system's MIME database, without the system's applications.
        const QString share = m_Dir.filePath(QStringLiteral("share"));
        QDir().mkpath(share);
        QFile::link(QStringLiteral("/usr/share/mime"), share + QStringLiteral("/mime"));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(share));
        // application() puts its desktop entries here, under XDG_DATA_HOME. As the shared folder
        // holds only MIME data, these are the only applications a test can find.
        QDir().mkpath(m_Dir.filePath(QStringLiteral("data/applications")));
        m_Files = m_Dir.filePath(QStringLiteral("files"));
        QDir().mkpath(m_Files);

        CNativeDialogHost::registerHook();
        // From here QDesktopServices hands file URLs to the recorder and starts no program. The
        // recorder is a member of the fixture, so TearDown() has to unset the handler before it is
        // destroyed.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_Recorder, "onOpen");
        startBus();
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion can leave its question open. The choice
        // manager is a singleton, so the question is closed and the pending count awaited, or the
        // next test would find it.
        for (QDialog* window : qmShownQuestions(QStringLiteral("choicePanel")))
            window->close();
        qmWaitFor([] { return CNativeChoiceManager::instance()->pendingCount() == 0; });
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // The launcher is shared by all tests too, so the address set in startBus() is taken back.
        CDesktopLauncher::instance()->setBusAddress(QString());
        offer("org.freedesktop.portal.Desktop", false);
        offer("org.freedesktop.FileManager1", false);
    }

    void startBus()
    {
        QmPrivateBus* bus = QmPrivateBus::instance();
        // A fatal failure here returns only from startBus(), but googletest then skips the test
        // body, as this runs within SetUp().
        ASSERT_TRUE(bus->ready) << "the private bus did not start";
        bus->portal.calls.clear();
        bus->portal.validDescriptors.clear();
        bus->fileManager.shown.clear();
        CDesktopLauncher::instance()->setBusAddress(bus->address);
    }
    // Switches a service on or off by claiming or releasing its name; the exported object stays in
    // place. Releasing a name that is not held just returns false, which is ignored, so TearDown()
    // can switch off both whatever the test did.
    void offer(const char* service, bool on)
    {
        QDBusConnection services = QDBusConnection(QmPrivateBus::instance()->servicesName);
        if (on)
            ASSERT_TRUE(services.registerService(QLatin1String(service)));
        else
            services.unregisterService(QLatin1String(service));
    }

    // An application of the temporary desktop that records the file it got.
    QString application(const QString& id, const QString& name, const QString& mimeType, bool isDefault)
    {
        // The returned path exists only once the application has run, so a test can wait for the
        // file to appear.
        const QString marker = m_Dir.filePath(id + QStringLiteral(".opened"));
        const QString script = m_Dir.filePath(id + QStringLiteral(".sh"));
        // The script writes to a .tmp file and then renames it, so whoever sees the marker sees it
        // complete. printf '%s' adds no newline: the content is exactly the argument received.
        EXPECT_TRUE(qmWriteFile(script,
            QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(marker).toUtf8()));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The three texts go in with a single arg() call, so a percent sign inside one is not
        // taken for a placeholder. %f is no placeholder to arg() and stays in the Exec line, where
        // the launcher replaces it with the file.
        EXPECT_TRUE(qmWriteFile(m_Dir.filePath(QStringLiteral("data/applications/") + id),
            QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %f\nMimeType=%3;\n")
                .arg(name, script, mimeType)
                .toUtf8()));
        // The MimeType line alone only makes the application a candidate for the type. The entry
        // in mimeapps.list makes it the default.
        if (isDefault) {
            EXPECT_TRUE(qmWriteFile(m_Dir.filePath(QStringLiteral("config/mimeapps.list")),
                QStringLiteral("[Default Applications]\n%1=%2\n").arg(mimeType, id).toUtf8()));
        }
        return marker;
    }
    QString file(const QString& name, const QByteArray& data = "a,b\n1,2\n")
    {
        const QString path = m_Files + QLatin1Char('/') + name;
        EXPECT_TRUE(qmWriteFile(path, data));
        return path;
    }
    QDialog* question() { return qmWaitForQuestion(QStringLiteral("choicePanel")); }

    QmTestDir m_Dir;
    QString m_Files;
    // Built with the fixture, and so before SetUp() changes any of these variables.
    QmEnvironmentGuard m_Environment {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
        "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "DISPLAY"};
    QmOpenRecorder m_Recorder;
    // Binding these references already starts the bus, ahead of SetUp(). They are valid even if
    // the start failed, as instance() still returns an object.
    QmTestPortal& m_Portal = QmPrivateBus::instance()->portal;
    QmTestFileManager& m_FileManager = QmPrivateBus::instance()->fileManager;
};

TEST_F(FileOpeningTest, DefaultApplicationGetsTheFileAndReadOnlyClearsWriteBits)
{
    application(QStringLiteral("viewer.desktop"), QStringLiteral("Viewer"), QStringLiteral("text/plain"), true);
    const QString doc = file(QStringLiteral("notes.txt"), "hello\n");
    CFileBrowser browser;
    EXPECT_TRUE(browser.openFile(CPath(doc), true));
    ASSERT_TRUE(qmWaitFor([&] { return !m_Recorder.opened.isEmpty(); }));
    EXPECT_EQ(m_Recorder.opened, QList<QUrl>({QUrl::fromLocalFile(doc)}));
    // 0222 covers the write bits of owner, group and others: a mode of 0644 has to become 0444,
    // which leaves 0 here.
    EXPECT_EQ(qmFileMode(doc) & 0222, 0u);
    // The answer is the program from the Exec line, the script written by application(), not the
    // name of the desktop entry.
    EXPECT_EQ(browser.getAssociatedApplication(CPath(doc)), m_Dir.filePath(QStringLiteral("viewer.desktop.sh")));

    QmLogCapture log;
    // An empty path, a missing file and an elevated open are refused through the return value. The
    // recorder still holds only the one open from above.
    EXPECT_FALSE(browser.openFile(CPath(), false));
    EXPECT_FALSE(browser.openFile(CPath(m_Files + QStringLiteral("/gone.txt")), false));
    EXPECT_FALSE(browser.openFileElevated(CPath(doc)));
    EXPECT_EQ(m_Recorder.opened.size(), 1);
}

// A file opened read-only loses its write bits before any program gets it,
// and keeps them off when no program can open it.
TEST_F(FileOpeningTest, ReadOnlyClearsWriteBitsEvenWhenOpeningFails)
{
    // An application of the type whose program is not there.
    EXPECT_TRUE(qmWriteFile(m_Dir.filePath(QStringLiteral("data/applications/broken.desktop")),
        QStringLiteral("[Desktop Entry]\nType=Application\nName=Broken\nExec=%1 %f\nMimeType=text/csv;\n")
            .arg(m_Dir.filePath(QStringLiteral("missing/program")))
            .toUtf8()));
    // The .csv name leads to the broken entry, so the first case has an application to try. No
    // application is registered for the second file.
    const QString table = file(QStringLiteral("table.csv"));
    const QString blob = file(QStringLiteral("blob.qmnone"), QByteArray("\x01\x02\x03", 3));
    // Each case works on its own file, because the first one leaves its file without write bits.
    const struct
    {
        const char* name;
        std::function<bool()> open;
        QString path;
        QString title;
        int answer;
        QString logged;
    } cases[] = {
        {"the application does not start",
         [&] { return CFileBrowser().openFileWithApplication(CPath(table), QString(), true); }, table,
         QStringLiteral("Open with: table.csv"), 1, QStringLiteral("could not start")},
        {"no application opens it", [&] { return CFileBrowser().openFile(CPath(blob), true); }, blob,
         QStringLiteral("No application on this computer opens 'blob.qmnone'."), 0,
         QStringLiteral("no default application for")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the owner's write bit at the start, the check for cleared bits below would pass
        // even if nothing had been cleared.
        ASSERT_NE(qmFileMode(c.path) & 0200, 0u);
        QmLogCapture log;
        // True although nothing gets opened in the end: the call only reports that the request was
        // taken on. The outcome shows in the question and the log.
        EXPECT_TRUE(c.open());
        QDialog* window = question();
        ASSERT_TRUE(window);
        // The title is read before the click, as an answered choice leaves the manager.
        EXPECT_EQ(CNativeChoiceManager::instance()->currentChoice()->title(), c.title);
        EXPECT_TRUE(qmClickAnswer(window, c.answer));
        ASSERT_TRUE(qmWaitFor([] { return CNativeChoiceManager::instance()->pendingCount() == 0; }));
        EXPECT_TRUE(qmWaitFor([&] { return log.contains(c.logged); })) << qPrintable(log.text());
        EXPECT_EQ(qmFileMode(c.path) & 0222, 0u);
        EXPECT_TRUE(m_Recorder.opened.isEmpty());
    }
    // This test never offers the portal, so both cases had to fall back on the program's own
    // windows.
    EXPECT_TRUE(m_Portal.calls.isEmpty());
}

TEST_F(FileOpeningTest, ProgramsAndLaunchersWaitForTheWarning)
{
    offer("org.freedesktop.portal.Desktop", true);
    const QString script = file(QStringLiteral("run.sh"), "#!/bin/sh\necho hi\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Unlike the script this file gets no execute permission, yet it must bring up the same
    // warning: a launcher starts a program through its Exec line.
    const QString launcher = file(QStringLiteral("start.desktop"), "[Desktop Entry]\nType=Application\nExec=true\n");
    for (const QString& path : {script, launcher}) {
        CFileBrowser browser;
        // The first path's approved open leaves a call behind, which would break the check after
        // Cancel for the second path.
        m_Portal.calls.clear();
        // Cancel: nothing runs.
        EXPECT_TRUE(browser.openFile(CPath(path), false));
        QDialog* window = question();
        ASSERT_TRUE(window) << qPrintable(path);
        // Answer 0 is Cancel and 1 is Open, as the two clicks below show.
        EXPECT_EQ(qmAnswerIds(window), QList<int>({0, 1})) << qPrintable(path);
        EXPECT_TRUE(qmClickAnswer(window, 0));
        ASSERT_TRUE(qmWaitFor([] { return CNativeChoiceManager::instance()->pendingCount() == 0; }));
        EXPECT_TRUE(m_Recorder.opened.isEmpty()) << qPrintable(path);
        EXPECT_TRUE(m_Portal.calls.isEmpty()) << qPrintable(path);
        // Open: handed on (no default application here, so the portal asks).
        EXPECT_TRUE(browser.openFile(CPath(path), false));
        window = question();
        ASSERT_TRUE(window) << qPrintable(path);
        EXPECT_TRUE(qmClickAnswer(window, 1));
        EXPECT_TRUE(qmWaitFor([&] { return !m_Portal.calls.isEmpty(); })) << qPrintable(path);
    }
}

TEST_F(FileOpeningTest, WithoutDefaultThePortalElseTheOwnChooser)
{
    const QString data = file(QStringLiteral("table.csv"));
    CFileBrowser browser;

    // No application knows the type: the portal asks.
    offer("org.freedesktop.portal.Desktop", true);
    EXPECT_TRUE(browser.openFile(CPath(data), false));
    ASSERT_TRUE(qmWaitFor([&] { return !m_Portal.calls.isEmpty(); }));
    // The ask option tells the portal to let the user choose, even where it knows a default.
    EXPECT_EQ(m_Portal.calls.first().value(QStringLiteral("ask")).toBool(), true);
    // The portal gets an open descriptor, not a path.
    EXPECT_TRUE(m_Portal.validDescriptors.first());
    EXPECT_TRUE(m_Recorder.opened.isEmpty());

    // Registered only now, since the part above needs a type without applications. It is not made
    // the default either, so there is still something to choose.
    const QString marker
        = application(QStringLiteral("lister.desktop"), QStringLiteral("Lister"), QStringLiteral("text/csv"), false);

    // Without the portal: the program's own chooser, which runs the Exec line.
    offer("org.freedesktop.portal.Desktop", false);
    // The empty application name means none was picked beforehand, which brings up the chooser.
    EXPECT_TRUE(browser.openFileWithApplication(CPath(data), QString(), true));
    QDialog* window = question();
    ASSERT_TRUE(window);
    EXPECT_TRUE(CNativeChoiceManager::instance()->currentChoice()->title().startsWith(QStringLiteral("Open with")));
    // Checked while the question is still open: the write bits go before an application is chosen,
    // not when it starts.
    EXPECT_EQ(qmFileMode(data) & 0222, 0u);
    EXPECT_TRUE(qmClickAnswer(window, 1));
    ASSERT_TRUE(qmWaitFor([&] { return QFile::exists(marker); }));
    // The marker holds the bare argument, so this compares the path byte for byte, as encoded for
    // the file system.
    EXPECT_EQ(qmReadFile(marker), QFile::encodeName(data));
    // The one call is from the first half; the chooser did not go through the portal.
    EXPECT_EQ(m_Portal.calls.size(), 1);
}

TEST_F(FileOpeningTest, ShowSelectsInTheFileManagerElseOpensTheFolder)
{
    const QString doc = file(QStringLiteral("shown.txt"));
    CFileBrowser browser;
    offer("org.freedesktop.FileManager1", true);
    QmLogCapture log;
    // Given a file instead of a folder, the call logs the mismatch and has the file manager select
    // the file.
    EXPECT_TRUE(browser.openInFileSystem(doc));
    EXPECT_TRUE(log.contains(QStringLiteral("DisplayMode set to 'OpenDir' but target is a file:")));
    ASSERT_TRUE(qmWaitFor([&] { return !m_FileManager.shown.isEmpty(); }));
    EXPECT_EQ(m_FileManager.shown.first(), QStringList(QUrl::fromLocalFile(doc).toString()));

    EXPECT_TRUE(browser.openInFileSystem(m_Files));
    ASSERT_TRUE(qmWaitFor([&] { return !m_Recorder.opened.isEmpty(); }));
    EXPECT_EQ(m_Recorder.opened.last(), QUrl::fromLocalFile(m_Files));

    offer("org.freedesktop.FileManager1", false);
    EXPECT_TRUE(browser.showInFileSystem(doc));
    // Waits for the second entry, since the folder opened above is already in the list under the
    // same URL. Waiting for a non-empty list would end at once and prove nothing.
    ASSERT_TRUE(qmWaitFor([&] { return m_Recorder.opened.size() == 2; }));
    EXPECT_EQ(m_Recorder.opened.last(), QUrl::fromLocalFile(m_Files));
    EXPECT_EQ(m_FileManager.shown.size(), 1);
    EXPECT_FALSE(browser.showInFileSystem(QString()));
}

TEST_F(FileOpeningTest, ActionsRunAfterTheirGroupOrUnpurge)
{
    application(QStringLiteral("viewer.desktop"), QStringLiteral("Viewer"), QStringLiteral("text/plain"), true);
    const QString first = file(QStringLiteral("first.txt"), "1\n");
    const QString second = file(QStringLiteral("second.txt"), "2\n");
    CGuiEventsFinishedTriggerManager* manager = CGuiEventsFinishedTriggerManager::instance();
    CSwitchBoard* hub = CSwitchBoard::instance();

    // A failed group opens nothing, and its triggers are gone.
    manager->addTrigger("group-failed",
        QSharedPointer<CGuiEventsFinishedTrigger>(new CGuiEventsFinishedOpenFileTrigger({CPath(first)}, false)));
    emit hub->doGuiEventGroupProcessingFinished("group-failed", false);
    // The same group now reports success. Had the failure kept the trigger, first.txt would open
    // here and spoil the exact list compared below.
    emit hub->doGuiEventGroupProcessingFinished("group-failed", true);

    // Two triggers of one group run in order.
    manager->addTrigger("group-ok",
        QSharedPointer<CGuiEventsFinishedTrigger>(new CGuiEventsFinishedOpenFileTrigger({CPath(second)}, true)));
    // Added second, so it must open second: the expected list starts with second.txt, against the
    // order of the file names.
    manager->addTrigger("group-ok",
        QSharedPointer<CGuiEventsFinishedTrigger>(new CGuiEventsFinishedOpenFileTrigger({CPath(first)}, false)));
    emit hub->doGuiEventGroupProcessingFinished("group-ok", true);
    ASSERT_TRUE(qmWaitFor([&] { return m_Recorder.opened.size() == 2; }));
    EXPECT_EQ(m_Recorder.opened, QList<QUrl>({QUrl::fromLocalFile(second), QUrl::fromLocalFile(first)}));
    EXPECT_EQ(qmFileMode(second) & 0222, 0u);

    // A second unpurge action replaces the first: opened once, directly.
    CDBFile entry;
    // The global ID set below is the key that ties this entry to the actions added for it.
    entry.setSpaceID(7);
    entry.setID(11);
    entry.setCreatorID(1);
    entry.setPath(QStringLiteral("/"));
    entry.setName(QStringLiteral("first.txt"));
    entry.setFlags(CDBFileFlag::Visible);
    entry.setGlobalID("FG-unpurged");
    // Had this action survived, a chooser would appear; the last check of the test makes sure that
    // none is shown.
    manager->addUnpurgeAction("FG-unpurged", CGuiEventsFinishedTriggerManager::eOfferOpenWith);
    manager->addUnpurgeAction("FG-unpurged", CGuiEventsFinishedTriggerManager::eOpenWithApplication);
    emit hub->fileUnpurged(entry, CPath(first));
    // The action is used up by the first signal, so the repeated one must open nothing: two opens
    // from the group and one from here make three.
    emit hub->fileUnpurged(entry, CPath(first));
    ASSERT_TRUE(qmWaitFor([&] { return m_Recorder.opened.size() == 3; }));
    // Gives a surplus fourth open the chance to arrive before the size is checked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_Recorder.opened.size(), 3);
    EXPECT_EQ(m_Recorder.opened.last(), QUrl::fromLocalFile(first));
    EXPECT_TRUE(qmShownQuestions(QStringLiteral("choicePanel")).isEmpty());
}

#include "FileOpeningTest.moc"
