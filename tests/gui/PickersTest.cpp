// The file pickers: the media picker's dialog opens in the documents folder
// first and imports into a folder or the Space path; the profile picture's
// choice can be cancelled without effect.
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <gtest/gtest.h>

#include "../models/QuestionTestUtil.h"
#include "gui/CGuiContext.h"
#include "gui/CNativeMediaPicker.h"
#include "gui/CUrlHelper.h"

// The Space model's import and the user's picture, as the pickers call them.
class QmPickerRecorder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString image MEMBER image)
public:
    // Empty means the user has no picture, which sends pickProfilePicture straight to the file
    // dialog. The property has no notify signal, so a test must set it before the page reads it.
    QString image;
    // One entry per call in the order received, so a test can check the last call, the whole list
    // or that nothing was added.
    QStringList calls;
    // QML tells the two overloads apart by their argument count, three here and four below. Only
    // the number of URLs is logged, and the bool prints as 0 or 1: folder 42 with two files gives
    // "folder 42 2 0".
    Q_INVOKABLE void importFiles(uint folderID, const QList<QUrl>& urls, bool deleteSource)
    {
        calls << QStringLiteral("folder %1 %2 %3").arg(folderID).arg(urls.size()).arg(deleteSource);
    }
    Q_INVOKABLE void importFiles(uint spaceID, const QString& path, const QList<QUrl>& urls, bool deleteSource)
    {
        calls << QStringLiteral("space %1 %2 %3 %4").arg(spaceID).arg(path).arg(urls.size()).arg(deleteSource);
    }
    // Logs the file name without its directory, so /tmp/a.png becomes "picture a.png".
    Q_INVOKABLE void setProfilePictureFromPath(const QUrl& url)
    {
        calls << QStringLiteral("picture ") + url.fileName();
    }
    Q_INVOKABLE void clearProfilePicture() { calls << QStringLiteral("clear"); }
};

namespace {

class PickersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGuiContext::registerTypes();
        CNativeDialogHost::registerHook();
        // The dialogs' windows render in software, as the program's do here.
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        m_Engine.rootContext()->setContextProperty(QStringLiteral("_urlhelper"), &m_UrlHelper);
        m_Engine.rootContext()->setContextProperty(QStringLiteral("_spacemodel"), &m_Recorder);
        // The same recorder stands behind both names, so imports and picture changes land in one
        // ordered list. The context doesn't own it; the fixture does.
        m_Engine.rootContext()->setContextProperty(QStringLiteral("_user"), &m_Recorder);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body early but still runs this, so an open choice can't
        // be mistaken for the next test's.
        for (QDialog* window : qmShownQuestions(QStringLiteral("choicePanel")))
            window->close();
    }
    // Gives null when the property is missing or holds no object; the item itself must not be
    // null.
    static QObject* dialogOf(QObject* item) { return item->property("dialog").value<QObject*>(); }
    // QML functions take their arguments as QVariant, hence the list wrapped in one. Two files let
    // a test tell a multiple pick from a single one.
    static QVariant urls()
    {
        return QVariant::fromValue(QVariantList {
            QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))});
    }

    QQmlEngine m_Engine;
    CUrlHelper m_UrlHelper;
    QmPickerRecorder m_Recorder;
};

