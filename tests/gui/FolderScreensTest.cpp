// A Space's folders on the real main QML with the real folder lists over a
// real database Space, worked by keys only: the Space entered from its list,
// a sub-folder opened and left, a file's information, and a file moved to
// the trash through its question into the event group handed to the kernel.
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "../models/QuestionTestUtil.h"
#include "../sync/GenerateEventTestUtil.h"
#include "GuiTestUtil.h"
#include "gui/CGuiContext.h"
#include "gui/CScreenManager.h"
#include "gui/CSettingsContext.h"
#include "app/CStartUp.h"
#include "models/CNativeChoiceManager.h"
#include "models/CSpaceListModel.h"

namespace folderscreenstest {

using S = CSpaceListModel;

class FolderScreensTest : public GenerateEventTest
{
protected:
    void SetUp() override
    {
        GenerateEventTest::SetUp();
        // The list fetchers run once the login is through.
        CStartUp::setLoginFinished(true);
        CStartUp::setApplicationState(CStartUp::eRunning);
        CNativeDialogHost::registerHook();
        ASSERT_TRUE(QDir().mkpath(abs(QStringLiteral("/Invoices"))));
        row(QStringLiteral("/"), QStringLiteral("Invoices"), CDBFileFlag::Directory);
        fileWithVersion(QStringLiteral("/Invoices/"), QStringLiteral("march.pdf"));
        fileWithVersion(QStringLiteral("/"), QStringLiteral("a.txt"));
        m_Shell = std::make_unique<QmLoadedShell>(&m_Screens);
        ASSERT_TRUE(m_Shell->show());
        m_Screens.setCurrentScreen(QStringLiteral("spaces"));
        // The Space's row as the Space list's fetcher gives it.
        CSpaceListModel* spaces = m_Shell->context->spaceModel(QStringLiteral("_spacemodel"));
        ASSERT_NE(spaces, nullptr);
        CFetchResult result(CFetchInfo::FullFetch, spaces->key());
        result.setModelDataList({CModelData {{S::ID, spaceID()}, {S::Type, int(S::ActiveSpace)},
                                             {S::Name, QStringLiteral("Scans")}, {S::ActivePhase, true},
                                             {S::Phase, 5}, {S::SubTitle, QStringLiteral("today - alice")}}});
        ASSERT_TRUE(spaces->onNewData(result));
        ASSERT_TRUE(qmWaitFor([&] { return count("spaceList") == 1; }));
    }
    void TearDown() override
    {
        for (QDialog* window : qmShownQuestions(QStringLiteral("choicePanel")))
            window->close();
        qmWaitFor([] { return CNativeChoiceManager::instance()->pendingCount() == 0; });
        if (m_Shell)
            if (auto* mode = m_Shell->contextObject<CSettingsContext>("_settings"))
                mode->setLandscapeMode(false);
        if (m_Shell && m_Shell->window) {
            // The scene of a hidden window lets go of the textures of its images.
            m_Shell->window->hide();
            qmWaitFor([this] { return !m_Shell->window->isExposed(); });
        }
        m_Shell.reset();
        CStartUp::setLoginFinished(false);
        GenerateEventTest::TearDown();
    }

    // The topmost shown folder page.
    QQuickItem* topFolder() const
    {
        QQuickItem* top = nullptr;
        for (const char* name : {"folderScreen", "subFolderScreen"}) {
            // Pages are children of the screen that opened them, which the
            // window holds outside its content item.
            const QList<QQuickItem*> pages = m_Shell->window->findChildren<QQuickItem*>(QLatin1String(name));
            for (QQuickItem* page : pages)
                if (page->property("shown").toBool() && (!top || page->z() >= top->z()))
                    top = page;
        }
        return top;
    }
    QQuickItem* topList() const
    {
        QQuickItem* page = topFolder();
        return page ? page->findChild<QQuickItem*>(QStringLiteral("folderList")) : nullptr;
    }
    // The file names the top folder page lists, in order.
    QStringList listed() const
    {
        QStringList names;
        QQuickItem* page = topFolder();
        QObject* model = page ? page->property("folderModel").value<QObject*>() : nullptr;
        auto* list = qobject_cast<QAbstractItemModel*>(model);
        if (!list)
            return names;
        const int role = list->roleNames().key("file_fileName", -1);
        for (int row = 0; row < list->rowCount(); ++row)
            names << list->index(row, 0).data(role).toString();
        return names;
    }
    static std::string describe(QObject* object)
    {
        QString text;
        QDebug(&text) << object;
        return text.toStdString();
    }
    int count(const char* name) const
    {
        QObject* found = m_Shell->find<QObject>(QLatin1String(name));
        return found ? found->property("count").toInt() : -1;
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_Shell->window, Qt::Key(key), modifiers);
    }

