// The file list's actions on a real Space, from the invokable through the
// answered questions to the event group handed to the kernel.
#include <QFile>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "FileListTestUtil.h"
#include "QmLogCapture.h"
#include "core/ILoginDataHook.h"
#include "cryptography/CUserDataCrypter.h"
#include "models/CNativeAlertManager.h"

namespace {
using R = CFileListModel;

} // namespace

// Calls the file list's invokables, answers the windows they open through the fixture's helpers,
// and then compares the pending events with what the action should have sent. The events stay
// pending, since no synchronizer carries them out here, so rows that were acted on can be used
// again. answer() deals with choice windows and alertShown() with alerts; both read the window
// before closing it and then wait for it to go. Steps that share a Space are kept apart by
// finishAll(), without which committed() would still count the events of the step before.
class FileListActionsTest : public FileListTest
{
public:
    static QString titleOf(QDialog* window) { return qmQuestionTitle(window); }
    static QString alertTextOf(QDialog* window) { return qmAlertText(window); }

    void TearDown() override
    {
        // The alert manager is one instance for the whole process, so an alert left open by a
        // failed test would still be pending in the next one. The alerts are closed and waited for
        // before the base fixture takes the Space down.
        for (QDialog* window : qmShownQuestions(QStringLiteral("alertDialog")))
            window->close();
        qmWaitFor([] { return CNativeAlertManager::instance()->pendingCount() == 0; });
        FileListTest::TearDown();
    }

    // Answers the question on screen (-1: closes it); its title and answers.
    struct Asked
    {
        QString title;
        QList<int> answers;
    };
    // When no question comes up, the result has an empty title and no answers, so the caller's
    // comparison decides whether that is a failure.
    Asked answer(int id)
    {
        Asked asked;
        QDialog* window = qmWaitForQuestion(QStringLiteral("choicePanel"));
        if (!window)
            return asked;
        // Read before the click, since the window may be gone once it is answered.
        asked.title = titleOf(window);
        asked.answers = qmAnswerIds(window);
        if (id < 0)
            window->close();
        else
            EXPECT_TRUE(qmClickAnswer(window, id));
        // An answer can open a further question, as deleting from the trash does. Waiting until
        // this window is hidden keeps the next answer() from finding the old one.
        qmWaitFor([&] { return !window->isVisible(); });
        return asked;
    }
    QString alertShown()
    {
        QDialog* window = qmWaitForQuestion(QStringLiteral("alertDialog"));
        // Title and text are joined with a bar, so that one comparison covers both, as in "Invalid
        // File Name|Filename is empty.".
        const QString text = titleOf(window) + QLatin1Char('|') + alertTextOf(window);
        if (window)
            window->close();
        qmWaitFor([] { return CNativeAlertManager::instance()->pendingCount() == 0; });
        return text;
    }
};

