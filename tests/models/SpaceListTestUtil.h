#pragma once

// A Space list on the real kernel: a Space manager with its hosting servers
// (the log-page test server in-process for creations, scripted answers for
// deletions), the real question windows, and helpers that answer them as a
// user would.

#include <functional>

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "models/IFolderChooser.h"
#include "../core/SpaceCreationTestUtil.h"
#include "ListModelTestUtil.h"
#include "QmLogPageServer.h"
#include "QuestionTestUtil.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeChoiceManager.h"
#include "models/CSpaceListModel.h"
#include "models/CSpaceModelDataFetcher.h"
#include "transfer/CHostSpaceTransfer.h"

// The model with its timers and rows in reach of the tests.
class QmSpaceList : public CSpaceListModel
{
public:
    using CSpaceListModel::CSpaceListModel;
    using CSpaceListModel::applyFetchResult;
    bool throttlePending() const { return m_ThrottleTimer.isActive(); }
};

// The folder question, answered by the test (cancelled unless it says).
class QmTestFolderChooser : public IFolderChooser
{
public:
    std::function<void(const QString& caption, const QString& startFolder, const Answer& answer)> onAsk;
    void chooseFolder(const QString& caption, const QString& startFolder, const Answer& answer) override
    {
        if (onAsk)
            onAsk(caption, startFolder, answer);
        else
            answer(QString());
    }
};

class SpaceListTest : public SpaceCreationTest
{
protected:
    QmTestFolderChooser m_FolderChooser;

    void SetUp() override
    {
        SpaceCreationTest::SetUp();
        CNativeDialogHost::registerHook();
        CNativeChoiceManager::instance();
        CNativeAlertManager::instance();
    }

    void TearDown() override
    {
        closeQuestions();
        IFolderChooser::setHook(nullptr);
        SpaceCreationTest::TearDown();
    }

    // Closes whatever question is still on screen.
    static void closeQuestions()
    {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::processEvents();
            QList<QDialog*> shown = qmShownQuestions(QStringLiteral("choicePanel"))
                + qmShownQuestions(QStringLiteral("alertDialog"));
            for (QDialog* window : shown)
                window->close();
        }
    }

    // The row of a Space as the fetcher builds it on its thread.
    static CModelData fetchedRow(quint32 spaceID, quint32 filters, quint32 addressID = 0)
    {
        std::atomic<bool> done {false};
        CModelData row;
        QObject guard;
        execAsync(&guard, [&] {
            const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID);
            if (space)
                row = CSpaceModelDataFetcher::buildRow(space, SpaceFilterData {filters, addressID},
                                                       CSpaceModelDataFetcher::readServerIDs());
            done = true;
        });
        EXPECT_TRUE(qmWaitFor([&] { return done.load(); }));
        return row;
    }

    static QDialog* choice() { return qmWaitForQuestion(QStringLiteral("choicePanel")); }
    static QDialog* alert() { return qmWaitForQuestion(QStringLiteral("alertDialog")); }

    static QString titleOf(QDialog* window) { return qmQuestionTitle(window); }
    static QString alertTextOf(QDialog* window) { return qmAlertText(window); }
    // The answers offered: id and text, in order.
    static QList<QPair<int, QString>> answersOf(QDialog* window)
    {
        QList<QPair<int, QString>> answers;
        if (!window)
            return answers;
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            const QString name = button->objectName();
            if (name.startsWith(QLatin1String("button_")))
                answers << qMakePair(name.mid(7).toInt(), button->text());
        }
        return answers;
    }
    static QList<int> answerIDs(QDialog* window)
    {
        // The panel puts Cancel where the platform wants it; the list
        // names it first, the others in the order asked.
        QList<int> ids;
        for (const auto& answer : answersOf(window))
            ids << answer.first;
        if (ids.removeAll(0) > 0)
            ids.prepend(0);
        return ids;
    }
    // Chooses an answer and waits until the window is gone.
    static void answer(QDialog* window, int id)
    {
        ASSERT_TRUE(qmClickAnswer(window, id));
        QPointer<QDialog> gone(window);
        ASSERT_TRUE(qmWaitFor([&] { return !gone || !gone->isVisible(); }));
    }
    static void dismiss(QDialog* window)
    {
        QPointer<QDialog> gone(window);
        window->close();
        ASSERT_TRUE(qmWaitFor([&] { return !gone || !gone->isVisible(); }));
    }

    static CModelData rowOf(const CDataListModel& model, quint32 id)
    {
        return model.getModelDataByIDRole(QVariant::fromValue(uint(id)));
    }

    // A Space with a folder of its own and the login as its local member.
    QSharedPointer<CSpace> makeLocalSpace(const QString& name, quint32 rights = 0x7FF, quint32 phase = CSpace::P_ACTIVE)
    {
        SpaceStateSeed seed;
        seed.originalName = name;
        seed.phase = phase;
        seed.spaceRoot = spacesFolder() + QLatin1Char('/') + name;
        QDir().mkpath(seed.spaceRoot);
        QSharedPointer<CSpace> space = makeSpace(seed);
        addLocalMember(*space, rights);
        return space;
    }

    // Spaces made from now on are made on the in-process log-page test
    // server through the program's own host transfer; port names a server in
    // front of it (0: the server itself). False when it could not start.
    bool createOnLogPageServer(quint16 port = 0)
    {
        if (m_LogPage.port() == 0 && !m_LogPage.start())
            return false;
        ServerSeed seed;
        seed.name = QStringLiteral("Log Pages");
        seed.globalID = "log-pages-1";
        seed.url = QStringLiteral("kxp://u:%1@127.0.0.1:%2/")
                       .arg(QString::fromLatin1(m_LogPage.passwordHex()))
                       .arg(port != 0 ? port : m_LogPage.port())
                       .toUtf8();
        seed.logPageSize = 4096;
        insertServerRow(seed);
        spaceManager()->loadServers();
        settings()->setSetting(ESetting::DefaultServer, seed.name);
        CHostSpaceTransfer::registerHook();
        return true;
    }

    CLoginGate m_Gate;
    QmLogPageServer m_LogPage;
};
