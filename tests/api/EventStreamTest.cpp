// The event stream "/sse" over the local socket, read raw: which change
// notices of the hub reach the overlay and the full stream, how they look,
// and that a reader who stops reading is dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>

#include "../core/SpaceCreationTestUtil.h"
#include "ApiPipeClient.h"
#include "CSwitchBoard.h"
#include "QmTestUtil.h"
#include "api/CJsonApi.h"
#include "api/CServerSideEvents.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersion.h"
#include "db/CPublishMeta.h"
#include "system/CShellExtensionFiles.h"

namespace eventstreamtest {

// Entries need global IDs of their own across all Spaces of a case.
inline int s_NextGlobalID = 0;

// One open stream, read as the bytes arrive.
class StreamReader
{
public:
    // Connects, sends a bare GET and returns once the blank line after the response head has
    // arrived or the peer has closed. Tests emit their notices after this, so the request has been
    // answered by then.
    explicit StreamReader(const QByteArray& target)
    {
        m_Client.adopt(ApiRawClient::connectLocal(CShellExtensionFiles::pipePath()));
        EXPECT_TRUE(m_Client.send("GET " + target + " HTTP/1.1\r\n\r\n"));
        EXPECT_TRUE(qmWaitFor([this] {
            QCoreApplication::processEvents();
            m_Client.poll();
            return m_Client.received().contains("\r\n\r\n") || m_Client.peerClosed();
        }));
    }

    // Returns the head with its closing blank line. If none came, indexOf gives -1 and left(3)
    // yields at most three bytes, so a caller's check of the status line fails.
    QByteArray head() const
    {
        const QByteArray& all = m_Client.received();
        return all.left(all.indexOf("\r\n\r\n") + 4);
    }
    // The records that arrived after the head, once count of them are there.
    QList<QVariantMap> events(int count)
    {
        // The result of the wait is ignored on purpose: on a timeout or a closed peer the list is
        // shorter than count, and the caller's comparison shows what is missing. More than count
        // may come back too. With count 0 the condition holds at once, which makes the call a
        // snapshot of what has arrived.
        qmWaitFor([&] {
            QCoreApplication::processEvents();
            m_Client.poll();
            return records().size() >= count || m_Client.peerClosed();
        });
        QList<QVariantMap> list;
        // The six bytes skipped are the prefix "data: ", so that the JSON object remains.
        for (const QByteArray& record : records())
            list << jsonParse(QString::fromUtf8(record.mid(6))).toMap();
        return list;
    }
    // Cuts a copy of the body at each blank line, so every call starts again from the first
    // record. An unfinished record at the end is left out until its "\n\n" arrives: "data:
    // {1}\n\ndata: {2" gives one record.
    QList<QByteArray> records() const
    {
        const QByteArray& all = m_Client.received();
        QByteArray body = all.mid(all.indexOf("\r\n\r\n") + 4);
        QList<QByteArray> list;
        while (true) {
            const int end = body.indexOf("\n\n");
            if (end < 0)
                break;
            list << body.left(end);
            // The two extra bytes are the separator itself. Left in place, they would be found
            // again at index 0 and the loop would never end.
            body.remove(0, end + 2);
        }
        return list;
    }
    // Records that arrived so far (the head holds no blank "\n\n").
    int recordCount() const { return m_Client.received().count("\n\n"); }
    ApiRawClient& client() { return m_Client; }

private:
    ApiRawClient m_Client;
};

class EventStream : public SpaceCreationTest
{
protected:
    void SetUp() override
    {
        SpaceCreationTest::SetUp();
        m_Pipe = std::make_unique<ApiPipeClient>();
        // A fatal failure in SetUp makes the framework skip the test body, so no case runs without
        // a started pipe.
        ASSERT_TRUE(m_Pipe->isStarted());
    }
    void TearDown() override
    {
        // Takes down in the reverse order of SetUp: the pipe goes before the base fixture it was
        // started on.
        m_Pipe.reset();
        SpaceCreationTest::TearDown();
    }

