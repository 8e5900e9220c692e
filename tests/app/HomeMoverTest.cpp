/*
 * Runs CDefaultHomeMover on real folders, where it swaps the installation in the home folder with
 * the one waiting in a subfolder named after the wanted registration server. The tests build both
 * sides from small marker files and encrypted registration files, run the mover, and then read the
 * folders and the captured log. Moves that must not happen, or must be undone, are judged by a
 * snapshot of the home taken before and after. For an interrupted move a forked child performs the
 * renames and dies at a chosen step, and the parent then recovers the same folder.
 */
#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include "QmTestSeams.h"
#include "app/CDefaultHomeMover.h"
#include "CSettings.h"
#include "QmLogCapture.h"
#include "QmUnprivileged.h"
#include "QmTestUtil.h"
#include "cryptography/CEncryptedXMLWriter.h"
#include "cryptography/CStaticMasterCrypter.h"

namespace {

// Every file below the folder with its content, by relative path.
QMap<QString, QByteArray> homeMoverSnapshot(const QString& folder)
{
    // Only files are recorded, so an empty folder that appears or vanishes does not change the
    // snapshot; a test that cares about folders must list them itself. The map is ordered by path,
    // which makes two snapshots comparable whatever order the iterator delivers.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), qmReadFile(path));
    }
    return files;
}

// Writes the smallest registration file these tests need: one element naming the server, encrypted
// with the static master crypter. The mover reads the server's name from here, so the text passed
// in also decides what the occupant's parking folder is called.
bool homeMoverWriteRegistration(const QString& path, const QString& regServer)
{
    // The parent folders are made first, which lets callers name a home that does not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    CStaticMasterCrypter crypter;
    CEncryptedXMLWriter writer(&crypter);
    writer.writeStartDocument();
    writer.writeStartElement("Registration");
    writer.writeTextElement("RegServerName", regServer);
    writer.writeEndElement();
    writer.writeEndDocument();
    return writer.writeFileEncrypted(CPath(path), &crypter);
}

class HomeMoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The alternative installation lies inside the home it is to replace, in a folder with the
        // wanted server's name.
        m_Home = m_Dir.filePath("Quillmere3");
        m_Alternative = m_Home + "/WantedReg";
        ASSERT_TRUE(QDir().mkpath(m_Alternative));
    }
    // The step hook is static and would outlast the test, so it is cleared here for the next one.
    void TearDown() override { CTestSeam::setStepHook(nullptr); }

    // Creates five entries that the mover parks (registration, media, XRGM.keys, database,
    // versionCache) and a logs folder that stays where it is. The interruption test counts on the
    // five. A failed assertion leaves this helper but not the calling test.
    void makeOccupant(const QString& regServer)
    {
        ASSERT_TRUE(homeMoverWriteRegistration(m_Home + "/" + CSettings::registrationFileName(), regServer));
        ASSERT_TRUE(qmWriteFile(m_Home + "/media/pic.png", "old picture"));
        ASSERT_TRUE(qmWriteFile(m_Home + "/XRGM.keys", "old keys"));
        ASSERT_TRUE(qmWriteFile(m_Home + "/quillmere.sqlite", "old database"));
        ASSERT_TRUE(qmWriteFile(m_Home + "/versionCache/v1", "old version"));
        ASSERT_TRUE(qmWriteFile(m_Home + "/logs/a.log", "stays"));
    }
    // Creates the four entries to be moved in. Registration, media and database have the same
    // names as the occupant's, so the old ones must be out of the way before these can take their
    // places.
    void makeAlternative()
    {
        ASSERT_TRUE(homeMoverWriteRegistration(m_Alternative + "/" + CSettings::registrationFileName(), "WantedReg"));
        ASSERT_TRUE(qmWriteFile(m_Alternative + "/media/pic.png", "new picture"));
        ASSERT_TRUE(qmWriteFile(m_Alternative + "/quillmere.sqlite", "new database"));
        ASSERT_TRUE(qmWriteFile(m_Alternative + "/quillmere.settings", "new settings"));
    }

    QmTestDir m_Dir;
    QString m_Home;
    QString m_Alternative;
};