TEST_F(FileListActionsTest, TrashRestoreAndFinalDeletionAskAsTheirRowsNeed)
{
    const quint32 live = fileWithVersion(QStringLiteral("/"), QStringLiteral("live.txt"));
    const quint32 live2 = fileWithVersion(QStringLiteral("/"), QStringLiteral("live2.txt"));
    const quint32 binned = row(QStringLiteral("/"), QStringLiteral("binned.txt"), CDBFileFlag::Trashed);
    const quint32 binned2 = row(QStringLiteral("/"), QStringLiteral("binned2.txt"), CDBFileFlag::Trashed);
    // Unlike binned.txt, this row gets a current version; it is the one used for the final
    // deletion.
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(binned2, version(binned2, 1)));
    const quint32 binnedDir = row(QStringLiteral("/"), QStringLiteral("oldDir"),
                                  CDBFileFlag::Trashed | CDBFileFlag::Directory);
    auto model = folderModel(QStringLiteral("/"));
    auto trash = folderModel(QStringLiteral("/"), true);
    ASSERT_EQ(trash->rowCount(), 3);
    // Looks in the folder first and in the trash second, and gives an empty row if neither has the
    // ID. The cases call it when they run, so each gets the row as the model holds it then.
    const auto rowOf = [&](quint32 id) {
        const CModelData r = model->getModelDataByIDRole(qmFileID(id));
        return r.isEmpty() ? trash->getModelDataByIDRole(qmFileID(id)) : r;
    };
    // Answers and titles go in pairs: a title is collected for each answer given, so both lists
    // need the same length. A case with no answers still expects its event, which could not come
    // if the action were waiting at a question. The empty row among three counts in the title, "3
    // item(s)", yet the whole request then sends 0 events, not 2.
    const struct
    {
        const char* what;
        std::function<void()> act;
        QList<int> answers; // answered in order; -1 closes the question
        QStringList titles;
        int events;
    } cases[] = {
        {"one file to the trash still asks", [&] { model->trashItem(rowOf(live)); }, {R::ChoiceTrashConfirmed},
         {"Would you really like to move live.txt to trash?"}, 1},
        {"cancelled, nothing", [&] { model->trashItem(rowOf(live)); }, {-1}, {"Would you really like to move live.txt to trash?"}, 0},
        {"a third row empty sends nothing", [&] { model->trashItems({rowOf(live), rowOf(live2), CModelData()}); },
         {R::ChoiceTrashConfirmed}, {"Would you really like to move 3 item(s) to trash?"}, 0},
        {"one file restores without a question", [&] { trash->restoreFromTrash(rowOf(binned)); }, {}, {}, 1},
        {"a folder asks", [&] { trash->restoreFromTrash(rowOf(binnedDir)); }, {R::ChoiceRestoreFromTrashConfirmed},
         {"Would you really like to restore oldDir from trash?"}, 1},
        {"final deletion asks", [&] { trash->deleteFinally(rowOf(binned2)); }, {R::ChoiceDeleteFinallyConfirmed},
         {"Would you really like to permanently delete binned2.txt?"}, 1},
        {"the selection's choice leads to the final question",
         [&] { trash->trashedFilesSelectionDone({rowOf(binned2)}); }, {R::ChoiceDeleteFinally, R::ChoiceDeleteFinallyConfirmed},
         {"", "Would you really like to permanently delete binned2.txt?"}, 1},
        {"the selection's restore of one file asks no more",
         [&] { trash->trashedFilesSelectionDone({rowOf(binned)}); }, {R::ChoiceRestoreFromTrash}, {""}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Ends the groups of the case before, so that the count below belongs to this case alone
        // and rows used again, such as live.txt and binned2.txt, are no longer held by a pending
        // change.
        finishAll(spaceID());
        c.act();
        QStringList titles;
        for (const int id : c.answers)
            titles << answer(id).title;
        EXPECT_EQ(titles, c.titles);
        settle();
        // Events arrive later than the call, so an expected number is waited for. For 0 there is
        // nothing to wait for, and settle() has to come before the check.
        if (c.events > 0)
            qmWaitFor([&] { return committed().size() == c.events; });
        EXPECT_EQ(committed().size(), c.events) << committed().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(FileListActionsTest, TheTrashedSelectionOffersOnlyWhatEveryRowAllows)
{
    row(QStringLiteral("/"), QStringLiteral("t.txt"), CDBFileFlag::Trashed);
    auto trash = folderModel(QStringLiteral("/"), true);
    CModelData allowed = trash->getModelData(0);
    ASSERT_TRUE(allowed.value(R::CanRestoreFromTrash).toBool());
    // The rows are made by copying and switching off one right at a time: noRestore can still be
    // deleted, nothing can be neither restored nor deleted. This needs no further files in the
    // trash.
    CModelData noRestore = allowed;
    noRestore.insert(R::CanRestoreFromTrash, false);
    CModelData nothing = noRestore;
    nothing.insert(R::CanDeleteFinally, false);
    trash->trashedFilesSelectionDone({allowed, noRestore});
    // One row that cannot be restored takes the restore answer away for both, while deletion stays
    // because both allow it. Closing with -1 means that no action follows.
    EXPECT_EQ(answer(-1).answers, QList<int>({0, R::ChoiceDeleteFinally}));
    trash->trashedFilesSelectionDone({nothing});
    EXPECT_EQ(answer(-1).answers, QList<int>({0}));
}

TEST_F(FileListActionsTest, PublishingSendsItsValuesAndNeverLogsThePassword)
{
    quint32 v = 0;
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("pub.txt"), 0, &v);
    auto model = folderModel(QStringLiteral("/"));
    QmLogCapture log(QmLogCapture::eAdmitAll);
    // Without a publication there is nothing to change.
    model->changePublishMetaData(v, QDateTime::currentDateTimeUtc().addDays(2), QStringLiteral("s3cr3t-pw"));
    model->changePublishMetaData(v, QStringLiteral("s3cr3t-pw"));
    drainWorker();
    // Shows that the call was logged at all; otherwise the missing password below would prove
    // nothing, as an empty log lacks it too.
    EXPECT_TRUE(log.contains(QStringLiteral("CFileListModel::changePublishMetaData")));
    EXPECT_FALSE(log.text().contains(QStringLiteral("s3cr3t-pw")));
    EXPECT_TRUE(committed().isEmpty());

    // A version without a publication withdraws nothing.
    finishAll(spaceID());
    model->unpublishVersion(v);
    drainWorker();
    EXPECT_TRUE(committed().isEmpty());
    // The password check above has to come before this, since clearing drops the lines it looks
    // at. The check at the end of the test covers what is logged from here on.
    log.clear();
    model->publishVersion(0);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("vId")));
    // The expiry helpers.
    EXPECT_EQ(R::getPublishExpiryTimeString(), QStringLiteral("Never"));
    // Without a date there is no expiry, which reads as "Never" and 0 days; a date three days back
    // gives a negative number.
    EXPECT_EQ(R::getPublishExpiryDaysFromNow(), 0);
    EXPECT_LT(R::getPublishExpiryDaysFromNow(QDateTime::currentDateTimeUtc().addDays(-3)), 0);
    // Zero or fewer days give an invalid date, not one in the past.
    EXPECT_FALSE(R::addPublishExpiryDaysFromNow(0).isValid());
    EXPECT_FALSE(R::addPublishExpiryDaysFromNow(-3).isValid());
    // daysTo() counts the dates passed, not spans of 24 hours, so 7 days ahead gives 7 at whatever
    // time the test runs.
    EXPECT_EQ(QDateTime::currentDateTimeUtc().daysTo(R::addPublishExpiryDaysFromNow(7)), 7);

    // The values reach the event group; the password only encrypted.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Built from whole seconds, because the expiry is compared for equality below and milliseconds
    // lost on the way would break that.
    const QDateTime inTwoDays = QDateTime::fromSecsSinceEpoch(now + 2 * 86400, Qt::UTC);
    const QDateTime inFiveDays = QDateTime::fromSecsSinceEpoch(now + 5 * 86400, Qt::UTC);
    // Puts the events of the pending groups into one list, so a size of 1 means one change with
    // one event.
    const auto sent = [&] {
        QList<CEvent> events;
        QSharedPointer<CGuiEventManager> manager = CGuiEventManager::ofSpace(spaceID());
        for (const QByteArray& group : manager->pendingGroups())
            events << manager->pendingEvents(group);
        return events;
    };
    // Decrypts with the login's user name, so it only succeeds if the model encrypted the password
    // for that same user.
    const auto passwordOf = [](const CEvent& e) {
        QByteArray plain;
        EXPECT_TRUE(CUserDataCrypter(LoginData::userName()).decrypt(e.setPublishData.getPublishPassword(), plain));
        return QString::fromUtf8(plain);
    };
    model->publishVersion(v, inTwoDays, QStringLiteral("s3cr3t-pw"));
    ASSERT_TRUE(qmWaitFor([&] { return sent().size() == 1; })) << qPrintable(log.text());
    {
        const CEvent e = sent().first();
        EXPECT_EQ(e.getEventType(), quint32(CEvent::ET_SetPublishData));
        EXPECT_TRUE(e.setPublishData.isPublished());
        EXPECT_EQ(e.setPublishData.getPublishExpiryTime(), inTwoDays);
        EXPECT_EQ(e.setPublishData.getPublishFlags(), 1u);
        // The two password checks belong together: the bytes do not contain the plain text, and
        // decrypting them gives it back, so it was neither sent openly nor dropped.
        EXPECT_FALSE(e.setPublishData.getPublishPassword().contains("s3cr3t-pw"));
        EXPECT_EQ(passwordOf(e), QStringLiteral("s3cr3t-pw"));
    }
    finishAll(spaceID());
    // The publish event above was only handed over, so the publication is written to the database
    // directly. Without it changePublishMetaData() sends nothing, as at the start of this test.
    ASSERT_TRUE(CDBAPI().setPublishedVersion(spaceID(), file, v, m_Space->record().LocalDevice,
                                             QDateTime::currentDateTimeUtc(), QDateTime(), 0, 0, 0, QDateTime(),
                                             QStringLiteral("pub-name")));
    // One change at a time: a change holds its file until its group ends.
    model->changePublishMetaData(v, inFiveDays, QStringLiteral("n3w-pw"));
    ASSERT_TRUE(qmWaitFor([&] { return sent().size() == 1; })) << qPrintable(log.text());
    {
        const CEvent e = sent().first();
        EXPECT_EQ(e.getEventType(), quint32(CEvent::ET_SetPublishData));
        // The call passes no name; the event takes it from the publication stored above.
        EXPECT_EQ(e.setPublishData.getPublishName(), QStringLiteral("pub-name"));
        EXPECT_EQ(e.setPublishData.getPublishExpiryTime(), inFiveDays);
        EXPECT_EQ(e.setPublishData.getPublishFlags(), 1u);
        EXPECT_EQ(passwordOf(e), QStringLiteral("n3w-pw"));
    }
    finishAll(spaceID());
    // The form without a date: the event carries no expiry time, but still the new password.
    model->changePublishMetaData(v, QStringLiteral("s3cr3t-pw"));
    ASSERT_TRUE(qmWaitFor([&] { return sent().size() == 1; })) << qPrintable(log.text());
    {
        const CEvent e = sent().first();
        EXPECT_EQ(e.getEventType(), quint32(CEvent::ET_SetPublishData));
        EXPECT_FALSE(e.setPublishData.hasPublishExpiryTime());
        EXPECT_EQ(e.setPublishData.getPublishFlags(), 1u);
        EXPECT_EQ(passwordOf(e), QStringLiteral("s3cr3t-pw"));
    }
    EXPECT_FALSE(log.text().contains(QStringLiteral("s3cr3t-pw")));
    EXPECT_FALSE(log.text().contains(QStringLiteral("n3w-pw")));
}