TEST_F(PickersTest, MediaPickerStartsInDocumentsAndImportsWhereAsked)
{
    const QString documents = m_UrlHelper.getDocumentsFolder().toLocalFile();
    // mkpath also succeeds when the folder exists already.
    ASSERT_TRUE(QDir().mkpath(documents));
    CNativeMediaPicker picker;
    // An object made in C++ has no QML context. This gives the picker the engine and the context
    // properties, and has to come before the first import.
    QQmlEngine::setContextForObject(&picker, m_Engine.rootContext());
    // The last argument is the folder: 0 imports by Space and path, any other value, such as 42
    // below, by folder alone.
    picker.importFromFS(5, QStringLiteral("/space"), 0);
    QObject* item = picker.filePicker();
    ASSERT_TRUE(item);
    QObject* dialog = dialogOf(item);
    ASSERT_TRUE(dialog);
    // Both sides are cleaned so that a trailing or doubled slash makes no difference.
    EXPECT_EQ(QDir::cleanPath(item->property("startFolder").toUrl().toLocalFile()), QDir::cleanPath(documents));
    EXPECT_TRUE(dialog->property("selectMultiple").toBool());
    // Stands in for the user accepting the dialog.
    QMetaObject::invokeMethod(item, "finish", Q_ARG(QVariant, urls()));
    EXPECT_EQ(m_Recorder.calls.last(), QStringLiteral("space 5 /space 2 0"));

    // The user moved elsewhere: the next pick starts there.
    QMetaObject::invokeMethod(dialog, "close");
    dialog->setProperty("folder", QUrl::fromLocalFile(QDir::tempPath()));
    // Read back from the dialog, so that the later comparison uses the URL in the dialog's own
    // form.
    const QUrl left = dialog->property("folder").toUrl();
    picker.importFromFS(5, QStringLiteral("/space"), 42);
    // The picker keeps its one item between imports, and with it the folder the user went to.
    EXPECT_EQ(picker.filePicker(), item);
    EXPECT_EQ(item->property("startFolder").toUrl(), left);
    QMetaObject::invokeMethod(item, "finish", Q_ARG(QVariant, urls()));
    EXPECT_EQ(m_Recorder.calls.last(), QStringLiteral("folder 42 2 0"));
    QMetaObject::invokeMethod(dialog, "close");
}

TEST_F(PickersTest, ProfilePictureChoiceCancelsWithoutEffect)
{
    QQmlComponent component(&m_Engine, QUrl(QStringLiteral("qrc:/qml/quillmere_qml/Screens/PickerPage.qml")));
    // create() hands ownership to the caller; the page is destroyed before the component and the
    // fixture's engine.
    std::unique_ptr<QObject> page(component.create());
    ASSERT_TRUE(page) << component.errorString().toStdString();
    QObject* dialog = dialogOf(page.get());

    // No picture yet: straight to a single picture.
    QMetaObject::invokeMethod(page.get(), "pickProfilePicture");
    EXPECT_FALSE(dialog->property("selectMultiple").toBool());
    EXPECT_TRUE(dialog->property("nameFilters").toStringList().first().startsWith(QStringLiteral("Pictures")));
    EXPECT_TRUE(page->property("shown").toBool());
    QMetaObject::invokeMethod(page.get(), "finish", Q_ARG(QVariant, urls()));
    // Two URLs went in, yet only the first is used. Comparing the whole list also shows that
    // nothing else was called.
    EXPECT_EQ(m_Recorder.calls, QStringList(QStringLiteral("picture a.png")));
    EXPECT_FALSE(page->property("shown").toBool());
    QMetaObject::invokeMethod(dialog, "close");

    // With a picture: a choice first; cancelling it does nothing.
    m_Recorder.image = QStringLiteral("image://profile/me");
    QMetaObject::invokeMethod(page.get(), "pickProfilePicture");
    QDialog* window = qmWaitForQuestion(QStringLiteral("choicePanel"));
    ASSERT_TRUE(window);
    // Answer 0 is the cancelling one.
    EXPECT_EQ(qmAnswerIds(window), QList<int>({0, 1, 2}));
    EXPECT_TRUE(qmClickAnswer(window, 0));
    qmWaitFor([&] { return !window->isVisible(); });
    // Delivers what the closing window left queued, so that a late call would still be counted
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_Recorder.calls.size(), 1);

    // Importing takes any file, several at once.
    QMetaObject::invokeMethod(
        page.get(), "importFilesToSpace", Q_ARG(QVariant, 3), Q_ARG(QVariant, "/s"), Q_ARG(QVariant, 0));
    // The same dialog was set to a single picture above, so each use has to set the mode and the
    // filters anew.
    EXPECT_TRUE(dialog->property("selectMultiple").toBool());
    EXPECT_EQ(dialog->property("nameFilters").toStringList().first(), QStringLiteral("All Files (*)"));
    QMetaObject::invokeMethod(page.get(), "finish", Q_ARG(QVariant, urls()));
    EXPECT_EQ(m_Recorder.calls.last(), QStringLiteral("space 3 /s 2 0"));
    QMetaObject::invokeMethod(dialog, "close");
}

} // namespace

#include "PickersTest.moc"
