// The Space list screens on the real main QML with the real Space list
// models: rows shown, keyboard navigation, search and the information screen.
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "QmTestUtil.h"
#include "gui/CGuiContext.h"
#include "gui/CScreenManager.h"
#include "gui/CSettingsContext.h"
#include "models/CSpaceListModel.h"

namespace {

using M = CSpaceListModel;

class SpaceScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.show());
        screens.setCurrentScreen(QStringLiteral("spaces"));
        model = shell.context->spaceModel(QStringLiteral("_spacemodel"));
        ASSERT_NE(model, nullptr);
        CFetchResult result(CFetchInfo::FullFetch, model->key());
        // A peer's markup stays text.
        result.setModelDataList({row(1, QStringLiteral("<b>Reports</b>")), row(2, QStringLiteral("Zeta"))});
        ASSERT_TRUE(model->onNewData(result));
        ASSERT_TRUE(qmWaitFor([&] { return list() && list()->property("count").toInt() == 2; }));
    }

    static CModelData row(uint id, const QString& name)
    {
        return CModelData{{M::ID, id}, {M::Type, int(M::ActiveSpace)}, {M::Name, name},
                          {M::SubTitle, QStringLiteral("today - alice")}, {M::ActivePhase, true},
                          {M::Phase, 5}, {M::TotalSize, QStringLiteral("1.0 KB")},
                          {M::HasTotalCountAndSizeInfo, true}};
    }
    QQuickItem* list() const { return shell.find<QQuickItem>(QStringLiteral("spaceList")); }
    QObject* item(const char* name) const { return shell.find<QObject>(QLatin1String(name)); }

    CScreenManager screens;
    QmLoadedShell shell{&screens};
    CSpaceListModel* model = nullptr;
};

TEST_F(SpaceScreensTest, TheActiveListShowsItsSpacesAsPlainText)
{
    EXPECT_EQ(item("spacesTitle")->property("text").toString(), QStringLiteral("Active Spaces"));
    // The row's delegate once its bindings have its values.
    QObject* name = nullptr;
    ASSERT_TRUE(qmWaitFor([&] {
        name = item("spaceName");
        return name && name->property("text").toString() == QLatin1String("<b>Reports</b>");
    }));
    EXPECT_EQ(name->property("textFormat").toInt(), int(Qt::PlainText));
}

TEST_F(SpaceScreensTest, KeysMoveOpenTheInformationAndGoBack)
{
    QQuickItem* view = list();
    view->forceActiveFocus();
    ASSERT_TRUE(qmWaitFor([&] { return view->hasActiveFocus(); }));
    QTest::keyClick(shell.window, Qt::Key_Down);
    EXPECT_TRUE(qmWaitFor([&] { return view->property("currentIndex").toInt() == 1; }));
    QTest::keyClick(shell.window, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(qmWaitFor([&] {
        QObject* name = item("spaceInformationName");
        return name && name->property("text").toString() == QLatin1String("Zeta");
    }));
    QObject* info = item("spaceInformationScreen");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(qmWaitFor([&] { return info->property("shown").toBool(); }));
    QMetaObject::invokeMethod(info, "handleBackKey");
    EXPECT_TRUE(qmWaitFor([&] { return !info->property("shown").toBool(); }));
}

TEST_F(SpaceScreensTest, SearchNarrowsTheListAndEscapeEndsIt)
{
    QObject* search = item("searchButton");
    ASSERT_NE(search, nullptr);
    QMetaObject::invokeMethod(search, "click");
    QObject* field = item("spaceSearchField");
    ASSERT_TRUE(qmWaitFor([&] { return field->property("visible").toBool(); }));
    field->setProperty("text", QStringLiteral("zet"));
    model->startSearch();
    EXPECT_TRUE(qmWaitFor([&] { return list()->property("count").toInt() == 1; }));
    QMetaObject::invokeMethod(list(), "forceActiveFocus");
    QTest::keyClick(shell.window, Qt::Key_Escape);
    EXPECT_TRUE(qmWaitFor([&] { return list()->property("count").toInt() == 2; }));
    EXPECT_FALSE(field->property("visible").toBool());
}

} // namespace
