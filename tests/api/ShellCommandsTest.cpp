// The commands of the file-manager extension over the local socket: overlay
// texts, the liveness probe, context menus by path and rights, their actions
// with the signals they send to the user interface, and the resource command.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "../core/SpaceCreationTestUtil.h"
#include "ApiPipeClient.h"
#include "QmTestUtil.h"
#include "api/CHttpApiSignals.h"
#include "core/CGuiVersionStatusCache.h"
#include "core/CRightMap.h"
#include "core/IAccountStateHook.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"

namespace shellcommandstest {

// Entries need global IDs of their own across all Spaces of a case.
inline int s_NextGlobalID = 0;

// What the user interface was asked to show, in order of arrival.
class SignalLog : public QObject
{
public:
    // Each connection has this object as its context, so it ends with the log, and a signal raised
    // in another thread is queued to this object's thread. Such a signal is recorded only once
    // events are processed, which take() does.
    SignalLog()
    {
        CHttpApiSignals* hub = httpApiSignals();
        // The lambda holds nothing but the this pointer, and each connection keeps its own copy,
        // so it may outlive the constructor.
        const auto record = [this](const QString& name, const QVariantList& args) {
            m_Calls << qMakePair(name, args);
        };
        connect(hub, &CHttpApiSignals::createSpace, this,
                [record](const QString& path) { record(QStringLiteral("createSpace"), {path}); });
        connect(hub, &CHttpApiSignals::inviteMember, this,
                [record](uint id) { record(QStringLiteral("inviteMember"), {id}); });
        connect(hub, &CHttpApiSignals::showActivities, this,
                [record] { record(QStringLiteral("showActivities"), {}); });
        connect(hub, &CHttpApiSignals::showInvitations, this,
                [record] { record(QStringLiteral("showInvitations"), {}); });
        connect(hub, &CHttpApiSignals::showSpaceInfo, this, [record](uint space, bool inactive, bool trash) {
            record(QStringLiteral("showSpaceInfo"), {space, inactive, trash});
        });
        // The arguments are stored in signal order and compared by position: here the components
        // are at index 4.
        connect(hub, &CHttpApiSignals::showFileInfo, this,
                [record](uint space, bool inactive, bool trash, uint file, const QVariantList& components) {
                    record(QStringLiteral("showFileInfo"), {space, inactive, trash, file, components});
                });
        connect(hub, &CHttpApiSignals::showFileVersions, this,
                [record](uint space, bool inactive, bool trash, uint file, const QVariantList& components) {
                    record(QStringLiteral("showFileVersions"), {space, inactive, trash, file, components});
                });
        connect(hub, &CHttpApiSignals::publishRecentFileVersion, this,
                [record](uint space, bool inactive, bool trash, uint file, const QVariantList& components) {
                    record(QStringLiteral("publishRecentFileVersion"), {space, inactive, trash, file, components});
                });
        // Version and comment come before the components here, which moves them to index 6.
        connect(hub, &CHttpApiSignals::showFileVersionComment, this,
                [record](uint space, bool inactive, bool trash, uint file, uint version, uint comment,
                         const QVariantList& components) {
                    record(QStringLiteral("showFileVersionComment"),
                           {space, inactive, trash, file, version, comment, components});
                });
    }

