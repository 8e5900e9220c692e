// The WebDAV protocol against scripted servers that break one thing: moves
// that keep failing, deletions that never show, verification replies with
// another length, listings with a document type, and the jobs that must end
// before anything is sent.
#include <functional>
#include <tuple>
#include <gtest/gtest.h>

#include "DAVTestUtil.h"
#include "QmLogCapture.h"
#include "QmScriptedHttpServer.h"
#include "TransferTestUtil.h"
#include "transfer/CDavLogMessage.h"

namespace {

// Joined to the server's base URL by space(). The scripted paths below spell out the same folder,
// trailing slash included, so a change here must be made there too.
const QString kBrokenSpace = QStringLiteral("/dav/S1/");

// The hrefs go in without XML escaping, so an href such as "&slot;" reaches the parser as an
// entity reference. The prolog lands between the XML declaration and the root element, the one
// place where a document type is allowed.
QByteArray brokenListing(const QStringList& hrefs, const QByteArray& prolog = QByteArray())
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + prolog + "<D:multistatus xmlns:D=\"DAV:\">";
    for (const QString& href : hrefs)
        xml += "<D:response><D:href>" + href.toUtf8() + "</D:href></D:response>";
    return xml + "</D:multistatus>";
}

// Describes a single file by its length. The length is pasted in as raw bytes rather than a
// number, which lets a test report a value like "-20".
QByteArray brokenLength(const QString& href, const QByteArray& length)
{
    return "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>" + href.toUtf8()
        + "</D:href><D:propstat><D:prop><D:getcontentlength>" + length
        + "</D:getcontentlength></D:prop></D:propstat></D:response></D:multistatus>";
}

} // namespace

class DAVBrokenServerTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can take a listening
    // server for granted.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    CTransferUrl space() const { return qmDavUrl(server.baseUrl() + kBrokenSpace); }
    // The key is the method and the path, for example "MOVE /dav/S1/data/B_part". A reply scripted
    // once also answers repeats of the request: the deletion test scripts one PROPFIND and expects
    // six polls. For a MOVE the path is the source; the destination travels in a header.
    void script(const QString& method, const QString& path, int status, const QByteArray& body = QByteArray(),
        const QList<QPair<QString, QString>>& headers = {})
    {
        server.script(method + QLatin1Char(' ') + path, QmScriptedHttpServer::reply(status, body, headers));
    }
    // An empty path matches any target; otherwise the target must be equal to the last slash. The
    // list covers everything since the server started, so counts add up over several jobs in one
    // test.
    QList<QmScriptedHttpServer::Request> requests(const QString& method, const QString& path = QString()) const
    {
        QList<QmScriptedHttpServer::Request> list;
        for (const auto& request : server.requests()) {
            if (request.method == method && (path.isEmpty() || request.target == path))
                list << request;
        }
        return list;
    }
    // The file is named by the message's global ID, and a file with another kind of name is
    // refused, as the "short" case shows. The check is EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    CPath messageFile(const QString& id, const QByteArray& payload)
    {
        const QString path = files.filePath(id);
        EXPECT_TRUE(qmWriteFile(path, payload));
        return CPath(path);
    }
    // A message upload to 0M of page 0 whose every move is answered so.
    void scriptMessageUpload(const QString& id, int moveStatus, const QByteArray& listing)
    {
        // The message is first put under its own ID in the folder of page 0 and then moved to its
        // slot, so PUT, MOVE and DELETE all name this path.
        const QString temp = QStringLiteral("/dav/S1/log/0L/") + id;
        script(QStringLiteral("PUT"), temp, 201);
        script(QStringLiteral("MOVE"), temp, moveStatus);
        script(QStringLiteral("DELETE"), temp, 204);
        script(QStringLiteral("PROPFIND"), QStringLiteral("/dav/S1/log/0L/"), 207, listing);
    }

    // Members are destroyed in reverse order, so the protocol goes before the server it talks to.
    QmScriptedHttpServer server;
    QmDavProtocol protocol;
    QmTestDir files;
};


