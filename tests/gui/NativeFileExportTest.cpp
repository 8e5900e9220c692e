// Handing files of a Space on: folders refused, missing content waited
// for, the copy opened, a returning file saved as a version after asking.
#include <QDesktopServices>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "../models/QuestionTestUtil.h"
#include "../sync/GenerateEventTestUtil.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "QmEnvironmentGuard.h"
#include "QmLogCapture.h"
#include "gui/CNativeFileExport.h"
#include "models/CNativeChoice.h"
#include "models/CNativeChoiceManager.h"
#include "sync/CArchiveManager.h"
#include "sync/CFilePreviewManager.h"
#include "sync/COfflineArchiveManager.h"

// Records what the desktop was asked to open.
class QmExportOpenRecorder : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival, so first() is the first file handed to the desktop and an empty
    // list means nothing was opened.
    QList<QUrl> opened;
public slots:
    // SetUp names this slot as the string "onOpen" when it registers the handler, so renaming it
    // or changing its QUrl parameter breaks the link at run time, not at compile time.
    void onOpen(const QUrl& url) { opened << url; }
};

namespace {
// SetUp stores the test's data folder under this key and TearDown resets the same key.
constexpr int kExportDataPathSetting = 1;
} // namespace

class NativeFileExportTest : public GenerateEventTest
{
public:
    void SetUp() override
    {
        GenerateEventTest::SetUp();
        CNativeDialogHost::registerHook();
        // The offline copies and previews below a data folder of the test's.
        ASSERT_TRUE(settings()->setSetting(kExportDataPathSetting, m_Data.path()));
        // Comes after the setting is written, because the managers take their folders from it when
        // they reload. TearDown keeps the same order: reset, then reload.
        reloadDataPaths();
        // A desktop whose text viewer is the default application.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DISPLAY");
        // qputenv takes bytes, so encodeName turns the path into the encoding the system uses for
        // file names.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_Desktop.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Desktop.filePath(QStringLiteral("config"))));
        // The program behind the viewer is "true", which ends at once with success, so a launch of
        // it would show no window and leave the file alone.
        ASSERT_TRUE(qmWriteFile(m_Desktop.filePath(QStringLiteral("data/applications/viewer.desktop")),
            "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=text/plain;\n"));
        // The association refers to the desktop entry by its file name, so viewer.desktop has to
        // be spelled the same here and in the data folder above.
        ASSERT_TRUE(qmWriteFile(m_Desktop.filePath(QStringLiteral("config/mimeapps.list")),
            "[Default Applications]\ntext/plain=viewer.desktop\n"));
        // From here on QDesktopServices::openUrl hands file URLs to m_Recorder. The handler refers
        // to a member of this fixture, so TearDown has to unset it before the fixture goes away.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_Recorder, "onOpen");
    }
    void TearDown() override
    {
        settings()->resetSetting(kExportDataPathSetting);
        reloadDataPaths();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        for (QDialog* window : qmShownQuestions(QStringLiteral("choicePanel")))
            window->close();
        // The choice manager is one instance for the whole process; a question still pending here
        // would be met by the next test that waits for one.
        qmWaitFor([] { return CNativeChoiceManager::instance()->pendingCount() == 0; });
        GenerateEventTest::TearDown();
    }
    static void reloadDataPaths()
    {
        archiveManager()->reloadPaths();
        COfflineArchiveManager::instance()->reloadPath();
        CFilePreviewManager::instance()->reloadPath();
    }
    // Flattens the pending events of the Space, group by group, into one summary line each. It
    // reads the manager anew at each call, so a test can poll it until an import has been
    // committed.
    QStringList committed() const
    {
        QStringList lines;
        QSharedPointer<CGuiEventManager> manager = CGuiEventManager::ofSpace(spaceID());
        for (const QByteArray& group : manager->pendingGroups())
            for (const CEvent& event : manager->pendingEvents(group))
                lines << summary(event);
        return lines;
    }