    // Makes a Space in the given phase, with its root named after it below the temporary folder.
    // TransferEnabled is set on the finished record, as the seed is not used for it; false gives
    // the paused Space of the overlay test.
    QSharedPointer<CSpace> space(const QString& name, quint32 phase, bool transfer = true)
    {
        SpaceStateSeed seed;
        seed.phase = phase;
        seed.originalName = name;
        seed.spaceRoot = m_Dir.filePath(name);
        const QSharedPointer<CSpace> made = makeSpace(seed);
        made->record().TransferEnabled = transfer;
        return made;
    }
    // Stores a visible entry and reads it back by its new ID. The folder is given with its
    // slashes, as "/" or "/Docs/". The counter is raised before use, so the first entry gets
    // "G-1".
    static CDBFile entry(quint32 spaceID, const QString& folder, const QString& name)
    {
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertFile(spaceID, 1, 0, 0, 0, folder, name, "G-" + QByteArray::number(++s_NextGlobalID), 1600000000000.0,
                                        0.0, 0, CDBFileFlag::Visible, 0, 0, &id));
        return CDBFile::getFileByID(id);
    }
    // Stores one version and makes it the current one both in the database and in the file system;
    // the tests expect "synced" to be true for such an entry. The global ID comes from the file
    // ID, so a second call for the same file would repeat it.
    static CDBVersion version(quint32 spaceID, quint32 fileID)
    {
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertVersion(spaceID, fileID, 0, 0, 1, 0, 1700000000000.0, 0.0, 0.0, 0.0, 10, 1, 0,
                                           QByteArray(), "V-" + QByteArray::number(fileID), "R", &id));
        EXPECT_TRUE(CDBAPI().setFileCurrentVersionID(fileID, id));
        EXPECT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(fileID, id));
        return CDBVersion::getVersionByID(id);
    }

    std::unique_ptr<ApiPipeClient> m_Pipe;
};

} // namespace eventstreamtest

using namespace eventstreamtest;

TEST_F(EventStream, OverlayAndFullStreamsTakeTheirOwnNotices)
{
    const QSharedPointer<CSpace> team = space(QStringLiteral("Team"), CSpace::P_ACTIVE);
    const QSharedPointer<CSpace> paused = space(QStringLiteral("Paused"), CSpace::P_ACTIVE, false);
    const QSharedPointer<CSpace> joining = space(QStringLiteral("Joining"), CSpace::P_JOINING);
    const QSharedPointer<CSpace> archived = space(QStringLiteral("Old"), CSpace::P_ARCHIVED);
    const quint32 teamID = team->getSpaceID();
    const quint32 planID = entry(teamID, QStringLiteral("/Docs/"), QStringLiteral("plan.txt")).getID();
    const CDBVersion planVersion = version(teamID, planID);
    // Read after version() has stored the current version IDs, so that the emitted entry knows
    // them.
    const CDBFile plan = CDBFile::getFileByID(planID);
    const CDBFile old = entry(archived->getSpaceID(), QStringLiteral("/"), QStringLiteral("old.txt"));

    StreamReader overlay("/sse?events=overlay");
    StreamReader full("/sse");
    // The value differs from "overlay" in its capital letter alone. It is not refused but gets the
    // full stream, as the last comparisons show.
    StreamReader unknown("/sse?events=Overlay");
    for (StreamReader* reader : {&overlay, &full, &unknown}) {
        const QByteArray head = reader->head();
        EXPECT_TRUE(head.startsWith("HTTP/1.1 200 OK\r\n")) << head.constData();
        EXPECT_TRUE(head.contains("Content-Type: text/event-stream; charset=utf-8\r\n"));
        EXPECT_TRUE(head.contains("Cache-Control: no-cache\r\n"));
        // Nothing may precede the first notice, or the exact lists below would be shifted.
        EXPECT_TRUE(reader->records().isEmpty());
    }

    CSwitchBoard* hub = CSwitchBoard::instance();
    emit hub->fileEntryChanged(old); // an archived Space's entry: nothing
    emit hub->doSpaceModified(joining->getSpaceID()); // nothing on the overlay
    // The same signal reads differently on the overlay by the state of the Space: with transfer
    // off it becomes SpaceDeleted, for the running Team it becomes SpaceAdded with the root path.
    emit hub->doSpaceModified(paused->getSpaceID());
    emit hub->doSpaceModified(teamID);
    emit hub->doSpaceAdded(teamID);
    emit hub->doSpaceDeleted(teamID);
    emit hub->versionEntryChanged(planVersion);
    emit hub->fileVersionPublished(teamID, plan.getID(), planVersion.getID(), CPublishNameMeta());
    emit hub->fileVersionUnpublished(teamID, plan.getID(), planVersion.getID());
    // Emitted last because both kinds of stream carry it: a record wrongly made from an earlier
    // notice would stand before it and break the comparison.
    emit hub->fileEntryChanged(plan);

    const QString root = team->getSpaceRoot().toString();
    // The path in a record is the local folder that holds the file, without a closing slash, while
    // the entry itself was stored under "/Docs/".
    const QString docs = root + QStringLiteral("/Docs");
    const QVariantMap planState {{"name", "plan.txt"}, {"isDir", false}, {"hasConflict", 0},
                                 {"fileId", plan.getID()}, {"isTrashed", false}, {"synced", true},
                                 {"spaceId", teamID}, {"path", docs}, {"event", "FileEntryChanged"}};
    // Ten notices were emitted, and five of them are expected here. The full stream expects seven:
    // it leaves out SpaceAdded and SpaceDeleted but has the three version notices and the joining
    // Space.
    const QList<QVariantMap> overlayEvents = overlay.events(5);
    const QList<QVariantMap> expectedOverlay {
        {{"event", "SpaceDeleted"}, {"spaceId", paused->getSpaceID()}},
        {{"event", "SpaceAdded"}, {"spaceId", teamID}, {"path", root}},
        {{"event", "SpaceAdded"}, {"spaceId", teamID}, {"path", root}},
        {{"event", "SpaceDeleted"}, {"spaceId", teamID}},
        planState,
    };
    EXPECT_EQ(overlayEvents, expectedOverlay);

    const QVariantMap versionIds {{"versionId", planVersion.getID()}, {"fileId", plan.getID()},
                                  {"spaceId", teamID}, {"path", docs}};
    auto named = [](QVariantMap map, const char* name) {
        map.insert(QStringLiteral("event"), QString::fromLatin1(name));
        return map;
    };
    const QList<QVariantMap> expectedFull {
        {{"event", "SpaceModified"}, {"spaceId", joining->getSpaceID()}},
        {{"event", "SpaceModified"}, {"spaceId", paused->getSpaceID()}},
        {{"event", "SpaceModified"}, {"spaceId", teamID}},
        named(versionIds, "VersionEntryChanged"),
        named(versionIds, "FileVersionPublished"),
        named(versionIds, "FileVersionUnpublished"),
        planState,
    };
    EXPECT_EQ(full.events(7), expectedFull);
    EXPECT_EQ(unknown.events(7), expectedFull);
    // Each record is "data: " and one JSON object on one line.
    for (const QByteArray& record : full.records()) {
        EXPECT_TRUE(record.startsWith("data: {")) << record.constData();
        // Records are split at "\n\n", so a single line break inside one would survive the split
        // and be found here.
        EXPECT_FALSE(record.contains('\n'));
    }
}

