// The web view: hidden input values of a page served on the loopback, the
// outcome of each load, and a failed load keeping the last values.
#include <algorithm>
#include <memory>

#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "QmWebViewTestMain.h"
#include "gui/CGuiContext.h"
#include "gui/CNativeWebView.h"
#include "gui/CPreviewProfile.h"

namespace {

// Two minutes in milliseconds, the limit of every wait in these tests. A wait ends as soon as its
// condition holds, so the full time is only spent when something fails.
constexpr int kLoadTimeoutMs = 120000;

// Answers every GET with the page of its path (404 for unknown ones).
class QmPageServer : public QObject
{
public:
    explicit QmPageServer(QMap<QByteArray, QByteArray> pages)
        : m_Pages(std::move(pages))
    {
        // No port is named, so the system picks a free one; url() therefore has to read it back
        // from the server.
        m_Server.listen(QHostAddress::LocalHost);
        connect(&m_Server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the loop
            // takes them until none is left. The new parent makes the sockets children of this
            // object, which keeps them alive after m_Server, a member, is destroyed.
            while (QTcpSocket* socket = m_Server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }

    // The paths asked for, in order.
    QList<QByteArray> requested;

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_Server.serverPort()).arg(path));
    }

private:
    // Runs at each readyRead. A request can arrive in pieces, so its bytes gather in m_Requests
    // until the blank line that ends the headers. The path is the second word: "GET /plain
    // HTTP/1.1" gives "/plain".
    void answer(QTcpSocket* socket)
    {
        QByteArray& request = m_Requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1);
        // Recorded before the page is looked up, so a path answered with 404 counts as asked for
        // too. The preview tests depend on this, as none of their paths has a page.
        requested << path;
        const bool known = m_Pages.contains(path);
        const QByteArray body = known ? m_Pages.value(path) : QByteArray("<html><body>none</body></html>");
        socket->write((known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                      QByteArray("Content-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: ") +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes only after the written bytes have gone out, and matches the "Connection: close"
        // header: each connection carries one answer.
        socket->disconnectFromHost();
        // The local name request refers into this map, so it must not be used after this line.
        m_Requests.remove(socket);
    }

    QTcpServer m_Server;
    QMap<QByteArray, QByteArray> m_Pages;
    // Bytes received so far for each socket whose request is not yet answered.
    QMap<QTcpSocket*, QByteArray> m_Requests;
};

// One input for each case. Only "token", "second" and "empty" have both an id and the hidden type;
// "second" writes the type in capitals, and an input without a type is a text field by the HTML
// rules.
const QByteArray kHiddenPage = "<html><body><form>"
                               "<input type=\"hidden\" id=\"token\" value=\"abc&amp;1\">"
                               "<input type=\"hidden\" value=\"without id\">"
                               "<input id=\"untyped\" value=\"without type\">"
                               "<input>"
                               "<input type=\"text\" id=\"shown\" value=\"visible\">"
                               "<input type=\"HIDDEN\" id=\"second\" value=\"2\">"
                               "<input type=\"hidden\" id=\"empty\">"
                               "</form></body></html>";
// Loaded after kHiddenPage, it shows that a successful load replaces the old values even when it
// brings none.
const QByteArray kPlainPage = "<html><body><p>no inputs</p></body></html>";

class NativeWebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here also keeps the test body from running. The view then stays null, which
        // TearDown() accepts.
        if (!qmWebViewHasDisplay())
            GTEST_SKIP() << "no virtual display";
        CGuiContext::registerTypes();
        window.resize(400, 300);
        window.show();
        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.15\nimport com.quillmere.nativewebview 1.0\n"
                          "NativeWebView { width: 400; height: 300 }",
                          QUrl());
        // The caller owns what create() returns, so it goes into the unique_ptr. The cast gives
        // null when creation failed, and the assertion below then prints the QML error.
        view.reset(qobject_cast<CNativeWebView*>(component.create(engine.rootContext())));
        ASSERT_TRUE(view) << component.errorString().toStdString();
        ASSERT_NE(view->content(), nullptr);
        // Sets the visual parent only, which puts the view into the window's scene; the unique_ptr
        // remains the owner.
        view->setParentItem(window.contentItem());
    }
    void TearDown() override
    {
        // Destroys the view while the server, engine and window still exist; left to the members'
        // own order, the server would go first.
        view.reset();
    }

    // A view made as the preview screen makes it.
    std::unique_ptr<CNativeWebView> previewView()
    {
        // The property previewOnly is part of the QML text, so it is set by the time create()
        // returns. The result is null if creation fails, but content() is left to the callers,
        // because one of them expects a preview without any.
        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.15\nimport com.quillmere.nativewebview 1.0\n"
                          "NativeWebView { width: 400; height: 300; previewOnly: true }",
                          QUrl());
        std::unique_ptr<CNativeWebView> made(qobject_cast<CNativeWebView*>(component.create(engine.rootContext())));
        if (made)
            made->setParentItem(window.contentItem());
        return made;
    }
    // Writes a file for a view to show.
    static QUrl writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
    {
        QFile file(dir.filePath(name));
        // A failed open or a short write gives an empty URL, which callers must check. On success
        // the file is closed on return, so its text is on disk before a view reads it.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QUrl();
        return QUrl::fromLocalFile(file.fileName());
    }
    // A page naming a stylesheet, a font and a frame on the test server, each
    // path starting with the prefix.
    QByteArray pageWithResources(const QString& prefix) const
    {
        // With the prefix "/p" the paths are "/p/style.css", "/p/font.woff" and "/p/frame", so the
        // server's list tells which file caused a request.
        const auto at = [this, &prefix](const char* path) {
            return server.url(prefix + QLatin1String(path)).toEncoded();
        };
        // The paragraph uses the font family because browsers fetch a declared font only once some
        // text needs it.
        return "<html><head><link rel=\"stylesheet\" href=\"" + at("/style.css") + "\">"
               "<style>@font-face { font-family: Shared; src: url(" + at("/font.woff") + "); }"
               " p { font-family: Shared; }</style></head>"
               "<body><p>shared</p><iframe src=\"" + at("/frame") + "\"></iframe></body></html>";
    }
    // Waits until the server was asked for every path.
    bool waitForRequests(const QList<QByteArray>& paths) const
    {
        // The server lives in this thread, so the pauses must run the event loop, as qWait() does;
        // a plain sleep would let no request be answered. Order and repeated requests do not
        // matter, and a timeout returns false.
        QElapsedTimer waited;
        waited.start();
        const auto allAsked = [this, &paths] {
            return std::all_of(paths.begin(), paths.end(),
                               [this](const QByteArray& path) { return server.requested.contains(path); });
        };
        while (!allAsked() && waited.elapsed() < kLoadTimeoutMs)
            QTest::qWait(50);
        return allAsked();
    }
    // Loads the URL and waits for its outcome.
    bool load(const QUrl& url, bool* ok, CNativeWebView* target = nullptr)
    {
        if (!target)
            target = view.get();
        // The spy has to exist before setUrl(), or a signal sent from within that call would be
        // lost. As wait() counts only signals that arrive during the wait, isEmpty() catches such
        // an early one. The return value says whether an outcome came, and *ok, untouched
        // otherwise, whether the load succeeded.
        QSignalSpy finished(target, &CNativeWebView::loadFinished);
        target->setUrl(url);
        if (!finished.wait(kLoadTimeoutMs) && finished.isEmpty())
            return false;
        *ok = finished.first().first().toBool();
        return true;
    }

    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<CNativeWebView> view;
    // Listens from construction on, before SetUp(). Each test has its own fixture, so the list of
    // requested paths starts empty.
    QmPageServer server {{{"/hidden", kHiddenPage}, {"/plain", kPlainPage}}};
};