// The occupant goes to a folder named after its own server, here OldReg, and the alternative's
// entries take its place. The alternative has no XRGM.keys, so their absence from the home shows
// that the old entries were moved out and not just overwritten.
TEST_F(HomeMoverTest, SwapsTheParkedInstallationIn)
{
    makeOccupant("OldReg");
    makeAlternative();
    QmLogCapture log;
    CDefaultHomeMover(CPath(m_Home), "WantedReg").run();
    EXPECT_TRUE(log.contains("Starting alternative registration in default home"));
    EXPECT_EQ(qmReadFile(m_Home + "/media/pic.png"), QByteArray("new picture"));
    EXPECT_EQ(qmReadFile(m_Home + "/quillmere.sqlite"), QByteArray("new database"));
    EXPECT_EQ(qmReadFile(m_Home + "/quillmere.settings"), QByteArray("new settings"));
    EXPECT_FALSE(QFile::exists(m_Home + "/XRGM.keys"));
    EXPECT_EQ(qmReadFile(m_Home + "/OldReg/XRGM.keys"), QByteArray("old keys"));
    EXPECT_EQ(qmReadFile(m_Home + "/OldReg/versionCache/v1"), QByteArray("old version"));
    EXPECT_TRUE(QFile::exists(m_Home + "/OldReg/" + CSettings::registrationFileName()));
    EXPECT_EQ(qmReadFile(m_Home + "/logs/a.log"), QByteArray("stays"));
    // The alternative's folder itself survives, emptied.
    EXPECT_TRUE(QDir(m_Alternative).exists());
    EXPECT_TRUE(QDir(m_Alternative).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QFile::exists(m_Home + "/" + CDefaultHomeMover::journalFileName()));
}

TEST_F(HomeMoverTest, NothingMovesWhenAStepSaysStop)
{
    // Each row is one reason to stop, with the message that identifies it. Without the message a
    // row could pass because of some other reason, since the folders look the same after each
    // refusal.
    struct
    {
        const char* name;
        const char* wanted;
        const char* occupant; // null: unoccupied
        bool alternativeRegistration;
        bool versionCacheInTheWay;
        const char* message;
    } cases[] = {
        {"no registration server named", "", "OldReg", true, false, "No registration server named by the DISTRIBUTOR file"},
        {"alternative without registration", "WantedReg", "OldReg", false, false,
            "Alternative registration file not found:"},
        {"same server in another case", "wantedreg", "WANTEDREG", true, false, "Installations use the same Reg Server"},
        {"unoccupied home with a file in the way", "WantedReg", nullptr, true, true,
            "Cannot copy installation, file in the way:"},
    };
    for (const auto& c : cases) {
        QmTestDir dir;
        const QString home = dir.filePath("Quillmere3");
        // With no server named, the alternative still gets a folder, so that the empty name is the
        // reason for stopping and not a lack of files.
        const QString alternative = home + "/" + (QString(c.wanted).isEmpty() ? QString("WantedReg") : c.wanted);
        if (c.occupant) {
            ASSERT_TRUE(homeMoverWriteRegistration(home + "/registration.quillmere", c.occupant));
            ASSERT_TRUE(qmWriteFile(home + "/quillmere.sqlite", "old"));
        }
        // This file's name collides with nothing in the alternative, which holds a database and a
        // registration; its presence in a home without registration is enough to stop the move.
        if (c.versionCacheInTheWay) {
            ASSERT_TRUE(qmWriteFile(home + "/versionCache/v", "x"));
        }
        ASSERT_TRUE(qmWriteFile(alternative + "/quillmere.sqlite", "new"));
        if (c.alternativeRegistration) {
            ASSERT_TRUE(homeMoverWriteRegistration(alternative + "/registration.quillmere", "WantedReg"));
        }
        const QMap<QString, QByteArray> before = homeMoverSnapshot(home);
        QmLogCapture log;
        CDefaultHomeMover(CPath(home), c.wanted).run();
        EXPECT_TRUE(log.contains(c.message)) << c.name;
        EXPECT_EQ(homeMoverSnapshot(home), before) << c.name;
    }
}

// A home without a registration has nothing to park, so the alternative moves straight in. A
// registration file with the -tmp ending is accepted as the alternative's registration and keeps
// that ending.
TEST_F(HomeMoverTest, UnoccupiedHomeTakesTheTmpRegistration)
{
    ASSERT_TRUE(homeMoverWriteRegistration(m_Alternative + "/registration.quillmere-tmp", "WantedReg"));
    ASSERT_TRUE(qmWriteFile(m_Alternative + "/quillmere.sqlite", "new"));
    QmLogCapture log;
    CDefaultHomeMover(CPath(m_Home), "WantedReg").run();
    EXPECT_TRUE(log.contains("Default Quillmere home is empty"));
    EXPECT_TRUE(QFile::exists(m_Home + "/registration.quillmere-tmp"));
    EXPECT_EQ(qmReadFile(m_Home + "/quillmere.sqlite"), QByteArray("new"));
}

TEST_F(HomeMoverTest, FailedMoveIsUndone)
{
    makeOccupant("OldReg");
    makeAlternative();
    // The parking folder already holds a database: its move fails.
    ASSERT_TRUE(qmWriteFile(m_Home + "/OldReg/quillmere.sqlite", "someone else's"));
    // Taken after the clashing file was written, so the comparison also demands that this file is
    // still in the parking folder, unchanged, after the undo.
    const QMap<QString, QByteArray> before = homeMoverSnapshot(m_Home);
    QmLogCapture log;
    CDefaultHomeMover(CPath(m_Home), "WantedReg").run();
    EXPECT_TRUE(log.contains("Failed to move file"));
    EXPECT_TRUE(log.contains("UNDOING..."));
    EXPECT_EQ(homeMoverSnapshot(m_Home), before);
}

