// The version, publish and comment pages in the program's own QML engine
// (the real main window and its context objects) over the real version and
// comment lists: sections and texts, peer texts as plain text, the pages
// driven by keys, a version's preview and a comment sent by e-mail.
#include <functional>

#include <QQmlComponent>
#include <QJSValue>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "AlertTestUtil.h"
#include "GuiTestUtil.h"
#include "QmTestUtil.h"
#include "gui/CGuiContext.h"
#include "gui/CScreenManager.h"
#include "models/CFileCommentListModel.h"
#include "models/CInviteNewMemberListModel.h"
#include "models/CVersionListModel.h"

namespace versionscreenstest {

using V = CVersionListModel;
using C = CFileCommentListModel;

// Fixture that gives each test a shown main window with the program's own context objects. A test
// normally sets a model's key, hands it rows through deliver, opens one page with makePage and
// then looks items up by objectName below that page. The models belong to the shell's context, so
// the rows must be in place under the right key before the page's contents are checked.
class VersionScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once and gtest then skips the test body, so no test
        // runs against a window that failed to show.
        ASSERT_TRUE(shell.show());
        CNativeDialogHost::registerHook();
    }
    void TearDown() override
    {
        // Alerts are closed first, then the page goes while the engine and the window it was made
        // in still exist; both live in shell, which is destroyed after TearDown. Deleting a null
        // m_Page, as in a test that opens no page, does nothing.
        qmCloseAlerts();
        delete m_Page;
        shell.window->hide();
        // Hiding takes effect through window system events, so the wait lets them be handled
        // before the shell is destroyed.
        EXPECT_TRUE(qmWaitFor([this] { return !shell.window->isExposed(); }));
    }

    // A page of the program's screens, made in the main window.
    QQuickItem* makePage(const char* screen, const QVariantMap& properties)
    {
        // The screen name is the bare QML file name: "CommentsScreen" gives
        // qrc:/qml/quillmere_qml/Screens/CommentsScreen.qml.
        QQmlComponent component(shell.engine.get(),
                                QUrl(QStringLiteral("qrc:/qml/quillmere_qml/Screens/%1.qml").arg(QLatin1String(screen))));
        // In the main window's own scope: its theme and helpers.
        QObject* made = component.beginCreate(qmlContext(shell.window));
        // EXPECT with a return by hand, because gtest's ASSERT macros need a function that returns
        // void. Callers therefore check the result for null themselves.
        EXPECT_TRUE(made) << qPrintable(component.errorString());
        if (!made)
            return nullptr;
        auto* page = qobject_cast<QQuickItem*>(made);
        // Done between beginCreate and completeCreate, so that Component.onCompleted handlers
        // already find the page inside the window. This sets the visual parent and not the QObject
        // owner, which is why the fixture deletes the page itself.
        page->setParentItem(shell.window->contentItem());
        component.completeCreate();
        // A one-time copy of the window's size; the page does not follow a later resize through
        // this call.
        page->setSize(shell.window->contentItem()->size());
        // The properties arrive after completeCreate, so the page's onCompleted handlers have run
        // with the defaults. Keys have to match property names that the page declares.
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            page->setProperty(it.key().toLatin1().constData(), it.value());
        // m_Page is set before the page is shown, so child() can already find items, and "shown"
        // comes last so that the page opens with its data and size in place.
        m_Page = page;
        page->setProperty("shown", true);
        return page;
    }
    // Null both when the page has no such item and when there is no page, so a polling condition
    // can test the result while a page is still building its items.
    QQuickItem* child(const char* name) const
    {
        return m_Page ? QmLoadedShell::findItem(m_Page, QLatin1String(name)) : nullptr;
    }
    // Walks the item tree depth first: a match is listed before its own descendants, and siblings
    // keep the order of childItems(). The starting item itself is not tested, and hidden items are
    // included.
    QList<QQuickItem*> children(QQuickItem* item, const QString& name) const
    {
        QList<QQuickItem*> found;
        for (QQuickItem* c : item->childItems()) {
            if (c->objectName() == name)
                found << c;
            found << children(c, name);
        }
        return found;
    }
    // Takes the texts of visible items, in tree order; isVisible() is also false for an item
    // inside a hidden parent. It needs an open page, since m_Page is passed on without a null
    // test.
    QStringList texts(const char* name) const
    {
        QStringList result;
        for (QQuickItem* item : children(m_Page, QLatin1String(name)))
            if (item->isVisible())
                result << item->property("text").toString();
        return result;
    }
    // The window is activated first because an item has active focus only in an active window, and
    // keys sent before that would miss the list. A failed ASSERT in here ends this helper and not
    // the calling test.
    void focusList(const char* name)
    {
        QQuickItem* list = child(name);
        ASSERT_NE(list, nullptr);
        shell.window->requestActivate();
        list->forceActiveFocus();
        ASSERT_TRUE(qmWaitFor([&] { return list->hasActiveFocus(); }));
    }
    // Hands rows to a model as the result of a full fetch. The result carries the model's own key,
    // so the caller must set that key first, with refresh() for versions or setSpaceAndFileID()
    // for comments.
    static void deliver(CDataListModel* model, const CModelDataList& rows)
    {
        CFetchResult result(CFetchInfo::FullFetch, model->key());
        result.setModelDataList(rows);
        ASSERT_TRUE(model->onNewData(result));
    }

    // Declared before shell, which takes its address: members are built in this order and
    // destroyed in reverse, so the manager exists for as long as the shell does.
    CScreenManager screens;
    QmLoadedShell shell{&screens};
    // A QPointer turns null when the page is deleted, so a second delete or a lookup through
    // child() after that is harmless.
    QPointer<QQuickItem> m_Page;
};