// The DELETE is accepted with 204, yet each PROPFIND still shows the file with its length. The job
// must not believe the 204 alone: it polls until the file is gone or the pauses run out.
TEST_F(DAVBrokenServerTest, DeletionPollsWithGrowingPausesAndGivesUp)
{
    script(QStringLiteral("DELETE"), QStringLiteral("/dav/S1/data/B"), 204);
    script(QStringLiteral("PROPFIND"), QStringLiteral("/dav/S1/data/B"), 207,
        brokenLength(QStringLiteral("/dav/S1/data/B"), "20"));
    ASSERT_TRUE(protocol.run([&](CDAV2& p) { p.deleteBlob(space(), QStringLiteral("B"), 0, 0); }));
    // Pause number n, counted from 0, is n * n seconds, recorded in milliseconds: n = 3 gives
    // 9000.
    EXPECT_TRUE(protocol.last().isError()) << qmDavDescribe(protocol.last());
    // 0, 1, 4, 9, 16 and 25 seconds: 55 s, six polls, then the stage fails.
    EXPECT_EQ(protocol.pauses, QList<int>({0, 1000, 4000, 9000, 16000, 25000}));
    // One poll follows each pause. The deletion itself is sent once, however often its effect is
    // checked.
    EXPECT_EQ(requests(QStringLiteral("PROPFIND")).size(), 6);
    EXPECT_EQ(requests(QStringLiteral("DELETE")).size(), 1);

    // The pauses start again with the next job.
    protocol.pauses.clear();
    ASSERT_TRUE(protocol.run([&](CDAV2& p) { p.deleteBlob(space(), QStringLiteral("B"), 0, 0); }));
    EXPECT_EQ(protocol.pauses.value(0), 0);
}

// Status 500 says nothing about the target being taken, so the same move is repeated instead of
// another slot being looked for. Once the repeats are used up, the temporary file must not stay
// behind in the page folder.
TEST_F(DAVBrokenServerTest, AMoveFailingWith500IsTriedSevenTimesAndTheTemporaryFileRemoved)
{
    const QString id = qmDavGlobalId(1, 1);
    scriptMessageUpload(id, 500, brokenListing({QStringLiteral("/dav/S1/log/0L/")}));
    const CPath file = messageFile(id, "payload");
    ASSERT_TRUE(protocol.run([&](CDAV2& p) { p.putLog(file, space(), p.createLogPos(QStringLiteral("0"), 100), 1); }));
    EXPECT_TRUE(protocol.last().isError()) << qmDavDescribe(protocol.last());
    // The first move and six repeats.
    EXPECT_EQ(requests(QStringLiteral("MOVE")).size(), 1 + CWebDavMove::kMoveAttempts);
    EXPECT_EQ(requests(QStringLiteral("DELETE"), QStringLiteral("/dav/S1/log/0L/") + id).size(), 1);
    const auto puts = requests(QStringLiteral("PUT"));
    // Fatal, because first() on an empty list is not allowed. A single PUT also shows that failing
    // moves do not cause the message to be sent again.
    ASSERT_EQ(puts.size(), 1);
    // The file holds the bare payload; what goes over the wire is the serialized form that also
    // carries the ID from the file name.
    EXPECT_EQ(puts.first().body, CDavLogMessage::serialize(id.toLatin1(), "payload"));
}

// The 412 makes the upload consult the page listing to find a free slot. If the parser expanded
// the entity, "/dav/S1/log/0L/&slot;" would become ".../0M", the slot would count as taken and the
// next move would aim elsewhere. With the document type refused, the page looks empty and the
// target stays 0M.
TEST_F(DAVBrokenServerTest, AListingWithADocumentTypeIsTreatedAsEmpty)
{
    const QString id = qmDavGlobalId(1, 2);
    // Read with its entity, the listing would show 0M taken.
    scriptMessageUpload(id, 412,
        brokenListing({QStringLiteral("/dav/S1/log/0L/"), QStringLiteral("/dav/S1/log/0L/&slot;")},
            "<!DOCTYPE D:multistatus [<!ENTITY slot \"0M\">]>\n"));
    const CPath file = messageFile(id, "payload");
    QmLogCapture log;
    ASSERT_TRUE(protocol.run([&](CDAV2& p) { p.putLog(file, space(), p.createLogPos(QStringLiteral("0"), 100), 1); }));
    EXPECT_TRUE(protocol.last().isError());
    const auto moves = requests(QStringLiteral("MOVE"));
    ASSERT_EQ(moves.size(), 1 + CWebDavMove::kMoveAttempts);
    // Each move is checked, since a single one aimed at another slot would mean the entity had
    // been read.
    for (const auto& move : moves)
        EXPECT_TRUE(move.headers.value(QStringLiteral("destination")).endsWith(QStringLiteral("/dav/S1/log/0L/0M")))
            << move.headers.value(QStringLiteral("destination")).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("unable to get log Page content")));
}

