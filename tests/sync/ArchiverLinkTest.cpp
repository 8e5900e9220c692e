// A folder or file of the Space that the user replaced by a symbolic link:
// the link is left alone, the events of the place and of what was below it
// end instead of asking for rescans that find the same again, a member's
// change inside it does not set the archiver going round, the Space shows
// the place, and later changes elsewhere are archived.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ArchiverTestUtil.h"
#include "QmLogCapture.h"
#include "sync/CSynchronizer.h"

class ArchiverLinkTest : public ArchiverTest
{
public:
    QString outside(const QString& name) const { return m_Outside.filePath(name); }
    bool rename(const QString& from, const QString& to) const { return QFile::rename(from, to); }

    // One scan and the archiver runs that empty its queue, as the scanner
    // and archiver tasks take turns; whether the archiver asked for a rescan.
    bool scanAndArchiveOnce()
    {
        scan();
        bool rescan = false;
        for (int i = 0; i < 10 && !queuedEvents().isEmpty(); ++i) {
            runArchiver();
            rescan = rescan || m_Space->hasRescanErrorsOfTask(static_cast<CSpaceTask*>(archiverTask()));
        }
        EXPECT_TRUE(queuedEvents().isEmpty());
        return rescan;
    }

    // Another member renames the file; what the synchronizer says.
    CFSDBOperations::Status memberRenames(const QString& path, const QString& name, const QString& newName)
    {
        const CDBFile file = liveRow(path, name);
        EXPECT_FALSE(file.isEmpty());
        CEvent e(CEvent::ET_MoveFile);
        e.setUserGlobalID(QByteArray("U0000000000000000000000000000002"));
        e.setUserName(QStringLiteral("bob"));
        e.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
        e.header.setEventOrigin(CEventType::EO_Log);
        e.header.setEventID(7);
        e.setByteArray(CEvent::Key::AK_FileGlobalID, file.getGlobalID());
        e.setString(CEvent::Key::AK_FileNewPath, path);
        e.setString(CEvent::Key::AK_FileNewName, newName);
        e.setBool(CEvent::Key::AK_SourceTrashed, false);
        e.setBool(CEvent::Key::AK_TargetTrashed, false);
        CSynchronizer sync(m_Space.data(), static_cast<CSpaceTask*>(m_Space->task(CSpace::TS_Synchronizer)));
        sync.process(e);
        return sync.status();
    }

    QmTestDir m_Outside;
};

TEST_F(ArchiverLinkTest, APlaceReplacedByALinkEndsItsEventsAndIsShown)
{
    struct Case
    {
        const char* name;
        // The place the user replaces (a folder holding a.txt, or a file),
        // where the entry goes, and whether that is outside the Space.
        QString place;
        QString movedTo;
        bool folder;
        bool movedOut;
    };
    const Case cases[] = {
        {"folder moved on in the Space, a link left in its place", "/F1", "/G1", true, false},
        {"folder moved out of the Space and linked back, its file changed there", "/F2", "F2", true, true},
        {"file moved on in the Space, a link left in its place", "/f3.txt", "/g3.txt", false, false},
    };
    for (int i = 0; i < 3; ++i)
        writeFile(QStringLiteral("/keep%1.txt").arg(i), "keep");
    int later = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder) {
            makeDir(c.place);
            writeFile(c.place + QStringLiteral("/a.txt"), "alpha");
        } else {
            writeFile(c.place, "file");
        }
        ASSERT_FALSE(scanAndArchiveOnce());
        ASSERT_FALSE(liveRow(QStringLiteral("/"), c.place.mid(1)).isEmpty());
        const int sent = outCount();

        // The user's replacement: the entry moves, a link takes its place.
        const QString movedTo = c.movedOut ? outside(c.movedTo) : abs(c.movedTo);
        ASSERT_TRUE(rename(abs(c.place), movedTo));
        ASSERT_TRUE(QFile::link(c.movedOut ? movedTo : c.movedTo.mid(1), abs(c.place)));
        if (c.movedOut) {
            ASSERT_TRUE(qmWriteFile(movedTo + QStringLiteral("/a.txt"), "changed behind the link"));
        }

        QmLogCapture log;
        // Scanned again and again (a member's rename inside the folder asks
        // for a rescan too), the same events end at once every time.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            if (c.folder && round == 1) {
                const CFSDBOperations::Status renamed
                    = memberRenames(c.place + QLatin1Char('/'), QStringLiteral("a.txt"), QStringLiteral("b.txt"));
                EXPECT_NE(renamed, CFSDBOperations::Success) << CFSDBOperations::statusToString(renamed).toStdString();
            }
            EXPECT_FALSE(scanAndArchiveOnce());
            EXPECT_EQ(outCount(), sent);
            EXPECT_TRUE(m_Space->getErrorFlags() & CSpace::EF_ReplacedByLink);
            EXPECT_EQ(m_Space->getReplacedByLink(), c.place);
        }
        EXPECT_TRUE(log.contains(QStringLiteral("left alone, not synchronized")));
        EXPECT_TRUE(m_Space->getSpaceStatusText().contains(c.place));
        // The link and what it leads to are as the user left them; the
        // member's rename went nowhere.
        EXPECT_TRUE(QFileInfo(abs(c.place)).isSymLink());
        if (c.folder) {
            EXPECT_TRUE(QFileInfo::exists(movedTo + QStringLiteral("/a.txt")));
            EXPECT_FALSE(QFileInfo::exists(movedTo + QStringLiteral("/b.txt")));
        }
        EXPECT_FALSE(liveRow(QStringLiteral("/"), c.place.mid(1)).isEmpty());

        // A file written later elsewhere is archived and sent.
        const QString name = QStringLiteral("/later%1.txt").arg(++later);
        writeFile(name, "later");
        EXPECT_FALSE(scanAndArchiveOnce());
        EXPECT_EQ(outSummary(sent), QStringList({QStringLiteral("7 ") + name}));

        // With the link gone and the entry back, the Space shows nothing.
        ASSERT_TRUE(QFile::remove(abs(c.place)));
        ASSERT_TRUE(rename(movedTo, abs(c.place)));
        runArchiver();
        EXPECT_FALSE(m_Space->getErrorFlags() & CSpace::EF_ReplacedByLink);
        EXPECT_TRUE(m_Space->getReplacedByLink().isEmpty());
        m_Space->clearRescanErrors(static_cast<CSpaceTask*>(m_Space->task(CSpace::TS_Synchronizer)));
        scanAndArchiveOnce();
    }
}