// A path that the journal could not give back (a line break, a blank at
// its end) stops the move before anything is moved or created.
TEST_F(HomeMoverTest, NothingMovesWhenTheJournalCannotRecordThePaths)
{
    struct
    {
        const char* name;
        const char* homeName;
        const char* occupant; // null: unoccupied
    } cases[] = {
        {"line break in the home", "Quillmere\n3", "OldReg"},
        {"line break in the home, unoccupied", "Quillmere\n3", nullptr},
        {"line break in the occupant's server", "Quillmere3", "Old\nReg"},
        {"blank after the occupant's server", "Quillmere3", "OldReg "},
    };
    for (const auto& c : cases) {
        QmTestDir dir;
        const QString home = dir.filePath(c.homeName);
        if (c.occupant) {
            ASSERT_TRUE(homeMoverWriteRegistration(home + "/" + CSettings::registrationFileName(), c.occupant));
            ASSERT_TRUE(qmWriteFile(home + "/quillmere.sqlite", "old"));
        }
        ASSERT_TRUE(homeMoverWriteRegistration(home + "/WantedReg/" + CSettings::registrationFileName(), "WantedReg"));
        ASSERT_TRUE(qmWriteFile(home + "/WantedReg/quillmere.sqlite", "new"));
        const QMap<QString, QByteArray> before = homeMoverSnapshot(home);
        // The snapshot sees files only; this list catches a parking folder that was created and
        // left empty.
        const QStringList foldersBefore = QDir(home).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QmLogCapture log;
        CDefaultHomeMover(CPath(home), "WantedReg").run();
        EXPECT_TRUE(log.contains("cannot record the paths of the home move")) << c.name;
        EXPECT_EQ(homeMoverSnapshot(home), before) << c.name;
        EXPECT_EQ(QDir(home).entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore) << c.name;
        EXPECT_FALSE(QFile::exists(home + "/" + CDefaultHomeMover::journalFileName())) << c.name;
    }
}

// Runs the move in a child process that dies right after the given number of
// renames, as a crash or a power cut would stop it.
void homeMoverRunAndDie(const QString& home, int dieAfter)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The hook is set in the child alone and the parent's copy stays untouched. _exit() ends
        // the process without running destructors, so no cleanup or undo of the mover gets a
        // chance and the folders stay as the last rename left them.
        CTestSeam::setStepHook([dieAfter](int step) {
            if (step == dieAfter)
                _exit(0);
        });
        CDefaultHomeMover(CPath(home), "WantedReg").run();
        // Reached when the move ended before step dieAfter. The code 3 tells the parent so,
        // because 0 is reserved for the planned stop.
        _exit(3);
    }
    int status = 0;
    ASSERT_TRUE(qmWaitForChild(child, &status)) << "the move did not end";
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the move ended before the planned stop";
}

TEST_F(HomeMoverTest, InterruptedMoveIsUndoneAtTheNextStart)
{
    makeOccupant("OldReg");
    makeAlternative();
    const QMap<QString, QByteArray> before = homeMoverSnapshot(m_Home);
    // The occupant has 5 entries to park, the alternative 4 to move in.
    for (int dieAfter : {1, 3, 5, 6, 8}) {
        // With 5 entries to park and 4 to move in, stops 1 and 3 fall within the parking, 5 right
        // after it, and 6 and 8 within the moving in. The rounds share one home, so each relies on
        // the recovery of the round before.
        homeMoverRunAndDie(m_Home, dieAfter);
        ASSERT_TRUE(QFile::exists(m_Home + "/" + CDefaultHomeMover::journalFileName())) << dieAfter;
        // Proves that the child really changed something; otherwise the equality after the
        // recovery would say nothing.
        EXPECT_NE(homeMoverSnapshot(m_Home), before) << dieAfter;

        QmLogCapture log;
        EXPECT_TRUE(CDefaultHomeMover(CPath(m_Home), "WantedReg").recover()) << dieAfter;
        EXPECT_TRUE(log.contains("interrupted")) << dieAfter;
        QMap<QString, QByteArray> after = homeMoverSnapshot(m_Home);
        EXPECT_EQ(after, before) << dieAfter;
    }

    // A later start completes the move.
    homeMoverRunAndDie(m_Home, 2);
    // Called without recover() before it, with two of the occupant's entries already parked: run()
    // has to cope with the interrupted state itself and still end with the complete swap.
    CDefaultHomeMover(CPath(m_Home), "WantedReg").run();
    EXPECT_EQ(qmReadFile(m_Home + "/quillmere.sqlite"), QByteArray("new database"));
    EXPECT_EQ(qmReadFile(m_Home + "/OldReg/quillmere.sqlite"), QByteArray("old database"));
    EXPECT_FALSE(QFile::exists(m_Home + "/" + CDefaultHomeMover::journalFileName()));
}

} // namespace