    // Waits for the queued signals of an answered request.
    QList<QPair<QString, QVariantList>> take(int count)
    {
        // The condition processes events itself, because queued signals are delivered only then.
        // The outcome of the wait is not looked at: if too few arrive, the caller sees it in the
        // size of the list.
        qmWaitFor([&] {
            QCoreApplication::processEvents();
            return m_Calls.size() >= count;
        });
        // One more round picks up signals beyond the expected count, so a surplus shows in the
        // size too. take(0) depends on this to show that nothing was sent.
        QCoreApplication::processEvents();
        const auto calls = m_Calls;
        // Emptying the log makes each call return just what came since the one before.
        m_Calls.clear();
        return calls;
    }

private:
    QList<QPair<QString, QVariantList>> m_Calls;
};

// The account state the registration client reports, set by a test.
class BlockedAccount : public IAccountStateHook
{
public:
    // Both answers read the public flags at the time of the call, so a test can switch the state
    // between two requests while the hook stays installed.
    bool isAccountDisabled() const override { return m_Disabled; }
    bool isDeviceWipedOut() const override { return m_WipedOut; }
    bool m_Disabled = false;
    bool m_WipedOut = false;
};

// Seeds Spaces, entries, versions and publications directly in the database, with matching files
// on disk, and then asks for menus and actions over the pipe. The helpers build on each other:
// space() makes the root entry through entry(), and file() makes an entry and its first version. A
// publication comes last, as it needs the ids of both the file and the version.
class ShellCommands : public SpaceCreationTest
{
protected:
    void SetUp() override
    {
        SpaceCreationTest::SetUp();
        // The folder has to exist on disk: one test asks for its menu and puts a link into it.
        ASSERT_TRUE(QDir().mkpath(spacesFolder()));
        m_Pipe = std::make_unique<ApiPipeClient>();
        ASSERT_TRUE(m_Pipe->isStarted());
    }
    void TearDown() override
    {
        // The client goes before the base fixture takes down what its requests reach.
        m_Pipe.reset();
        SpaceCreationTest::TearDown();
    }

    // An active Space in its folder whose local member holds the rights,
    // with its root entry.
    QSharedPointer<CSpace> space(const QString& name, quint32 rights)
    {
        SpaceStateSeed seed;
        seed.phase = CSpace::P_ACTIVE;
        seed.originalName = name;
        seed.spaceRoot = m_Dir.filePath(name);
        // The folder is made before the Space that has it as its root.
        EXPECT_TRUE(QDir().mkpath(seed.spaceRoot));
        const QSharedPointer<CSpace> made = makeSpace(seed);
        made->record().TransferEnabled = true;
        // The rights are a bit mask. The tests use 0x7FF, the lowest eleven bits, and 0x1, the
        // lowest bit alone.
        addLocalMember(*made, rights);
        // The root is an entry with an empty folder and the name "/". It needs the Space's id, so
        // it can only be written after makeSpace(), and its own id is then stored in the record.
        const quint32 root = entry(made->getSpaceID(), QString(), QStringLiteral("/"), CDBFileFlag::Directory);
        made->record().RootFolderID = root;
        return made;
    }
    // The folder is the parent's path with a slash at both ends: "plan.txt" in Docs has the folder
    // "/Docs/", and Docs itself has "/". The Visible flag is added to whatever flags the caller
    // gives. A failed insert is reported, and the test goes on with the id 0 unless the call has
    // set another.
    static quint32 entry(quint32 spaceID, const QString& folder, const QString& name, int flags)
    {
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertFile(spaceID, 1, 0, 0, 0, folder, name, "G-" + QByteArray::number(++s_NextGlobalID), 1600000000000.0,
                                        0.0, 0, flags | CDBFileFlag::Visible, 0, 0, &id));
        return id;
    }
    // The global ID is built from the file and the number: version 2 of file 7 becomes "V-7-2", so
    // a number must be used once per file. The new version also becomes the file's current one,
    // which is how a published version turns into an older one.
    static quint32 version(quint32 spaceID, quint32 fileID, quint32 number)
    {
        quint32 id = 0;
        const QByteArray gid = "V-" + QByteArray::number(fileID) + "-" + QByteArray::number(number);
        EXPECT_TRUE(CDBAPI().insertVersion(spaceID, fileID, 0, 0, 1, 0, 1700000000000.0, 0.0, 0.0, 0.0, 10, number,
                                           0, QByteArray(), gid, "R" + gid, &id));
        EXPECT_TRUE(CDBAPI().setFileCurrentVersionID(fileID, id));
        return id;
    }
    // ASSERT_TRUE returns from this helper alone, which therefore has to be void. If writing
    // fails, the cache is not told and the calling test runs on.
    static void publish(quint32 spaceID, quint32 fileID, quint32 versionID)
    {
        ASSERT_TRUE(CDBAPI().setPublishedVersion(spaceID, fileID, versionID, 1, QDateTime::currentDateTimeUtc(),
                                                 QDateTime(), 0, 0, 0, QDateTime(), QStringLiteral("pub.txt")));
        // Rows written past the kernel: the status cache learns of them as
        // of a changed Space.
        CGuiVersionStatusCache::instance()->onSpaceChanged(spaceID);
    }
    // A file in the Space's folder and database; the file's ID.
    quint32 file(const CSpace& space, const QString& folder, const QString& name, quint32* current = nullptr)
    {
        // The Space root is joined without a separator, so the folder must begin with a slash, and
        // it must end with one for the name to follow: root + "/Docs/" + "once.txt".
        const QString dir = space.getSpaceRoot().toString() + folder;
        EXPECT_TRUE(QDir().mkpath(dir));
        EXPECT_TRUE(qmWriteFile(dir + name, "content"));
        const quint32 id = entry(space.getSpaceID(), folder, name, 0);
        // The first version always has the number 1, so a test that adds another begins with 2.
        // Its row id goes to the caller only when a pointer is given.
        const quint32 v = version(space.getSpaceID(), id, 1);
        if (current)
            *current = v;
        return id;
    }