TEST_F(FileListActionsTest, BadNamesAreRefusedWithTheirReason)
{
    folder(QStringLiteral("/"), QStringLiteral("taken"));
    fileWithVersion(QStringLiteral("/"), QStringLiteral("exists.txt"));
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("mine.txt"));
    auto model = folderModel(QStringLiteral("/"));
    // A plain QModelIndex does not follow its row when rows are inserted or moved, so its last use
    // comes before the new folder is created.
    const QModelIndex mine = model->index(model->getRowByIDRole(qmFileID(file)), 0);
    const struct
    {
        const char* what;
        std::function<void()> act;
        QString alert;
    } cases[] = {
        {"a folder that exists", [&] { model->createFolder(QStringLiteral("taken")); },
         QStringLiteral("Invalid Directory Name|Directory already exists.")},
        {"an empty name", [&] { model->setData(mine, QString(), R::FileName); },
         QStringLiteral("Invalid File Name|Filename is empty.")},
        {"the name of another file", [&] { model->setData(mine, QStringLiteral("exists.txt"), R::FileName); },
         QStringLiteral("Invalid File Name|File already exists.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(alertShown(), c.alert);
        // An event sent by mistake would come through the worker; checking before it has caught up
        // could miss it.
        drainWorker();
        EXPECT_TRUE(committed().isEmpty());
    }
    EXPECT_EQ(model->getModelDataByIDRole(qmFileID(file)).value(R::FileName).toString(), "mine.txt");
    // Writing the value a row has sends nothing and succeeds.
    EXPECT_TRUE(model->setData(mine, QStringLiteral("mine.txt"), R::FileName));
    model->createFolder(QStringLiteral("fresh"));
    drainWorker();
    // Exactly one event, that of the new folder, also shows that writing the unchanged name above
    // sent none.
    EXPECT_EQ(committed().size(), 1);
}

TEST_F(FileListActionsTest, MovingTakesTheNumbersOfItsListAndImportNeedsAFolder)
{
    const quint32 target = folder(QStringLiteral("/"), QStringLiteral("into"));
    const quint32 a = fileWithVersion(QStringLiteral("/"), QStringLiteral("a.txt"));
    const quint32 b = fileWithVersion(QStringLiteral("/"), QStringLiteral("b.txt"));
    QmFileList into(target, QStringLiteral("into"), QStringLiteral("/into"), QStringLiteral("Scans"),
                    CSpaceListModel::ActiveSpace, false, CSpaceListModel::ActiveSpaces,
                    CAbstractListModel::SSID_None, QStringLiteral("file"));
    QmLogCapture log;
    // The entry that is no number is reported by an assert and skipped, while the ones around it
    // still move: three entries, two events.
    into.move({qmFileID(a), QStringLiteral("x"), qmFileID(b)});
    ASSERT_TRUE(qmWaitFor([&] { return committed().size() == 2; }));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("ok")));
    log.clear();
    into.move({QStringLiteral("x")});
    // The list passed in has one entry, so the assert is about the numbers taken from it, of which
    // none are left.
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!fileIDs.isEmpty()")));
    // The search section belongs to no folder.
    QmFileList search(0, QString(), QString(), QString(), CSpaceListModel::ActiveSpace, false,
                      CSpaceListModel::ActiveSpaces, CAbstractListModel::SSID_None, QStringLiteral("file"));
    // Ends the two moves, so that the empty committed() below speaks for the import alone.
    finishAll(spaceID());
    log.clear();
    search.importFile(source(QStringLiteral("in.txt")));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("targetFolderID")));
    drainWorker();
    EXPECT_TRUE(committed().isEmpty());
}

