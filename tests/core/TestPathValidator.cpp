// Space names and folders: every result code over real folders, the volume
// cases through a volume provider where a real mount cannot be made.
#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <functional>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "CSettingData.h"
#include "CSettings.h"
#include "QmLogCapture.h"
#include "QmUnprivileged.h"
#include "SpaceStateTestUtil.h"
#include "core/CPathValidator.h"
#include "fs/IVolumeLookup.h"

namespace {

// Answers with fixed volume facts, and can lose the files the writability
// probe makes (as a volume that renames or redirects them would); everything
// else goes to the file-system layer. Installed for one scope.
class PathValidatorVolumeLookup : public IVolumeLookup
{
public:
    // m_Next is read in the initialiser list, before the body installs this object. The other way
    // round current() would return this object itself, and the forwarding calls below would
    // recurse without end.
    explicit PathValidatorVolumeLookup(const VolumeFacts& facts)
        : m_Facts(facts)
        , m_Next(IVolumeLookup::current())
    {
        IVolumeLookup::setOverride(this);
    }
    // Puts back the lookup that was current at construction. Nested instances must therefore end
    // in reverse order, or a destroyed one could be installed again.
    ~PathValidatorVolumeLookup() override { IVolumeLookup::setOverride(m_Next); }
    // A copy would run the destructor as well and reset the override while the first object is
    // still in use.
    PathValidatorVolumeLookup(const PathValidatorVolumeLookup&) = delete;
    PathValidatorVolumeLookup& operator=(const PathValidatorVolumeLookup&) = delete;

    // Forwarded to the real layer rather than answered from m_Facts, so the type given here can
    // differ from the fileSystemType inside volumeFacts().
    int fileSystemType(const CPath& path) const override { return m_Next->fileSystemType(path); }
    bool isCaseSensitive(const CPath& path) const override { return m_Next->isCaseSensitive(path); }
    bool folderExists(const CPath& path) const override { return m_Next->folderExists(path); }
    // The path is ignored: a folder, its parents and a path not made yet all get the same facts.
    VolumeFacts volumeFacts(const CPath&) const override { return m_Facts; }
    bool entryExists(const CPath& path, bool caseSensitive, bool* isDirectory) const override
    {
        // The probe file really exists on disk and is only denied here, so its removal must still
        // work without this answer. isDirectory is left untouched on this return.
        if (m_LoseProbeFiles && path.lastComponent().startsWith(QLatin1String("_temp.")))
            return false;
        return m_Next->entryExists(path, caseSensitive, isDirectory);
    }
    bool isFiltered(const CPath& path) const override { return m_Next->isFiltered(path); }

    // Public so that a case can switch it on after construction. While it is false, existence
    // answers are the real ones.
    bool m_LoseProbeFiles = false;

private:
    VolumeFacts m_Facts;
    // Not owned. It has to outlive this object, since the destructor installs it again.
    IVolumeLookup* m_Next;
};

// The defaults describe a writable volume. With drive type 3 they pass the volume check, so a case
// needs to change just the one fact it is about.
VolumeFacts pathValidatorVolume(int driveType, int fileSystemType = 17, bool readOnly = false)
{
    VolumeFacts facts;
    // A root that is not empty is needed, because an empty one ends the check early with code 9,
    // whatever the other facts say.
    facts.rootPath = CPath(QStringLiteral("/"));
    facts.driveType = driveType;
    facts.fileSystemType = fileSystemType;
    facts.readOnly = readOnly;
    return facts;
}

// Restores the settings a case changes.
class PathValidatorSettingsGuard
{
public:
    // Takes the ids alone and reads no values. What a setting holds after the scope is what
    // resetSetting() gives it, not what it held before.
    explicit PathValidatorSettingsGuard(QList<int> ids)
        : m_IDs(std::move(ids))
    {
    }
    ~PathValidatorSettingsGuard()
    {
        // qAsConst keeps the range loop from detaching the implicitly shared list.
        for (int id : qAsConst(m_IDs))
            settings()->resetSetting(id);
    }
    PathValidatorSettingsGuard(const PathValidatorSettingsGuard&) = delete;
    PathValidatorSettingsGuard& operator=(const PathValidatorSettingsGuard&) = delete;

private:
    QList<int> m_IDs;
};


// Runs body in a forked child with a mount namespace of its own, so that the
// mounts it makes vanish with it. Empty on success, else what went wrong;
// "skip:" when the system allows no mount namespace here.
QString runWithOwnMounts(const std::function<QString()>& body)
{
    // The child reports through the returned text. A Google Test expectation that failed inside it
    // would be recorded in the child's memory and be lost when the child exits.
    const QmChildResult child = qmRunForked([&body]() -> QString {
        // Called in the child, so the test process keeps its own namespace. The call needs
        // privileges that a container may withhold even from root, hence a skip and not a failure.
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("skip: no mount namespace: ") + QString::fromLocal8Bit(std::strerror(errno));
        // A new namespace inherits the propagation of its parent. Where "/" is shared, mounts made
        // by body would spread back to the host, so the whole tree is made private before body
        // runs.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("skip: mounts stay shared: ") + QString::fromLocal8Bit(std::strerror(errno));
        return body();
    });
    // A child that dies before it reports leaves an empty message, which callers would read as
    // success. The exit code tells the two apart.
    if (child.message.isEmpty() && child.exitCode != 0)
        return QStringLiteral("the child failed");
    return child.message;
}

// The volume check of a new Space folder in the mounted folder: empty when
// it fails with the code and message given.
QString expectVolumeFailure(const CPath& folder, int code, const QString& message)
{
    // The folder "New Space" is not created. The check has to find the volume through the mounted
    // folder above it, as it would for a Space about to be made.
    CPath spacePath = folder;
    spacePath.append(QStringLiteral("New Space"));
    CPathValidator validator(spacePath);
    if (validator.checkVolume())
        return QStringLiteral("the volume check passed");
    // Returns the code and text actually found, so that the parent process can print them after
    // the child has gone.
    if (validator.getResultCode() != code || validator.getErrorMessage() != message)
        return QStringLiteral("code %1: %2").arg(validator.getResultCode()).arg(validator.getErrorMessage());
    return QString();
}

// Reads the result the last check left in the validator, so it must follow that check on the same
// object. Both values are compared even if the first differs.
void expectValidatorFailure(const CPathValidator& validator, int code, const QString& message)
{
    EXPECT_EQ(validator.getResultCode(), code);
    EXPECT_EQ(validator.getErrorMessage(), message);
}

} // namespace

