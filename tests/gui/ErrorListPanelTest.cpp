// The error panel of the main window over the real error list: shown on an
// error, on the screen manager's item stack while shown, hidden by a click on
// its backdrop, with the switcher only for several entries.
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "QmTestUtil.h"
#include "gui/CScreenManager.h"
#include "models/CErrorList.h"

namespace {

class ErrorListPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(shell.window, nullptr);
        shell.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.window));
        panel = shell.find<QQuickItem>(QStringLiteral("errorList"));
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        if (panel)
            panel->setProperty("shown", false);
    }

    bool shown() const { return panel->property("shown").toBool(); }
    QQuickItem* item(const char* name) const { return shell.find<QQuickItem>(QLatin1String(name)); }
    bool visible(const char* name) const
    {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    QString text(const char* name) const
    {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }

    QmLoadedShell shell;
    QQuickItem* panel = nullptr;
};

TEST_F(ErrorListPanelTest, ShowsTheLastErrorAndHidesOnABackdropClick)
{
    EXPECT_FALSE(shown());
    CErrorList::instance()->showError(QString(), QStringLiteral("first"), 7, QStringLiteral("older"));
    CErrorList::instance()->showError(QString(), QStringLiteral("<b>Upload failed</b>"), 0, QString());
    ASSERT_TRUE(qmWaitFor([&] { return shown() && panel->opacity() == 1.0; }));
    EXPECT_TRUE(CScreenManager::instance()->quickItems().contains(panel));

    // One entry: no switcher; code 0 and no info: the headline alone, as plain text.
    EXPECT_FALSE(visible("errorListSwitcher"));
    EXPECT_EQ(text("errorListError"), QStringLiteral("<b>Upload failed</b>"));
    EXPECT_EQ(item("errorListError")->property("textFormat").toInt(), 0) << "plain text";
    EXPECT_FALSE(visible("errorListCode"));
    EXPECT_FALSE(visible("errorListInfo"));

    // A click on the panel itself keeps it; one on the backdrop hides it.
    QQuickItem* box = item("errorListPanel");
    ASSERT_NE(box, nullptr);
    const QPointF inPanel = box->mapToScene(QPointF(box->width() / 2, box->height() / 2));
    QTest::mouseClick(shell.window, Qt::LeftButton, Qt::NoModifier, inPanel.toPoint());
    EXPECT_TRUE(shown());
    QTest::mouseClick(shell.window, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(qmWaitFor([&] { return !shown() && !panel->isVisible(); }));
    EXPECT_FALSE(CScreenManager::instance()->quickItems().contains(panel));
    EXPECT_EQ(CErrorList::instance()->count(), 1) << "the entry stays";
}

TEST_F(ErrorListPanelTest, CodeAndInfoShowWhenGiven)
{
    CErrorList::instance()->showError(QString(), QStringLiteral("Server unreachable"), 503,
                                      QStringLiteral("Try again later."));
    ASSERT_TRUE(qmWaitFor([&] { return shown() && panel->opacity() == 1.0; }));
    EXPECT_TRUE(visible("errorListCode"));
    EXPECT_EQ(text("errorListCode"), QStringLiteral("Error code: 503"));
    EXPECT_TRUE(visible("errorListInfo"));
    EXPECT_EQ(text("errorListInfo"), QStringLiteral("Try again later."));
}

} // namespace
