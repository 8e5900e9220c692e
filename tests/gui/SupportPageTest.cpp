// The settings' support page: its log archive is packed on the model worker
// thread while the page may be closed, and the request still goes out whole
// while the page lives.
#include <atomic>
#include <memory>

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <quazip/quazip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "QmSupportFormFixture.h"
#include "gui/CSupportPage.h"
#include "models/CModelDataFetcherController.h"

class SupportPageTest : public QmSupportFormFixture
{
protected:
    void TearDown() override
    {
        releasePipe();
        QFile::remove(heldPipe());
        QmSupportFormFixture::TearDown();
    }

    QString heldPipe() const { return m_Logs + QStringLiteral("/held.pipe"); }

    // Lets a worker waiting for a writer of the pipe go on: a writer that
    // does not wait opens only while a reader waits. False when none waits.
    bool releasePipe() const
    {
        const int writer = ::open(QFile::encodeName(heldPipe()).constData(), O_WRONLY | O_NONBLOCK);
        if (writer < 0)
            return false;
        // Closed at once, the pipe reads as empty.
        ::close(writer);
        return true;
    }

    // A page as the support screen makes it, with its Space list collected.
    static std::unique_ptr<CSupportPage> makePage()
    {
        auto page = std::make_unique<CSupportPage>();
        waitForWorker();
        return page;
    }

    // Everything handed to the model worker before has run there, and every
    // answer it sent back has been delivered on this thread.
    static bool waitForWorker()
    {
        QObject guard;
        std::atomic<bool> answered {false};
        execAsync(&guard, [&guard, &answered] { execCallback(&guard, [&answered] { answered = true; }); });
        return qmWaitFor([&] { return answered.load(); });
    }
};

TEST_F(SupportPageTest, TheRequestGoesOutWithTheLogsWhileThePageLives)
{
    const std::unique_ptr<CSupportPage> page = makePage();
    page->setContactName(QStringLiteral("Bob"));
    page->setDescription(QStringLiteral("It stops"));
    QSignalSpy progress(page.get(), &CSendLogFiles::zipProgress);
    QSignalSpy states(page.get(), &CSendLogFiles::stateChanged);
    page->send();
    // Preparing is shown at once, before the worker has packed anything.
    EXPECT_EQ(page->state(), CSendLogFiles::S_Preparing);
    ASSERT_TRUE(waitForEnd(*page));
    EXPECT_EQ(page->state(), CSendLogFiles::S_Sent) << page->errorMessage().toStdString();
    QList<int> seen;
    for (const QList<QVariant>& change : qAsConst(states))
        seen << change.at(0).toInt();
    EXPECT_EQ(seen, (QList<int>{CSendLogFiles::S_Preparing, CSendLogFiles::S_Prepared, CSendLogFiles::S_Sending,
                                CSendLogFiles::S_Sent}));
    // The folder entry, the log and info.txt, at least, each told on this thread.
    EXPECT_GE(progress.count(), 3);

    ASSERT_EQ(m_Server.requests().size(), 1);
    const QmScriptedHttpServer::Request sent = m_Server.requests().first();
    EXPECT_TRUE(sent.body.contains("name=\"contactPerson\"\r\n\r\nBob\r\n")) << sent.body.left(2000).toStdString();
    EXPECT_TRUE(sent.body.contains("filename=\"Quillmere-logs.zip\""));
    // The archive sent is the one left for the page to remove.
    QuaZip archive(page->zipPath().toString());
    ASSERT_TRUE(archive.open(QuaZip::mdUnzip));
    EXPECT_TRUE(archive.getFileNameList().contains(QStringLiteral("logs/sample.log")));
    EXPECT_TRUE(archive.getFileNameList().contains(QStringLiteral("logs/info.txt")));
    archive.close();
    page->onFinished();
    EXPECT_FALSE(QFileInfo::exists(page->zipPath().toString()));
}

TEST_F(SupportPageTest, AnArchiveThatCannotBeMadeStopsTheRequestWithItsText)
{
    const std::unique_ptr<CSupportPage> page = makePage();
    // The folder for sending is a file: nothing can be zipped there.
    QDir(m_SendFolder).removeRecursively();
    ASSERT_TRUE(qmWriteFile(QDir::cleanPath(m_SendFolder), QByteArrayLiteral("in the way")));
    QSignalSpy states(page.get(), &CSendLogFiles::stateChanged);
    page->send();
    // The zipper's own error comes first; the failed preparation has the last word.
    ASSERT_TRUE(waitForWorker());
    EXPECT_EQ(page->state(), CSendLogFiles::S_Aborted);
    EXPECT_EQ(page->errorMessage(), QStringLiteral("Failed to prepare zip file."));
    ASSERT_EQ(states.count(), 2);
    EXPECT_EQ(states.at(1).at(0).toInt(), int(CSendLogFiles::S_Aborted));
    EXPECT_TRUE(m_Server.requests().isEmpty());
}

// The page is closed while the worker packs its logs: a pipe in the log
// folder holds the worker inside the zip until the page is gone. The worker
// then ends its archive and nothing of the page is used any more.
TEST_F(SupportPageTest, APageClosedWhileItsLogsArePackedIsNotUsedAfterwards)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(heldPipe()).constData(), 0600), 0);
    std::unique_ptr<CSupportPage> page = makePage();
    QSignalSpy progress(page.get(), &CSendLogFiles::zipProgress);
    page->send();
    // The first entry is told: the worker is inside the zip, and it cannot
    // get past the pipe before a writer comes.
    ASSERT_TRUE(qmWaitFor([&] { return progress.count() > 0; }));
    const QString archive = page->zipPath().toString();
    page.reset();

    // Only now may the worker read the pipe and end the zip.
    ASSERT_TRUE(qmWaitFor([&] { return releasePipe(); }));
    ASSERT_TRUE(waitForWorker());
    // The worker made the archive whole; the page that would have sent it is gone.
    QuaZip made(archive);
    ASSERT_TRUE(made.open(QuaZip::mdUnzip));
    EXPECT_TRUE(made.getFileNameList().contains(QStringLiteral("logs/held.pipe")));
    made.close();
    EXPECT_TRUE(m_Server.requests().isEmpty());
}