TEST_F(NativeWebViewTest, HiddenInputsOfAPageAreCollectedAndAFailedLoadKeepsThem)
{
    bool ok = false;
    ASSERT_TRUE(load(server.url(QStringLiteral("/hidden")), &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(view->getElementValue(QStringLiteral("token")), QStringLiteral("abc&1"));
    EXPECT_EQ(view->getElementValue(QStringLiteral("second")), QStringLiteral("2"));
    // QString() equals any empty string, so an empty value and an id that was not collected look
    // the same here.
    EXPECT_EQ(view->getElementValue(QStringLiteral("empty")), QString());
    EXPECT_EQ(view->getElementValue(QStringLiteral("untyped")), QString());
    EXPECT_EQ(view->getElementValue(QStringLiteral("shown")), QString());

    // Nothing listens on the port of a closed server.
    quint16 closedPort = 0;
    {
        // Listening obtains a port from the system, and leaving the block closes it again while
        // closedPort keeps the number.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        closedPort = closed.serverPort();
    }
    // A failed load also sends loadFinished, with false, so load() itself still returns true.
    ASSERT_TRUE(load(QUrl(QStringLiteral("http://127.0.0.1:%1/gone").arg(closedPort)), &ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(view->getElementValue(QStringLiteral("token")), QStringLiteral("abc&1"));
}

TEST_F(NativeWebViewTest, APageWithoutHiddenInputsGivesEmptyValues)
{
    bool ok = false;
    // Puts "token" in place first; without it the empty value below would prove nothing.
    ASSERT_TRUE(load(server.url(QStringLiteral("/hidden")), &ok));
    ASSERT_TRUE(load(server.url(QStringLiteral("/plain")), &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(view->getElementValue(QStringLiteral("token")), QString());
    view->clearCache();
}

TEST_F(NativeWebViewTest, APreviewShowsItsFileWithoutScriptsOrRemoteLoads)
{
    // A file from a Space, written by someone else: a picture from a server,
    // a script that would report to it and then leave the page.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shared.html"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each path marks one way out: "/remote" needs no script, "/ran" is a request made by the
    // script, and "/away" is the script leaving the page.
    file.write("<html><body><p>shared</p><img src=\"" + server.url(QStringLiteral("/remote")).toEncoded()
               + "\"><script>var i = new Image(); i.src = '" + server.url(QStringLiteral("/ran")).toEncoded()
               + "'; location.href = '" + server.url(QStringLiteral("/away")).toEncoded() + "';</script></body></html>");
    file.close();
    const QUrl fileUrl = QUrl::fromLocalFile(path);

    std::unique_ptr<CNativeWebView> preview = previewView();
    ASSERT_TRUE(preview);
    bool ok = false;
    ASSERT_TRUE(load(fileUrl, &ok, preview.get()));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(server.requested.contains("/remote"));
    EXPECT_FALSE(server.requested.contains("/ran"));
    EXPECT_FALSE(server.requested.contains("/away"));
    // An unchanged URL shows that the script's change of location did not take effect.
    EXPECT_EQ(preview->url(), fileUrl);

    // The same file in an ordinary view does reach the server: the refusals
    // above are the preview's own.
    load(fileUrl, &ok);
    // The outcome of the load above is not checked, as the script may leave the page while it is
    // still loading. For the same reason either request is enough: the picture may not be asked
    // for before the page is gone.
    QElapsedTimer waited;
    waited.start();
    while (!server.requested.contains("/remote") && !server.requested.contains("/away")
           && waited.elapsed() < kLoadTimeoutMs)
        QTest::qWait(50);
    EXPECT_TRUE(server.requested.contains("/remote") || server.requested.contains("/away"));
}

TEST_F(NativeWebViewTest, APreviewFetchesNoStylesheetFontOrFrameItsFileNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both files have the same content apart from the prefix: "/p" for the preview, "/o" for the
    // ordinary view.
    const QUrl previewed = writeFile(dir, QStringLiteral("previewed.html"), pageWithResources(QStringLiteral("/p")));
    const QUrl plain = writeFile(dir, QStringLiteral("plain.html"), pageWithResources(QStringLiteral("/o")));
    ASSERT_FALSE(previewed.isEmpty());
    ASSERT_FALSE(plain.isEmpty());

    std::unique_ptr<CNativeWebView> preview = previewView();
    ASSERT_TRUE(preview);
    // With the factory set, a preview does have content; this is the counterpart of the last check
    // of the test.
    ASSERT_NE(preview->content(), nullptr);
    bool ok = false;
    ASSERT_TRUE(load(previewed, &ok, preview.get()));
    EXPECT_TRUE(ok);
    EXPECT_EQ(preview->url(), previewed);

    // The ordinary view asks for the stylesheet and the frame (the engine
    // itself refuses a font to a local page); by the time it has, the
    // preview, loaded first, would have asked too.
    ASSERT_TRUE(load(plain, &ok));
    EXPECT_TRUE(waitForRequests({"/o/style.css", "/o/frame"}));
    // Goes through the whole list, so the preview's font is covered as well, although the wait
    // above leaves fonts out.
    for (const QByteArray& path : server.requested)
        EXPECT_FALSE(path.startsWith("/p/")) << path.constData();

    // Without its guarded profile a preview makes no page at all.
    CNativeWebView::setPreviewProfileFactory(nullptr);
    // The factory is set for the class, not for one view. It is put back before the assertions, so
    // that a failure cannot leave later tests without it.
    std::unique_ptr<CNativeWebView> unguarded = previewView();
    CNativeWebView::setPreviewProfileFactory(&CPreviewProfile::make);
    ASSERT_TRUE(unguarded);
    EXPECT_EQ(unguarded->content(), nullptr);
}

} // namespace
