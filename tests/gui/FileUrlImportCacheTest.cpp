// The list of files waiting to be imported: the notice's names, vanished
// files, finished imports.
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "../models/QuestionTestUtil.h"
#include "gui/CFileUrlImportCache.h"
#include "models/CNativeAlertManager.h"

namespace {

// Runs the shared cache instance against real files in a temporary directory and checks the joined
// name text, the loss of deleted files and the removal by finished imports. The cache outlives a
// single test, so teardown empties it and closes the notices its hand-overs queued.
class FileUrlImportCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { CNativeDialogHost::registerHook(); }
    void TearDown() override
    {
        cache->cancelSaveAs();
        // Each hand-over queues its notice; close them all, the queued ones too.
        qmWaitFor([] {
            // Closing one notice can bring up the next, so each poll closes what is open and the
            // wait ends only when none is pending or shown.
            for (QDialog* window : qmShownQuestions(QStringLiteral("alertDialog")))
                window->close();
            QCoreApplication::processEvents();
            return CNativeAlertManager::instance()->pendingCount() == 0
                && qmShownQuestions(QStringLiteral("alertDialog")).isEmpty();
        });
    }
    // The files must exist on disk, since the cache drops vanished ones. The URLs keep the order
    // of the names.
    QList<QUrl> files(const QStringList& names)
    {
        QList<QUrl> urls;
        for (const QString& name : names) {
            const QString path = m_Dir.filePath(name);
            EXPECT_TRUE(qmWriteFile(path, "x"));
            urls << QUrl::fromLocalFile(path);
        }
        return urls;
    }

    QmTestDir m_Dir;
    CFileUrlImportCache* cache = CFileUrlImportCache::instance();
};

TEST_F(FileUrlImportCacheTest, NamesAreJoinedUntilTheTextGetsLong)
{
    struct Case
    {
        QStringList names;
        QString expected;
    };
    // Five names of five letters join to 29 characters and stay whole; of five with eight letters,
    // three make 26 and the rest become ",...".
    const Case cases[] = {
        {{"aaaaa", "bbbbb", "ccccc", "ddddd", "eeeee"}, "aaaaa,bbbbb,ccccc,ddddd,eeeee"},
        {{"aaaaaaaa", "bbbbbbbb", "cccccccc", "dddddddd", "eeeeeeee"}, "aaaaaaaa,bbbbbbbb,cccccccc,..."},
        {{"only.txt"}, "only.txt"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // Without this the empty case, which hands nothing over, would still see "only.txt".
        cache->cancelSaveAs();
        if (!c.names.isEmpty())
            cache->onFileUrlsToImport(files(c.names));
        EXPECT_EQ(cache->getImportFileName(), c.expected);
    }
    EXPECT_EQ(qmWaitForQuestion(QStringLiteral("alertDialog")) != nullptr, true);
}

TEST_F(FileUrlImportCacheTest, VanishedFilesLeaveAndImportsRemoveTheirs)
{
    const QList<QUrl> urls = files({QStringLiteral("one.txt")});
    cache->onFileUrlToImport(urls.first());
    QSignalSpy available(cache, &CFileUrlImportCache::importAvailableChanged);
    EXPECT_TRUE(cache->property("importAvailable").toBool());
    ASSERT_TRUE(QFile::remove(urls.first().toLocalFile()));
    EXPECT_FALSE(cache->property("importAvailable").toBool());
    EXPECT_FALSE(cache->hasFileUrlToImport());
    // One signal, although two queries follow the removal.
    ASSERT_EQ(available.count(), 1);
    EXPECT_EQ(available.first().first().toBool(), false);

    const QList<QUrl> two = files({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    cache->onFileUrlsToImport(two);
    // Drops the signal of the new hand-over, so that the counts below concern the imports alone.
    available.clear();
    cache->onFileVersionImported(1, QStringLiteral("x"), m_Dir.filePath(QStringLiteral("elsewhere.txt")));
    EXPECT_EQ(cache->getUrls(), two);
    cache->onFileVersionImported(1, QStringLiteral("a.txt"), two.first().toLocalFile());
    EXPECT_EQ(cache->getUrls(), QList<QUrl>({two.last()}));
    // One file still waits, so availability has not changed; only the last import signals.
    EXPECT_TRUE(available.isEmpty());
    cache->onFileVersionImported(2, QStringLiteral("b.txt"), two.last().toLocalFile());
    EXPECT_TRUE(cache->getUrls().isEmpty());
    ASSERT_EQ(available.count(), 1);
    EXPECT_FALSE(cache->hasSaveAsFile());
}

} // namespace