    QmExportOpenRecorder m_Recorder;
    QmTestDir m_Desktop;
    QmTestDir m_Data;
    // The four variables SetUp unsets or overwrites; another one changed there belongs in this
    // list too. Being declared last, the guard is destroyed before the folders the variables point
    // into.
    QmEnvironmentGuard m_Environment {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP", "DISPLAY"};
};

TEST_F(NativeFileExportTest, AFolderEndsWithNoFilesAndTargetsAreNone)
{
    const quint32 folder = row(QStringLiteral("/"), QStringLiteral("docs"), CDBFileFlag::Directory);
    CNativeFileExport exporter;
    QSignalSpy progress(&exporter, &CNativeFileExport::inProgressChanged);
    QmLogCapture log;
    exporter.addFile(folder, 0);
    exporter.openInApplication();
    EXPECT_TRUE(log.contains(QStringLiteral("folders can't be exported, ignoring export of")));
    EXPECT_TRUE(log.contains(QStringLiteral("file export with no files")));
    EXPECT_FALSE(exporter.inProgress());
    // One change into progress and one out of it: with its only entry refused, the export still
    // begins and then ends by itself.
    EXPECT_EQ(progress.count(), 2);
    // An empty list rules no target out, while a single default-made entry already brings the
    // result down to 0.
    EXPECT_EQ(int(exporter.supportedExportTargets(QList<CFileExportInfo>())), 0x3f);
    EXPECT_EQ(int(exporter.supportedExportTargets(QList<CFileExportInfo>() << CFileExportInfo())), 0);
    EXPECT_FALSE(exporter.supportsOfficeEditor(QStringLiteral("a.docx"), 1));
    EXPECT_TRUE(m_Recorder.opened.isEmpty());
}

TEST_F(NativeFileExportTest, MissingContentIsAwaitedThenOpenedAndMayReturn)
{
    quint32 versionID = 0;
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("report.txt"), 0, &versionID);
    CNativeFileExport exporter;
    exporter.addFile(file, 0);
    exporter.openInApplication();
    // The version has a row but no content yet, so the export stays in progress and has no path to
    // offer.
    EXPECT_TRUE(exporter.inProgress());
    EXPECT_TRUE(exporter.preparedPaths().isEmpty());

    // The content arrives as the version's offline copy (the cache names
    // folders by well-formed global IDs).
    m_Space->record().GlobalID = QByteArray("0123456789ABCDEF0123456789ABCDEF");
    // Bind positions count from 0: the new global ID is 0 and the row ID is 1.
    CDBQuery rename = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_version SET GlobalID = ? WHERE ID = ?"));
    rename.bindByteArray(0, QByteArray("FEDCBA9876543210FEDCBA9876543210"));
    rename.bind(1, versionID);
    ASSERT_TRUE(rename.execute());
    // Read after the update, since the offline path below is built from the version's global ID
    // and would otherwise lead to the old one.
    CDBVersion version = CDBVersion::getVersionByID(versionID);
    const CPath offline = COfflineArchiveManager::instance()->offlineVersionPath(
        spaceID(), version.getGlobalID(), QStringLiteral("report.txt"), true);
    ASSERT_TRUE(qmWriteFile(offline.toString(), "the report"));
    ASSERT_TRUE(CDBAPI().setVersionFlags(versionID, CDBVersionFlag::OfflineArchived));
    // Read once more so that the object passed on carries the OfflineArchived flag. The content
    // file was written first, so it is in place when the exporter hears of it.
    version = CDBVersion::getVersionByID(versionID);
    // As the hub reports it (emitting on the hub would reach other tests' leftovers).
    exporter.onVersionEntryChanged(version);
    ASSERT_TRUE(qmWaitFor([&] { return !exporter.inProgress(); }));
    ASSERT_EQ(exporter.preparedPaths().size(), 1);
    ASSERT_TRUE(qmWaitFor([&] { return !m_Recorder.opened.isEmpty(); }));
    EXPECT_EQ(m_Recorder.opened.first(), QUrl::fromLocalFile(exporter.preparedPaths().first()));
    // The copy shares the offline content: it opens read-only.
    EXPECT_EQ(qmFileMode(exporter.preparedPaths().first()) & 0222, 0u);

    // Another base name is passed on; the same one is saved after asking.
    QSignalSpy passedOn(&exporter, &CNativeFileExport::fileUrlToImport);
    const QString other = m_Outside.filePath(QStringLiteral("other.txt"));
    ASSERT_TRUE(qmWriteFile(other, "o"));
    exporter.onIncomingUrlReceived(QUrl::fromLocalFile(other));
    EXPECT_EQ(passedOn.count(), 1);
    // The part before the first dot counts: "report.edited.txt" and "report.txt" both give
    // "report", whereas "other.txt" above gives "other" and is passed on.
    const QString returning = m_Outside.filePath(QStringLiteral("report.edited.txt"));
    ASSERT_TRUE(qmWriteFile(returning, "edited report"));
    exporter.onIncomingUrlReceived(QUrl::fromLocalFile(returning));
    QDialog* window = qmWaitForQuestion(QStringLiteral("choicePanel"));
    ASSERT_TRUE(window);
    EXPECT_EQ(CNativeChoiceManager::instance()->currentChoice()->title(), QStringLiteral("Save file 'report.txt'"));
    EXPECT_TRUE(qmClickAnswer(window, CNativeButtonDialog::Save));
    ASSERT_TRUE(qmWaitFor([&] { return !committed().isEmpty(); }));
    // A new version of the opened entry (named by its global ID).
    ASSERT_EQ(committed().size(), 1);
    EXPECT_EQ(committed().first().trimmed(), QString::number(CEvent::ET_ImportFileVersion));
    // Still the one signal from other.txt: the returning file was saved as a version and not
    // passed on as well.
    EXPECT_EQ(passedOn.count(), 1);
}

#include "NativeFileExportTest.moc"