// One version row of file 7 in Space 3. ID and number are kept different, so versionRow(20, 2,
// false, true) is ID 20 shown as "2", and a test can tell which of the two the code used. The
// current flag also selects the section. The creator's name holds markup to show whether a text is
// rendered or kept plain, and the invalid TransferProgress stands for no transfer.
CModelData versionRow(uint id, uint number, bool current, bool deletable)
{
    return CModelData{{V::VersionID, id}, {V::FileID, 7u}, {V::SpaceID, 3u}, {V::VersionNumber, number},
                      {V::VersionDisplayNumber, QString::number(number)}, {V::Current, current},
                      {V::IsRecentVersionSection, current}, {V::IsDeletable, deletable}, {V::CanEdit, true},
                      {V::CreatorDisplayName, QStringLiteral("<b>Bob</b>")},
                      {V::CreateDisplayTime, QStringLiteral("today")},
                      {V::PublishExpiryTime, QDateTime::currentDateTimeUtc().addDays(7)},
                      {V::TransferProgress, QVariant()}};
}

// The information screen asks for its file's versions from QML with the
// file's ID: the model loads that file's list.
TEST_F(VersionScreensTest, AFilesVersionsAskedFromQmlLoadThatFilesList)
{
    auto* model = qobject_cast<V*>(shell.context->listModel(QStringLiteral("_versionModel")));
    ASSERT_NE(model, nullptr);
    // Evaluated in the root context, so the name _versionModel and the number 7 pass through QML's
    // own lookup and argument conversion instead of a direct C++ call.
    QQmlExpression call(shell.engine->rootContext(), nullptr, QStringLiteral("_versionModel.refreshFile(7)"));
    call.evaluate();
    // A missing method or a script error does not throw into C++; it shows up in the expression's
    // error state after evaluate().
    EXPECT_FALSE(call.hasError()) << qPrintable(call.error().toString());
    EXPECT_EQ(model->key(), QVariant(7u));
}

