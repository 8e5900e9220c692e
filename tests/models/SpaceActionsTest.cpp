// The Space actions from the invokable through the answered questions to the
// kernel's state.
#include <algorithm>
#include <functional>
#include <memory>

#include <QDialog>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "QmApacheDav.h"
#include "QmHoldingForwarder.h"
#include "QmLogCapture.h"
#include "SpaceListTestUtil.h"
#include "core/CSpaceFileStatistics.h"
#include "db/CDBFileFlag.h"
#include "sync/CGuiEventManager.h"
#include "CSwitchBoard.h"
#include "models/CErrorList.h"
#include "models/CNativeChoiceManager.h"
#include "models/CReplacedRootQuestion.h"
#include "models/CNativeButtonDialog.h"
#include "models/CProxySettings.h"
#include "models/CServerListModel.h"

namespace {

using M = CSpaceListModel;

class SpaceActionsTest : public SpaceListTest
{
protected:
    // A list of the Spaces, filled.
    std::unique_ptr<QmSpaceList> list(M::SpaceFilters filters, int rows)
    {
        auto model = std::make_unique<QmSpaceList>(filters, M::SSID_None, QStringLiteral("space"));
        model->refresh();
        EXPECT_TRUE(qmWaitFor([&] { return model->rowCount() == rows; })) << model->rowCount();
        return model;
    }
    // A file of one version in the Space's trash.
    static void trashFile(CSpace& space, const QString& name)
    {
        const quint32 device = space.getLocalDevice();
        const QByteArray gid = name.toUtf8() + QByteArray::number(space.getSpaceID());
        quint32 fileID = 0;
        ASSERT_TRUE(CDBAPI().insertFile(space.getSpaceID(), device, device, 0, 0, QStringLiteral("/"), name,
                                        "F" + gid, 1600000000000.0, 1600000500000.0, 0,
                                        CDBFileFlag::Trashed | CDBFileFlag::Visible, 0, 0644, &fileID));
        quint32 versionID = 0;
        ASSERT_TRUE(CDBAPI().insertVersion(space.getSpaceID(), fileID, 0, 0, device, 0, 1600000001000.0, 0.0, 0.0,
                                           0.0, 10, 1, 0, QByteArray("fp"), "V" + gid, "R" + gid, &versionID));
        ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(fileID, versionID));
    }
    static CModelData waitForRow(QmSpaceList& model, quint32 id, const std::function<bool(const CModelData&)>& pred)
    {
        CModelData row;
        EXPECT_TRUE(qmWaitFor([&] {
            row = rowOf(model, id);
            return pred(row);
        }));
        return row;
    }
};

TEST_F(SpaceActionsTest, CreateMakesTheSpaceOnTheDefaultServer)
{
    ASSERT_TRUE(createOnLogPageServer());
    auto model = list(M::ActiveSpaces, 0);
    const QString parent = m_Dir.filePath(QStringLiteral("Work"));
    QDir().mkpath(parent);
    model->createSpace(parent, QStringLiteral("Fresh"));
    ASSERT_TRUE(qmWaitFor([&] { return model->rowCount() == 1; }));
    EXPECT_EQ(m_LogPage.newSpaceTitles(), QStringList{"Fresh"});
    const CModelData row = model->getModelData(0);
    EXPECT_EQ(row.value(M::SpaceRoot).toString(), parent + QStringLiteral("/Fresh"));
    // The Space lives where the server put it; the row's URL shows no password.
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(row.value(M::ID).toUInt());
    ASSERT_FALSE(space.isNull());
    EXPECT_EQ(space->getSpaceURL().port(), m_LogPage.port());
    EXPECT_FALSE(row.value(M::Url).toString().contains(QString::fromLatin1(m_LogPage.passwordHex())));
}

// A proxy login the user declined is asked for again once a Space is
// created or a folder converted: their server requests may need it.
TEST_F(SpaceActionsTest, CreatingOrConvertingAsksAgainForADeclinedProxyLogin)
{
    ASSERT_TRUE(createOnLogPageServer());
    auto model = list(M::ActiveSpaces, 0);
    CProxySettings* proxy = CProxySettings::instance();
    const QNetworkProxy office(QNetworkProxy::HttpProxy, QStringLiteral("proxy.test"), 3128);
    // Cancel on the login prompt, as the user declines it.
    const auto cancel = [](QDialog* prompt) {
        const QString text = CNativeButtonDialog::standardButtonText(CNativeButtonDialog::Cancel);
        for (QPushButton* button : prompt->findChildren<QPushButton*>())
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        return false;
    };
    const auto decline = [&] {
        proxy->onProxyAuthenticationRequired(office, QStringLiteral("Office"));
        QDialog* prompt = alert();
        ASSERT_NE(prompt, nullptr);
        ASSERT_TRUE(cancel(prompt));
        ASSERT_TRUE(qmWaitFor([&] { return !proxy->isPromptOpen(); }));
        proxy->onProxyAuthenticationRequired(office, QStringLiteral("Office"));
        ASSERT_FALSE(proxy->isPromptOpen()) << "a declined login stays quiet";
    };
    const QString folder = m_Dir.filePath(QStringLiteral("Data/Projects"));
    QDir().mkpath(folder);
    const struct
    {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"create", [&] { model->createSpace(m_Dir.path(), QStringLiteral("Fresh")); }},
        {"convert", [&] {
             model->createSpaceFromExistingFolder(QUrl::fromLocalFile(folder));
             QDialog* asked = choice();
             ASSERT_NE(asked, nullptr);
             answer(asked, M::ChoiceConvertSpaceConfirmed);
         }},
    };
    decline();
    int rows = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        ++rows;
        ASSERT_TRUE(qmWaitFor([&] { return model->rowCount() == rows; }));
        // The declined login is forgotten (the request to forget it comes
        // from the server worker, in no fixed order with the new row).
        ASSERT_TRUE(qmWaitFor([&] { return proxy->declinedProxies().isEmpty(); }));
        // Asked again; declined again for the next case.
        decline();
    }
}