// Google Test builds a new fixture for each test, so neither the folder nor what one test writes
// into it is seen by the next.
class PathValidatorTest : public SpaceStateTest
{
protected:
    // path() and text() name the same place, one for the validator and one for Qt's file functions
    // and the settings. An empty argument gives the test folder with a trailing slash.
    CPath path(const QString& relative) const { return CPath(m_Dir.path() + QLatin1Char('/') + relative); }
    QString text(const QString& relative) const { return m_Dir.path() + QLatin1Char('/') + relative; }

    // The folder and the original name are seeded separately, so that a test can make them differ
    // and show which of the two a check goes by.
    QSharedPointer<CSpace> makeSpaceAt(const QString& relative, quint32 phase, const QString& name)
    {
        SpaceStateSeed seed;
        seed.phase = phase;
        seed.originalName = name;
        seed.spaceRoot = text(relative);
        return makeSpace(seed);
    }

    QmTestDir m_Dir;
};

// Two limits apply together: 180 characters and 255 UTF-8 bytes. 181 letters "a" break the first
// with just 181 bytes, and 90 euro signs break the second with half the characters allowed. 85
// euro signs take exactly 3 * 85 = 255 bytes and pass.
TEST_F(PathValidatorTest, SpaceNames)
{
    const QString euro(90, QChar(0x20AC)); // 270 UTF-8 bytes
    const struct
    {
        QString name;
        bool ok;
        int code;
        const char* message;
    } cases[] = {
        {QString(), false, 1, "No Space name specified."},
        {QString(180, QLatin1Char('a')), true, 0, ""},
        {QString(181, QLatin1Char('a')), false, 3, "Space name too long."},
        {euro, false, 3, "Space name too long."},
        {QString(85, QChar(0x20AC)), true, 0, ""}, // 255 bytes
        {QStringLiteral("a/b"), false, 2, "Invalid Space name."},
        {QStringLiteral(".."), false, 2, "Invalid Space name."},
        {QStringLiteral("trailing."), false, 2, "Invalid Space name."},
        {QStringLiteral("LPT1"), false, 2, "Invalid Space name."},
        {QStringLiteral("a:b"), false, 2, "Invalid Space name."},
        {QStringLiteral("Cafe\u0301"), false, 2, "Invalid Space name."}, // not in normal form C
        {QStringLiteral("Caf\u00e9 reports"), true, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QmLogCapture log;
        CPathValidator validator(path(QStringLiteral("parent")), c.name);
        // The names go through the constructor unchecked. Even one with a slash or ".." is refused
        // here and not when the validator is built.
        EXPECT_EQ(validator.checkSpaceName(), c.ok);
        if (!c.ok) {
            expectValidatorFailure(validator, c.code, QString::fromUtf8(c.message));
        }
        // A name never leaves its parent folder.
        if (!c.name.isEmpty() && c.ok) {
            // Holds because an accepted name is one path component. Had "a/b" been accepted, the
            // parent would be "parent/a" instead.
            EXPECT_EQ(validator.getSpacePath().parent(), path(QStringLiteral("parent")));
        }
    }
}

TEST_F(PathValidatorTest, PathLengthFollowsThePathLimit)
{
    // Folders of 200 characters up to a text of exactly n characters.
    auto pathOfLength = [](int n) {
        // Components stay at 200 characters, below the usual 255-byte limit for one name, so the
        // total length alone decides. For n = 4053, twenty rounds of 201 characters give 4020, and
        // the last adds a slash and 32 letters.
        QString text;
        while (text.size() < n) {
            // The 1 is the slash the round adds before the letters.
            const int room = n - text.size() - 1;
            text += QLatin1Char('/') + QString(std::min(room, 200), QLatin1Char('d'));
        }
        return CPath(text);
    };
    // The probe name of 40 characters and two separators must fit in 4095 bytes.
    const CPath longest = pathOfLength(4095 - 42);
    // Checks the helper itself. If CPath shortened the text, the boundary cases below would test
    // some other length.
    ASSERT_EQ(longest.toString().size(), 4053);
    CPathValidator fits(longest);
    EXPECT_TRUE(fits.checkSpacePathLength());
    // One character more than the longest path that fits: 4054 + 42 = 4096, which is over 4095.
    CPathValidator tooLong(pathOfLength(4054));
    EXPECT_FALSE(tooLong.checkSpacePathLength());
    expectValidatorFailure(tooLong, 5, QStringLiteral("The Space path is too long."));
    // Multi-byte characters count by their UTF-8 bytes.
    CPathValidator wide(CPath(QStringLiteral("/") + QString(200, QChar(0x20AC)).left(80) + QStringLiteral("/")
                              + pathOfLength(3900).toString().mid(1)));
    // The text has 1 + 80 + 1 + 3899 = 3981 characters, below the 4053 that still fit. The 80 euro
    // signs take 240 bytes, which makes 4141 bytes, so this fails only if bytes are counted.
    EXPECT_FALSE(wide.checkSpacePathLength());
    // Braces are needed here: with parentheses the line would declare a function named empty.
    CPathValidator empty{CPath()};
    EXPECT_TRUE(empty.checkSpacePathLength());
    // A relative folder would land wherever the program happens to run.
    CPathValidator relative{CPath(QStringLiteral("relative/folder"))};
    EXPECT_FALSE(relative.checkSpacePathLength());
}

// A name is compared without regard to letter case and is blocked or free depending on the Space's
// phase. Of the Spaces made here, the first three are in phases that give the name up, while an
// archived one keeps it.
TEST_F(PathValidatorTest, RegisteredSpaceNames)
{
    makeSpaceAt(QStringLiteral("a/Unpurge"), CSpace::P_UNPURGE_SPACE_IN_FS, QStringLiteral("Unpurge"));
    makeSpaceAt(QStringLiteral("a/Cancel"), CSpace::P_CANCEL_JOINING, QStringLiteral("Cancel"));
    makeSpaceAt(QStringLiteral("a/Kicked"), CSpace::P_KICKED_DELETE_DELINFS, QStringLiteral("Kicked"));
    makeSpaceAt(QStringLiteral("a/Archive"), CSpace::P_ARCHIVED, QStringLiteral("Archive"));
    // The id is kept for the row that excludes this Space, as a Space must not clash with its own
    // name.
    const quint32 activeID = makeSpaceAt(QStringLiteral("a/Active"), CSpace::P_ACTIVE, QStringLiteral("Active"))
                                 ->getSpaceID();
    QSharedPointer<CSpace> paused = makeSpaceAt(QStringLiteral("a/Paused"), CSpace::P_ACTIVE, QStringLiteral("Paused"));
    // This Space stays in P_ACTIVE with its transfer off. The expected text calls it inactive all
    // the same, so the wording depends on more than the phase.
    ASSERT_TRUE(paused->setTransferEnabled(false));

    const struct
    {
        const char* name;
        uint excluded;
        bool ok;
        const char* message;
    } cases[] = {
        {"unpurge", 0, true, ""},
        {"CANCEL", 0, true, ""},
        {"kicked", 0, true, ""},
        {"ARCHIVE", 0, false, "An inactive Space with this name already exists."},
        {"active", 0, false, "An active Space with this name already exists."},
        {"active", activeID, true, ""},
        {"paused", 0, false, "An inactive Space with this name already exists."},
        {"Fresh", 0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        CPathValidator validator(path(QStringLiteral("elsewhere")), name);
        // With eSameName alone no path test takes part. The folder "elsewhere" holds no Space
        // either, so a refusal can come from the name only.
        EXPECT_EQ(validator.checkExistingSpaces(c.excluded, CPathValidator::eSameName), c.ok);
        // The static test must agree with the validator in every row, as both answer the same
        // question and callers may use either.
        EXPECT_EQ(CPathValidator::isSpaceNameAvailable(name, c.excluded), c.ok);
        if (!c.ok) {
            expectValidatorFailure(validator, 4, QString::fromLatin1(c.message));
        }
    }
}

// Which phases keep a Space's name and which its folder from another Space.
TEST_F(PathValidatorTest, PhaseSets)
{
    // The name set contains the whole path set and adds phases 8 to 16 and 25. A Space in one of
    // those still blocks its name, while another Space may use its folder.
    const QSet<quint32> namePhases = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 23, 24, 25, 26, 28, 29};
    const QSet<quint32> pathPhases = {0, 1, 2, 3, 5, 6, 7, 23, 24, 26, 28, 29};
    // All 32 Spaces exist before the first lookup. The names differ, so a hit belongs to the phase
    // under test. The range runs past 29, the highest phase in the sets, to show that unlisted
    // numbers block nothing.
    for (quint32 phase = 0; phase <= 31; ++phase)
        makeSpaceAt(QStringLiteral("p%1").arg(phase), phase, QStringLiteral("Space %1").arg(phase));
    for (quint32 phase = 0; phase <= 31; ++phase) {
        SCOPED_TRACE(phase);
        // The display name is the folder's name.
        CPathValidator byName(path(QStringLiteral("elsewhere")), QStringLiteral("P%1").arg(phase));
        // The seed for phase 5 is named "Space 5" and lies in "p5". Asking for "P5" finds it only
        // if the folder supplies the name and letter case is ignored.
        EXPECT_EQ(byName.checkExistingSpaces(0, CPathValidator::eSameName), !namePhases.contains(phase));
        // The name matches here too, but eSamePath leaves the name test out, so the answer depends
        // on the folder alone.
        CPathValidator byPath(path(QStringLiteral("P%1").arg(phase)));
        EXPECT_EQ(byPath.checkExistingSpaces(0, CPathValidator::eSamePath), !pathPhases.contains(phase));
    }
}

TEST_F(PathValidatorTest, NestingWithRegisteredSpaces)
{
    // The original name "Quarterly" differs from the folder name on purpose: the expected messages
    // quote "Reports", the folder.
    const quint32 id = makeSpaceAt(QStringLiteral("top/Reports"), CSpace::P_ACTIVE, QStringLiteral("Quarterly"))
                           ->getSpaceID();
    // Spaces outside the path set hold no folder.
    makeSpaceAt(QStringLiteral("top/Old"), CSpace::P_ARCHIVED, QStringLiteral("Former"));
    const QString contains = QStringLiteral("The Space folder contains an existing Space \"Reports\".");
    const QString inside = QStringLiteral("The Space folder is located in an existing Space \"Reports\".");
    // As the rows show, flag 1 tests for the same name, 2 for a Space below the folder, 4 for one
    // around it and 8 for the same path. With several flags set the name is reported first, then
    // the equal path, then nesting. "top/Reports2" passes because whole components are compared,
    // not the start of the text.
    const struct
    {
        const char* path;
        int flags;
        bool ok;
        int code;
        QString message;
    } cases[] = {
        {"TOP", 15, false, 7, contains},
        {"top/reports/sub", 15, false, 7, inside},
        // A Space is named after its folder: the same path has the same name.
        {"top/Reports", 15, false, 4, QStringLiteral("An active Space with this name already exists.")},
        {"top/Reports", 14, false, 6, QStringLiteral("A Space with this path already exists.")},
        {"top/REPORTS", 8, false, 6, QStringLiteral("A Space with this path already exists.")},
        {"top/Reports", 4, false, 7, inside}, // equal paths lie inside too
        {"top/Reports", 2, false, 7, contains},
        {"top", 12, true, 0, QString()},
        {"top/Reports/sub", 10, true, 0, QString()},
        {"top/Old", 14, true, 0, QString()},
        {"top/Old/sub", 15, true, 0, QString()},
        {"top/Reports2", 15, true, 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CPathValidator validator(path(QString::fromLatin1(c.path)));
        EXPECT_EQ(validator.checkExistingSpaces(0, c.flags), c.ok);
        if (!c.ok) {
            expectValidatorFailure(validator, c.code, c.message);
        }
    }
    // With all four flags set, the Space's own folder passes once its id is excluded. Without the
    // exclusion the same call fails with code 4, as in the table.
    CPathValidator own(path(QStringLiteral("top/Reports")));
    EXPECT_TRUE(own.checkExistingSpaces(id, 15));

    // A parent folder for new Spaces may hold Spaces, but not lie in one.
    ASSERT_TRUE(QDir().mkpath(text(QStringLiteral("top/Reports/sub"))));
    CPathValidator parent(path(QStringLiteral("top")));
    // "top" contains the Space "Reports" and still passes, although the table refuses the same
    // folder, written "TOP", as a Space folder under flags 15.
    EXPECT_TRUE(parent.validateSpaceParentPath({}, true)) << parent.getErrorMessage().toStdString();
    CPathValidator nested(path(QStringLiteral("top/Reports/sub")));
    EXPECT_FALSE(nested.validateSpaceParentPath({}, true));
    expectValidatorFailure(nested, 7, inside);

    // Starts at 0 so that the id compared below must come from the call.
    uint found = 0;
    // The result is 2 for an existing folder in a Space, 1 for "top", which exists outside one,
    // and 0 for a missing folder even though its path lies in a Space.
    EXPECT_EQ(CPathValidator::classifyPath(path(QStringLiteral("top/Reports/sub")), &found), 2);
    EXPECT_EQ(found, id);
    EXPECT_EQ(CPathValidator::classifyPath(path(QStringLiteral("top/Reports/missing")), &found), 0);
    EXPECT_EQ(CPathValidator::classifyPath(path(QStringLiteral("top")), &found), 1);
}

TEST_F(PathValidatorTest, SpaceFolderContents)
{
    ASSERT_TRUE(QDir().mkpath(text(QStringLiteral("empty"))));
    // This write also makes the folder "hidden", which nothing else creates.
    ASSERT_TRUE(qmWriteFile(text(QStringLiteral("hidden/.secret")), "x"));
    // A name the file filter excludes counts as little as a hidden one.
    ASSERT_TRUE(qmWriteFile(text(QStringLiteral("hidden/~$report.docx")), "x"));
    // Holds a hidden file beside the visible one. One visible file is enough for code 14, so code
    // 13 is left for folders where nothing else is found.
    ASSERT_TRUE(qmWriteFile(text(QStringLiteral("visible/.secret")), "x"));
    ASSERT_TRUE(qmWriteFile(text(QStringLiteral("visible/notes.txt")), "x"));
    ASSERT_TRUE(qmWriteFile(text(QStringLiteral("file")), "x"));
    const struct
    {
        const char* path;
        bool ok;
        int code;
        const char* message;
    } cases[] = {
        {"missing", true, 0, ""},
        {"missing/deeper", true, 0, ""},
        {"empty", true, 0, ""},
        {"hidden", false, 13, "The Space folder contains hidden files."},
        {"visible", false, 14, "The Space folder already exists."},
        {"file", false, 15, "The Space path references an existing file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CPathValidator validator(path(QString::fromLatin1(c.path)));
        // A missing folder passes, even below a missing parent, since a new Space may still create
        // it. A file in its place fails with a code of its own.
        EXPECT_EQ(validator.checkSpaceFolder(), c.ok);
        if (!c.ok) {
            expectValidatorFailure(validator, c.code, QString::fromLatin1(c.message));
        }
    }

    bool isDirectory = false;
    bool onlyHidden = false;
    // A missing folder counts as empty. A caller that must tell it from an existing empty one has
    // to look at isDirectory as well.
    EXPECT_TRUE(CPathValidator::isFolderEmpty(path(QStringLiteral("missing")), &isDirectory, &onlyHidden));
    EXPECT_FALSE(isDirectory);
    EXPECT_FALSE(CPathValidator::isFolderEmpty(path(QStringLiteral("hidden")), &isDirectory, &onlyHidden));
    EXPECT_TRUE(isDirectory);
    // This output is what separates code 13 from code 14: the folder is not empty, but holds
    // nothing the user would see.
    EXPECT_TRUE(onlyHidden);
}

// A folder that cannot be listed is not taken for an empty one.
TEST_F(PathValidatorTest, UnlistableFolderIsNotEmpty)
{
    ASSERT_TRUE(qmWriteFile(text(QStringLiteral("closed/notes.txt")), "x"));
    // Write and execute without read: the folder can be entered and changed, but not listed. The
    // rights are set for the owner and for others, so it makes no difference which of the two the
    // child's user is.
    ASSERT_TRUE(QFile::setPermissions(text(QStringLiteral("closed")),
                                      QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther | QFile::ExeOther));
    const CPath closed = path(QStringLiteral("closed"));
    // Root ignores the mode bits and would list the folder anyway, so the check has to run without
    // privileges.
    const QmChildResult result = qmRunUnprivileged([closed]() -> QString {
        CPathValidator validator(closed);
        if (validator.checkSpaceFolder())
            return QStringLiteral("an unlistable folder passed as empty");
        // Code 14 treats the unknown contents as visible files. An empty result or code 13 would
        // claim knowledge that the failed listing cannot give.
        if (validator.getResultCode() != 14)
            return QStringLiteral("code %1: %2").arg(validator.getResultCode()).arg(validator.getErrorMessage());
        return QString();
    });
    EXPECT_TRUE(result.succeeded()) << result.message.toStdString();
    // Restores reading so that the folder can be listed and deleted afterwards. The line above
    // uses EXPECT, which does not return, so this runs after a failed check too.
    ASSERT_TRUE(QFile::setPermissions(text(QStringLiteral("closed")), QFile::ReadOwner | QFile::WriteOwner
                                                                          | QFile::ExeOwner));
}

// Letter case counts here, unlike in the comparison with registered Spaces: "folder" does not find
// "Folder".
TEST_F(PathValidatorTest, ExistenceChecks)
{
    ASSERT_TRUE(qmWriteFile(text(QStringLiteral("Folder/file.txt")), "x"));
    const struct
    {
        const char* path;
        bool exists;
        bool isDirectory;
    } cases[] = {
        {"Folder", true, true},
        {"folder", false, false}, // exactly its letter case
        {"Folder/file.txt", true, false},
        {"missing", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CPathValidator exists(path(QString::fromLatin1(c.path)));
        EXPECT_EQ(exists.checkPathExists(), c.exists);
        // A second validator, so that no result of the first check can show through in this one.
        CPathValidator directory(path(QString::fromLatin1(c.path)));
        EXPECT_EQ(directory.checkPathIsDirectory(), c.isDirectory);
        // The "Path Invalid" failures keep code 0 and say why.
        if (!c.isDirectory) {
            // As the code is 0, callers must go by the return value and the text to notice this
            // failure.
            expectValidatorFailure(directory, 0,
                          c.exists ? QStringLiteral("Path Invalid: The path is not a directory")
                                   : QStringLiteral("Path Invalid: The path does not exist"));
        }
    }
}

TEST_F(PathValidatorTest, ReservedFolders)
{
    // Stands before the first setSetting(), so that an ASSERT that returns early still resets all
    // six settings.
    PathValidatorSettingsGuard guard({ESetting::SpacesPath, ESetting::QuillmereHome, ESetting::DataPath, ESetting::NewDataPath,
                         ESetting::CleanupDataPath, ESetting::BackupPath});
    // The row "spaces" differs from this value in letter case and is still refused. None of these
    // folders is made on disk, so the check works on the paths alone.
    ASSERT_TRUE(settings()->setSetting(ESetting::SpacesPath, text(QStringLiteral("Spaces"))));
    ASSERT_TRUE(settings()->setSetting(ESetting::QuillmereHome, text(QStringLiteral("home"))));
    ASSERT_TRUE(settings()->setSetting(ESetting::DataPath, text(QStringLiteral("data"))));
    ASSERT_TRUE(settings()->setSetting(ESetting::NewDataPath, text(QStringLiteral("newdata"))));
    ASSERT_TRUE(settings()->setSetting(ESetting::CleanupDataPath, text(QStringLiteral("olddata"))));
    ASSERT_TRUE(settings()->setSetting(ESetting::BackupPath, text(QStringLiteral("backups"))));
    const QString backup = QStringLiteral("The folder is currently reserved as your server and Space access backup path.");
    // The flags mean the same as for registered Spaces: 2 contains, 4 inside, 8 equal. The
    // standard Spaces path is refused even with flags 0, yet "Spaces/Team" below it is allowed. A
    // setting in skipped drops out, which lets "data" pass.
    const struct
    {
        const char* path;
        int flags;
        QList<int> skipped;
        bool ok;
        QString message;
    } cases[] = {
        {"spaces", 0, {}, false,
         QStringLiteral("The Space folder is currently reserved as the standard path for your Spaces.")},
        {"Spaces", 15, {ESetting::SpacesPath}, true, QString()},
        {"Spaces/Team", 15, {}, true, QString()},
        {"home/x", 15, {}, false, QStringLiteral("The folder is currently reserved for Quillmere.")},
        {"", 15, {}, false, QStringLiteral("The folder contains Quillmere internal data.")},
        {"data", 8, {}, false, QStringLiteral("The folder is currently reserved as the Quillmere Data path.")},
        {"data", 2, {}, false, QStringLiteral("The folder contains the Quillmere Data path.")},
        {"data", 15, {ESetting::DataPath}, true, QString()},
        {"newdata/x", 4, {}, false, QStringLiteral("The folder is currently reserved as the new Quillmere Data path.")},
        {"olddata", 8, {}, false, QStringLiteral("The folder is currently reserved as the old Quillmere Data path.")},
        {"backups/x", 15, {}, false, backup},
        {"other", 15, {}, true, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QString relative = QString::fromLatin1(c.path);
        // The empty row stands for the test folder itself, which holds all the configured folders.
        // It is built without the trailing slash that path() would add.
        CPathValidator validator(relative.isEmpty() ? CPath(m_Dir.path()) : path(relative));
        EXPECT_EQ(validator.checkReservedFolders(c.flags, c.skipped), c.ok);
        if (!c.ok) {
            expectValidatorFailure(validator, 8, c.message);
        }
    }
    // A new-data or backup path of "/" reserves nothing.
    ASSERT_TRUE(settings()->setSetting(ESetting::NewDataPath, QStringLiteral("/")));
    // Each absolute path lies inside "/", and flags 15 include the inside test. Taken literally,
    // this setting would refuse every folder.
    CPathValidator anywhere(path(QStringLiteral("other")));
    EXPECT_TRUE(anywhere.checkReservedFolders(15, {}));
}

TEST_F(PathValidatorTest, VolumeOfRealFolders)
{
    // On the test volume: a folder, and a path below a folder not made yet.
    for (const char* relative : {"", "not/made/yet"}) {
        SCOPED_TRACE(relative);
        CPathValidator validator(path(QString::fromLatin1(relative)));
        // No lookup is installed here, so the real volume is probed. For "not/made/yet" the answer
        // has to come from the nearest folder that exists.
        EXPECT_TRUE(validator.checkVolume()) << validator.getErrorMessage().toStdString();
    }
    // A folder the user may not write to.
    ASSERT_TRUE(QDir().mkpath(text(QStringLiteral("closed"))));
    const CPath closed = path(QStringLiteral("closed/New Space"));
    // Run without privileges because root could write to the folder in spite of its mode bits.
    const QmChildResult result = qmRunUnprivileged([closed]() -> QString {
        CPathValidator validator(closed);
        if (validator.checkVolume())
            return QStringLiteral("a folder that cannot be written passed");
        // Code 11 stands for missing rights on a folder. A volume that is read-only as a whole
        // gives code 10 with another text.
        if (validator.getResultCode() != 11 || validator.getErrorMessage() != QLatin1String("The path is not writable."))
            return QStringLiteral("code %1: %2").arg(validator.getResultCode()).arg(validator.getErrorMessage());
        return QString();
    });
    EXPECT_TRUE(result.succeeded()) << result.message.toStdString();
}

TEST_F(PathValidatorTest, VolumeKinds)
{
    PathValidatorSettingsGuard guard({ESetting::EnableNetworkVolumes});
    VolumeFacts unknownRoot = pathValidatorVolume(3);
    // Drive type 3 would pass, so the empty root alone leads to code 9.
    unknownRoot.rootPath = CPath();
    // Order shows in two rows. File system type 4 is refused even with network volumes allowed,
    // and it is tested before the drive type: with drive type 0 the text says "not supported", not
    // "unknown".
    const struct
    {
        const char* name;
        VolumeFacts facts;
        bool networkVolumes;
        bool loseProbeFiles;
        int code; // -1: passes
        const char* message;
    } cases[] = {
        {"fixed", pathValidatorVolume(3), true, false, -1, ""},
        {"removable", pathValidatorVolume(2), true, false, -1, ""},
        {"network allowed", pathValidatorVolume(4, 12), true, false, -1, ""},
        {"network refused", pathValidatorVolume(4, 12), false, false, 10, "The network volume is not supported."},
        {"WebDAV mount", pathValidatorVolume(4, 4), true, false, 10, "The volume type is not supported."},
        {"WebDAV mount of unknown drive type", pathValidatorVolume(0, 4), true, false, 10, "The volume type is not supported."},
        {"no volume information", unknownRoot, true, false, 9, "Unable to get volume information."},
        {"unknown drive", pathValidatorVolume(0), true, false, 10, "The volume is unknown."},
        {"read-only", pathValidatorVolume(3, 17, true), true, false, 10, "The volume is not writable."},
        {"optical", pathValidatorVolume(5), true, false, 10, "The volume type is not supported."},
        {"RAM disk", pathValidatorVolume(6), true, false, 10, "The volume type is not supported."},
        {"names not kept", pathValidatorVolume(3), true, true, 12, "Path invalid: possibly a linked volume."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every round, because the row that refuses network volumes would otherwise affect
        // the rows after it.
        ASSERT_TRUE(settings()->setSetting(ESetting::EnableNetworkVolumes, c.networkVolumes));
        // Lives for one round, so the earlier lookup is back in place before the next row installs
        // its own.
        PathValidatorVolumeLookup fake(c.facts);
        fake.m_LoseProbeFiles = c.loseProbeFiles;
        // The facts are invented but the parent folder is real, so the writability probe makes
        // actual files in the test folder.
        CPathValidator validator(path(QStringLiteral("New Space")));
        EXPECT_EQ(validator.checkVolume(), c.code < 0);
        if (c.code >= 0) {
            expectValidatorFailure(validator, c.code, QString::fromLatin1(c.message));
        }
    }
    // The probe files are gone again.
    EXPECT_TRUE(QDir(m_Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(PathValidatorTest, SequencesStopAtTheFirstFailure)
{
    // The row asking for "taken" would clash by name and by path. Code 4 instead of 6 proves that
    // the name is tested first.
    makeSpaceAt(QStringLiteral("Taken"), CSpace::P_ACTIVE, QStringLiteral("Taken"));
    ASSERT_TRUE(qmWriteFile(text(QStringLiteral("Busy/notes.txt")), "x"));
    ASSERT_TRUE(QDir().mkpath(text(QStringLiteral("Ready"))));
    const struct
    {
        const char* name;
        // Each row brings its own call with its own arguments. The validator goes in by reference,
        // so the code and message can be read from it afterwards.
        std::function<bool(CPathValidator&)> run;
        const char* folder;
        int code; // -1: passes
    } cases[] = {
        {"new, empty folder", [](CPathValidator& v) { return v.validateNewSpacePath(0, 0); }, "Ready", -1},
        {"new, missing folder", [](CPathValidator& v) { return v.validateNewSpacePath(0, 0); }, "Fresh", -1},
        {"new, folder with files", [](CPathValidator& v) { return v.validateNewSpacePath(0, 0); }, "Busy", 14},
        {"existing folder", [](CPathValidator& v) { return v.validateExistingSpaceFolder(0); }, "Busy", -1},
        {"existing folder missing", [](CPathValidator& v) { return v.validateExistingSpaceFolder(0); }, "Fresh", 0},
        {"other modes test no folder", [](CPathValidator& v) { return v.validateNewSpacePath(2, 0); }, "Busy", -1},
        {"name before path", [](CPathValidator& v) { return v.validateNewSpacePath(0, 0); }, "taken", 4},
        {"data path in a Space", [](CPathValidator& v) { return v.validateDataPath(); }, "Taken/data", 7},
        {"data path", [](CPathValidator& v) { return v.validateDataPath(); }, "Busy/data", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "Taken/data" is given as a name although a slash is invalid in a Space name.
        // validateDataPath() answers with code 7 and lets "Busy/data" pass, so it runs no name
        // check.
        CPathValidator validator(CPath(m_Dir.path()), QString::fromLatin1(c.folder));
        EXPECT_EQ(c.run(validator), c.code < 0) << validator.getErrorMessage().toStdString();
        if (c.code >= 0) {
            // Only the code is compared, as it identifies the step that stopped the sequence. The
            // exact texts are covered by the tests of the single checks.
            EXPECT_EQ(validator.getResultCode(), c.code);
            EXPECT_FALSE(validator.getErrorMessage().isEmpty());
        }
    }
}

// Real mounts where the system allows them: a RAM disk and a read-only view
// of a writable folder.
TEST_F(PathValidatorTest, VolumeOfRealMounts)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root; the volume kinds are covered by VolumeKinds";
    // Mount points must exist before mount() is called. They are made here, in the parent process,
    // and outlast the child's mounts.
    ASSERT_TRUE(QDir().mkpath(text(QStringLiteral("ram"))));
    ASSERT_TRUE(QDir().mkpath(text(QStringLiteral("source"))));
    ASSERT_TRUE(QDir().mkpath(text(QStringLiteral("view"))));
    // Named variables keep the bytes alive: constData() points into them, and mount() uses those
    // pointers later, in the child.
    const QByteArray ram = text(QStringLiteral("ram")).toLocal8Bit();
    const QByteArray source = text(QStringLiteral("source")).toLocal8Bit();
    const QByteArray view = text(QStringLiteral("view")).toLocal8Bit();
    const CPath ramPath = path(QStringLiteral("ram"));
    const CPath viewPath = path(QStringLiteral("view"));
    const CPath sourcePath = path(QStringLiteral("source"));
    const QString result = runWithOwnMounts([&]() -> QString {
        // Mounted without the read-only flag, so a refusal must come from the kind of volume. For
        // tmpfs the first argument is just a label.
        if (::mount("qmtest", ram.constData(), "tmpfs", 0, "size=1m") != 0)
            return QStringLiteral("skip: no tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        QString failure = expectVolumeFailure(ramPath, 10, QStringLiteral("The volume type is not supported."));
        if (!failure.isEmpty())
            return QStringLiteral("RAM disk: ") + failure;
        // Linux ignores MS_RDONLY when a bind mount is created, so a second call has to remount
        // it. MS_BIND in that call limits the change to this mount point and leaves the source
        // writable.
        if (::mount(source.constData(), view.constData(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, view.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return QStringLiteral("skip: no read-only bind mount: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        failure = expectVolumeFailure(viewPath, 10, QStringLiteral("The volume is not writable."));
        if (!failure.isEmpty())
            return QStringLiteral("read-only view: ") + failure;
        // Source and view share one file system. That one passes and the other fails shows that
        // read-only is judged for the mount, not for the file system beneath it.
        CPathValidator writable(sourcePath);
        if (!writable.checkVolume())
            return QStringLiteral("the writable source failed: ") + writable.getErrorMessage();
        return QString();
    });
    // GTEST_SKIP returns from the function it stands in and acts on the current process, so the
    // child hands back a text and the skip happens here.
    if (result.startsWith(QLatin1String("skip:")))
        GTEST_SKIP() << result.toStdString();
    EXPECT_TRUE(result.isEmpty()) << result.toStdString();
}
