// The folder question of the models as the program shows it: a folder dialog
// of the program's QML engine, shown without blocking the one who asked,
// answered once on the GUI thread with the chosen folder's local path, or
// with nothing when the user cancels; a folder that does not exist cannot be
// chosen, and whether a chosen folder may be written is the asker's question.
#include <thread>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "QmTestUtil.h"
#include "gui/CQuickFolderChooser.h"
#include "gui/CSingleQmlApplicationEngine.h"

namespace {

// The answers one question got, and the thread each came on.
struct QmFolderAnswers
{
    QStringList folders;
    QList<QThread*> threads;
    IFolderChooser::Answer answer()
    {
        return [this](const QString& folder) {
            folders << folder;
            threads << QThread::currentThread();
        };
    }
};

class QuickFolderChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQuickFolderChooser::registerHook();
        ASSERT_TRUE(QDir().mkpath(m_Dir.filePath(QStringLiteral("start"))));
    }
    void TearDown() override
    {
        for (QFileDialog* dialog : qmShownFileDialogs())
            dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IFolderChooser::setHook(nullptr);
        CSingleQmlApplicationEngine::destroyInstance();
    }

    // The one dialog the question brought up.
    static QFileDialog* waitForDialog()
    {
        QFileDialog* dialog = nullptr;
        qmWaitFor([&] {
            const QList<QFileDialog*> shown = qmShownFileDialogs();
            dialog = shown.size() == 1 ? shown.first() : nullptr;
            return dialog != nullptr;
        });
        return dialog;
    }
    QString folder(const char* name) const { return m_Dir.filePath(QLatin1String(name)); }

    QmTestDir m_Dir;
};

// The dialog carries the caption, opens where it was asked to and takes only
// folders; the folder typed and confirmed is the answer, once, on the GUI
// thread, whoever asked; then the dialog goes. A folder nobody may write to
// is answered all the same: the asker decides what it takes.
TEST_F(QuickFolderChooserTest, AChosenFolderIsTheOneAnswer)
{
    const struct
    {
        const char* name;
        bool writable;
        bool askedFromWorker;
    } cases[] = {{"chosen", true, false}, {"readonly", false, false}, {"fromworker", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString chosen = folder(c.name);
        ASSERT_TRUE(QDir().mkpath(chosen));
        const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        ASSERT_TRUE(QFile::setPermissions(chosen, c.writable ? readable | QFileDevice::WriteOwner : readable));
        QmFolderAnswers answers;
        if (c.askedFromWorker) {
            std::thread worker([&] { IFolderChooser::ask(QStringLiteral("Select location"), folder("start"), answers.answer()); });
            worker.join();
        } else {
            IFolderChooser::ask(QStringLiteral("Select location"), folder("start"), answers.answer());
        }
        // Not shown within the call: the asker never waits for the user.
        EXPECT_TRUE(answers.folders.isEmpty());
        QPointer<QFileDialog> dialog = waitForDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select location"));
        EXPECT_EQ(QDir::cleanPath(dialog->directory().absolutePath()), QDir::cleanPath(folder("start")));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_FALSE(dialog->isModal());

        ASSERT_TRUE(qmTypeIntoFileDialog(dialog, chosen));
        ASSERT_TRUE(qmWaitFor([&] { return !answers.folders.isEmpty(); }));
        EXPECT_EQ(answers.folders, QStringList(chosen));
        EXPECT_EQ(answers.threads, QList<QThread*>({QCoreApplication::instance()->thread()}));
        EXPECT_TRUE(qmWaitFor([&] { return !dialog || !dialog->isVisible(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_EQ(answers.folders.size(), 1);
    }
}

// Cancelling answers with nothing, once; so does a start folder that is not
// there (the dialog opens all the same).
TEST_F(QuickFolderChooserTest, ACancelledDialogAnswersNothing)
{
    for (const char* start : {"start", "missing/below"}) {
        SCOPED_TRACE(start);
        QmFolderAnswers answers;
        IFolderChooser::ask(QStringLiteral("Select folder"), folder(start), answers.answer());
        QPointer<QFileDialog> dialog = waitForDialog();
        ASSERT_TRUE(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        ASSERT_TRUE(qmWaitFor([&] { return !answers.folders.isEmpty(); }));
        EXPECT_EQ(answers.folders, QStringList(QString()));
        EXPECT_TRUE(qmWaitFor([&] { return !dialog || !dialog->isVisible(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_EQ(answers.folders.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(folder("missing")));
    }
}

// A folder that does not exist is no answer: the dialog says so and stays
// for another choice; nothing is made on disk.
TEST_F(QuickFolderChooserTest, AFolderThatDoesNotExistCannotBeChosen)
{
    QmFolderAnswers answers;
    IFolderChooser::ask(QStringLiteral("Select location"), folder("start"), answers.answer());
    QPointer<QFileDialog> dialog = waitForDialog();
    ASSERT_TRUE(dialog);

    // The dialog's warning comes up modal: it is read and closed once there.
    QString warning;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            warning = box->text();
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(kQmPollIntervalMs);
    ASSERT_TRUE(qmTypeIntoFileDialog(dialog, folder("nowhere")));
    ASSERT_TRUE(qmWaitFor([&] { return !warning.isEmpty(); }));
    closer.stop();
    EXPECT_TRUE(warning.contains(QLatin1String("nowhere"))) << qPrintable(warning);
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.folders.isEmpty());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(QFileInfo::exists(folder("nowhere")));

    // Another choice still answers.
    ASSERT_TRUE(qmTypeIntoFileDialog(dialog, folder("start")));
    ASSERT_TRUE(qmWaitFor([&] { return !answers.folders.isEmpty(); }));
    EXPECT_EQ(answers.folders, QStringList(folder("start")));
}

} // namespace
