// The importer on a real Space: names kept apart, replacing, standing
// answers, folders in one commit, cancelling between items.
#include <atomic>
#include <memory>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include "CSettings.h"
#include "FileImportTestUtil.h"
#include "QmLogCapture.h"
#include "models/CFileImporter.h"
#include "models/CModelDataFetcherController.h"
#include "sync/CArchiveManager.h"
#include "sync/COfflineArchiveManager.h"
#include "sync/CSynchronizer.h"

namespace {

using Importer = CFileImporter;

QString importLine(const QString& path, const QString& name)
{
    return QStringLiteral("%1 %2%3").arg(int(CEvent::ET_ImportFileVersion)).arg(path, name);
}

} // namespace

class FileImporterTest : public FileImportTest
{
public:
    // Runs the importer into the folder, answering each question with the
    // next answer; returns whether it finished (false: canceled).
    bool run(Importer& importer, const QList<int>& answers, int* asked = nullptr)
    {
        QSignalSpy finished(&importer, &Importer::finished);
        QSignalSpy canceled(&importer, &Importer::canceled);
        importer.start();
        int questions = 0;
        for (;;) {
            QDialog* window = nullptr;
            const bool ended = qmWaitFor([&] {
                const QList<QDialog*> shown = qmShownQuestions(QStringLiteral("choicePanel"));
                window = shown.size() == 1 ? shown.first() : nullptr;
                return window || !finished.isEmpty() || !canceled.isEmpty();
            });
            EXPECT_TRUE(ended);
            if (!ended || !window)
                break;
            // Bounded: no run here asks more than a few questions.
            if (questions >= 50) {
                ADD_FAILURE() << "the importer keeps asking";
                break;
            }
            m_Titles << CNativeChoiceManager::instance()->currentChoice()->title();
            m_Answers << qmAnswerIds(window);
            const int answer = questions < answers.size() ? answers.at(questions) : Importer::CancelAnswer;
            ++questions;
            if (answer < 0)
                window->close();
            else
                EXPECT_TRUE(qmClickAnswer(window, answer));
            qmWaitFor([&] { return !window->isVisible(); });
        }
        if (asked)
            *asked = questions;
        return !finished.isEmpty();
    }

    // Waits until the model worker has run everything queued before.
    static void drainWorker()
    {
        const auto done = std::make_shared<std::atomic<bool>>(false);
        QObject guard;
        execAsync(&guard, [done] { *done = true; });
        EXPECT_TRUE(qmWaitFor([&] { return done->load(); }));
    }

    // Keeps the model worker busy until released (at the latest when it
    // goes), so that work queued meanwhile waits.
    class WorkerHold
    {
    public:
        WorkerHold()
        {
            const auto entered = m_Entered;
            const auto gate = m_Gate;
            execAsync(&m_Guard, [entered, gate] {
                entered->release();
                gate->acquire();
            });
            // Taken rather than looked at: the taking orders the worker's
            // work before it, for a race detector too.
            EXPECT_TRUE(qmWaitFor([&] { return m_Entered->tryAcquire(); }));
        }
        ~WorkerHold() { release(); }
        WorkerHold(const WorkerHold&) = delete;
        WorkerHold& operator=(const WorkerHold&) = delete;
        void release()
        {
            if (!m_Released.exchange(true))
                m_Gate->release();
        }

    private:
        std::shared_ptr<QSemaphore> m_Entered = std::make_shared<QSemaphore>();
        std::shared_ptr<QSemaphore> m_Gate = std::make_shared<QSemaphore>();
        std::atomic<bool> m_Released {false};
        QObject m_Guard;
    };

    QStringList m_Titles;
    QList<QList<int>> m_Answers;
};