    // Everything but letters, digits and "-._~" is escaped, so a slash travels as %2F and an & in
    // a path cannot split the query or form. Dots stay as they are, which lets "/../" reach the
    // program unchanged.
    static QByteArray query(const QString& path)
    {
        return QUrl::toPercentEncoding(path);
    }
    // The reply is a list of items for a menu and a map with the error for a refusal, so the
    // caller converts it. A test that expects a refusal passes its status.
    QVariant menu(const QString& path, bool selected, int status = 200)
    {
        return m_Pipe->json("/api/contextMenuItems?selected=" + QByteArray(selected ? "true" : "false")
                                + "&path=" + query(path),
                            status);
    }
    // The order of the items is kept and compared too. An item without an id would read as 0,
    // which is also the id for creating a Space.
    QList<int> menuIds(const QString& path, bool selected)
    {
        QList<int> ids;
        for (const QVariant& item : menu(path, selected).toList())
            ids << item.toMap().value("id").toInt();
        return ids;
    }
    // The status is checked here and the body returned either way, so a caller can look at the
    // error of a refusal. A mismatch prints the body.
    QVariantMap action(const QString& path, int id, int status = 200)
    {
        // An action changes things: it is a POST with the form in its body.
        const ApiReply reply = m_Pipe->ask("POST", "/api/contextMenuAction",
                                           "id=" + QByteArray::number(id) + "&path=" + query(path));
        EXPECT_EQ(reply.status, status) << reply.body.constData();
        return jsonParse(QString::fromUtf8(reply.body)).toMap();
    }

    std::unique_ptr<ApiPipeClient> m_Pipe;
};

} // namespace shellcommandstest

using namespace shellcommandstest;

TEST_F(ShellCommands, OverlayTextsAndTheProcessId)
{
    const QVariantMap texts = m_Pipe->json("/api/getOverlayHoverText").toMap();
    EXPECT_EQ(texts.value("synced").toString(), QStringLiteral("All Synced"));
    EXPECT_EQ(texts.value("unsynced").toString(), QStringLiteral("Syncing File(s)"));
    EXPECT_EQ(texts.value("warning").toString(), QStringLiteral("User Action Required"));
    // The API runs inside the test program, so the process it reports is this one. The cast gives
    // both sides the same type.
    EXPECT_EQ(m_Pipe->json("/api/getServerInfo").toMap().value("pid").toLongLong(),
              qint64(QCoreApplication::applicationPid()));
}