// The overlay stream tells when a Space stops (its folder replaced, an error)
// or goes on, once per change however often the Space changes meanwhile: the
// extension asks again for the folders it shows, whose files then read not
// synced, or synced again.
TEST_F(EventStream, TheOverlayStreamTellsWhenASpaceStopsAndGoesOn)
{
    const QSharedPointer<CSpace> team = space(QStringLiteral("Team"), CSpace::P_ACTIVE);
    const quint32 teamID = team->getSpaceID();
    const CDBFile plan = entry(teamID, QStringLiteral("/"), QStringLiteral("plan.txt"));
    version(teamID, plan.getID());
    // Reads the entry anew on each call, so the answer follows the present state of the Space.
    const auto synced = [&] {
        return CJsonApi::fileStateToJson(CDBFile::getFileByID(plan.getID())).value(QStringLiteral("synced")).toBool();
    };
    ASSERT_TRUE(synced());
    StreamReader overlay("/sse?events=overlay");
    EXPECT_TRUE(overlay.head().startsWith("HTTP/1.1 200 OK\r\n"));
    const QString root = team->getSpaceRoot().toString();
    // The state notices so far, once at least count of them are there.
    const auto states = [&](int count) {
        QList<QVariantMap> found;
        qmWaitFor([&] {
            // events(0) returns the whole stream from its start, so the list is emptied each
            // round; otherwise the same notices would pile up and satisfy count too early.
            found.clear();
            for (const QVariantMap& event : overlay.events(0))
                if (event.value(QStringLiteral("event")) == QLatin1String("SpaceStateChanged"))
                    found << event;
            return found.size() >= count;
        });
        return found;
    };
    const auto state = [&](bool stopped) {
        return QVariantMap {{"event", "SpaceStateChanged"}, {"spaceId", teamID}, {"path", root}, {"stopped", stopped}};
    };
    // Grows over both rounds to four notices, just as the stream does. A surplus notice that
    // arrives late still shows at the next comparison.
    QList<QVariantMap> expected;
    for (const quint32 flag : {quint32(CSpace::EF_RootReplaced), quint32(CSpace::EF_LoginParameters)}) {
        SCOPED_TRACE(flag);
        team->setErrorFlag(flag);
        // A second error on a stopped Space must not be told again. Likewise, clearing the first
        // of the two flags below leaves the Space stopped, and the notice comes with the last one.
        team->setErrorFlag(CSpace::EF_FolderWatchError);
        expected << state(true);
        EXPECT_EQ(states(expected.size()), expected);
        EXPECT_FALSE(synced());
        team->clearErrorFlag(CSpace::EF_FolderWatchError);
        team->clearErrorFlag(flag);
        expected << state(false);
        EXPECT_EQ(states(expected.size()), expected);
        EXPECT_TRUE(synced());
    }
}