TEST_F(FileImporterTest, KeepBothFindsTheNextFreeName)
{
    struct Case
    {
        QStringList existing;
        const char* imported;
        const char* expected;
    };
    const Case cases[] = {
        {{"a.txt"}, "a.txt", "a (2).txt"},
        {{"a.txt", "a (2).txt"}, "a.txt", "a (3).txt"},
        {{"report.tar.gz"}, "report.tar.gz", "report (2).tar.gz"},
        {{".env"}, ".env", ".env (2)"},
        {{".cfg.json"}, ".cfg.json", ".cfg (2).json"},
        {{"README"}, "README", "README (2)"},
    };
    int index = 0;
    for (const Case& c : cases) {
        const QString folderName = QStringLiteral("case%1").arg(index++);
        const quint32 target = folder(QStringLiteral("/"), folderName);
        for (const QString& name : c.existing)
            fileWithVersion(QStringLiteral("/") + folderName + QLatin1Char('/'), name);
        Importer importer;
        importer.setImportToFolder(target, {source(QString::fromLatin1(c.imported))}, false);
        m_Answers.clear();
        EXPECT_TRUE(run(importer, {Importer::KeepBothAnswer})) << c.imported;
        // One item: Replace, Keep Both and Cancel only.
        ASSERT_EQ(m_Answers.size(), 1) << c.imported;
        EXPECT_EQ(m_Answers.first(), QList<int>({0, 2, 4})) << c.imported;
        EXPECT_TRUE(m_Titles.last().contains(QStringLiteral("already exists in this location"))) << c.imported;
        EXPECT_EQ(committed(),
            QStringList(
                importLine(QStringLiteral("/") + folderName + QLatin1Char('/'), QString::fromLatin1(c.expected))))
            << c.imported;
        finishAll(spaceID());
    }
    // The free-name rule itself, without a Space.
    const QSet<QString> taken {QStringLiteral(".hidden"), QStringLiteral(".hidden (2)")};
    EXPECT_EQ(Importer::freeName(QStringLiteral(".hidden"), [&](const QString& n) { return taken.contains(n); }),
        QStringLiteral(".hidden (3)"));
}

TEST_F(FileImporterTest, ReplaceWithOtherLetterCaseAddsAVersionAndRenames)
{
    const quint32 target = folder(QStringLiteral("/"), QStringLiteral("docs"));
    const quint32 existing = fileWithVersion(QStringLiteral("/docs/"), QStringLiteral("a.txt"));
    Importer importer;
    importer.setImportToFolder(target, {source(QStringLiteral("A.TXT"), "new")}, false);
    EXPECT_TRUE(run(importer, {Importer::ReplaceAnswer}));
    const QStringList events = committed();
    ASSERT_EQ(events.size(), 2);
    EXPECT_TRUE(events.at(0).startsWith(QString::number(CEvent::ET_ImportFileVersion))) << qPrintable(events.at(0));
    EXPECT_TRUE(events.at(1).startsWith(QString::number(CEvent::ET_MoveFile))) << qPrintable(events.at(1));
    EXPECT_TRUE(events.at(1).contains(QStringLiteral("A.TXT"))) << qPrintable(events.at(1));
    EXPECT_EQ(groups(), 1);
    Q_UNUSED(existing)
}