TEST_F(SpaceActionsTest, ConvertingAFolderNamesTheSpaceAfterIt)
{
    ASSERT_TRUE(createOnLogPageServer());
    auto model = list(M::ActiveSpaces, 0);
    const QString folder = m_Dir.filePath(QStringLiteral("Data/Projects"));
    QDir().mkpath(folder);
    ASSERT_TRUE(qmWriteFile(folder + QStringLiteral("/plan.txt"), "plan"));
    model->createSpaceFromExistingFolder(QUrl::fromLocalFile(folder));
    QDialog* asked = choice();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(titleOf(asked), QStringLiteral("Convert '%1' to a Space?").arg(QDir::toNativeSeparators(folder)));
    EXPECT_EQ(answerIDs(asked), (QList<int>{0, M::ChoiceConvertSpaceConfirmed}));
    answer(asked, M::ChoiceConvertSpaceConfirmed);
    ASSERT_TRUE(qmWaitFor([&] { return model->rowCount() == 1; }));
    EXPECT_EQ(m_LogPage.newSpaceTitles(), QStringList{"Projects"});
    EXPECT_EQ(model->getModelData(0).value(M::SpaceRoot).toString(), folder);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/plan.txt")));
}

TEST_F(SpaceActionsTest, RefusedPlacesAndNamesShowInvalidPathAndAskNothing)
{
    QSharedPointer<CSpace> space = makeLocalSpace(QStringLiteral("Reports"));
    QSharedPointer<CSpace> archived = makeLocalSpace(QStringLiteral("Old"), 0x7FF, CSpace::P_ARCHIVED);
    auto model = list(M::ActiveSpaces, 1);
    const CModelData row = model->getModelData(0);
    auto inactive = list(M::InactiveSpaces, 1);
    const CModelData archivedRow = inactive->getModelData(0);
    // The folder question answers with the root folder.
    m_FolderChooser.onAsk = [](const QString&, const QString&, const IFolderChooser::Answer& done) {
        done(QStringLiteral("/"));
    };
    IFolderChooser::setHook(&m_FolderChooser);
    const QString home = QDir::homePath();
    const struct
    {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"create in the root", [&] { model->createSpace(QStringLiteral("/"), QStringLiteral("X")); }},
        {"create the home folder", [&] {
             model->createSpace(QFileInfo(home).path(), QFileInfo(home).fileName());
         }},
        {"convert the root", [&] { model->createSpaceFromExistingFolder(QUrl::fromLocalFile(QStringLiteral("/"))); }},
        {"convert no local file", [&] { model->createSpaceFromExistingFolder(QUrl(QStringLiteral("https://x/y"))); }},
        {"rename to a path", [&] { model->renameSpace(row, QStringLiteral("a/b")); }},
        {"rename to a dot", [&] { model->renameSpace(row, QStringLiteral(".")); }},
        {"rename to two dots", [&] { model->renameSpace(row, QStringLiteral("..")); }},
        {"rename to nothing", [&] { model->renameSpace(row, QString()); }},
        {"rename with NUL", [&] { model->renameSpace(row, QStringLiteral("a") + QChar(0) + QStringLiteral("b")); }},
        {"move to the root", [&] { model->updateSpacePath(row, QStringLiteral("/")); }},
        {"move to a relative folder", [&] { model->updateSpacePath(row, QStringLiteral("elsewhere/inside")); }},
        {"restore to the root", [&] {
             inactive->restore(archivedRow);
             answer(choice(), M::ChoiceAdvancedActivateOrRestore);
             answer(choice(), M::ChoiceAdvancedSelectSpaceLocation);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        QDialog* shown = alert();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(titleOf(shown), QStringLiteral("Invalid Path"));
        EXPECT_TRUE(alertTextOf(shown).endsWith(QStringLiteral("\nPlease choose a different path.")));
        EXPECT_TRUE(qmShownQuestions(QStringLiteral("choicePanel")).isEmpty());
        dismiss(shown);
    }
    // A move target must be a full path, and the refusal says so.
    model->updateSpacePath(row, QStringLiteral("elsewhere/inside"));
    QDialog* relative = alert();
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(alertTextOf(relative),
              QStringLiteral("The folder must be given with its full path.\nPlease choose a different path."));
    dismiss(relative);
    EXPECT_TRUE(m_Host.creates.isEmpty());
    EXPECT_EQ(space->getSpaceName(), QStringLiteral("Reports"));
    EXPECT_EQ(space->getSpaceRoot().toString(), spacesFolder() + QStringLiteral("/Reports"));
    EXPECT_EQ(archived->getPhase(), quint32(CSpace::P_ARCHIVED));
    EXPECT_EQ(archived->getSpaceRoot().toString(), spacesFolder() + QStringLiteral("/Old"));
}

TEST_F(SpaceActionsTest, ActivatingDisabledSpacesOnlySwitchesTransfersOn)
{
    QList<QSharedPointer<CSpace>> spaces;
    for (const char* name : {"One", "Two", "Three"}) {
        spaces << makeLocalSpace(QLatin1String(name));
        ASSERT_TRUE(spaces.last()->setTransferEnabled(false));
    }
    auto model = list(M::InactiveSpaces, 3);
    CModelDataList rows;
    for (int i = 0; i < 3; ++i)
        rows << model->getModelData(i);
    // The rows handed in are acted on; the list has no selection of its own.
    model->selectionDone(rows);
    QDialog* asked = choice();
    EXPECT_EQ(answerIDs(asked), (QList<int>{0, M::ChoiceActivateOrRestore, M::ChoiceDelete}));
    answer(asked, M::ChoiceActivateOrRestore);
    asked = choice();
    EXPECT_EQ(titleOf(asked), QStringLiteral("Really activate 3 Space(s)?"));
    EXPECT_EQ(answerIDs(asked), (QList<int>{0, M::ChoiceActivateOrRestore}));
    answer(asked, M::ChoiceActivateOrRestore);
    for (const auto& space : spaces)
        EXPECT_TRUE(qmWaitFor([&] { return space->isTransferEnabled(); }));
    for (const auto& space : spaces)
        EXPECT_EQ(space->getPhase(), quint32(CSpace::P_ACTIVE));
}

TEST_F(SpaceActionsTest, RestoringAnArchivedSpaceOffersTheAdvancedChoices)
{
    makeLocalSpace(QStringLiteral("Old"), 0x7FF, CSpace::P_ARCHIVED);
    auto model = list(M::InactiveSpaces, 1);
    const CModelData row = model->getModelData(0);
    const struct
    {
        int advanced;
        QString folder;
    } cases[] = {{M::ChoiceAdvancedOfflineAvailable, QString()},
                 {M::ChoiceAdvancedSelectSpaceLocation, QString()},
                 {M::ChoiceAdvancedCopyFilesFromBackup, QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.advanced);
        int asked = 0;
        // A cancelled folder question does nothing.
        m_FolderChooser.onAsk = [&](const QString& title, const QString&, const IFolderChooser::Answer& done) {
            ++asked;
            EXPECT_EQ(title, QStringLiteral("Select location"));
            done(QString());
        };
        IFolderChooser::setHook(&m_FolderChooser);
        model->restore(row);
        QDialog* first = choice();
        EXPECT_EQ(titleOf(first), QStringLiteral("Really restore Space Old?"));
        EXPECT_EQ(answerIDs(first),
                  (QList<int>{0, M::ChoiceActivateOrRestore, M::ChoiceAdvancedActivateOrRestore}));
        answer(first, M::ChoiceAdvancedActivateOrRestore);
        QDialog* advanced = choice();
        EXPECT_EQ(titleOf(advanced), QStringLiteral("Advanced Options:"));
        EXPECT_EQ(answerIDs(advanced),
                  (QList<int>{0, M::ChoiceAdvancedOfflineAvailable, M::ChoiceAdvancedSelectSpaceLocation,
                              M::ChoiceAdvancedCopyFilesFromBackup}));
        if (c.advanced == M::ChoiceAdvancedOfflineAvailable) {
            dismiss(advanced);
            continue;
        }
        answer(advanced, c.advanced);
        EXPECT_TRUE(qmWaitFor([&] { return asked == 1; }));
    }
}

// Each way of restoring an archived Space brings it back where and as the
// user chose: recovering, at the chosen folder, with the chosen offline
// availability and backup folder.
TEST_F(SpaceActionsTest, RestoringAnArchivedSpaceReachesTheChosenState)
{
    const QString chosen = m_Dir.filePath(QStringLiteral("Chosen"));
    const QString backup = m_Dir.filePath(QStringLiteral("Backup"));
    QDir().mkpath(chosen);
    QDir().mkpath(backup);
    const struct
    {
        const char* name;
        bool offlineBefore;
        QList<int> answers; // after the first question's answer
        QString folderAnswer;
        QString parent;
        bool offlineAfter;
        QString backupRoot;
    } cases[] = {
        {"Plain", false, {M::ChoiceActivateOrRestore}, QString(), spacesFolder(), false, QString()},
        {"Download", false, {M::ChoiceAdvancedActivateOrRestore, M::ChoiceAdvancedOfflineAvailable}, QString(),
         spacesFolder(), true, QString()},
        {"Keep", true, {M::ChoiceAdvancedActivateOrRestore, M::ChoiceAdvancedNonOfflineAvailable}, QString(),
         spacesFolder(), false, QString()},
        {"Placed", false, {M::ChoiceAdvancedActivateOrRestore, M::ChoiceAdvancedSelectSpaceLocation}, chosen, chosen,
         false, QString()},
        {"Rescued", false, {M::ChoiceAdvancedActivateOrRestore, M::ChoiceAdvancedCopyFilesFromBackup}, backup,
         spacesFolder(), false, backup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QSharedPointer<CSpace> space = makeLocalSpace(QLatin1String(c.name), 0x7FF, CSpace::P_ARCHIVED);
        ASSERT_TRUE(space->setFlags(c.offlineBefore ? 0x1 : 0));
        const quint32 id = space->getSpaceID();
        int asked = 0;
        m_FolderChooser.onAsk = [&](const QString&, const QString&, const IFolderChooser::Answer& done) {
            ++asked;
            done(c.folderAnswer);
        };
        IFolderChooser::setHook(&m_FolderChooser);
        QmSpaceList model(M::InactiveSpaces, M::SSID_None, QStringLiteral("space"));
        model.refresh();
        const CModelData row = waitForRow(model, id, [](const CModelData& r) { return !r.isEmpty(); });
        ASSERT_EQ(row.value(M::OfflineAvailable).toBool(), c.offlineBefore);
        model.restore(row);
        for (int answerID : c.answers)
            answer(choice(), answerID);
        ASSERT_TRUE(qmWaitFor([&] { return space->getPhase() == CSpace::P_INIT_RECOVER; })) << space->getPhase();
        EXPECT_EQ(asked, c.folderAnswer.isEmpty() ? 0 : 1);
        EXPECT_EQ(space->getSpaceRoot().toString(), c.parent + QLatin1Char('/') + QLatin1String(c.name));
        EXPECT_EQ(bool(space->getFlags() & 0x1), c.offlineAfter);
        EXPECT_EQ(space->getBackupSpaceRoot().toString(), c.backupRoot);
        EXPECT_TRUE(space->isActivated());
        // Stored as well, not only in memory.
        EXPECT_EQ(column(id, QStringLiteral("Phase")).toUInt() & 0xFFFFu, uint(CSpace::P_INIT_RECOVER));
        EXPECT_EQ(column(id, QStringLiteral("SpaceRoot")).toString(), space->getSpaceRoot().toString());
        EXPECT_EQ(column(id, QStringLiteral("Flags")).toInt() & 0x1, c.offlineAfter ? 1 : 0);
        EXPECT_TRUE(qmShownQuestions(QStringLiteral("alertDialog")).isEmpty());
    }
}

TEST_F(SpaceActionsTest, DeactivateSwitchesTransfersOff)
{
    QSharedPointer<CSpace> space = makeLocalSpace(QStringLiteral("Reports"));
    auto model = list(M::ActiveSpaces | M::InactiveSpaces, 1);
    model->deactivate(model->getModelData(0));
    QDialog* asked = choice();
    EXPECT_TRUE(titleOf(asked).endsWith(QStringLiteral("\nReally deactivate Space Reports?")));
    answer(asked, M::ChoiceDeactivate);
    EXPECT_TRUE(qmWaitFor([&] { return !space->isTransferEnabled(); }));
    waitForRow(*model, space->getSpaceID(), [](const CModelData& r) { return !r.value(M::TransferEnabled).toBool(); });
}

TEST_F(SpaceActionsTest, RemovalOffersWhatTheSpacesAllow)
{
    QSharedPointer<CSpace> archived = makeLocalSpace(QStringLiteral("Old"), 0x7FF, CSpace::P_ARCHIVED);
    QSharedPointer<CSpace> a = makeLocalSpace(QStringLiteral("Alpha"));
    QSharedPointer<CSpace> b = makeLocalSpace(QStringLiteral("Beta"));
    QSharedPointer<CSpace> c = makeLocalSpace(QStringLiteral("Gamma"));
    auto model = list(M::ActiveSpaces | M::InactiveSpaces, 4);

    // An archived Space can only be left.
    model->removeSpace(rowOf(*model, archived->getSpaceID()));
    QDialog* asked = choice();
    EXPECT_EQ(titleOf(asked), QStringLiteral("Really leave Space Old?"));
    EXPECT_EQ(answerIDs(asked), (QList<int>{0, M::ChoiceDelete}));
    dismiss(asked);
    EXPECT_EQ(archived->getPhase(), quint32(CSpace::P_ARCHIVED));

    // Left when the user says so: the Space goes from this device, its
    // folder keeps the user's files and the server is asked nothing.
    const QString oldRoot = archived->getSpaceRoot().toString();
    ASSERT_TRUE(qmWriteFile(oldRoot + QStringLiteral("/mine.txt"), "mine"));
    model->removeSpace(rowOf(*model, archived->getSpaceID()));
    answer(choice(), M::ChoiceDelete);
    EXPECT_TRUE(qmWaitFor([&] { return archived->getPhase() == CSpace::P_USER_LEFT_DELETE; }))
        << archived->getPhase();
    EXPECT_EQ(column(archived->getSpaceID(), QStringLiteral("Phase")).toUInt() & 0xFFFFu,
              uint(CSpace::P_USER_LEFT_DELETE));
    EXPECT_TRUE(M::isLeavingOrDeletePhase(int(archived->getPhase())));
    EXPECT_EQ(qmReadFile(oldRoot + QStringLiteral("/mine.txt")), QByteArray("mine"));
    EXPECT_TRUE(m_Host.deletes.isEmpty());

    // Two Spaces deleted on the server.
    model->selectionDone({rowOf(*model, a->getSpaceID()), rowOf(*model, b->getSpaceID())});
    answer(choice(), M::ChoiceDelete);
    asked = choice();
    EXPECT_EQ(titleOf(asked), QStringLiteral("Delete 2 Space(s)"));
    EXPECT_EQ(answerIDs(asked), (QList<int>{0, M::ChoiceLocally, M::ChoiceOnServer}));
    answer(asked, M::ChoiceOnServer);
    asked = choice();
    EXPECT_EQ(titleOf(asked), QStringLiteral("Really delete 2 Space(s)?"));
    EXPECT_TRUE(answersOf(asked).contains(qMakePair(int(M::ChoiceDelete), QStringLiteral("Delete Spaces on Server"))));
    answer(asked, M::ChoiceDelete);
    EXPECT_TRUE(qmWaitFor([&] { return a->getPhase() != CSpace::P_ACTIVE && b->getPhase() != CSpace::P_ACTIVE; }));
    EXPECT_TRUE(M::isLeavingOrDeletePhase(int(a->getPhase())));

    // A Space that could be deleted on the server is left when the user
    // chooses to leave it.
    model->removeSpace(rowOf(*model, c->getSpaceID()));
    asked = choice();
    EXPECT_EQ(titleOf(asked), QStringLiteral("Delete Space Gamma"));
    answer(asked, M::ChoiceLocally);
    asked = choice();
    EXPECT_EQ(titleOf(asked), QStringLiteral("Really leave Space Gamma?"));
    EXPECT_TRUE(answersOf(asked).contains(qMakePair(int(M::ChoiceDelete), QStringLiteral("Leave Space"))));
    answer(asked, M::ChoiceDelete);
    EXPECT_TRUE(qmWaitFor([&] { return c->getPhase() == CSpace::P_USER_LEFT_DELETE; })) << c->getPhase();
    EXPECT_EQ(column(c->getSpaceID(), QStringLiteral("Phase")).toUInt() & 0xFFFFu, uint(CSpace::P_USER_LEFT_DELETE));
}

TEST_F(SpaceActionsTest, EmptyingTheTrashOfThreeSpacesIsOneEventGroup)
{
    QList<quint32> ids;
    for (const char* name : {"One", "Two", "Three"}) {
        QSharedPointer<CSpace> space = makeLocalSpace(QLatin1String(name));
        trashFile(*space, QStringLiteral("old.txt"));
        ids << space->getSpaceID();
    }
    auto active = list(M::ActiveSpaces, 3);
    CModelDataList rows;
    for (quint32 id : ids)
        rows << rowOf(*active, id);
    // In the trash list a selection goes straight to the empty-trash question.
    QmSpaceList trash(M::ActiveSpaces | M::InactiveSpaces | M::HasTrashedPaths, M::SSID_None, QStringLiteral("space"));
    trash.selectionDone(rows);
    QDialog* asked = choice();
    EXPECT_EQ(titleOf(asked), QStringLiteral("Would you really like to empty the trash of 3 Space(s)?"));
    EXPECT_EQ(answerIDs(asked), (QList<int>{0, M::ChoiceEmptyTrashConfirmed}));
    answer(asked, M::ChoiceEmptyTrashConfirmed);

    // One deletion per Space, all three in one group.
    QSet<QByteArray> groups;
    ASSERT_TRUE(qmWaitFor([&] {
        groups.clear();
        for (quint32 id : ids) {
            const QList<QByteArray> pending = CGuiEventManager::ofSpace(id)->pendingGroups();
            if (pending.size() != 1)
                return false;
            groups.insert(pending.first());
        }
        return true;
    }));
    ASSERT_EQ(groups.size(), 1);
    for (quint32 id : ids) {
        const QList<CEvent> events = CGuiEventManager::ofSpace(id)->pendingEvents(*groups.begin());
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events.first().getEventType(), CEvent::ET_DeleteFileVersion);
    }
}

TEST_F(SpaceActionsTest, RemovingAContactFromTwoSpacesAsksOnce)
{
    QSharedPointer<CSpace> a = makeLocalSpace(QStringLiteral("Alpha"));
    QSharedPointer<CSpace> b = makeLocalSpace(QStringLiteral("Beta"));
    for (const auto& space : {a, b}) {
        addMember(space->getSpaceID(), QStringLiteral("bob"), 0x541);
        ASSERT_TRUE(space->loadMembers());
    }
    CDBQuery find = CDBQuery::makeUncachedQuery(
        QStringLiteral("SELECT ID FROM tbl_addressbook WHERE UserRegName = 'bob'"));
    ASSERT_TRUE(find.execute() && find.next());
    const quint32 bob = find.value(0).toUInt();
    const CModelDataList rows {fetchedRow(a->getSpaceID(), M::ActiveSpaces, bob),
                               fetchedRow(b->getSpaceID(), M::ActiveSpaces, bob)};
    for (const CModelData& row : rows) {
        ASSERT_NE(row.value(M::AddressUserID).toUInt(), 0u);
        ASSERT_TRUE(row.value(M::AddressUserCanBeKicked).toBool());
    }
    QmSpaceList contact(M::ActiveSpaces | M::InactiveSpaces, M::SSID_None, QStringLiteral("space"));
    contact.userSpaceSelectionDone(rows);
    QDialog* asked = choice();
    EXPECT_EQ(answerIDs(asked), (QList<int>{0, M::ChoiceRemoveUser}));
    answer(asked, M::ChoiceRemoveUser);
    // One question for both Spaces.
    asked = choice();
    EXPECT_EQ(titleOf(asked), QStringLiteral("Really remove '%1' from 2 Space(s)?")
                                  .arg(rows.first().value(M::AddressUserDisplayName).toString()));
    dismiss(asked);

    // A row without the contact's member ID asks nothing.
    CModelData broken = rows.first();
    broken.remove(M::AddressUserID);
    contact.removeUsers({rows.last(), broken});
    contact.changeMemberRights(broken);
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents();
    EXPECT_TRUE(qmShownQuestions(QStringLiteral("choicePanel")).isEmpty());
}

TEST_F(SpaceActionsTest, SettingsChoicesReachSpaceAndRow)
{
    QSharedPointer<CSpace> space = makeLocalSpace(QStringLiteral("Reports"));
    ASSERT_TRUE(space->setTrashExpiry(30, false));
    auto model = list(M::ActiveSpaces, 1);
    const quint32 id = space->getSpaceID();
    const struct
    {
        const char* name;
        std::function<void(const CModelData&)> ask;
        QString title;
        int chosen;
        int role;
        QVariant rowValue;
        std::function<bool()> stored;
    } cases[] = {
        {"periodic scans", [&](const CModelData& r) { model->chooseScanType(r); }, "Scanning and Monitoring",
            M::ChoicePeriodicScan, M::ScanInterval, quint64(3600000),
            [&] { return space->getScanMode() == 1 && space->getScanInterval() == 3600000; }},
        {"scan every 30 minutes", [&](const CModelData& r) { model->chooseScanInterval(r); }, "Scan Interval", 30,
            M::ScanInterval, quint64(1800000), [&] { return space->getScanInterval() == 1800000; }},
        {"trash never expires", [&](const CModelData& r) { model->chooseTrashExpiry(r); },
            "Delete Files in Trash After", 0, M::TrashExpiry, quint64(0), [&] { return space->getTrashExpiry() == 0; }},
        {"three versions on the server", [&](const CModelData& r) { model->chooseServerVersionCount(r); },
            "Max Versions Stored on Server", 3, M::ServerVersionCount, 3u,
            [&] { return space->getServerVersionCount() == 3; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.ask(rowOf(*model, id));
        QDialog* asked = choice();
        EXPECT_EQ(titleOf(asked), c.title);
        answer(asked, c.chosen);
        EXPECT_TRUE(qmWaitFor(c.stored));
        waitForRow(*model, id, [&](const CModelData& r) { return r.value(c.role) == c.rowValue; });
    }
    // Cancelling the expiry changes nothing.
    ASSERT_TRUE(space->setTrashExpiry(14, false));
    model->chooseTrashExpiry(rowOf(*model, id));
    dismiss(choice());
    EXPECT_EQ(space->getTrashExpiry(), 14);
}

TEST_F(SpaceActionsTest, SizeInformationGoesIntoTheRowOfItsSpace)
{
    QSharedPointer<CSpace> b = makeLocalSpace(QStringLiteral("Beta"));
    auto model = list(M::ActiveSpaces, 1);
    CSpaceFileStatistics::instance().forget(b->getSpaceID());
    model->fetchSizeInfo(-1);
    model->fetchSizeInfo(0);
    // Another Space takes the row's place before the answer comes.
    CModelDataList rows{CModelData{{M::ID, 999u}, {M::Type, 0}, {M::Name, QStringLiteral("Alpha")}},
                        model->getModelData(0)};
    CFetchResult moved(CFetchInfo::FullFetch, model->key());
    moved.setModelDataList(rows);
    ASSERT_TRUE(model->applyFetchResult(moved, false));
    ASSERT_EQ(model->getModelData(1).value(M::ID).toUInt(), b->getSpaceID());
    waitForRow(*model, b->getSpaceID(),
               [](const CModelData& r) { return r.value(M::HasTrashedCountAndSizeInfo).toBool(); });
    EXPECT_FALSE(model->getModelData(0).value(M::HasTotalCountAndSizeInfo).toBool());
    EXPECT_EQ(model->getModelData(1).value(M::TotalFileCount).toULongLong(), 0u);
}

TEST_F(SpaceActionsTest, AnArchivedStatusIsShownAsCodeZero)
{
    QSharedPointer<CSpace> space = makeLocalSpace(QStringLiteral("Leaving"), 0x7FF, CSpace::P_USER_LEAVING_ARC);
    int icon = 0;
    int code = 0;
    space->getSpaceStatus(&icon, &code);
    ASSERT_EQ(code, int(CSpace::SC_Archived));
    const QString text = space->getSpaceStatus(&icon, &code);
    QmSpaceList model(M::ActiveSpaces, M::SSID_None, QStringLiteral("space"));
    // The panel shows this one error in place of any an earlier test left.
    QSignalSpy shown(CErrorList::instance(), &CErrorList::errorChanged);
    model.showSpaceError(space->getSpaceID());
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(CErrorList::instance()->count(), 1);
    EXPECT_EQ(CErrorList::instance()->error(), text);
    EXPECT_EQ(CErrorList::instance()->code(), 0);
}

TEST_F(SpaceActionsTest, ReconnectingAsksForAFolderOfAnotherName)
{
    QSharedPointer<CSpace> space = makeLocalSpace(QStringLiteral("Reports"));
    space->setErrorFlag(CSpace::EF_PathNotFound);
    auto model = list(M::ActiveSpaces, 1);
    const QString spacesLike = m_Dir.filePath(QStringLiteral("elsewhere/Spaces"));
    QDir().mkpath(spacesLike);
    model->updateSpacePath(model->getModelData(0), spacesLike);
    QDialog* asked = choice();
    EXPECT_EQ(titleOf(asked), QStringLiteral("Do you really want to connect Space Reports to folder %1?")
                                  .arg(QDir::toNativeSeparators(spacesLike)));
    dismiss(asked);

    const QString same = m_Dir.filePath(QStringLiteral("elsewhere/Reports"));
    QDir().mkpath(same);
    model->updateSpacePath(model->getModelData(0), same);
    waitForRow(*model, space->getSpaceID(),
               [&](const CModelData& r) { return r.value(M::SpaceRoot).toString() == same; });
    EXPECT_EQ(space->getSpaceRoot().toString(), same);
    EXPECT_FALSE(rowOf(*model, space->getSpaceID()).value(M::SpaceRootMissing).toBool());
}

// The Space's own name, its own parent folder or no folder at all leave it
// where it is and ask nothing; the first question is the one of a real
// move, and cancelling it moves nothing.
TEST_F(SpaceActionsTest, AnUnchangedNameOrPlaceAsksNothing)
{
    QSharedPointer<CSpace> space = makeLocalSpace(QStringLiteral("Reports"));
    auto model = list(M::ActiveSpaces, 1);
    const CModelData row = model->getModelData(0);
    const QString root = space->getSpaceRoot().toString();
    const QString elsewhere = m_Dir.filePath(QStringLiteral("Elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));

    // Asked on the spot.
    model->renameSpace(row, QStringLiteral("Reports"));
    EXPECT_EQ(CNativeChoiceManager::instance()->pendingCount() + qmShownQuestions(QStringLiteral("choicePanel")).size(),
              0);
    // Asked on the list's worker, one after the other: the move's question
    // comes only after the two before it were answered or let go.
    model->updateSpacePath(row, QString());
    model->updateSpacePath(row, spacesFolder());
    model->updateSpacePath(row, elsewhere);
    QDialog* asked = choice();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(titleOf(asked), QStringLiteral("Move Space Reports to %1?\nPending uploads will be canceled.")
                                  .arg(QDir::toNativeSeparators(elsewhere + QStringLiteral("/Reports"))));
    EXPECT_EQ(qmShownQuestions(QStringLiteral("choicePanel")).size(), 1);
    EXPECT_TRUE(qmShownQuestions(QStringLiteral("alertDialog")).isEmpty());
    answer(asked, 0);
    EXPECT_EQ(space->getSpaceRoot().toString(), root);
    EXPECT_EQ(rowOf(*model, space->getSpaceID()).value(M::SpaceRoot).toString(), root);
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/Reports")));
}

// Creating a Space waits for its server without holding up the lists: the
// log-page server is reached through a forwarder that holds the creation's
// requests until the other list has answered.
TEST_F(SpaceActionsTest, ListsRefreshWhileACreationWaitsForItsServer)
{
    makeLocalSpace(QStringLiteral("Reports"));
    ASSERT_TRUE(m_LogPage.start());
    QmHoldingForwarder forwarder(m_LogPage.port());
    forwarder.hold();
    ASSERT_TRUE(createOnLogPageServer(forwarder.port()));
    auto creating = list(M::ActiveSpaces, 1);
    creating->createSpace(m_Dir.filePath(QStringLiteral("Work")), QStringLiteral("Slow"));
    ASSERT_TRUE(qmWaitFor([&] { return forwarder.holdingRequest(); }));

    QmSpaceList other(M::ActiveSpaces | M::InactiveSpaces, M::SSID_None, QStringLiteral("space"));
    other.refresh();
    EXPECT_TRUE(qmWaitFor([&] { return other.rowCount() == 1; }));
    EXPECT_EQ(creating->rowCount(), 1);
    EXPECT_TRUE(m_LogPage.newSpaceTitles().isEmpty());

    forwarder.release();
    EXPECT_TRUE(qmWaitFor([&] { return creating->rowCount() == 2; }));
    EXPECT_EQ(m_LogPage.newSpaceTitles(), QStringList{"Slow"});
}

// A WebDAV Space's URL carries the server's user name and password. The row
// keeps them for the server pages, but no text of the list, of its questions
// or of the server page shown in plain text holds them, and neither the
// credentials nor a row reach the log while the actions hand rows around.
TEST_F(SpaceActionsTest, ServerCredentialsNeverReachAScreenTextOrTheLog)
{
    const QString user = QStringLiteral("dav-user-3Kx");
    const QString password = QStringLiteral("dav-pw-7Qz");
    SpaceStateSeed seed;
    seed.originalName = QStringLiteral("Shared");
    seed.url = QStringLiteral("dav://%1:%2@127.0.0.1:8080/dav/Shared").arg(user, password).toUtf8();
    seed.spaceRoot = spacesFolder() + QStringLiteral("/Shared");
    QDir().mkpath(seed.spaceRoot);
    QSharedPointer<CSpace> space = makeSpace(seed);
    addLocalMember(*space, 0x7FF);
    const quint32 id = space->getSpaceID();

    QmLogCapture log(QmLogCapture::eAdmitAll);
    auto model = list(M::ActiveSpaces, 1);
    const CModelData row = model->getModelData(0);
    const CTransferUrl server = row.value(M::ServerUrl).value<CTransferUrl>();
    ASSERT_EQ(server.getPassword(), password);

    QStringList texts;
    const auto textsOf = [&](const CModelData& r) {
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            texts << it.value().toString() << QString::fromUtf8(it.value().toByteArray());
    };
    textsOf(row);
    textsOf(fetchedRow(id, M::ActiveSpaces));
    const QHash<int, QByteArray> roles = model->roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        texts << model->data(model->index(0, 0), it.key()).toString();
    // The Space's server page: the credentials go only into its two
    // credential fields (the password one masked).
    CServerListModel servers(0, QStringLiteral("server"));
    const QVariantMap page = servers.getServerDataByUrl(row.value(M::ServerGlobalID).toByteArray(), server);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(page.value(QStringLiteral("server_password")).toString(), password);
    EXPECT_EQ(page.value(QStringLiteral("server_userName")).toString(), user);
    for (auto it = page.cbegin(); it != page.cend(); ++it)
        if (it.key() != QLatin1String("server_password") && it.key() != QLatin1String("server_userName"))
            texts << it.value().toString();

    // The actions' questions and refusals, each left unanswered.
    const struct
    {
        const char* name;
        std::function<void()> act;
        bool isAlert;
    } cases[] = {
        {"restore", [&] { model->restore(row); }, false},
        {"deactivate", [&] { model->deactivate(row); }, false},
        {"remove", [&] { model->removeSpace(row); }, false},
        {"selection", [&] { model->selectionDone({row}); }, false},
        {"trash expiry", [&] { model->chooseTrashExpiry(row); }, false},
        {"move", [&] { model->updateSpacePath(row, m_Dir.filePath(QStringLiteral("Elsewhere"))); }, false},
        {"rename refused", [&] { model->renameSpace(row, QStringLiteral("a/b")); }, true},
        {"move refused", [&] { model->updateSpacePath(row, QStringLiteral("relative")); }, true},
    };
    QDir().mkpath(m_Dir.filePath(QStringLiteral("Elsewhere")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        QDialog* shown = c.isAlert ? alert() : choice();
        ASSERT_NE(shown, nullptr);
        texts << titleOf(shown) << alertTextOf(shown);
        for (QPushButton* button : shown->findChildren<QPushButton*>())
            texts << button->text();
        for (QLabel* label : shown->findChildren<QLabel*>())
            texts << label->text();
        dismiss(shown);
    }
    model->showSpaceError(id);
    texts << CErrorList::instance()->error();
    // A broken row asks nothing and says only what was wrong.
    model->removeSpace(CModelData());
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!item.isEmpty()")));

    for (const QString& text : qAsConst(texts)) {
        EXPECT_FALSE(text.contains(password)) << qPrintable(text);
        EXPECT_FALSE(text.contains(user)) << qPrintable(text);
    }
    EXPECT_FALSE(log.text().contains(password));
    EXPECT_FALSE(log.text().contains(user));
    // A logged row would show as a map of its values.
    EXPECT_FALSE(log.text().contains(QLatin1String("QMap(")));
    EXPECT_FALSE(log.text().contains(QLatin1String("QVariant(CTransferUrl")));
}

// A restore goes to the server worker like a creation: asked for while a
// creation waits for its stalled server, it leaves the lists refreshing and
// is carried out all the same.
TEST_F(SpaceActionsTest, ListsRefreshWhileARestoreWaitsBesideAStalledServer)
{
    makeLocalSpace(QStringLiteral("Reports"));
    QSharedPointer<CSpace> old = makeLocalSpace(QStringLiteral("Old"), 0x7FF, CSpace::P_ARCHIVED);
    ASSERT_TRUE(m_LogPage.start());
    QmHoldingForwarder forwarder(m_LogPage.port());
    forwarder.hold();
    ASSERT_TRUE(createOnLogPageServer(forwarder.port()));
    auto creating = list(M::ActiveSpaces, 1);
    creating->createSpace(m_Dir.filePath(QStringLiteral("Work")), QStringLiteral("Slow"));
    ASSERT_TRUE(qmWaitFor([&] { return forwarder.holdingRequest(); }));

    auto archived = list(M::InactiveSpaces, 1);
    archived->restore(archived->getModelData(0));
    answer(choice(), M::ChoiceActivateOrRestore);

    QmSpaceList other(M::ActiveSpaces | M::InactiveSpaces, M::SSID_None, QStringLiteral("space"));
    other.refresh();
    EXPECT_TRUE(qmWaitFor([&] { return other.rowCount() == 2; }));
    EXPECT_TRUE(m_LogPage.newSpaceTitles().isEmpty());

    forwarder.release();
    // The new Space comes in; the restored one may join the active list too.
    EXPECT_TRUE(qmWaitFor([&] {
        for (int r = 0; r < creating->rowCount(); ++r)
            if (creating->getModelData(r).value(M::Name).toString() == QLatin1String("Slow"))
                return true;
        return false;
    }));
    EXPECT_EQ(m_LogPage.newSpaceTitles(), QStringList{"Slow"});
    EXPECT_TRUE(qmWaitFor([&] { return old->getPhase() == CSpace::P_INIT_RECOVER; })) << old->getPhase();
    EXPECT_EQ(old->getSpaceRoot().toString(), spacesFolder() + QStringLiteral("/Old"));
    EXPECT_TRUE(qmShownQuestions(QStringLiteral("alertDialog")).isEmpty());
}

// The restore never waits for the list's own worker: with that worker busy,
// the Space still comes back.
TEST_F(SpaceActionsTest, ARestoreGoesOnWhileTheListWorkerIsBusy)
{
    QSharedPointer<CSpace> old = makeLocalSpace(QStringLiteral("Old"), 0x7FF, CSpace::P_ARCHIVED);
    auto model = list(M::InactiveSpaces, 1);
    const CModelData row = model->getModelData(0);

    // The worker is held until the test lets it go, whatever happens here.
    const auto entered = std::make_shared<QSemaphore>();
    const auto gate = std::make_shared<QSemaphore>();
    struct Opener
    {
        std::shared_ptr<QSemaphore> gate;
        ~Opener() { gate->release(); }
    } opener {gate};
    QObject guard;
    execAsync(&guard, [entered, gate] {
        entered->release();
        gate->acquire();
    });
    ASSERT_TRUE(qmWaitFor([&] { return entered->available() == 1; }));

    model->restore(row);
    answer(choice(), M::ChoiceActivateOrRestore);
    EXPECT_TRUE(qmWaitFor([&] { return old->getPhase() == CSpace::P_INIT_RECOVER; })) << old->getPhase();
}

// Spaces made on Apache WebDAV (Basic auth) are moved or renamed through the
// list's questions: each keeps its place on the server (nothing deleted
// there, the same URL) and comes to its new folder; the old folder keeps the
// user's files.
TEST_F(SpaceActionsTest, MovingAndRenamingOnWebDavKeepTheSpaceOnItsServer)
{
    if (!QmApacheDav::isInstalled())
        GTEST_SKIP() << "Apache with mod_dav is not installed (scripts/setup-deps.sh installs it)";
    QmApacheDav apache;
    ASSERT_TRUE(apache.start(QStringLiteral("device"), QStringLiteral("dav-secret"))) << qPrintable(apache.output());
    ServerSeed seed;
    seed.name = QStringLiteral("WebDAV");
    seed.globalID = "dav-1";
    seed.url = QStringLiteral("dav://device:dav-secret@127.0.0.1:%1/dav/").arg(apache.port()).toUtf8();
    insertServerRow(seed);
    spaceManager()->loadServers();
    settings()->setSetting(ESetting::DefaultServer, seed.name);
    CHostSpaceTransfer::registerHook();

    auto model = list(M::ActiveSpaces, 0);
    const QString work = m_Dir.filePath(QStringLiteral("Work"));
    const QString elsewhere = m_Dir.filePath(QStringLiteral("Elsewhere"));
    QDir().mkpath(work);
    QDir().mkpath(elsewhere);
    const struct
    {
        const char* name;
        std::function<void(const CModelData&)> act;
        QString title;
        QString root;
    } steps[] = {
        {"Plans", [&](const CModelData& row) { model->updateSpacePath(row, elsewhere); },
         QStringLiteral("Move Space Plans to %1?\nPending uploads will be canceled.")
             .arg(QDir::toNativeSeparators(elsewhere + QStringLiteral("/Plans"))),
         elsewhere + QStringLiteral("/Plans")},
        {"Notes", [&](const CModelData& row) { model->renameSpace(row, QStringLiteral("Notes 2027")); },
         QStringLiteral("Rename Space Notes to Notes 2027?\nPending uploads will be canceled."),
         work + QStringLiteral("/Notes 2027")},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        model->createSpace(work, QLatin1String(step.name));
        // The list shows the new Space's own row, of a Space the manager
        // holds (a row count alone would also take another row coming in).
        quint32 id = 0;
        QSharedPointer<CSpace> space;
        ASSERT_TRUE(qmWaitFor([&] {
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->getModelData(r).value(M::Name).toString() == QLatin1String(step.name))
                    id = model->getModelData(r).value(M::ID).toUInt();
            space = id ? spaceManager()->getSpace(id) : QSharedPointer<CSpace>();
            return !space.isNull();
        })) << qPrintable(apache.errorLog());
        const CTransferUrl url = space->getSpaceURL();
        EXPECT_EQ(url.port(), apache.port());
        const QStringList onServer = QDir(apache.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const QString oldRoot = space->getSpaceRoot().toString();
        ASSERT_TRUE(qmWriteFile(oldRoot + QStringLiteral("/note.txt"), "note"));

        step.act(rowOf(*model, id));
        QDialog* asked = choice();
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(titleOf(asked), step.title);
        answer(asked, M::ChoiceMoveSpaceConfirmed);
        EXPECT_TRUE(qmWaitFor([&] { return space->getSpaceRoot().toString() == step.root; }))
            << qPrintable(space->getSpaceRoot().toString());
        waitForRow(*model, id, [&](const CModelData& r) { return r.value(M::SpaceRoot).toString() == step.root; });
        EXPECT_TRUE(qmShownQuestions(QStringLiteral("alertDialog")).isEmpty());
        // Still the same collection on the server; the old folder keeps the user's file.
        EXPECT_EQ(space->getSpaceURL().asString(), url.asString());
        EXPECT_EQ(QDir(apache.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), onServer);
        EXPECT_TRUE(QFileInfo::exists(oldRoot + QStringLiteral("/note.txt")));
    }
    for (const QString& line : apache.accessLog())
        EXPECT_FALSE(line.startsWith(QLatin1String("DELETE"))) << qPrintable(line);
}

// A replaced folder asks its question by itself while the window is on
// screen, once per episode, and when the window comes during one; Show Error
// asks again; the Space's row shows the error meanwhile, and keeping the
// server's files ends the episode.
TEST_F(SpaceActionsTest, AReplacedFolderAsksByItselfOncePerEpisode)
{
    QSharedPointer<CSpace> space = makeLocalSpace(QStringLiteral("Photos"));
    const quint32 id = space->getSpaceID();
    auto model = list(M::ActiveSpaces, 1);
    bool shown = true;
    CReplacedRootQuestion* question = CReplacedRootQuestion::instance();
    question->setWindowShown([&shown] { return shown; });
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);
    const auto changed = [&](const std::function<void()>& change) {
        modified.clear();
        change();
        ASSERT_TRUE(qmWaitFor([&] { return modified.count() > 0; }));
    };
    const QString title = QStringLiteral(
        "The folder of Space Photos was replaced or emptied. Keep the server's files and fetch them again, or "
        "delete them on the server as they are gone here?");
    const QString status = QStringLiteral("Space folder replaced or emptied: keep the server's files or delete them?");

    ASSERT_NO_FATAL_FAILURE(changed([&] { space->setErrorFlag(CSpace::EF_RootReplaced); }));
    QDialog* asked = choice();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(titleOf(asked), title);
    QList<int> answers = answerIDs(asked);
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (QList<int> {0, CReplacedRootQuestion::KeepServerFiles, CReplacedRootQuestion::DeleteOnServer}));
    waitForRow(*model, id, [&](const CModelData& r) {
        return r.value(M::HasSpaceError).toBool() && r.value(M::SubTitle).toString() == status;
    });
    // Asked while on screen: Show Error asks no second time beside it.
    model->showSpaceError(id);
    EXPECT_EQ(CNativeChoiceManager::instance()->pendingCount(), 1);
    dismiss(asked);
    ASSERT_TRUE(qmWaitFor([&] { return !question->isOnScreen(id); }));
    // The same episode goes on: not asked again by itself, asked on Show Error.
    ASSERT_NO_FATAL_FAILURE(changed([&] { space->setErrorFlag(CSpace::EF_FolderWatchError); }));
    EXPECT_EQ(CNativeChoiceManager::instance()->pendingCount(), 0);
    model->showSpaceError(id);
    asked = choice();
    ASSERT_NE(asked, nullptr);
    dismiss(asked);
    ASSERT_TRUE(qmWaitFor([&] { return !question->isOnScreen(id); }));
    space->clearErrorFlag(CSpace::EF_FolderWatchError);

    // A new episode while the window is hidden: asked once the window comes.
    ASSERT_NO_FATAL_FAILURE(changed([&] { space->clearErrorFlag(CSpace::EF_RootReplaced); }));
    shown = false;
    ASSERT_NO_FATAL_FAILURE(changed([&] { space->setErrorFlag(CSpace::EF_RootReplaced); }));
    EXPECT_EQ(CNativeChoiceManager::instance()->pendingCount(), 0);
    shown = true;
    question->onWindowShown();
    asked = choice();
    ASSERT_NE(asked, nullptr);
    answer(asked, CReplacedRootQuestion::KeepServerFiles);
    EXPECT_TRUE(qmWaitFor([&] { return !(space->getErrorFlags() & CSpace::EF_RootReplaced); }));
    question->setWindowShown(nullptr);
}

} // namespace