TEST_F(VersionScreensTest, TheVersionPageShowsItsSectionsAndIsWorkedByKeys)
{
    auto* model = qobject_cast<V*>(shell.context->listModel(QStringLiteral("_versionModel")));
    ASSERT_NE(model, nullptr);
    // Sets the key to file 7, which deliver reads on the next line.
    model->refresh(QVariant(7u));
    deliver(model, {versionRow(30, 3, true, false), versionRow(20, 2, false, true), versionRow(10, 1, false, true)});
    const QVariantMap file {{"file_fileName", "<i>plan</i>.txt"}, {"file_spaceType", 0}, {"file_canEdit", true},
                            {"file_spacePhase", 5}, {"file_versionCount", 3}, {"file_spaceSupportsKXPv3", true}};
    QQuickItem* page = makePage("FileVersionPage", {{"fileData", file}, {"displayAnimated", false}});
    ASSERT_NE(page, nullptr);
    // The list is looked up anew at each poll and tested for null first, since it may not be there
    // yet when polling starts.
    ASSERT_TRUE(qmWaitFor([&] { return child("versionList") && child("versionList")->property("count").toInt() == 3; }));
    // Three rows make two sections: version 3 has the recent flag and stands alone under "Current
    // Version", while versions 2 and 1 share "All Versions".
    ASSERT_TRUE(qmWaitFor([&] { return texts("versionSection").size() == 2; }));
    EXPECT_EQ(texts("versionSection"), QStringList({"Current Version", "All Versions"}));
    EXPECT_EQ(texts("versionNumber"), QStringList({"3", "2", "1"}));
    // Peer names stay text.
    QQuickItem* subTitle = child("versionSubTitle");
    ASSERT_NE(subTitle, nullptr);
    // It does not matter which row's subtitle the lookup finds first, because versionRow gives
    // every row the same creator and time.
    EXPECT_EQ(subTitle->property("text").toString(), QStringLiteral("today - <b>Bob</b>"));
    EXPECT_EQ(subTitle->property("textFormat").toInt(), int(Qt::PlainText));

    // The current version cannot be deleted; Down and Delete ask for version 2.
    focusList("versionList");
    QTest::keyClick(shell.window, Qt::Key_Delete);
    // Nothing is expected to happen, so there is no condition to wait for; running the posted
    // events gives a question the chance to appear before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(CNativeChoiceManager::instance()->pendingCount(), 0);
    QTest::keyClick(shell.window, Qt::Key_Down);
    QTest::keyClick(shell.window, Qt::Key_Delete);
    const QmShownAlert asked = qmWaitForChoice();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(QString(asked.title + asked.text).contains(QLatin1String("permanently delete version: 2?")))
        << qPrintable(asked.title + asked.text);
    // Cancel keeps version 2 in the list with its row selected, and the publish steps below rely
    // on that selection.
    ASSERT_TRUE(asked.answer(CNativeButtonDialog::Cancel));
    // The question's window took the activation.
    shell.window->requestActivate();
    ASSERT_TRUE(qmWaitFor([&] { return shell.window->isActive(); }));

    // Tab goes from the list past "Make Current" to Publish, whose Return
    // shows the version's publish page; Escape goes back twice.
    QQuickItem* publish = child("versionPublishButton");
    // Checked here because the conditions below use the pointer without testing it.
    ASSERT_NE(publish, nullptr);
    focusList("versionList");
    QTest::keyClick(shell.window, Qt::Key_Tab);
    ASSERT_TRUE(qmWaitFor([&] { return child("versionMakeCurrentButton")->hasActiveFocus(); }));
    QTest::keyClick(shell.window, Qt::Key_Tab);
    ASSERT_TRUE(qmWaitFor([&] { return publish->hasActiveFocus(); }));
    QTest::keyClick(shell.window, Qt::Key_Return);
    QQuickItem* publishPage = child("fileVersionPublishPage");
    ASSERT_TRUE(qmWaitFor([&] { return publishPage->property("shown").toBool(); }));
    // 20 is the ID of the row reached with Down before the question, so neither the cancelled
    // deletion nor the Tab steps moved the selection.
    EXPECT_EQ(model->currentVersionIDRole().toUInt(), 20u);
    EXPECT_EQ(child("publishExpiryField")->property("textLeft").toString(), QStringLiteral("Expires"));
    // The 2 is the number of the selected version and the 3 is file_versionCount from the file
    // data above.
    EXPECT_EQ(child("publishVersionText")->property("text").toString(), QStringLiteral("Version 2/3"));
    EXPECT_EQ(child("publishFileName")->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(child("publishMainButton")->property("text").toString(), QStringLiteral("Publish"));
    // The focus must have reached the publish page before Escape is sent; otherwise the key could
    // go to the version page beneath and close that one.
    ASSERT_TRUE(qmWaitFor([&] { return child("publishExpiryField")->hasActiveFocus(); }));
    QTest::keyClick(shell.window, Qt::Key_Escape);
    ASSERT_TRUE(qmWaitFor([&] { return !publishPage->property("shown").toBool(); }));
    focusList("versionList");
    QTest::keyClick(shell.window, Qt::Key_Escape);
    EXPECT_TRUE(qmWaitFor([&] { return !page->property("shown").toBool(); }));
}

// A confirmed "Make Current": once the list shows the version current, the
// window says who made which version current and when; an unconfirmed one
// (another device's change) says nothing.
TEST_F(VersionScreensTest, AVersionMadeCurrentIsConfirmedOnScreen)
{
    auto* model = qobject_cast<V*>(shell.context->listModel(QStringLiteral("_versionModel")));
    ASSERT_NE(model, nullptr);
    model->refresh(QVariant(7u));
    deliver(model, {versionRow(30, 3, true, false), versionRow(20, 2, false, true), versionRow(10, 1, false, true)});
    const QVariantMap file {{"file_fileName", "plan.txt"}, {"file_spaceType", 0}, {"file_canEdit", true},
                            {"file_spacePhase", 5}, {"file_versionCount", 3}, {"file_spaceSupportsKXPv3", true}};
    ASSERT_NE(makePage("FileVersionPage", {{"fileData", file}, {"displayAnimated", false}}), nullptr);
    ASSERT_TRUE(qmWaitFor([&] { return child("versionList") && child("versionList")->property("count").toInt() == 3; }));
    QObject* notice = shell.find<QObject>(QStringLiteral("globalNotice"));
    ASSERT_NE(notice, nullptr);
    // The starting state, without which the later check for a shown notice would prove nothing.
    EXPECT_FALSE(notice->property("shown").toBool());

    // Another device made version 1 current: no notice.
    deliver(model, {versionRow(10, 1, true, false), versionRow(30, 3, false, true), versionRow(20, 2, false, true)});
    QCoreApplication::processEvents();
    EXPECT_FALSE(notice->property("shown").toBool());

    // Takes the version ID, 20, and not the number 2. It is emitted before the rows that show
    // version 2 as current, because the notice is due when such rows follow a confirmation; the
    // delivery above had none and stayed silent.
    emit model->doCurrentVersionChosen(20);
    deliver(model, {versionRow(20, 2, true, false), versionRow(30, 3, false, true), versionRow(10, 1, false, true)});
    ASSERT_TRUE(qmWaitFor([&] { return notice->property("shown").toBool(); }));
    const QString text = notice->property("text").toString();
    // Only the middle of the sentence is compared, as the name before it and the time after it are
    // not fixed by this test.
    EXPECT_TRUE(text.contains(QLatin1String("made version 2 current at "))) << qPrintable(text);
}

// One comment on version ID 20 of file 7 in Space 3. The creation time is a fixed base plus the ID
// in milliseconds, so comments 1 and 2 lie one millisecond apart and have a definite order without
// depending on the clock.
CModelData commentRow(uint id, const QString& text, bool deleted, bool removable)
{
    return CModelData{{C::CommentID, id}, {C::SpaceID, 3u}, {C::FileID, 7u}, {C::VersionID, 20u},
                      {C::Comment, text}, {C::CreatorDisplayName, QStringLiteral("<u>Carol</u>")},
                      {C::CreateDisplayTime, QStringLiteral("today")}, {C::AuthorInit, QStringLiteral("Ca")},
                      {C::IsDeleted, deleted}, {C::CanRemoveComment, removable},
                      {C::CreateTime, QDateTime::fromMSecsSinceEpoch(1600000000000LL + id, Qt::UTC)}};
}

TEST_F(VersionScreensTest, CommentsShowPeerTextAsTextAndOfferOnlyWhatTheRowAllows)
{
    auto* model = qobject_cast<C*>(shell.context->listModel(QStringLiteral("_commentModel")));
    ASSERT_NE(model, nullptr);
    model->setSpaceAndFileID(3, 7);
    // The first row is a live comment that may be removed, with markup and a line break in its
    // text; the second is a deleted one without that right. The steps below move from one to the
    // other.
    deliver(model, {commentRow(1, QStringLiteral("<img src=x>\nsecond line"), false, true),
                    commentRow(2, QStringLiteral("(Deleted)"), true, false)});
    QQuickItem* page = makePage("CommentsScreen", {{"fileName", "<b>plan</b>.txt"}, {"displayAnimated", false}});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(qmWaitFor([&] { return child("commentList") && child("commentList")->property("count").toInt() == 2; }));
    EXPECT_EQ(child("commentsHeader")->property("text").toString(), QStringLiteral("For file:\n<b>plan</b>.txt"));
    EXPECT_EQ(child("commentsHeader")->property("textFormat").toInt(), int(Qt::PlainText));
    ASSERT_TRUE(qmWaitFor([&] { return texts("commentText").size() == 2; }));
    // One line until expanded; markup shown as typed.
    EXPECT_EQ(texts("commentText").first(), QStringLiteral("<img src=x> second line"));
    for (QQuickItem* text : children(page, QStringLiteral("commentText")))
        EXPECT_EQ(text->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(texts("commentAuthor").first(), QStringLiteral("<u>Carol</u> - today"));

    focusList("commentList");
    // Return expands the selected comment, here the first, and the line break shown as a space
    // while collapsed comes back.
    QTest::keyClick(shell.window, Qt::Key_Return);
    EXPECT_TRUE(qmWaitFor([&] { return texts("commentText").first() == QLatin1String("<img src=x>\nsecond line"); }));
    EXPECT_TRUE(child("commentRemoveButton")->property("enabled").toBool());
    // A deleted comment offers no actions.
    QTest::keyClick(shell.window, Qt::Key_Down);
    // The row change takes effect with a delay, so this check polls; the e-mail button on the next
    // line can then be read at once.
    EXPECT_TRUE(qmWaitFor([&] { return !child("commentRemoveButton")->isVisible(); }));
    EXPECT_FALSE(child("commentEmailButton")->isVisible());
    // Without the right to comment, writing is not offered.
    EXPECT_FALSE(child("commentWriteButton")->property("enabled").toBool());
    QTest::keyClick(shell.window, Qt::Key_Escape);
    EXPECT_TRUE(qmWaitFor([&] { return !page->property("shown").toBool(); }));
}

// The folder list a version page belongs to, as far as the preview asks it:
// the file's row and the preview requests, which it records.
constexpr char kFolderStandIn[] = R"(
import QtQml 2.15
QtObject {
    property var currentFileIDRole: 0
    property var currentFileModelData: ({ file_fileID: 7, file_fileName: "plan.txt", file_spacePhase: 5,
                                          file_canEdit: true })
    property url filePreviewUrl: ""
    property url versionPreviewUrl: ""
    property int previews: 0
    function getFileModelDataByIDRole(id) { return { fileID: id } }
    function generatePreview(fileRow, versionRow) { previews++ }
}
)";

TEST_F(VersionScreensTest, AVersionOpensAsAPreviewOfThatVersion)
{
    auto* model = qobject_cast<V*>(shell.context->listModel(QStringLiteral("_versionModel")));
    ASSERT_NE(model, nullptr);
    model->refresh(QVariant(7u));
    // Starts as an ordinary row for version 1 and gets the two extra roles that mark its content
    // as gone. It is delivered last, which makes it row 2.
    CModelData deleted = versionRow(10, 1, false, false);
    deleted.insert(V::IsDeleted, true);
    deleted.insert(V::Archived, true);
    deliver(model, {versionRow(30, 3, true, false), versionRow(20, 2, false, true), deleted});
    QQmlComponent standIn(shell.engine.get());
    // Compiled from memory, so the component is ready, or has its error, when create() is called;
    // a mistake in the QML text appears through errorString() below.
    standIn.setData(kFolderStandIn, QUrl());
    std::unique_ptr<QObject> folder(standIn.create(qmlContext(shell.window)));
    ASSERT_TRUE(folder) << qPrintable(standIn.errorString());
    const QVariantMap file {{"file_fileID", 7}, {"file_fileName", "plan.txt"}, {"file_spaceType", 0},
                            {"file_canEdit", true}, {"file_spacePhase", 5}};
    QQuickItem* page = makePage("FileVersionPage", {{"fileData", file}, {"displayAnimated", false},
                                                    {"folderModel", QVariant::fromValue(folder.get())}});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(qmWaitFor([&] { return child("versionList") && child("versionList")->property("count").toInt() == 3; }));

    // A deleted version has nothing to show.
    QVariant shown;
    // The argument is a row index, not an ID or a version number: row 2 is the deleted version 1,
    // and row 1 further down is version 2 with ID 20. Functions written in QML take and return
    // QVariant, hence the argument types.
    QMetaObject::invokeMethod(page, "preview", Q_RETURN_ARG(QVariant, shown), Q_ARG(QVariant, 2));
    EXPECT_FALSE(shown.toBool());
    // Besides the refusal, the folder object's counter shows that no preview was requested on the
    // way.
    EXPECT_EQ(folder->property("previews").toInt(), 0);

    QMetaObject::invokeMethod(page, "preview", Q_RETURN_ARG(QVariant, shown), Q_ARG(QVariant, 1));
    ASSERT_TRUE(shown.toBool());
    EXPECT_EQ(folder->property("previews").toInt(), 1);
    // The version model's current row is the one whose content a waiting preview expects.
    EXPECT_EQ(model->currentVersionIDRole().toUInt(), 20u);
    EXPECT_EQ(model->getModelDataCurrentIndex().value(V::VersionID).toUInt(), 20u);
    // Searched for in the whole shell, because the preview screen belongs to the main window and
    // child() looks only below the version page.
    QObject* preview = shell.find<QObject>(QStringLiteral("previewScreen"));
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(qmWaitFor([&] { return preview->property("shown").toBool(); }));
    EXPECT_TRUE(preview->property("isVersion").toBool());
    QVariant version = preview->property("versionData");
    // An object held in a QML var property can reach C++ wrapped in a QJSValue, and toMap() on
    // that wrapper would give an empty map. It is unwrapped first, so that the ID check reads the
    // real data.
    if (version.canConvert<QJSValue>())
        version = version.value<QJSValue>().toVariant();
    EXPECT_EQ(version.toMap().value(QStringLiteral("version_versionID")).toUInt(), 20u);
    // A version's preview offers what concerns that version only.
    EXPECT_FALSE(shell.find<QQuickItem>(QStringLiteral("previewMoveButton"))->isVisible());
    EXPECT_TRUE(shell.find<QQuickItem>(QStringLiteral("previewPublishButton"))->isVisible());
    // Its progress is the version's own transfer, a fraction.
    model->setData(model->index(1, 0), 0.25, V::TransferProgress);
    // The value set on row 1 has to come out as 0.25 and not as 25, and it arrives while the
    // preview is already open.
    EXPECT_TRUE(qmWaitFor([&] { return qAbs(preview->property("progress").toReal() - 0.25) < 1e-6; }));
    QMetaObject::invokeMethod(preview, "handleBackKey");
    EXPECT_TRUE(qmWaitFor([&] { return !preview->property("shown").toBool(); }));
}

TEST_F(VersionScreensTest, ACommentGoesByEmailToTheRecipientsOnceAllAreKnown)
{
    auto* comments = qobject_cast<C*>(shell.context->listModel(QStringLiteral("_commentModel")));
    auto* recipients = qobject_cast<CInviteNewMemberListModel*>(shell.context->listModel(QStringLiteral("_invitedMembersModel")));
    ASSERT_TRUE(comments && recipients);
    comments->setSpaceAndFileID(3, 7);
    deliver(comments, {commentRow(1, QStringLiteral("<b>look</b> at this"), false, true)});
    QQuickItem* page = makePage("CommentsScreen", {{"fileName", "plan.txt"}, {"displayAnimated", false}});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(qmWaitFor([&] { return child("commentList") && child("commentList")->property("count").toInt() == 1; }));
    EXPECT_EQ(child("commentsEmailPage"), nullptr) << "made when first asked for";

    // Raises the page's signal directly with the comment's data, so this test does not depend on
    // the row's e-mail button. The address page is looked up right after it without waiting, so it
    // has to be created within this call.
    QMetaObject::invokeMethod(page, "emailRequested", Q_ARG(QVariant, comments->getVariant(0)));
    QQuickItem* emailPage = child("commentsEmailPage");
    ASSERT_NE(emailPage, nullptr);
    ASSERT_TRUE(qmWaitFor([&] { return emailPage->property("shown").toBool(); }));
    EXPECT_EQ(recipients->spaceID(), 3u) << "the recipients come from the comment's Space";
    CDataListModel* addresses = shell.context->listModel(QStringLiteral("_autoCompleteSpaceAddressListModel"));
    ASSERT_NE(addresses, nullptr);
    EXPECT_EQ(addresses->key().toUInt(), 3u) << "suggestions from the Space's members";
    EXPECT_EQ(child("commentsEmailMenuBar")->property("text").toString(), QStringLiteral("Send E-mail"));
    EXPECT_EQ(child("commentsEmailText")->property("text").toString(), QStringLiteral("<b>look</b> at this"));
    EXPECT_EQ(child("commentsEmailText")->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_TRUE(child("commentsEmailNote")->property("text").toString().contains(QLatin1String("unencrypted")));
    QQuickItem* send = child("commentsEmailSendButton");
    EXPECT_FALSE(send->property("enabled").toBool()) << "nobody to send to";

    using R = CInviteNewMemberListModel;
    // A recipient whose lookup is still running: SearchCompleted is 0. The same entry is delivered
    // again below with 1, and that single change must enable the send button.
    CModelData pending {{R::EntryID, 1u}, {R::Email, QStringLiteral("carol@example.org")}, {R::SearchCompleted, 0}};
    deliver(recipients, {pending});
    // Waits until the row has arrived, so that the disabled button afterwards is due to the
    // unfinished lookup and not to an empty list.
    ASSERT_TRUE(qmWaitFor([&] { return child("commentsEmailList") && recipients->rowCount() == 1; }));
    EXPECT_FALSE(send->property("enabled").toBool()) << "a recipient still being looked up";
    pending.insert(R::SearchCompleted, 1);
    deliver(recipients, {pending});
    ASSERT_TRUE(qmWaitFor([&] { return send->property("enabled").toBool(); }));

    // Space 3 does not exist here: the mail cannot be queued, and the user hears of it.
    QMetaObject::invokeMethod(emailPage, "send");
    // The page closes even though sending fails; the failure reaches the user through the alert
    // that is awaited next.
    EXPECT_TRUE(qmWaitFor([&] { return !emailPage->property("shown").toBool(); }));
    const QmShownAlert failed = qmWaitForAlert();
    ASSERT_TRUE(failed);
    EXPECT_TRUE(QString(failed.title + failed.text).contains(QLatin1String("Failed to send email.")))
        << qPrintable(failed.title + failed.text);
}

// A page that lies over the version list or the comments keeps Tab to itself:
// neither the list below nor the rows that opened it take the focus.
TEST_F(VersionScreensTest, TabStaysOnThePageThatCoversTheVersionsOrTheComments)
{
    auto* versions = qobject_cast<V*>(shell.context->listModel(QStringLiteral("_versionModel")));
    auto* comments = qobject_cast<C*>(shell.context->listModel(QStringLiteral("_commentModel")));
    ASSERT_TRUE(versions && comments);
    const QVariantMap file {{"file_fileName", "plan.txt"}, {"file_spaceType", 0}, {"file_canEdit", true},
                            {"file_spacePhase", 5}, {"file_versionCount", 2}, {"file_spaceSupportsKXPv3", true}};
    // Opens the version page and then the publish page for row 1, version 2. An ASSERT that fails
    // inside this lambda leaves only the lambda; the loop notices it because the covering page
    // then never shows.
    const auto openVersions = [&] {
        versions->refresh(QVariant(7u));
        deliver(versions, {versionRow(30, 3, true, false), versionRow(20, 2, false, true)});
        QQuickItem* page = makePage("FileVersionPage", {{"fileData", file}, {"displayAnimated", false}});
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(qmWaitFor([&] { return child("versionList") && child("versionList")->property("count").toInt() == 2; }));
        QMetaObject::invokeMethod(page, "showPublish", Q_ARG(QVariant, 1));
    };
    // One pair of pages: the item below, the page that covers it, and the steps that bring both
    // up. The names are objectNames, looked up through child() in the loop.
    struct Case
    {
        const char* below; // the list that must not take the focus
        const char* cover;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"versionList", "fileVersionPublishPage", openVersions},
        {"publishExpiryField", "publishExpiryPage",
         [&] {
             openVersions();
             // The expiry page opens from a field on the publish page, so three pages are stacked
             // here and the publish page must be up before its field is clicked.
             ASSERT_TRUE(qmWaitFor([&] { return child("fileVersionPublishPage")->property("shown").toBool(); }));
             QMetaObject::invokeMethod(child("publishExpiryField"), "clicked");
         }},
        {"commentList", "commentsEmailPage",
         [&] {
             comments->setSpaceAndFileID(3, 7);
             deliver(comments, {commentRow(1, QStringLiteral("look at this"), false, true)});
             QQuickItem* page = makePage("CommentsScreen", {{"fileName", "plan.txt"}, {"displayAnimated", false}});
             ASSERT_NE(page, nullptr);
             ASSERT_TRUE(qmWaitFor([&] { return child("commentList") && child("commentList")->property("count").toInt() == 1; }));
             QMetaObject::invokeMethod(page, "emailRequested", Q_ARG(QVariant, comments->getVariant(0)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        // Removes the page of the previous case; makePage would otherwise overwrite the pointer
        // and leave the old page in the window, where it could still take part in the Tab order.
        // In the first round the pointer is null and nothing happens.
        delete m_Page;
        c.open();
        ASSERT_TRUE(qmWaitFor([&] { return child(c.cover) && child(c.cover)->property("shown").toBool(); }));
        // The focus checks below are given this manager, so it must already have the covering page
        // on top before they start.
        ASSERT_TRUE(qmWaitFor([&] { return screens.topQuickItem() == child(c.cover); }));
        QQuickItem* below = child(c.below);
        ASSERT_NE(below, nullptr);
        // The covered item has to leave the Tab chain altogether; the walks below then confirm the
        // effect with real focus changes.
        EXPECT_FALSE(below->activeFocusOnTab());
        shell.window->requestActivate();
        child(c.cover)->forceActiveFocus();
        ASSERT_TRUE(qmWaitFor([&] { return shell.window->activeFocusItem() && !qmFocusOnCoveredPage(shell.window, screens); }))
            << qPrintable(qmFocusedName(shell.window));
        // Both directions are walked, since Shift+Tab from the first item leaves a page at the
        // other end than Tab from the last.
        for (const bool backwards : {false, true}) {
            const QStringList walk = qmTabWalk(shell.window, screens, 30, backwards);
            // The first check searches the joined text, so the mark is found anywhere inside an
            // entry; the second compares whole entries with the name of the covered item.
            EXPECT_FALSE(walk.join(' ').contains(QLatin1String("covered:"))) << qPrintable(walk.join(' '));
            EXPECT_FALSE(walk.contains(QLatin1String(c.below))) << qPrintable(walk.join(' '));
        }
    }
}

} // namespace versionscreenstest
