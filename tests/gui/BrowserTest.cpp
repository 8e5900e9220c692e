// A login page's browser control on the QML views of a window: a failed
// load is no page, and a control that takes over another's view drives and
// hears only that view from then on.
#include <memory>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include "gui/CBrowser.h"
#include "gui/CQmlManager.h"
#include "gui/CScreenManager.h"

namespace {

// Counts the page events a browser reports.
class BrowserPageEvents : public KXControlImpl
{
public:
    void pageLoading() override { ++loading; }
    void pageLoaded() override { ++loaded; }
    int loading = 0;
    int loaded = 0;
};

class BrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQmlManager::init(&window, &screens);
        for (const char* name : {"viewA", "viewB"}) {
            QQmlComponent component(&engine);
            component.setData(QByteArray("import QtQuick 2.15\nItem { objectName: \"") + name
                                  + "\"; property url url; signal loadFinished(bool ok); function clearCache() { } }",
                              QUrl());
            auto* view = qobject_cast<QQuickItem*>(component.create());
            ASSERT_NE(view, nullptr) << component.errorString().toStdString();
            view->setParentItem(window.contentItem());
            views.emplace_back(view);
        }
    }

    // A browser on the view with its event counter.
    std::unique_ptr<CBrowser> browser(const char* view, BrowserPageEvents** events)
    {
        auto made = std::make_unique<CBrowser>(QLatin1String(view));
        *events = new BrowserPageEvents;
        made->setImpl(*events);
        return made;
    }
    QQuickItem* view(int index) const { return views[size_t(index)].get(); }
    static void finish(QQuickItem* view, bool ok) { QMetaObject::invokeMethod(view, "loadFinished", Q_ARG(bool, ok)); }

    QQmlEngine engine;
    QQuickWindow window;
    CScreenManager screens;
    std::vector<std::unique_ptr<QQuickItem>> views;
};

TEST_F(BrowserTest, AFailedLoadIsLoadingWithoutAPage)
{
    BrowserPageEvents* events = nullptr;
    std::unique_ptr<CBrowser> a = browser("viewA", &events);
    const int loadingBefore = events->loading;
    a->setUrl("http://127.0.0.1:1/page");
    EXPECT_EQ(view(0)->property("url").toUrl(), QUrl(QStringLiteral("http://127.0.0.1:1/page")));
    EXPECT_EQ(events->loading, loadingBefore + 1);
    finish(view(0), false);
    EXPECT_EQ(events->loaded, 0);
    finish(view(0), true);
    EXPECT_EQ(events->loaded, 1);
}

TEST_F(BrowserTest, TakingOverAViewDrivesAndHearsOnlyThatView)
{
    BrowserPageEvents* eventsA = nullptr;
    BrowserPageEvents* eventsB = nullptr;
    std::unique_ptr<CBrowser> a = browser("viewA", &eventsA);
    std::unique_ptr<CBrowser> b = browser("viewB", &eventsB);
    a->useViewOf(b.get());
    EXPECT_EQ(a->viewName(), QStringLiteral("viewB"));
    // Taking the same view again binds nothing twice; a browser's own view
    // or an unknown one changes nothing.
    a->useViewOf(b.get());
    a->useViewOf(a.get());
    a->useViewOf(nullptr);
    EXPECT_EQ(a->viewName(), QStringLiteral("viewB"));

    a->setUrl("http://127.0.0.1:1/shared");
    EXPECT_EQ(view(1)->property("url").toUrl(), QUrl(QStringLiteral("http://127.0.0.1:1/shared")));
    EXPECT_NE(view(0)->property("url").toUrl(), QUrl(QStringLiteral("http://127.0.0.1:1/shared")));

    // The old view is no longer heard; the new one once per load.
    finish(view(0), true);
    EXPECT_EQ(eventsA->loaded, 0);
    finish(view(1), true);
    EXPECT_EQ(eventsA->loaded, 1);
    EXPECT_EQ(eventsB->loaded, 1);
}

} // namespace