TEST_F(FileImporterTest, StandingAnswersAskOnceAndSingleAnswersEachTime)
{
    struct Case
    {
        int answer;
        int questions;
    };
    const Case cases[] = {{Importer::KeepAllAnswer, 1}, {Importer::KeepBothAnswer, 3}};
    int index = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("many%1").arg(index++);
        const quint32 target = folder(QStringLiteral("/"), name);
        QList<QUrl> clashing;
        for (const char* file : {"x.txt", "y.txt", "z.txt"}) {
            fileWithVersion(QStringLiteral("/") + name + QLatin1Char('/'), QString::fromLatin1(file));
            clashing << source(name + QLatin1Char('/') + QString::fromLatin1(file));
        }
        Importer importer;
        importer.setImportToFolder(target, clashing, false);
        m_Answers.clear();
        int asked = 0;
        EXPECT_TRUE(run(importer, {c.answer, c.answer, c.answer}, &asked));
        EXPECT_EQ(asked, c.questions) << c.answer;
        // With more items queued: Skip, Replace, Replace All, Keep Both, Keep All, Cancel.
        EXPECT_EQ(m_Answers.first(), QList<int>({0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(committed().size(), 3) << c.answer;
        for (const QString& line : committed())
            EXPECT_TRUE(line.endsWith(QLatin1String(" (2).txt"))) << qPrintable(line);
        finishAll(spaceID());
    }
}

TEST_F(FileImporterTest, FoldersAndMovesAreNeverReplacedAndDismissingCancels)
{
    const quint32 target = folder(QStringLiteral("/"), QStringLiteral("docs"));
    folder(QStringLiteral("/docs/"), QStringLiteral("pics"));
    QDir().mkpath(m_Outside.filePath(QStringLiteral("pics")));
    {
        Importer importer;
        importer.setImportToFolder(target, {QUrl::fromLocalFile(m_Outside.filePath(QStringLiteral("pics")))}, false);
        EXPECT_FALSE(run(importer, {-1}));
        EXPECT_EQ(m_Answers.last(), QList<int>({0, 4}));
        EXPECT_TRUE(committed().isEmpty());
    }
    fileWithVersion(QStringLiteral("/docs/"), QStringLiteral("a.txt"));
    const quint32 other = folder(QStringLiteral("/"), QStringLiteral("other"));
    const quint32 moved = fileWithVersion(QStringLiteral("/other/"), QStringLiteral("a.txt"));
    Q_UNUSED(other)
    Importer importer;
    importer.setMove(target, {moved});
    EXPECT_FALSE(run(importer, {Importer::CancelAnswer}));
    EXPECT_EQ(m_Answers.last(), QList<int>({0, 4}));
    EXPECT_TRUE(committed().isEmpty());
}

TEST_F(FileImporterTest, AFolderIsOneCommitWithoutFilteredNamesAndLinks)
{
    const quint32 target = folder(QStringLiteral("/"), QStringLiteral("docs"));
    const QString tree = m_Outside.filePath(QStringLiteral("tree"));
    ASSERT_TRUE(qmWriteFile(tree + QStringLiteral("/one.txt"), "1"));
    ASSERT_TRUE(qmWriteFile(tree + QStringLiteral("/sub/two.txt"), "2"));
    ASSERT_TRUE(qmWriteFile(tree + QStringLiteral("/sub/.DS_Store"), "x"));
    ASSERT_TRUE(QFile::link(tree + QStringLiteral("/one.txt"), tree + QStringLiteral("/link.txt")));
    ASSERT_TRUE(QFile::link(m_Outside.filePath(QStringLiteral("elsewhere")), m_Outside.filePath(QStringLiteral("l"))));
    QmLogCapture log;
    Importer importer;
    importer.setImportToFolder(target,
        {QUrl::fromLocalFile(tree), QUrl::fromLocalFile(m_Outside.filePath(QStringLiteral("l"))), QUrl()}, false);
    EXPECT_TRUE(run(importer, {}));
    QStringList events = committed();
    std::sort(events.begin(), events.end());
    const QString dir = QString::number(CEvent::ET_CreateDirectory);
    EXPECT_EQ(events,
        QStringList({importLine(QStringLiteral("/docs/tree/"), QStringLiteral("one.txt")),
            importLine(QStringLiteral("/docs/tree/sub/"), QStringLiteral("two.txt")),
            dir + QStringLiteral(" /docs/tree"), dir + QStringLiteral(" /docs/tree/sub")}));
    EXPECT_EQ(groups(), 1);
}

TEST_F(FileImporterTest, CancelStopsBetweenItems)
{
    const quint32 target = folder(QStringLiteral("/"), QStringLiteral("docs"));
    QList<QUrl> urls;
    for (int i = 0; i < 200; ++i)
        urls << source(QStringLiteral("f%1.txt").arg(i));

    // Cancelled before the loop gets to the first item: nothing at all.
    {
        Importer importer;
        importer.setImportToFolder(target, urls, false);
        QSignalSpy finished(&importer, &Importer::finished);
        QSignalSpy canceled(&importer, &Importer::canceled);
        WorkerHold hold;
        importer.start();
        importer.cancel();
        hold.release();
        ASSERT_TRUE(qmWaitFor([&] { return !canceled.isEmpty() || !finished.isEmpty(); }));
        drainWorker();
        EXPECT_EQ(canceled.size(), 1);
        EXPECT_TRUE(finished.isEmpty());
        EXPECT_TRUE(committed().isEmpty()) << committed().size();
    }

    // Cancelled while the loop waits at a question: the items before it are
    // in, the one asked about and those after it never.
    {
        fileWithVersion(QStringLiteral("/docs/"), QStringLiteral("taken.txt"));
        const QList<QUrl> queue {source(QStringLiteral("one.txt")), source(QStringLiteral("two.txt")),
                                 source(QStringLiteral("taken.txt")), source(QStringLiteral("three.txt")),
                                 source(QStringLiteral("four.txt"))};
        Importer importer;
        importer.setImportToFolder(target, queue, false);
        QSignalSpy finished(&importer, &Importer::finished);
        QSignalSpy canceled(&importer, &Importer::canceled);
        importer.start();
        ASSERT_TRUE(qmWaitFor([] { return qmShownQuestions(QStringLiteral("choicePanel")).size() == 1; }));
        importer.cancel();
        ASSERT_TRUE(qmWaitFor([&] { return !canceled.isEmpty(); }));
        drainWorker();
        EXPECT_TRUE(finished.isEmpty());
        QStringList in = committed();
        in.sort();
        EXPECT_EQ(in.join(QLatin1Char('\n')),
                  QStringList({importLine(QStringLiteral("/docs/"), QStringLiteral("one.txt")),
                               importLine(QStringLiteral("/docs/"), QStringLiteral("two.txt"))})
                      .join(QLatin1Char('\n')));
        // The question left on screen resumes nothing.
        for (QDialog* window : qmShownQuestions(QStringLiteral("choicePanel")))
            EXPECT_TRUE(qmClickAnswer(window, Importer::KeepBothAnswer));
        drainWorker();
        EXPECT_EQ(committed().size(), 2);
        EXPECT_EQ(canceled.size(), 1);
        EXPECT_TRUE(finished.isEmpty());
        finishAll(spaceID());
    }

    // Cancelled at once while the loop may already run: one ending, and
    // nothing comes in after it.
    for (int round = 0; round < 5; ++round) {
        Importer importer;
        importer.setImportToFolder(target, urls, false);
        QSignalSpy finished(&importer, &Importer::finished);
        QSignalSpy canceled(&importer, &Importer::canceled);
        importer.start();
        importer.cancel();
        ASSERT_TRUE(qmWaitFor([&] { return !canceled.isEmpty() || !finished.isEmpty(); }));
        // Whatever ran before the cancel was committed whole; the rest never.
        const int atEnd = committed().size();
        drainWorker();
        QCoreApplication::processEvents();
        EXPECT_EQ(canceled.size() + finished.size(), 1);
        EXPECT_LE(atEnd, urls.size());
        EXPECT_EQ(committed().size(), atEnd);
        finishAll(spaceID());
    }
    for (const QUrl& url : urls)
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
}

// The GUI thread cancels and starts again while the loop works on the model
// thread, at a different item each round; scripts/tsan.sh runs it under
// ThreadSanitizer, where a field of the loop read by start() is a report.
TEST_F(FileImporterTest, CancelHoldsUnderConcurrentUse)
{
    const quint32 target = folder(QStringLiteral("/"), QStringLiteral("docs"));
    QList<QUrl> urls;
    for (int i = 0; i < 40; ++i)
        urls << source(QStringLiteral("s%1.txt").arg(i));
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        Importer importer;
        importer.setImportToFolder(target, urls, false);
        QSignalSpy finished(&importer, &Importer::finished);
        QSignalSpy canceled(&importer, &Importer::canceled);
        importer.start();
        // Later each round, while the loop goes on.
        qmWaitFor([&] { return committed().size() >= round * 3 || !finished.isEmpty(); });
        importer.cancel();
        importer.start();
        ASSERT_TRUE(qmWaitFor([&] { return !canceled.isEmpty() || !finished.isEmpty(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(canceled.size() + finished.size(), 1);
        if (!finished.isEmpty()) {
            EXPECT_EQ(committed().size(), urls.size());
        }
        EXPECT_LE(committed().size(), urls.size());
        finishAll(spaceID());
    }
}

// The owner deletes the importer once it ended, on the importer's own
// thread: the ending comes there, also when the loop on the model thread
// sees the empty queue or the cancel, and nothing of the importer is touched
// after it.
TEST_F(FileImporterTest, TheEndComesOnTheImportersThreadWhereTheOwnerDeletesIt)
{
    const quint32 target = folder(QStringLiteral("/"), QStringLiteral("docs"));
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        auto* importer = new Importer;
        importer->setImportToFolder(target, {source(QStringLiteral("end%1.txt").arg(int(cancel)))}, false);
        std::atomic<int> endings {0};
        std::atomic<bool> elsewhere {false};
        std::atomic<bool> canceled {false};
        const auto ended = [&](bool wasCanceled) {
            elsewhere = elsewhere || QThread::currentThread() != QCoreApplication::instance()->thread();
            canceled = wasCanceled;
            ++endings;
            delete importer;
        };
        QObject::connect(importer, &Importer::finished, [&] { ended(false); });
        QObject::connect(importer, &Importer::canceled, [&] { ended(true); });
        {
            // The loop, not start(), meets the cancel.
            WorkerHold hold;
            importer->start();
            if (cancel)
                importer->cancel();
        }
        ASSERT_TRUE(qmWaitFor([&] { return endings.load() > 0; }));
        drainWorker();
        QCoreApplication::processEvents();
        EXPECT_EQ(endings.load(), 1);
        EXPECT_FALSE(elsewhere.load());
        EXPECT_EQ(canceled.load(), cancel);
        EXPECT_EQ(committed().size(), cancel ? 0 : 1);
        finishAll(spaceID());
    }
}

// The importer with a version cache and a data folder as the program has
// them: the folder of restored versions lies in the data folder, and the
// events the importer hands over are carried out by the real synchronizer.
class FileImporterCacheTest : public FileImporterTest
{
public:
    void SetUp() override
    {
        FileImporterTest::SetUp();
        ASSERT_TRUE(settings()->setSetting(kDataPathSetting, m_Data.path()));
        archiveManager()->setPaths(CPath(m_Data.filePath(QStringLiteral("versionCache"))),
                                   CPath(m_Data.filePath(QStringLiteral("versionCache/restoredVersions"))));
        COfflineArchiveManager::instance()->reloadPath();
        m_Space->record().GlobalID = QByteArray("SPACE") + QByteArray::number(spaceID()).rightJustified(27, '0');
        ASSERT_TRUE(archiveManager()->loadPackageTotals(true));
        archiveManager()->forgetVersionCache(spaceID());
    }
    void TearDown() override
    {
        archiveManager()->forgetVersionCache(spaceID());
        settings()->resetSetting(kDataPathSetting);
        archiveManager()->reloadPaths();
        COfflineArchiveManager::instance()->reloadPath();
        FileImporterTest::TearDown();
    }

    // Carries out every handed-over event with the synchronizer, as the
    // kernel does, and ends the groups.
    void applyCommitted()
    {
        QSharedPointer<CGuiEventManager> manager = CGuiEventManager::ofSpace(spaceID());
        for (const QByteArray& group : manager->pendingGroups()) {
            for (CEvent event : manager->pendingEvents(group)) {
                CSynchronizer sync(m_Space.data(), nullptr);
                EXPECT_TRUE(sync.process(event)) << summary(event).toStdString();
                EXPECT_EQ(sync.status(), CFSDBOperations::Success) << summary(event).toStdString();
            }
        }
        finishAll(spaceID());
    }
    static CDBFile liveEntry(quint32 space, const QString& path, const QString& name)
    {
        bool ok = false;
        const QList<CDBFile> rows = CDBFile::getFilesByPathName(space, path, name, kLiveFiles, &ok);
        return ok && rows.size() == 1 ? rows.first() : CDBFile::initEmpty();
    }
    static CDBVersion onlyVersionOf(const CDBFile& file)
    {
        bool ok = false;
        const QList<CDBVersion> versions = CDBVersion::getVersionsOfFile(file.getID(), 0, &ok);
        EXPECT_TRUE(ok && versions.size() == 1) << versions.size();
        return versions.value(0, CDBVersion::initEmpty());
    }
    QStringList restoredFiles() const
    {
        return QDir(archiveManager()->getRestoredVersionsPath(true).toString())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static constexpr int kDataPathSetting = 1;
    // File filter kind: visible files outside the trash.
    static constexpr int kLiveFiles = 10;
    QmTestDir m_Data;
};

// A copy of an entry whose content is only in the version cache goes
// through a temporary copy in the folder of restored versions: handed on, it
// is imported and then gone; not handed on (the question cancelled), it is
// gone at once.
TEST_F(FileImporterCacheTest, ACopyFromTheVersionCacheLeavesNoTemporaryFileBehind)
{
    const quint32 docs = folder(QStringLiteral("/"), QStringLiteral("docs"));
    const quint32 kept = folder(QStringLiteral("/"), QStringLiteral("kept"));
    {
        Importer importer;
        importer.setImportToFolder(docs, {source(QStringLiteral("report.txt"), "quarterly numbers")}, false);
        ASSERT_TRUE(run(importer, {}));
    }
    applyCommitted();
    const CDBFile stored = liveEntry(spaceID(), QStringLiteral("/docs/"), QStringLiteral("report.txt"));
    ASSERT_TRUE(stored.isValid(true));
    ASSERT_EQ(stored.getCurrentVersionIDInFS(), 0u);
    const CDBVersion storedVersion = onlyVersionOf(stored);
    ASSERT_NE(storedVersion.getFlags() & CDBVersionFlag::Archived, 0);
    ASSERT_TRUE(restoredFiles().isEmpty());

    // Onto its own name, cancelled at the question.
    {
        Importer importer;
        importer.setCopy(docs, {stored.getID()});
        EXPECT_FALSE(run(importer, {Importer::CancelAnswer}));
        EXPECT_EQ(m_Answers.size(), 1);
        EXPECT_TRUE(committed().isEmpty());
        EXPECT_TRUE(restoredFiles().isEmpty()) << qPrintable(restoredFiles().join(QLatin1Char(',')));
    }

    // Into another folder: the temporary copy is handed on to the import.
    {
        Importer importer;
        importer.setCopy(kept, {stored.getID()});
        ASSERT_TRUE(run(importer, {}));
    }
    ASSERT_EQ(committed(), QStringList(importLine(QStringLiteral("/kept/"), QStringLiteral("report.txt"))));
    const CEvent handed = CGuiEventManager::ofSpace(spaceID())
                              ->pendingEvents(CGuiEventManager::ofSpace(spaceID())->pendingGroups().first())
                              .first();
    const QString copy = handed.getString(CEventAttributeBase::AK_ImportPathAndName);
    EXPECT_TRUE(handed.getBool(CEventAttributeBase::AK_ImportFileDeleteSource));
    EXPECT_EQ(QFileInfo(copy).absolutePath(), archiveManager()->getRestoredVersionsPath(false).toString());
    EXPECT_EQ(qmReadFile(copy), QByteArray("quarterly numbers"));

    applyCommitted();
    const CDBFile copied = liveEntry(spaceID(), QStringLiteral("/kept/"), QStringLiteral("report.txt"));
    ASSERT_TRUE(copied.isValid(true));
    EXPECT_NE(copied.getID(), stored.getID());
    EXPECT_EQ(onlyVersionOf(copied).getFingerprint(), storedVersion.getFingerprint());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(restoredFiles().isEmpty()) << qPrintable(restoredFiles().join(QLatin1Char(',')));
}