    CScreenManager m_Screens;
    std::unique_ptr<QmLoadedShell> m_Shell;
};

TEST_F(FolderScreensTest, KeysEnterTheSpaceBrowseShowInformationAndTrashAFile)
{
    QQuickItem* spaces = m_Shell->find<QQuickItem>(QStringLiteral("spaceList"));
    m_Shell->window->requestActivate();
    spaces->forceActiveFocus();
    ASSERT_TRUE(qmWaitFor([&] { return spaces->hasActiveFocus(); }));

    // Return enters the Space: its folder first, then its file.
    key(Qt::Key_Return);

    ASSERT_TRUE(qmWaitFor([&] { return listed() == QStringList({"Invoices", "a.txt"}); }))
        << listed().join(',').toStdString() << " top " << (topFolder() ? topFolder()->objectName().toStdString() : "none");
    ASSERT_TRUE(qmWaitFor([&] { return topList() && topList()->hasActiveFocus(); }));

    // Return on the folder opens it as a page of its own; Escape leaves it.
    key(Qt::Key_Return);
    ASSERT_TRUE(qmWaitFor([&] { return listed() == QStringList({"march.pdf"}); })) << listed().join(',').toStdString();
    ASSERT_TRUE(qmWaitFor([&] { return topList() && topList()->hasActiveFocus(); }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(qmWaitFor([&] { return listed() == QStringList({"Invoices", "a.txt"}); }));

    // Down and Ctrl+I: the file's information; Escape closes it.
    ASSERT_TRUE(qmWaitFor([&] { return topList() && topList()->hasActiveFocus(); }))
        << describe(m_Shell->window->activeFocusItem());
    key(Qt::Key_Down);
    ASSERT_TRUE(qmWaitFor([&] { return topList()->property("currentIndex").toInt() == 1; }));
    key(Qt::Key_I, Qt::ControlModifier);
    QQuickItem* information = topFolder()->findChild<QQuickItem*>(QStringLiteral("fileInformationScreen"));
    ASSERT_NE(information, nullptr);
    ASSERT_TRUE(qmWaitFor([&] { return information->property("shown").toBool(); }));
    QObject* name = information->findChild<QObject*>(QStringLiteral("renameButton"));
    ASSERT_TRUE(qmWaitFor([&] { return name && name->property("text").toString() == QLatin1String("a.txt"); }));
    // Its Versions entry lists the file's version; Escape goes back to the information.
    QObject* versionsEntry = information->findChild<QObject*>(QStringLiteral("versionsEntry"));
    ASSERT_NE(versionsEntry, nullptr);
    QMetaObject::invokeMethod(versionsEntry, "clicked");
    auto* versionPage = information->findChild<QQuickItem*>(QStringLiteral("fileVersionPage"));
    ASSERT_NE(versionPage, nullptr);
    ASSERT_TRUE(qmWaitFor([&] { return versionPage->property("shown").toBool(); }));
    QObject* versionList = versionPage->findChild<QObject*>(QStringLiteral("versionList"));
    ASSERT_TRUE(qmWaitFor([&] { return versionList->property("count").toInt() == 1; }))
        << "the version list was never asked for the file";
    key(Qt::Key_Escape);
    ASSERT_TRUE(qmWaitFor([&] { return !versionPage->property("shown").toBool(); }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(qmWaitFor([&] { return !information->property("shown").toBool(); }));

    // Delete moves the current file to the trash after its question.
    ASSERT_TRUE(qmWaitFor([&] { return topList()->hasActiveFocus(); }));
    key(Qt::Key_Delete);
    QDialog* question = qmWaitForQuestion(QStringLiteral("choicePanel"));
    ASSERT_NE(question, nullptr);
    const QList<int> answers = qmAnswerIds(question);
    ASSERT_FALSE(answers.isEmpty());
    int accept = 0;
    for (const int id : answers)
        if (id != 0)
            accept = id;
    ASSERT_TRUE(qmClickAnswer(question, accept));
    const QSharedPointer<CGuiEventManager> manager = CGuiEventManager::ofSpace(spaceID());
    ASSERT_TRUE(qmWaitFor([&] { return manager->pendingGroups().size() == 1; }));
    const QList<CEvent> events = manager->pendingEvents(manager->pendingGroups().value(0));
    ASSERT_EQ(events.size(), 1);
    // A move into the trash, holding the file's place there.
    EXPECT_EQ(events.first().getEventType(), quint32(CEvent::ET_MoveFile));
    EXPECT_TRUE(events.first().getBool(CEventAttributeBase::AK_TargetTrashed));
    EXPECT_TRUE(locked(GenerateEventTest::key(QStringLiteral("/a.txt"), true)));
}

// A screen chosen from the main menu comes on top of the window, in either
// mode: the folders open over the Space list close first instead of keeping
// the keys over the new screen, and they are gone when the list shows again.
TEST_F(FolderScreensTest, AScreenChosenFromTheMenuComesOverTheFoldersOfTheOneBefore)
{
    auto* mode = m_Shell->contextObject<CSettingsContext>("_settings");
    ASSERT_NE(mode, nullptr);
    QObject* menu = m_Shell->find<QObject>(QStringLiteral("mainMenu"));
    ASSERT_NE(menu, nullptr);
    const auto topName = [&] {
        QQuickItem* top = m_Screens.topQuickItem();
        return top ? top->objectName() : QString();
    };
    // A click on the menu's row, opened first where it is not open beside
    // the screens.
    const auto choose = [&](const char* screen) {
        if (!m_Shell->window->property("menuShown").toBool())
            m_Shell->window->setProperty("menuShown", true);
        auto* row = m_Shell->find<QQuickItem>(QStringLiteral("mainMenuRow_") + QLatin1String(screen));
        ASSERT_NE(row, nullptr) << screen;
        ASSERT_TRUE(qmWaitFor([&] {
            return menu->property("state").toString() == QLatin1String("visible") && row->isVisible()
                && menu->property("openedFraction").toReal() >= 1.0;
        })) << screen;
        QTest::mouseClick(m_Shell->window, Qt::LeftButton, Qt::NoModifier,
            row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    };
    for (const bool landscape : {true, false}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        mode->setLandscapeMode(landscape);
        ASSERT_TRUE(qmWaitFor([&] { return topName() == QLatin1String("activeSpacesScreen"); }))
            << topName().toStdString();
        // The Space and its sub-folder, opened by keys.
        QQuickItem* spaces = m_Shell->find<QQuickItem>(QStringLiteral("spaceList"));
        m_Shell->window->requestActivate();
        spaces->forceActiveFocus();
        ASSERT_TRUE(qmWaitFor([&] { return spaces->hasActiveFocus(); }));
        key(Qt::Key_Return);
        ASSERT_TRUE(qmWaitFor([&] {
            return listed() == QStringList({"Invoices", "a.txt"});
        })) << listed().join(',').toStdString();
        ASSERT_TRUE(qmWaitFor([&] { return topList() && topList()->hasActiveFocus(); }));
        key(Qt::Key_Return);
        ASSERT_TRUE(qmWaitFor([&] { return listed() == QStringList({"march.pdf"}); }))
            << listed().join(',').toStdString();
        ASSERT_TRUE(qmWaitFor([&] { return topName() == QLatin1String("subFolderScreen"); }))
            << topName().toStdString();

        // Each screen chosen from the menu is the top one, with no folder left over it.
        const auto chooseOnTop = [&](const char* screen, const char* item) {
            ASSERT_NO_FATAL_FAILURE(choose(screen));
            EXPECT_TRUE(qmWaitFor([&] {
                return m_Screens.currentScreen() == QLatin1String(screen) && topName() == QLatin1String(item);
            })) << screen << ": " << topName().toStdString();
            EXPECT_EQ(topFolder(), nullptr) << screen;
        };
        chooseOnTop("inactivespaces", "inactiveSpacesScreen");
        chooseOnTop("spaces", "activeSpacesScreen");
        EXPECT_FALSE(
            m_Screens.quickItems().contains(m_Shell->find<QQuickItem>(QStringLiteral("inactiveSpacesScreen"))));
    }
}

// A file's Publish opens the file's recent version: the one its folder holds,
// the newest, even while the version list still leads with an older current
// one. A version's own Publish opens that version.
TEST_F(FolderScreensTest, AFilesPublishOpensItsRecentVersionAndAVersionsPublishItsOwn)
{
    const quint32 fileID = row(QStringLiteral("/"), QStringLiteral("plan.txt"), 0);
    const quint32 first = version(fileID, 1);
    const quint32 second = version(fileID, 2);
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(fileID, first));
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(fileID, second));
    QQuickItem* spaces = m_Shell->find<QQuickItem>(QStringLiteral("spaceList"));
    m_Shell->window->requestActivate();
    spaces->forceActiveFocus();
    ASSERT_TRUE(qmWaitFor([&] { return spaces->hasActiveFocus(); }));
    key(Qt::Key_Return);
    ASSERT_TRUE(qmWaitFor([&] { return listed().contains(QStringLiteral("plan.txt")); })) << listed().join(',').toStdString();

    QQuickItem* folder = topFolder();
    QMetaObject::invokeMethod(folder, "navigateTo", Q_ARG(QVariant, QVariantList()), Q_ARG(QVariant, fileID),
                              Q_ARG(QVariant, QStringLiteral("publish")));
    auto* information = folder->findChild<QQuickItem*>(QStringLiteral("fileInformationScreen"));
    ASSERT_NE(information, nullptr);
    auto* versionPage = information->findChild<QQuickItem*>(QStringLiteral("fileVersionPage"));
    ASSERT_NE(versionPage, nullptr);
    auto* publishPage = versionPage->findChild<QQuickItem*>(QStringLiteral("fileVersionPublishPage"));
    ASSERT_NE(publishPage, nullptr);
    QObject* versionText = publishPage->findChild<QObject*>(QStringLiteral("publishVersionText"));
    ASSERT_NE(versionText, nullptr);
    ASSERT_TRUE(qmWaitFor([&] { return publishPage->property("shown").toBool(); }));
    EXPECT_TRUE(qmWaitFor([&] {
        return publishPage->property("versionID").toUInt() == second
               && versionText->property("text").toString() == QLatin1String("Version 2/2");
    })) << publishPage->property("versionID").toUInt() << " "
        << versionText->property("text").toString().toStdString();
    // The list's first row is the older current version.
    QObject* versionList = versionPage->findChild<QObject*>(QStringLiteral("versionList"));
    ASSERT_TRUE(qmWaitFor([&] { return versionList->property("count").toInt() == 2; }));
    QVariant firstRow;
    QMetaObject::invokeMethod(versionPage, "rowAt", Q_RETURN_ARG(QVariant, firstRow), Q_ARG(QVariant, 0));
    if (firstRow.canConvert<QJSValue>())
        firstRow = firstRow.value<QJSValue>().toVariant();
    EXPECT_EQ(firstRow.toMap().value(QStringLiteral("version_versionID")).toUInt(), first);

    // From that row, its own version.
    QMetaObject::invokeMethod(versionPage, "handleBackKey");
    ASSERT_TRUE(qmWaitFor([&] { return !publishPage->property("shown").toBool(); }));
    QMetaObject::invokeMethod(versionPage, "showPublish", Q_ARG(QVariant, 0));
    ASSERT_TRUE(qmWaitFor([&] { return publishPage->property("shown").toBool(); }));
    EXPECT_TRUE(qmWaitFor([&] {
        return publishPage->property("versionID").toUInt() == first
               && versionText->property("text").toString() == QLatin1String("Version 1/2");
    })) << versionText->property("text").toString().toStdString();
}

} // namespace folderscreenstest