TEST_F(FileListActionsTest, OfflineAvailabilityAsksAndWritesItsRow)
{
    const quint32 id = fileWithVersion(QStringLiteral("/"), QStringLiteral("o.txt"));
    auto model = folderModel(QStringLiteral("/"));
    // A copy of the row as it was before any change; both calls below work from it, and the
    // current state is read from the model anew.
    const CModelData item = model->getModelDataByIDRole(qmFileID(id));
    ASSERT_FALSE(item.value(R::OfflineAvailable).toBool());
    model->setFileOfflineAvailable(item, true, true);
    const Asked cancelled = answer(-1);
    EXPECT_EQ(cancelled.title, QStringLiteral("Change Offline Availability?"));
    EXPECT_EQ(cancelled.answers, QList<int>({0, R::ChoiceOfflineAvailable}));
    // Lets the worker finish first, so that a change made despite the closed question would show
    // in the row.
    drainWorker();
    EXPECT_FALSE(model->getModelDataByIDRole(qmFileID(id)).value(R::OfflineAvailable).toBool());
    model->setFileOfflineAvailable(item, true, true);
    answer(R::ChoiceOfflineAvailable);
    // The row changes some time after the answer, so the model is asked again until it shows the
    // new value.
    ASSERT_TRUE(qmWaitFor([&] { return model->getModelDataByIDRole(qmFileID(id)).value(R::OfflineAvailable).toBool(); }));
    QmLogCapture log;
    model->resolveConflict(0);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("currentVersionID")));
    EXPECT_EQ(model->getExportTargets(QStringLiteral("a"), QByteArray("b"), 3), 0);
}