TEST_F(EventStream, NoticesOfVanishedSpacesAndFilesKeepWhatIsKnown)
{
    StreamReader full("/sse");
    StreamReader overlay("/sse?events=overlay");
    CSwitchBoard* hub = CSwitchBoard::instance();
    // No such version exists, so the record has the version ID 0 and no file, Space or path. The
    // next notice keeps its version ID 99 but drops the Space and file IDs, which lead to nothing.
    emit hub->versionEntryChanged(CDBVersion::getVersionByID(4711));
    emit hub->fileVersionPublished(1, 4711, 99, CPublishNameMeta());
    emit hub->doSpaceModified(777);
    EXPECT_EQ(full.events(3),
              (QList<QVariantMap> {{{"event", "VersionEntryChanged"}, {"versionId", 0}},
                                   {{"event", "FileVersionPublished"}, {"versionId", 99}},
                                   {{"event", "SpaceModified"}, {"spaceId", 777}}}));
    // A Space that is gone is gone for the overlay as well.
    EXPECT_EQ(overlay.events(1), (QList<QVariantMap> {{{"event", "SpaceDeleted"}, {"spaceId", 777}}}));
}

TEST_F(EventStream, AReaderThatStopsReadingIsDropped)
{
    // A long root makes each record some hundred bytes.
    const QSharedPointer<CSpace> team = space(QString(200, QLatin1Char('T')), CSpace::P_ACTIVE);
    StreamReader stalled("/sse?events=overlay");
    StreamReader live("/sse?events=overlay");
    // The live reader takes every byte as it comes, on a thread of its own.
    std::atomic<qint64> liveBytes {0};
    std::atomic<bool> sawEnd {false};
    // From here on the thread alone reads this socket. Polling the live client as well would take
    // bytes away from the count.
    const int liveFd = live.client().fd();
    std::thread reader([&] {
        char buffer[65536];
        QByteArray tail;
        for (;;) {
            const ssize_t n = ::read(liveFd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            liveBytes += n;
            tail.append(buffer, int(n));
            // The word may be split between two reads, so the end of the earlier bytes is kept.
            // The bytes are counted before sawEnd is set, so whoever sees the flag sees the full
            // count.
            tail = tail.right(256);
            if (tail.contains("SpaceDeleted"))
                sawEnd = true;
        }
    });
    CSwitchBoard* hub = CSwitchBoard::instance();
    const quint32 id = team->getSpaceID();
    // The 60 bytes are an estimate for all of a record but its path. With a root of 260 bytes it
    // gives 320, and count then makes about twice kMaxUnsentBytes in total, which leaves room for
    // what the socket itself takes up.
    const qint64 recordBytes = 60 + team->getSpaceRoot().toString().toUtf8().size();
    const int count = int(2 * CServerSideEvents::kMaxUnsentBytes / recordBytes);
    for (int i = 0; i < count; ++i)
        emit hub->doSpaceAdded(id);
    emit hub->doSpaceDeleted(id);
    // The live reader got everything, the last notice too.
    EXPECT_TRUE(qmWaitFor([&] { return sawEnd.load(); }));
    // Allows 20 bytes less for each record, since the fixed part was estimated.
    EXPECT_GE(liveBytes.load(), qint64(count) * (recordBytes - 20));
    // Only now does the stalled reader look: its stream ended after what
    // was queued for it.
    stalled.client().waitForClose();
    EXPECT_TRUE(stalled.client().peerClosed());
    // Fewer bytes than were emitted prove that the stream was cut and not merely finished late.
    EXPECT_LT(qint64(stalled.client().received().size()), qint64(count) * recordBytes);
    ::shutdown(liveFd, SHUT_RDWR);
    // The shutdown ends the blocking read, without which this would wait forever. The checks since
    // the thread started are EXPECTs, as an early return would destroy a thread not yet joined.
    reader.join();
}