// An upload goes to B_part, is moved to B and is then checked by reading back its first bytes.
// Each case varies that reply and says whether the upload succeeds and whether the length has to
// be asked for separately.
TEST_F(DAVBrokenServerTest, VerificationComparesTheFirstBytesAndTheTotalLength)
{
    struct Case
    {
        int size;
        QString range;
        int getStatus; // of the range read
        QByteArray reportedTotal; // in the range reply
        bool otherBytes; // the range reply holds another upload's bytes
        QByteArray propfindLength; // in the fallback
        bool succeeds;
        bool asksLength;
    };
    // The range covers the first 50 bytes or the whole file if it is shorter: 20 bytes give 0-19,
    // 1000 bytes give 0-49. In the last two rows 416 leaves nothing to compare, so a PROPFIND
    // decides: length 20 matches the file, -20 does not.
    const Case cases[] = {
        {20, QStringLiteral("bytes=0-19"), 206, "20", false, "20", true, false},
        {1000, QStringLiteral("bytes=0-49"), 206, "1000", false, "1000", true, false},
        // Another total length or other bytes are conclusive: the upload is
        // repeated, never vouched for by the length, and fails for good.
        {20, QStringLiteral("bytes=0-19"), 206, "999", false, "20", false, false},
        {20, QStringLiteral("bytes=0-19"), 206, "20", true, "20", false, false},
        // A server that answers no range: the length decides.
        {20, QStringLiteral("bytes=0-19"), 416, "20", false, "20", true, true},
        {20, QStringLiteral("bytes=0-19"), 416, "20", false, "-20", false, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each case has a server and a protocol object of its own, so the request counts below
        // belong to that case alone.
        QmScriptedHttpServer local;
        ASSERT_TRUE(local.start());
        // The fill byte just sets the size; the loop then writes a repeating alphabet, so byte 0
        // is 'a', byte 19 is 't' and byte 26 is 'a' again.
        QByteArray content(c.size, 'q');
        for (int i = 0; i < c.size; ++i)
            content[i] = char('a' + i % 26);
        const auto add = [&](const QString& method, const QString& path, int status, const QByteArray& body,
                             const QList<QPair<QString, QString>>& headers = {}) {
            local.script(method + QLatin1Char(' ') + path, QmScriptedHttpServer::reply(status, body, headers));
        };
        add(QStringLiteral("PROPFIND"), QStringLiteral("/dav/S1/data/"), 207,
            brokenListing({QStringLiteral("/dav/S1/data/")}));
        add(QStringLiteral("PUT"), QStringLiteral("/dav/S1/data/B_part"), 201, QByteArray());
        add(QStringLiteral("MOVE"), QStringLiteral("/dav/S1/data/B_part"), 201, QByteArray());
        // Must follow the same limit as the expected ranges in the table, or the reply would hold
        // another number of bytes than was asked for.
        const int n = qMin(50, c.size);
        QByteArray answer = content.left(n);
        // '#' does not occur in the alphabet, so exactly the last byte of the reply differs while
        // its length stays right. A comparison that stops one byte early would miss it.
        if (c.otherBytes)
            answer[n - 1] = '#';
        // The total after the slash is what the total length is compared with: the third case
        // answers "bytes 0-19/999" for a file of 20 bytes.
        add(QStringLiteral("GET"), QStringLiteral("/dav/S1/data/B"), c.getStatus, answer,
            {{QStringLiteral("Content-Range"),
                QStringLiteral("bytes 0-%1/%2").arg(n - 1).arg(QString::fromLatin1(c.reportedTotal))}});
        add(QStringLiteral("PROPFIND"), QStringLiteral("/dav/S1/data/B"), 207,
            brokenLength(QStringLiteral("/dav/S1/data/B"), c.propfindLength));
        const QString source = files.filePath(QStringLiteral("B"));
        ASSERT_TRUE(qmWriteFile(source, content));
        QmDavProtocol dav;
        ASSERT_TRUE(dav.run([&](CDAV2& p) {
            p.uploadBlob(CPath(source), qmDavUrl(local.baseUrl() + kBrokenSpace), QStringLiteral("B"), QByteArray(), 0, 0);
        }));
        EXPECT_EQ(!dav.last().isError(), c.succeeds) << index << qmDavDescribe(dav.last());
        QList<QmScriptedHttpServer::Request> gets;
        int propfinds = 0;
        int puts = 0;
        for (const auto& request : local.requests()) {
            if (request.method == QLatin1String("GET"))
                gets << request;
            if (request.method == QLatin1String("PUT"))
                ++puts;
            // The target is compared as well, because the listing of /dav/S1/data/ is a PROPFIND
            // too and must not count as asking for the length.
            if (request.method == QLatin1String("PROPFIND") && request.target == QLatin1String("/dav/S1/data/B"))
                ++propfinds;
        }
        ASSERT_FALSE(gets.isEmpty()) << index;
        // The first GET is enough: a failing case uploads and verifies again, so it may have
        // several.
        EXPECT_EQ(gets.first().headers.value(QStringLiteral("range")), c.range) << index;
        // The length is requested just when the range read was refused. After a conclusive
        // mismatch it must not be asked for, even though the scripted length of 20 would match.
        EXPECT_EQ(propfinds > 0, c.asksLength) << index;
        // A verified upload is sent once; one that fails verification is sent again before the job
        // gives up.
        EXPECT_EQ(puts > 1, !c.succeeds) << index;
        ++index;
    }
}

// Each call has one bad argument: a position that is missing or has page size 0, an unusable
// message file, or a name that is empty or would lead out of its folder. The job must still end
// with a result, not stay silent.
TEST_F(DAVBrokenServerTest, BadArgumentsEndTheJobWithoutARequest)
{
    const CPath message = messageFile(qmDavGlobalId(1, 3), "payload");
    const CPath shortName = messageFile(QStringLiteral("short"), "payload");
    const CPath empty = messageFile(qmDavGlobalId(1, 4), QByteArray());
    // Built directly with page size 0; without a page size a position cannot be split into page
    // and slot.
    const auto noSize = QSharedPointer<ATransferProtocol::CLogPos>(new CDAV2::CDAVLogPos(QStringLiteral("5"), 0));
    // A valid position, so that in the calls using it the message file is the one thing at fault.
    const auto good = protocol.createLogPos(QStringLiteral("5"), 100);
    const QString blob = files.filePath(QStringLiteral("blob"));
    ASSERT_TRUE(qmWriteFile(blob, "content"));
    // createSpace gets the folder above the spaces, since the title is to name the new folder
    // inside it. That is why titles with a slash, a backslash or ".." are refused.
    const CTransferUrl davServer = qmDavUrl(server.baseUrl() + QStringLiteral("/dav/"));
    // The lambdas capture by reference, so the paths, positions and URLs above must outlive the
    // loop that runs them.
    const std::function<void(CDAV2&)> calls[] = {
        [&](CDAV2& p) { p.putLog(message, space(), noSize, 1); },
        [&](CDAV2& p) { p.getLog(QSharedPointer<CSpace>(), space(), noSize, CPath(), 1); },
        [&](CDAV2& p) { p.putLog(message, space(), ATransferProtocol::CLogPosPtr(), 1); },
        [&](CDAV2& p) { p.putLog(shortName, space(), good, 1); },
        [&](CDAV2& p) { p.putLog(empty, space(), good, 1); },
        [&](CDAV2& p) { p.putLog(CPath(files.filePath(QStringLiteral("missing"))), space(), good, 1); },
        [&](CDAV2& p) { p.createSpace("device", davServer, {{"title", ""}}); },
        [&](CDAV2& p) { p.createSpace("device", davServer, {{"title", "a/b"}}); },
        [&](CDAV2& p) { p.createSpace("device", davServer, {{"title", "a\\b"}}); },
        [&](CDAV2& p) { p.createSpace("device", davServer, {{"title", ".."}}); },
        [&](CDAV2& p) { p.uploadBlob(CPath(blob), space(), QStringLiteral("../escape"), QByteArray(), 0, 0); },
        [&](CDAV2& p) { p.downloadBlob(space(), QStringLiteral(".."), CPath(files.path()), 0); },
        [&](CDAV2& p) { p.deleteBlob(space(), QStringLiteral("a/b"), 0, 0); },
    };
    int index = 0;
    for (const auto& call : calls) {
        QmLogCapture log;
        ASSERT_TRUE(protocol.run(call)) << index;
        EXPECT_TRUE(protocol.last().isError()) << index;
        // The failure is reported as one of reading the source, and the network status is kNoReply
        // because no HTTP exchange took place.
        EXPECT_EQ(protocol.last().protocolError, int(ATransfer::eProtocolReadingSource)) << index;
        EXPECT_EQ(protocol.last().getStatus().m_NetworkError, CHttpStatus::kNoReply) << index;
        ++index;
    }
    // Counted after the loop, so it covers every call in the table at once.
    EXPECT_EQ(server.requestCount(), 0);
}

// Calls uploadMessage directly with page size 0, a value putLog already turns away. After the 412
// and one listing the search cannot go on, so the job removes its temporary file and fails without
// a second move.
TEST_F(DAVBrokenServerTest, TheEndOfLogSearchFailsWithoutAPageSize)
{
    const QString id = qmDavGlobalId(1, 5);
    scriptMessageUpload(id, 412, brokenListing({QStringLiteral("/dav/S1/log/0L/")}));
    const CTransferUrl target = CDAVLayout::withPath(space(), CTransferPath(QStringLiteral("/dav/S1/log/0L/0M")));
    const CTransferUrl temp = CDAVLayout::withPath(space(), CTransferPath(QStringLiteral("/dav/S1/log/0L/") + id));
    const int before = protocol.results.size();
    protocol.webDav()->uploadMessage(CDavLogMessage::serialize(id.toLatin1(), "x"), target, temp, 0);
    // Started without protocol.run, the job has to be awaited here: both a new result and an idle
    // protocol are needed, or the counts below could be taken too early.
    ASSERT_TRUE(qmWaitFor([&] { return protocol.results.size() > before && !protocol.webDav()->isRunning(); }));
    EXPECT_TRUE(protocol.last().isError());
    EXPECT_EQ(requests(QStringLiteral("MOVE")).size(), 1);
    EXPECT_EQ(requests(QStringLiteral("PROPFIND"), QStringLiteral("/dav/S1/log/0L/")).size(), 1);
    EXPECT_EQ(requests(QStringLiteral("DELETE")).size(), 1);
}

// Position 250 with page size 100 is page 2, slot 50, hence 2L/50M. Three messages are served, and
// one of the last two may be corrupt.
TEST_F(DAVBrokenServerTest, LogReadsStartAtThePositionAndSkipCorruptMessages)
{
    const auto body = [](int n) { return CDavLogMessage::serialize(qmDavGlobalId(2, n).toLatin1(), "m" + QByteArray::number(n)); };
    struct Case
    {
        QByteArray second;
        QByteArray third;
        // Positions handed on. A corrupt message leaves a gap and the others keep their numbers:
        // with 251 corrupt, 250 and 252 arrive.
        QStringList positions;
        // 0 when a good message follows the corrupt one, 1 when the corrupt message is the last of
        // the log.
        int code;
    };
    const Case cases[] = {
        {body(51), body(52), {QStringLiteral("250"), QStringLiteral("251"), QStringLiteral("252")}, 0},
        {"junk", body(52), {QStringLiteral("250"), QStringLiteral("252")}, 0},
        {body(51), "junk", {QStringLiteral("250"), QStringLiteral("251")}, 1},
        // A message without a global ID is junk too: the read goes on after it.
        {"1.0,XX,;m51", body(52), {QStringLiteral("250"), QStringLiteral("252")}, 0},
        {body(51), "1.0,XX,;m52", {QStringLiteral("250"), QStringLiteral("251")}, 1},
    };
    for (const Case& c : cases) {
        script(QStringLiteral("GET"), QStringLiteral("/dav/S1/log/2L/50M"), 200, body(50));
        script(QStringLiteral("GET"), QStringLiteral("/dav/S1/log/2L/51M"), 200, c.second);
        script(QStringLiteral("GET"), QStringLiteral("/dav/S1/log/2L/52M"), 200, c.third);
        // A new capture for each case, so a warning from an earlier case cannot satisfy the check
        // below.
        QmLogCapture log;
        ASSERT_TRUE(protocol.run([&](CDAV2& p) {
            p.getLog(QSharedPointer<CSpace>(), space(), p.createLogPos(QStringLiteral("250"), 100), CPath(), 1);
        }));
        EXPECT_EQ(protocol.positions(), c.positions);
        EXPECT_EQ(protocol.last().protocolError, c.code);
        // The warning must appear exactly when a position is missing, so an intact log has to stay
        // without it.
        EXPECT_EQ(log.contains(QStringLiteral("corrupt log at")), c.positions.size() < 3);
    }
    // The GETs of one read are in flight together: they arrive in any order.
    QStringList targets;
    for (const auto& get : requests(QStringLiteral("GET")))
        targets << get.target;
    // Slot 53M has no scripted reply; asking for it is how the read finds the end of the log. 49M
    // lies before the start position and must not be requested.
    ASSERT_GE(targets.size(), 4);
    EXPECT_TRUE(targets.contains(QStringLiteral("/dav/S1/log/2L/50M")));
    EXPECT_TRUE(targets.contains(QStringLiteral("/dav/S1/log/2L/53M")));
    EXPECT_FALSE(targets.contains(QStringLiteral("/dav/S1/log/2L/49M")));
    ASSERT_FALSE(protocol.records.isEmpty());
    // The first record stands at 250, and its next position is where a later read would resume.
    EXPECT_EQ(protocol.records.first().next, QStringLiteral("251"));
}

// A read at the end of the log whose listing for pending moves fails keeps
// what it read, with a warning: the read itself does not fail, and no
// message is read again or handed on twice.
TEST_F(DAVBrokenServerTest, AReadWhoseListingFailsKeepsWhatItRead)
{
    const QByteArray body = CDavLogMessage::serialize(qmDavGlobalId(3, 50).toLatin1(), "read once");
    script(QStringLiteral("GET"), QStringLiteral("/dav/S1/log/2L/50M"), 200, body);
    // Both slots serve the same bytes, and both positions are still expected: messages are told
    // apart by slot, not by global ID.
    script(QStringLiteral("GET"), QStringLiteral("/dav/S1/log/2L/51M"), 200, body);
    // The failing listing is that of page 1, the page before the one being read.
    script(QStringLiteral("PROPFIND"), QStringLiteral("/dav/S1/log/1L/"), 500);
    QmLogCapture log;
    ASSERT_TRUE(protocol.run([&](CDAV2& p) {
        p.getLog(QSharedPointer<CSpace>(), space(), p.createLogPos(QStringLiteral("250"), 100), CPath(), 1);
    }));
    EXPECT_FALSE(protocol.last().isError()) << qmDavDescribe(protocol.last());
    EXPECT_EQ(protocol.last().protocolError, 0);
    EXPECT_EQ(protocol.positions(), QStringList({QStringLiteral("250"), QStringLiteral("251")}));
    EXPECT_EQ(protocol.records.value(0).payload, QByteArray("read once"));
    EXPECT_TRUE(log.contains(QStringLiteral("could not list the log page")));
    // A failed listing vouches for nothing, but it must not be taken for a listing that shows
    // changed files, which would cause a second read.
    EXPECT_EQ(protocol.webDav()->messagesReadAgain(), 0);
    EXPECT_EQ(requests(QStringLiteral("GET"), QStringLiteral("/dav/S1/log/2L/50M")).size(), 1);
    EXPECT_FALSE(requests(QStringLiteral("PROPFIND"), QStringLiteral("/dav/S1/log/1L/")).isEmpty());
}

// The PROPFIND answers with the folder itself, which proves that it exists. The job then ends
// without sending MKCOL.
TEST_F(DAVBrokenServerTest, AnExistingCollectionIsNotMadeAgain)
{
    script(QStringLiteral("PROPFIND"), QStringLiteral("/dav/S1/snapshot/"), 207,
        brokenListing({QStringLiteral("/dav/S1/snapshot/")}));
    const int before = protocol.results.size();
    protocol.webDav()->createDirectory(CDAVLayout::withPath(space(), CTransferPath(QStringLiteral("/dav/S1/snapshot/"))));
    ASSERT_TRUE(qmWaitFor([&] { return protocol.results.size() > before && !protocol.webDav()->isRunning(); }));
    EXPECT_EQ(requests(QStringLiteral("MKCOL")).size(), 0);
    EXPECT_EQ(requests(QStringLiteral("PROPFIND")).size(), 1);
}

namespace {

// A depth-1 listing of a page whose message files carry these entity tags
// and lengths (an empty tag or a negative length is left out).
QByteArray taggedListing(const QString& page, const QList<std::tuple<QString, QString, qint64>>& files)
{
    QByteArray xml = "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>" + page.toUtf8()
        + "</D:href></D:response>";
    for (const auto& file : files) {
        xml += "<D:response><D:href>" + (page + std::get<0>(file)).toUtf8() + "</D:href><D:propstat><D:prop>";
        if (!std::get<1>(file).isEmpty())
            xml += "<D:getetag>" + std::get<1>(file).toUtf8() + "</D:getetag>";
        // Zero is a real length and is written; a negative one leaves the element out.
        if (std::get<2>(file) >= 0)
            xml += "<D:getcontentlength>" + QByteArray::number(std::get<2>(file)) + "</D:getcontentlength>";
        xml += "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    }
    return xml + "</D:multistatus>";
}

} // namespace

// A read keeps a message as read only when the listing taken after the wait
// shows its name with the entity tag its GET gave (a weak tag matches the
// same strong one) and, where given, the same length. A server that gives no
// tags has the listed length vouch for each message, so that a message is read
// once; one it lists with another length or none is read again. No message is
// handed on twice.
TEST_F(DAVBrokenServerTest, AReadReadsAgainWhatItsListingCannotVouchFor)
{
    const QByteArray first = CDavLogMessage::serialize(qmDavGlobalId(3, 50).toLatin1(), "fifty");
    const QByteArray second = CDavLogMessage::serialize(qmDavGlobalId(3, 51).toLatin1(), "fifty-one");
    const qint64 n1 = first.size();
    const qint64 n2 = second.size();
    struct Case
    {
        QString getTag50;
        QString getTag51;
        QList<std::tuple<QString, QString, qint64>> listed;
        // Indices into the messages read, not log positions: 0 is position 250 and 1 is 251.
        QList<int> readAgain;
    };
    // The fourth row mixes both rules: 50M came without a tag, so its length vouches for it, while
    // 51M came with tag "b" that the listing lacks, so it is read again although its length
    // matches. In the eighth row the tag of 50M matches but the length is one too large, so 0 is
    // read again. The ninth row does not list 50M at all. In the last row 52M appears just in the
    // listing, which disturbs neither message.
    const QList<Case> cases = {
        {QString(), QString(), {{"50M", "", n1}, {"51M", "", n2}}, {}},
        {QString(), QString(), {{"50M", "", n1 + 1}, {"51M", "", n2}}, {0}},
        {QString(), QString(), {{"50M", "", -1}, {"51M", "", -1}}, {0, 1}},
        {QString(), "\"b\"", {{"50M", "", n1}, {"51M", "", n2}}, {1}},
        {"\"a\"", "\"b\"", {{"50M", "\"a\"", n1}, {"51M", "\"b\"", n2}}, {}},
        {"W/\"a\"", "\"b\"", {{"50M", "\"a\"", -1}, {"51M", "W/\"b\"", n2}}, {}},
        {"\"a\"", "\"b\"", {{"50M", "\"a\"", n1}, {"51M", "\"c\"", n2}}, {1}},
        {"\"a\"", "\"b\"", {{"50M", "\"a\"", n1 + 1}, {"51M", "\"b\"", n2}}, {0}},
        {"\"a\"", "\"b\"", {{"51M", "\"b\"", n2}}, {0}},
        {"\"a\"", "\"b\"", {{"50M", "\"a\"", n1}, {"51M", "\"b\"", n2}, {"52M", "\"x\"", 9}}, {}},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(i);
        QList<QPair<QString, QString>> h50;
        QList<QPair<QString, QString>> h51;
        // An absent tag means no ETag header at all, not a header with an empty value.
        if (!c.getTag50.isEmpty())
            h50 << qMakePair(QStringLiteral("ETag"), c.getTag50);
        if (!c.getTag51.isEmpty())
            h51 << qMakePair(QStringLiteral("ETag"), c.getTag51);
        script(QStringLiteral("GET"), QStringLiteral("/dav/S1/log/2L/50M"), 200, first, h50);
        script(QStringLiteral("GET"), QStringLiteral("/dav/S1/log/2L/51M"), 200, second, h51);
        script(QStringLiteral("PROPFIND"), QStringLiteral("/dav/S1/log/2L/"), 207,
            taggedListing(QStringLiteral("/dav/S1/log/2L/"), c.listed));
        // The server's request list grows over all cases, so this marks where the requests of this
        // case begin.
        const int before = server.requestCount();
        // A reader of its own: none has a settled listing of the page yet.
        QmDavProtocol reader;
        ASSERT_TRUE(reader.run([&](CDAV2& p) {
            p.getLog(QSharedPointer<CSpace>(), space(), p.createLogPos(QStringLiteral("250"), 100), CPath(), 1);
        })) << i;
        EXPECT_FALSE(reader.last().isError()) << i << qmDavDescribe(reader.last());
        // Also holds for the cases that read again: the second read replaces or confirms the first
        // and adds no record.
        EXPECT_EQ(reader.positions(), QStringList({QStringLiteral("250"), QStringLiteral("251")})) << i;
        EXPECT_EQ(reader.records.value(0).payload, QByteArray("fifty")) << i;
        EXPECT_EQ(reader.records.value(1).payload, QByteArray("fifty-one")) << i;
        EXPECT_EQ(reader.webDav()->readAgainIndices(), c.readAgain) << i;
        int gets50 = 0;
        const QList<QmScriptedHttpServer::Request> all = server.requests();
        for (int r = before; r < all.size(); ++r) {
            if (all.at(r).method == QLatin1String("GET") && all.at(r).target == QLatin1String("/dav/S1/log/2L/50M"))
                ++gets50;
        }
        // One GET normally, two when message 0 had to be read again.
        EXPECT_EQ(gets50, c.readAgain.contains(0) ? 2 : 1) << i;
    }
}

// An upload whose target moved on two pages takes its temporary file along
// before the final move. When that move fails, the file may be in either
// place: the upload removes the one left behind and puts the message again
// beside its target, so no move onto the target ever starts from pages back.
TEST_F(DAVBrokenServerTest, AnUploadWhoseTemporaryFileCannotFollowItsTargetPutsItAgainBesideIt)
{
    const QString id = qmDavGlobalId(4, 1);
    const QByteArray body = CDavLogMessage::serialize(id.toLatin1(), "far behind");
    const QString behind = QStringLiteral("/dav/S1/log/0L/") + id;
    const QString beside = QStringLiteral("/dav/S1/log/2L/") + id;
    script(QStringLiteral("PUT"), behind, 201);
    // Taken, and then refused as the move into the target's page.
    script(QStringLiteral("MOVE"), behind, 412);
    script(QStringLiteral("DELETE"), behind, 204);
    // With page size 2, slots 0M and 1M fill a page. Pages 0 and 1 are full and page 2 holds 0M,
    // so the first free slot is 2L/1M, which is position 2 * 2 + 1 = 5.
    script(QStringLiteral("PROPFIND"), QStringLiteral("/dav/S1/log/0L/"), 207,
        brokenListing({QStringLiteral("/dav/S1/log/0L/"), QStringLiteral("/dav/S1/log/0L/0M"),
            QStringLiteral("/dav/S1/log/0L/1M"), behind}));
    script(QStringLiteral("PROPFIND"), QStringLiteral("/dav/S1/log/1L/"), 207,
        brokenListing({QStringLiteral("/dav/S1/log/1L/"), QStringLiteral("/dav/S1/log/1L/0M"),
            QStringLiteral("/dav/S1/log/1L/1M")}));
    script(QStringLiteral("PROPFIND"), QStringLiteral("/dav/S1/log/2L/"), 207,
        brokenListing({QStringLiteral("/dav/S1/log/2L/"), QStringLiteral("/dav/S1/log/2L/0M")}));
    // Put beside the target after the file could not follow. From here the final move stays inside
    // one page folder and succeeds.
    script(QStringLiteral("PUT"), beside, 201);
    script(QStringLiteral("MOVE"), beside, 201);
    script(QStringLiteral("GET"), QStringLiteral("/dav/S1/log/2L/1M"), 200, body);
    const CPath file = messageFile(id, "far behind");
    ASSERT_TRUE(protocol.run([&](CDAV2& p) { p.putLog(file, space(), p.createLogPos(QStringLiteral("0"), 2), 1); }));
    EXPECT_FALSE(protocol.last().isError()) << qmDavDescribe(protocol.last());
    EXPECT_EQ(protocol.webDav()->targetPath().toString(), QStringLiteral("/dav/S1/log/2L/1M"));
    // Without this deletion a second copy of the message would stay in page 0.
    EXPECT_FALSE(requests(QStringLiteral("DELETE"), behind).isEmpty());
    EXPECT_EQ(requests(QStringLiteral("PUT"), beside).size(), 1);
    int ontoTarget = 0;
    for (const auto& move : requests(QStringLiteral("MOVE"))) {
        if (move.headers.value(QStringLiteral("destination")).endsWith(QLatin1String("/log/2L/1M"))) {
            ++ontoTarget;
            EXPECT_EQ(move.target, beside);
        }
    }
    // Needed besides the check in the loop, which would also pass if no move onto the target had
    // been made.
    EXPECT_EQ(ontoTarget, 1);
    // The refused move into the target's page was tried once.
    int follow = 0;
    // Moves from the old place onto a slot of page 0 are left out of this count; it takes those
    // whose destination is the temporary name in page 2.
    for (const auto& move : requests(QStringLiteral("MOVE"), behind))
        follow += move.headers.value(QStringLiteral("destination")).endsWith(beside) ? 1 : 0;
    EXPECT_EQ(follow, 1);
}