TEST_F(ShellCommands, MenusOutsideSpacesOfferOnlyFoldersThatMayHoldOrBecomeSpaces)
{
    const QString plain = m_Dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(QDir().mkpath(plain));
    const QString outside = m_Dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString link = spacesFolder() + QStringLiteral("/link");
    // The target lies outside the Spaces folder. The link is still expected to get the menu of an
    // ordinary selected folder.
    ASSERT_TRUE(QFile::link(outside, link));
    const QString data = settings()->getDataPath().toString();
    struct Row
    {
        const char* name;
        QString path;
        bool selected;
        QList<int> ids;
    };
    // Whether the folder is selected decides the offer: unselected, plain gets 0, to create a
    // Space in it; selected, it gets 1, to turn it into one. The Spaces folder adds 12 and 11, in
    // that order. A missing path is no error but an empty menu, and so are the root and the data
    // directory, selected or not.
    const Row rows[] = {
        {"a missing path", m_Dir.filePath(QStringLiteral("missing")), false, {}},
        {"a folder", plain, false, {0}},
        {"a selected folder", plain, true, {1}},
        {"the Spaces folder", spacesFolder(), false, {0, 12, 11}},
        {"a link below the Spaces folder", link, true, {1}},
        {"the root", QStringLiteral("/"), true, {}},
        {"the root unselected", QStringLiteral("/"), false, {}},
        {"the data directory", data, true, {}},
        {"the data directory unselected", data, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(menuIds(row.path, row.selected), row.ids);
    }
    // Home may hold Spaces, but never become one.
    EXPECT_FALSE(menuIds(QDir::homePath(), true).contains(1));

    // Texts and submenus.
    const QVariantList items = menu(spacesFolder(), false).toList();
    // The items are read by index below, so a shorter list must end the test here.
    ASSERT_EQ(items.size(), 3);
    // Whole maps are compared, so this also shows that the first item has no submenu, while the
    // second has one.
    EXPECT_EQ(items[0].toMap(), (QVariantMap {{"id", 0}, {"text", "Create Space..."}}));
    EXPECT_EQ(items[1].toMap(), (QVariantMap {{"id", 12}, {"text", "Invitations"}, {"submenu", "Show"}}));

    // Paths a client may not name are refused; nothing was made on the way.
    for (const QString& bad : QStringList {plain + QStringLiteral("/../plain"), plain + QStringLiteral("/./x"),
                                           QStringLiteral("relative/folder")}) {
        SCOPED_TRACE(bad.toStdString());
        // "plain/../plain" would resolve to a folder that exists, so it is the spelling that is
        // refused. A well-formed missing path got an empty menu with status 200 above.
        EXPECT_EQ(menu(bad, true, 400).toMap().value("error").toInt(), 21);
    }
    // Hidden entries are listed as well, so a dot file left behind would count.
    EXPECT_TRUE(QDir(plain).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // No menus for a wiped-out device or a disabled account.
    BlockedAccount blocked;
    // The hook in place is remembered, because it has to come back before the test ends.
    IAccountStateHook* const previous = IAccountStateHook::hook();
    IAccountStateHook::setHook(&blocked);
    blocked.m_WipedOut = true;
    EXPECT_EQ(menu(plain, false, 500).toMap().value("error").toInt(), 1);
    // The flags are set one at a time, so each is shown to block the menu alone. The same folder
    // got a menu before the hook was installed.
    blocked.m_WipedOut = false;
    blocked.m_Disabled = true;
    EXPECT_EQ(menu(plain, false, 500).toMap().value("error").toInt(), 1);
    // The hook is a local object, so its pointer must be gone before the object is. The checks
    // above are EXPECTs, which do not return early and so cannot skip this line.
    IAccountStateHook::setHook(previous);
}

TEST_F(ShellCommands, MenusInsideSpacesFollowRightsAndPublications)
{
    const QSharedPointer<CSpace> admin = space(QStringLiteral("Team"), 0x7FF);
    const QSharedPointer<CSpace> reader = space(QStringLiteral("Library"), 0x1);
    const QString root = admin->getSpaceRoot().toString();
    // Docs is made on disk and as an entry, like the files later, so that path and database agree.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Docs")));
    entry(admin->getSpaceID(), QStringLiteral("/"), QStringLiteral("Docs"), CDBFileFlag::Directory);

    const quint32 plain = file(*admin, QStringLiteral("/"), QStringLiteral("plain.txt"));
    quint32 current = 0;
    // The variable for the version is reused by the files below, so each publish() has to follow
    // directly on the file() whose version it means.
    const quint32 once = file(*admin, QStringLiteral("/Docs/"), QStringLiteral("once.txt"), &current);
    publish(admin->getSpaceID(), once, current);
    const quint32 twice = file(*admin, QStringLiteral("/"), QStringLiteral("twice.txt"), &current);
    publish(admin->getSpaceID(), twice, current);
    // Version 1 is already public. version() makes number 2 the current one and returns its id, so
    // the file ends up with two publications, one of them current.
    publish(admin->getSpaceID(), twice, version(admin->getSpaceID(), twice, 2));
    const quint32 older = file(*admin, QStringLiteral("/"), QStringLiteral("older.txt"), &current);
    publish(admin->getSpaceID(), older, current);
    // Here version 2 becomes current without being published, which leaves the one publication on
    // version 1.
    version(admin->getSpaceID(), older, 2);
    // The book is published too, so the items missing from its menu come from the member's rights
    // and not from a lack of publications.
    const quint32 book = file(*reader, QStringLiteral("/"), QStringLiteral("book.txt"), &current);
    publish(reader->getSpaceID(), book, current);
    Q_UNUSED(plain);

    struct Row
    {
        const char* name;
        QString path;
        QList<int> ids;
    };
    const QString library = reader->getSpaceRoot().toString();
    // Files get 3, 4 and 5. With the publish right, 6 and 7 follow while the current version is
    // not public, or 10 and 8 once it is. 9 comes last when a version before the current one is
    // public: twice.txt has 10, 8 and 9, while older.txt has 6, 7 and 9. Folders and Space roots
    // have none of the file items, and 2 depends on the invite right.
    const Row rows[] = {
        {"the root with the invite right", root, {2, 3, 11}},
        {"the root without it", library, {3, 11}},
        {"a folder", root + QStringLiteral("/Docs"), {3}},
        {"an unpublished file", root + QStringLiteral("/plain.txt"), {3, 4, 5, 6, 7}},
        {"one published current version", root + QStringLiteral("/Docs/once.txt"), {3, 4, 5, 10, 8}},
        {"two published versions", root + QStringLiteral("/twice.txt"), {3, 4, 5, 10, 8, 9}},
        {"an older published version", root + QStringLiteral("/older.txt"), {3, 4, 5, 6, 7, 9}},
        {"a file without the publish right", library + QStringLiteral("/book.txt"), {3, 4, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(menuIds(row.path, false), row.ids);
    }
    // A file the database does not know yet.
    ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/new.txt"), "x"));
    // The file is on disk without an entry, so it gets the three basic items and none for
    // publishing, even though the member has that right.
    EXPECT_EQ(menuIds(root + QStringLiteral("/new.txt"), false), (QList<int> {3, 4, 5}));
}

TEST_F(ShellCommands, ActionsAskTheUserInterfaceAndRefuseWhatIsNotAllowed)
{
    // The log is connected before the first action, since signals sent earlier would be lost to
    // it.
    SignalLog log;
    const QSharedPointer<CSpace> admin = space(QStringLiteral("Team"), 0x7FF);
    const QSharedPointer<CSpace> reader = space(QStringLiteral("Library"), 0x1);
    const quint32 teamID = admin->getSpaceID();
    const QString root = admin->getSpaceRoot().toString();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Docs")));
    const quint32 docs = entry(teamID, QStringLiteral("/"), QStringLiteral("Docs"), CDBFileFlag::Directory);
    quint32 current = 0;
    const quint32 plan = file(*admin, QStringLiteral("/Docs/"), QStringLiteral("plan.txt"), &current);
    const QString planPath = root + QStringLiteral("/Docs/plan.txt");

    // Screens of the user interface.
    EXPECT_TRUE(action(root, 11).value("result").toBool());
    EXPECT_TRUE(action(root, 12).value("result").toBool());
    // On a Space's root, 3 shows the Space; on a file, further down, the same number shows the
    // file.
    EXPECT_TRUE(action(root, 3).value("result").toBool());
    EXPECT_TRUE(action(root, 2).value("result").toBool());
    // The replies do not wait for the user interface, so the signals are collected afterwards, in
    // the order of the four requests.
    auto calls = log.take(4);
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0].first, QStringLiteral("showActivities"));
    EXPECT_EQ(calls[1].first, QStringLiteral("showInvitations"));
    EXPECT_EQ(calls[2], qMakePair(QStringLiteral("showSpaceInfo"), QVariantList {teamID, false, false}));
    EXPECT_EQ(calls[3], qMakePair(QStringLiteral("inviteMember"), QVariantList {teamID}));

    // These ids match calls[0] to calls[3] in turn. The file is not published yet; 6 is left for
    // later, when it is.
    for (int id : {3, 4, 5, 7})
        EXPECT_TRUE(action(planPath, id).value("result").toBool()) << id;
    calls = log.take(4);
    // The names are gathered before the size is checked, so that a failure can print which signals
    // did arrive.
    QStringList names;
    for (const auto& call : calls)
        names << call.first;
    ASSERT_EQ(calls.size(), 4) << names.join(QLatin1Char(' ')).toStdString();
    // If the argument is missing, value(4) gives an invalid variant and so an empty list, which
    // the next check catches before last() is called on it.
    const QVariantList components = calls[0].second.value(4).toList();
    // The chain ends with the file.
    ASSERT_FALSE(components.isEmpty());
    EXPECT_EQ(components.last().toMap().value("FileID").toUInt(), plan);
    EXPECT_EQ(components.last().toMap().value("SpaceID").toUInt(), teamID);
    Q_UNUSED(docs);
    // The chain is taken from this very call, so the check is about the other arguments. The third
    // call is then held against the same chain.
    EXPECT_EQ(calls[0], qMakePair(QStringLiteral("showFileInfo"), QVariantList {teamID, false, false, plan, components}));
    EXPECT_EQ(calls[1].first, QStringLiteral("showFileVersions"));
    // The version is given by its row id, as file() returned it, and not by its number 1.
    EXPECT_EQ(calls[2], qMakePair(QStringLiteral("showFileVersionComment"),
                                  QVariantList {teamID, false, false, plan, current, 0u, components}));
    EXPECT_EQ(calls[3].first, QStringLiteral("publishRecentFileVersion"));

    // Copying the address needs a publication.
    const QVariantMap noUrl = action(planPath, 10);
    // The whole reply is compared: the failure comes with status 200 and has neither an action nor
    // an address.
    EXPECT_EQ(noUrl, (QVariantMap {{"result", false}}));
    // Nothing but this publication differs between the two requests for the address.
    publish(teamID, plan, current);
    const QVariantMap url = action(planPath, 10);
    EXPECT_EQ(url.value("action").toString(), QStringLiteral("copyUrl"));
    EXPECT_TRUE(url.value("result").toBool());
    EXPECT_TRUE(url.contains("publicUrl"));
    // Publishing what is already public changes nothing.
    EXPECT_EQ(action(planPath, 6), (QVariantMap {{"result", true}}));

    // Refusals.
    const QString library = reader->getSpaceRoot().toString();
    // The same action succeeded for Team, so it is the missing invite right that is refused here.
    EXPECT_EQ(action(library, 2, 400).value("error").toInt(), 30);
    // No menu in these tests offers 13. An unknown action gets a general failure with status 500.
    EXPECT_EQ(action(root, 13, 500).value("error").toInt(), 1);
    // This book is not published, unlike in the menu test, so 6 would have something to do, and
    // only the right is missing.
    file(*reader, QStringLiteral("/"), QStringLiteral("book.txt"));
    EXPECT_EQ(action(library + QStringLiteral("/book.txt"), 6, 500).value("error").toInt(), 1);
    // The Space is known and the file is not, which gives 43. The next path is in no Space at all
    // and is answered with a different message.
    EXPECT_EQ(action(root + QStringLiteral("/Docs/none.txt"), 4, 400).value("error").toInt(), 43);
    EXPECT_EQ(action(m_Dir.filePath(QStringLiteral("elsewhere")), 4, 400).value("error_message").toString(),
              QStringLiteral("unknown Space"));
    // The path would resolve to the existing plan.txt, so it is refused for its spelling, as in
    // the menus.
    EXPECT_EQ(action(planPath + QStringLiteral("/../plan.txt"), 4, 400).value("error").toInt(), 21);
    // This covers everything since the last take(4): copying the address, repeating the
    // publication and the refusals have sent no signal.
    EXPECT_TRUE(log.take(0).isEmpty());
}

TEST_F(ShellCommands, CreatingAndConvertingRefuseFoldersAClientMayNotName)
{
    SignalLog log;
    const QString plain = m_Dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(QDir().mkpath(plain));
    const QString data = settings()->getDataPath().toString();
    struct Row
    {
        const char* name;
        QString path;
        int id;
        QString message;
    };
    // The message tells the two actions apart: 0 names the Spaces path, in which a Space would be
    // created, and 1 the Space path, the folder to be turned into one. The last row matters
    // because converting that folder would put the data directory inside a Space.
    const Row rows[] = {
        {"create in the root", QStringLiteral("/"), 0, QStringLiteral("invalid Spaces path")},
        {"create in the data directory", data, 0, QStringLiteral("invalid Spaces path")},
        {"create in a missing folder", m_Dir.filePath(QStringLiteral("none")), 0, QStringLiteral("invalid Spaces path")},
        {"convert the root", QStringLiteral("/"), 1, QStringLiteral("invalid Space path")},
        {"convert home", QDir::homePath(), 1, QStringLiteral("invalid Space path")},
        {"convert the data directory", data, 1, QStringLiteral("invalid Space path")},
        {"convert the folder holding the data directory", QFileInfo(data).path(), 1,
         QStringLiteral("invalid Space path")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QVariantMap answer = action(row.path, row.id, 400);
        EXPECT_EQ(answer.value("error").toInt(), 21);
        EXPECT_EQ(answer.value("error_message").toString(), row.message);
    }
    // The refusals come before any work: the server was not asked to create anything, and the
    // manager has no Space.
    EXPECT_TRUE(m_Host.creates.isEmpty());
    EXPECT_TRUE(spaceManager()->getSpaceIDs().isEmpty());

    // Without "id" the action is 0: the user interface asks for the name.
    EXPECT_TRUE(jsonParse(QString::fromUtf8(m_Pipe->ask("POST", "/api/contextMenuAction", "path=" + query(plain)).body))
                    .toMap()
                    .value("result")
                    .toBool());
    const auto calls = log.take(1);
    // One call in all also shows that none of the refused rows sent a signal.
    ASSERT_EQ(calls.size(), 1);
    // The signal carries the folder alone; no Space exists until a name has been given.
    EXPECT_EQ(calls[0], qMakePair(QStringLiteral("createSpace"), QVariantList {plain}));

    // Converting makes the Space on the server, named after the folder.
    EXPECT_TRUE(action(plain, 1).value("result").toBool());
    // The name is the last part of the folder's path. That the list holds this one entry also
    // shows that action 0 did not reach the server.
    EXPECT_EQ(m_Host.creates, QStringList {QStringLiteral("plain")});
    EXPECT_EQ(spaceManager()->getSpaceIDs().size(), 1);

    // With no server kind enabled nothing may be created.
    for (int id : {ESetting::EnableEnterpriseServer, ESetting::EnableKxps, ESetting::EnableWebdav,
                   ESetting::EnableImportServer})
        settings()->setSetting(id, QStringLiteral("false"));
    // Both ways to a Space get the same message here, other than the path errors above, so the
    // settings are what refuses them.
    for (int id : {0, 1}) {
        const QVariantMap answer = action(m_Dir.path(), id, 400);
        EXPECT_EQ(answer.value("error").toInt(), 3);
        EXPECT_EQ(answer.value("error_message").toString(), QStringLiteral("create Space disabled"));
    }
    // The menu agrees with the action: an unselected folder that was offered 0 before now gets
    // nothing.
    EXPECT_TRUE(menuIds(m_Dir.path(), false).isEmpty());
}

TEST_F(ShellCommands, ResourcesComeOnlyFromTheProgram)
{
    // The public table and the web table both answer the resource command.
    for (const QByteArray& root : {QByteArray("/api/"), QByteArray("/web/")}) {
        SCOPED_TRACE(root.constData());
        // A missing resource is not an HTTP error. The reply is a text with the path behind the
        // resource prefix, so "no/such.png" comes back as ":/no/such.png Not found".
        const ApiReply missing = m_Pipe->ask("GET", root + "qrc?path=no/such.png");
        EXPECT_EQ(missing.status, 200);
        EXPECT_EQ(missing.header("Content-Type"), QByteArray("text/plain; charset=utf-8"));
        EXPECT_EQ(missing.body, QByteArray(":/no/such.png Not found"));
    }

    const QString name = QStringLiteral("blobs/blobs/QuillmereSystems.pub.pem");
    QFile own(QStringLiteral(":/") + name);
    // This part runs only if the resource is built into the test program. It is then read directly
    // as well, so that the reply can be compared byte for byte.
    if (own.open(QIODevice::ReadOnly)) {
        const ApiReply found = m_Pipe->ask("GET", "/api/qrc?path=" + name.toUtf8());
        EXPECT_EQ(found.status, 200);
        EXPECT_EQ(found.header("Content-Type"), QByteArray("image/png; charset=utf-8"));
        EXPECT_EQ(found.body, own.readAll());
    }

    // A file outside the resources is never read, however it is named.
    const QString outside = m_Dir.filePath(QStringLiteral("secret.txt"));
    ASSERT_TRUE(qmWriteFile(outside, "secret"));
    // Decoded, the rows climb out with "../..", climb from a folder that looks like a resource
    // folder, start with two slashes, contain a tab, and climb with backslashes.
    for (const QByteArray& path : QList<QByteArray> {QByteArray("..%2F..") + QUrl::toPercentEncoding(outside),
                                   QByteArray("blobs/../..") + QUrl::toPercentEncoding(outside),
                                   QByteArray("%2F") + QUrl::toPercentEncoding(outside),
                                   QByteArray("blobs%09x"), QByteArray("a%5C..%5Cb")}) {
        SCOPED_TRACE(path.constData());
        const ApiReply refused = m_Pipe->ask("GET", "/api/qrc?path=" + path);
        // Status 400 sets these apart from a path that is merely unknown, which is answered with
        // 200.
        EXPECT_EQ(refused.status, 400);
        EXPECT_FALSE(refused.body.contains("secret")) << refused.body.constData();
    }
}

// Without a command name the API answers its index page: an "index.html" of
// the working folder when there is one, else the built-in test client, which
// reaches the commands, the file paths and the event stream.
TEST_F(ShellCommands, TheIndexPageIsTheLocalFileOrTheBuiltInTestClient)
{
    // The first request relies on the working folder having no index.html, since such a file would
    // be sent in place of the built-in page.
    const ApiReply builtIn = m_Pipe->ask("GET", "/api/");
    EXPECT_EQ(builtIn.status, 200);
    EXPECT_EQ(builtIn.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
    EXPECT_TRUE(builtIn.body.contains("<title>Quillmere Agent</title>")) << builtIn.body.constData();
    // These are pieces of the page's script. Some keep their quotes, such as 'about' and 'login',
    // so that the same word in visible text would not count as a match.
    for (const char* part : {"'/api/' + command", "getSpaces", "getFullFolderContent", "getFullAddressbook",
             "getServerIds", "createSpace", "deleteSpace", "joinSpace", "inviteMember", "removeLocallyFile",
             "restoreLocallyFile", "addServer", "'about'", "quitApplication", "'login'", "'/webdav/'",
             "new EventSource('/sse')"}) {
        EXPECT_TRUE(builtIn.body.contains(part)) << part;
    }
    // No script is loaded from elsewhere.
    EXPECT_FALSE(builtIn.body.contains("<script src")) << builtIn.body.constData();

    // The working folder belongs to the whole process, so it is remembered to be put back for the
    // tests that follow.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(qmWriteFile(m_Dir.filePath(QStringLiteral("index.html")), "<html><body>own page</body></html>"));
    ASSERT_TRUE(QDir::setCurrent(m_Dir.path()));
    // The page is looked up per request: the same client, still running, now gets the local file.
    // The change of folder reaches the API because it runs in this process.
    const ApiReply local = m_Pipe->ask("GET", "/api/");
    // The folder is restored before the reply is checked, so that a failed check cannot leave the
    // process in the temporary one.
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_EQ(local.status, 200);
    EXPECT_EQ(local.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
    EXPECT_EQ(local.body, QByteArray("<html><body>own page</body></html>"));
}
