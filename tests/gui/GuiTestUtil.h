#pragma once

#include <memory>

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "RegServerCom/CRegServer.h"
#include "app/CStartUp.h"
#include "core/CSpaceManager.h"
#include "gui/CGuiContext.h"
#include "gui/CScreenManager.h"

// Types the text into the window's focused item, one key per character
// (Latin-1 text).
inline void qmTypeText(QQuickWindow* window, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// Escape as the program's screen manager takes it from the window: the page
// on top of its stack answers. True when a page took it.
inline bool qmPressBack(CScreenManager& screens, QQuickWindow* window)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    return screens.eventFilter(window, &escape);
}

// The nearest named item holding the window's focus; a line edit by its own name.
inline QString qmFocusedName(QQuickWindow* window)
{
    for (QQuickItem* at = window->activeFocusItem(); at; at = at->parentItem())
        if (!at->objectName().isEmpty() && at->objectName() != QLatin1String("lineEditField"))
            return at->objectName();
    return QStringLiteral("(none)");
}

// Whether the focus lies on a page that another page covers (the bars and
// menus outside pages belong to the window and may take it).
inline bool qmFocusOnCoveredPage(QQuickWindow* window, const CScreenManager& screens)
{
    for (QQuickItem* at = window->activeFocusItem(); at; at = at->parentItem())
        if (at->property("kxIsPage").toBool())
            return at != screens.topQuickItem();
    return false;
}

// The named items that take the focus on each press of Tab (or Shift+Tab);
// a name on a covered page is marked "covered:".
inline QStringList qmTabWalk(QQuickWindow* window, const CScreenManager& screens, int presses, bool backwards = false)
{
    QStringList names;
    for (int press = 0; press < presses; ++press) {
        if (backwards)
            QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(window, Qt::Key_Tab);
        QCoreApplication::processEvents();
        names << (qmFocusOnCoveredPage(window, screens) ? QStringLiteral("covered:") : QString()) + qmFocusedName(window);
    }
    return names;
}

// The software scene graph frees the texture of an image only at a frame after
// the pixmap cache has dropped the image, and the cache drops images only when
// a window ends. Items a test leaves to deleteLater hold their images until
// they go, so without more the last test's textures stay until the process
// ends and are reported as leaked. Here the items go, a window's end makes the
// cache drop what no item holds, and one small frame frees those textures.
inline void qmFinishSceneGraphReleases()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete new QQuickWindow;
    QQuickWindow frame;
    frame.resize(1, 1);
    QSignalSpy swapped(&frame, &QQuickWindow::frameSwapped);
    frame.show();
    for (int tries = 0; swapped.isEmpty() && tries < 100; ++tries)
        swapped.wait(100);
}

// The screens of the in-process tests draw with the 2D renderer, as
// "--device=softwarecontext" asks: a web engine started in every test binary
// would cost far more than the pages it shows, and the web views have tests
// of their own on a virtual display.
inline CGuiContext::RendererFlags qmTestRendererFlags()
{
    return CGuiContext::rendererFlags({QStringLiteral("test"), QStringLiteral("--device=softwarecontext")});
}

// The real main QML with the real context objects, in an engine of the test's
// own (offscreen, software rendering). A test that drives the navigation
// gives the window a screen manager of its own.
class QmLoadedShell
{
public:
    explicit QmLoadedShell(CScreenManager* screens = nullptr)
    {
        qputenv("QT_QUICK_BACKEND", "software");
        engine = std::make_unique<QQmlApplicationEngine>();
        CGuiContext::setUpEngine(engine.get(), qmTestRendererFlags());
        context = std::make_unique<CGuiContext>();
        context->setUp(engine.get(), nullptr);
        if (screens)
            engine->rootContext()->setContextProperty(QStringLiteral("_screenManager"), screens);
        engine->load(QUrl(QStringLiteral("qrc:/qml/quillmere_qml/main.qml")));
        if (!engine->rootObjects().isEmpty())
            window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
    }
    ~QmLoadedShell()
    {
        // The engine goes first: no binding outlives what it refers to.
        engine.reset();
        context.reset();
        qmFinishSceneGraphReleases();
    }

    // Shows the window at the size the screen tests use; false without a
    // window or when it never comes on screen.
    bool show()
    {
        if (!window)
            return false;
        window->resize(1100, 700);
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }

    template <typename T = QObject> T* find(const QString& name) const
    {
        if (!window)
            return nullptr;
        if (auto* found = window->contentItem()->findChild<T*>(name))
            return found;
        if (auto* found = window->findChild<T*>(name))
            return found;
        // The delegates of repeaters and views are visual children only.
        return qobject_cast<T*>(findItem(window->contentItem(), name));
    }
    static QQuickItem* findItem(QQuickItem* item, const QString& name)
    {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem* found = findItem(child, name))
                return found;
        }
        return nullptr;
    }
    QVariant property(const QString& name, const char* property) const
    {
        QObject* found = find(name);
        return found ? found->property(property) : QVariant();
    }
    // Whether the page (or the loader's page) of that name is on screen.
    bool isShown(const QString& name) const
    {
        QObject* found = find(name);
        if (!found)
            return false;
        if (QObject* page = found->property("item").value<QObject*>())
            found = page;
        return found->property("shown").toBool() && found->property("visible").toBool();
    }
    // A context object the engine publishes.
    template <typename T> T* contextObject(const char* name) const
    {
        return qobject_cast<T*>(engine->rootContext()->contextProperty(QLatin1String(name)).value<QObject*>());
    }

    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<CGuiContext> context;
    QQuickWindow* window = nullptr;
};

// The file dialogs of the platform's widgets shown at the moment.
inline QList<QFileDialog*> qmShownFileDialogs()
{
    QList<QFileDialog*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            found << dialog;
    return found;
}

// Types a folder into a file dialog's name field and presses Return, as the
// user would; false when the dialog has no name field.
inline bool qmTypeIntoFileDialog(QFileDialog* dialog, const QString& folder)
{
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field)
        return false;
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, folder);
    QTest::keyClick(field, Qt::Key_Return);
    return true;
}

// Alice logged in for the length of a scope: the server list's fetcher takes
// requests only after the login. At its end the login goes, and with
// removeServers the servers the scope made.
struct QmLoggedInAlice
{
    explicit QmLoggedInAlice(bool removeServers = false)
        : m_RemoveServers(removeServers)
    {
        regServer()->setLogin(7, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
        CStartUp::setLoginFinished(true);
    }
    ~QmLoggedInAlice()
    {
        CStartUp::setLoginFinished(false);
        regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
        if (m_RemoveServers)
            for (quint32 id : spaceManager()->getServerIDs(false))
                spaceManager()->deleteServer(id);
    }
    QmLoggedInAlice(const QmLoggedInAlice&) = delete;
    QmLoggedInAlice& operator=(const QmLoggedInAlice&) = delete;

private:
    bool m_RemoveServers;
};
