// Names for new and renamed entries: each check by its flag, over a real
// Space folder and the Space's rows in a real database.
#include <QDir>

#include "QmLogCapture.h"
#include "SpaceStateTestUtil.h"
#include "core/CFileNameValidatorCore.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"

// Checks new entry names against two sources, a real folder on disk and rows in the database, and
// pins down both the return value and the finer result code. SetUp seeds the two sources with
// different names, so a code shows which of them found the clash. The main table runs each case
// through a validator object and through the free function validateFileName, which have to agree.
// Further tests cover the length of the whole path, a folder outside the Space, a Space ID of 0
// and the text for each code.
class FileNameValidatorTest : public SpaceStateTest
{
protected:
    // Sub and Notes.txt exist only on disk; Report.txt, Archive and Old.txt exist only as rows.
    // Codes 5 and 6 therefore come from the disk and 7 and 8 from the database. Giving one name to
    // both sources would blur that.
    void SetUp() override
    {
        // This override replaces the base SetUp, so the base one has to be called by hand.
        SpaceStateTest::SetUp();
        SpaceStateSeed seed;
        seed.spaceRoot = m_Dir.path() + QStringLiteral("/Space");
        m_SpaceID = makeSpace(seed)->getSpaceID();
        ASSERT_TRUE(QDir().mkpath(root().toString() + QStringLiteral("/docs/Sub")));
        ASSERT_TRUE(qmWriteFile(root().toString() + QStringLiteral("/docs/Notes.txt"), "x"));
        addRow(QStringLiteral("/docs/"), QStringLiteral("Report.txt"), CDBFileFlag::Visible);
        addRow(QStringLiteral("/docs/"), QStringLiteral("Archive"), CDBFileFlag::Visible | CDBFileFlag::Directory);
        addRow(QStringLiteral("/docs/"), QStringLiteral("Old.txt"), CDBFileFlag::Visible | CDBFileFlag::Trashed);
    }

    // Must stay the same path as seed.spaceRoot in SetUp, or the files made on disk would lie
    // outside the Space.
    CPath root() const { return CPath(m_Dir.path() + QStringLiteral("/Space")); }
    CPath folder(const QString& inSpace) const
    {
        CPath path = root();
        path.append(CPath(inSpace));
        return path;
    }

    // Takes the folder inside the Space with slashes at both ends, as in "/docs/". The global ID
    // is built from the name alone, so each row needs its own name. A failed insert ends only this
    // helper, but still marks the test as failed.
    void addRow(const QString& path, const QString& name, int flags)
    {
        CDBFile file;
        file.setSpaceID(m_SpaceID);
        file.setCreatorID(1);
        file.setPath(path);
        file.setName(name);
        file.setFlags(flags);
        file.setGlobalID(QByteArray("gid-") + name.toUtf8());
        // A trashed row also gets a trasher and a trash time, so that it is a complete trash entry
        // and not just a flag.
        if (flags & CDBFileFlag::Trashed) {
            file.setTrasherID(1);
            file.setTrashTime(QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC));
        }
        ASSERT_TRUE(file.insert());
    }

    QmTestDir m_Dir;
    quint32 m_SpaceID = 0;
};

TEST_F(FileNameValidatorTest, FlagCombinations)
{
    // The table shows how the two sets differ: with kGui the filtered name and the names on disk
    // are refused, with kModel the same names pass. Both refuse a name that has a live row.
    const uint kGui = 0x57;
    const uint kModel = 0x43;
    const struct
    {
        const char* name;
        QString entry;
        uint flags;
        const char* folder;
        bool trashed;
        // Not a plain yes or no: 1 is the usual refusal, while the too long name gives 2.
        int result; // validate's return value
        int code;
    } cases[] = {
        {"empty name", QString(), kGui, "docs", false, 1, 1},
        {"flags 0 test validity only", QStringLiteral("a:b"), 0, "docs", false, 1, 2},
        {"flags 0 ignore the disk", QStringLiteral("Notes.txt"), 0, "docs", false, 0, 0},
        {"invalid name", QStringLiteral("trailing."), kGui, "docs", false, 1, 2},
        {"invalid name unchecked", QStringLiteral("trailing."), 0x40, "docs", false, 0, 0},
        {"too long", QString(256, QLatin1Char('n')), 0x2, "docs", false, 2, 4},
        {"filtered", QStringLiteral("~$Report.docx"), kGui, "docs", false, 1, 3},
        {"filtered unchecked", QStringLiteral("~$Report.docx"), kModel, "docs", false, 0, 0},
        {"folder on disk", QStringLiteral("Sub"), kGui, "docs", false, 1, 5},
        {"file on disk", QStringLiteral("Notes.txt"), kGui, "docs", false, 1, 6},
        {"file on disk, other case", QStringLiteral("notes.TXT"), kGui, "docs", false, 1, 6},
        {"file on disk, other case, case-sensitive", QStringLiteral("notes.TXT"), 0x21, "docs", false, 0, 0},
        {"disk unchecked", QStringLiteral("Notes.txt"), kModel, "docs", false, 0, 0},
        {"file row", QStringLiteral("Report.txt"), kModel, "docs", false, 1, 8},
        {"folder row, other case", QStringLiteral("ARCHIVE"), kModel, "docs", false, 1, 7},
        {"folder row, other case, case-sensitive", QStringLiteral("ARCHIVE"), 0x60, "docs", false, 0, 0},
        {"folder row, case-sensitive", QStringLiteral("Archive"), 0x60, "docs", false, 1, 7},
        {"trashed row outside the trash", QStringLiteral("Old.txt"), kModel, "docs", false, 0, 0},
        {"trashed row in the trash", QStringLiteral("Old.txt"), kGui, "docs", true, 1, 8},
        {"disk name in the trash", QStringLiteral("Notes.txt"), kGui, "docs", true, 0, 0},
        {"live row in the trash", QStringLiteral("Report.txt"), kGui, "docs", true, 0, 0},
        {"other folder", QStringLiteral("Report.txt"), kGui, "docs/Sub", false, 0, 0},
        {"free name", QStringLiteral("New.txt"), kGui | 0x80, "docs", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QmLogCapture log;
        CFileNameValidatorCore validator(false, c.flags);
        validator.setFolder(folder(QString::fromLatin1(c.folder)), c.trashed);
        validator.setSpaceID(m_SpaceID);
        EXPECT_EQ(validator.validate(c.entry, 0), c.result);
        EXPECT_EQ(validator.getResultCode(), c.code);

        int code = -1;
        // The function returns true only for result 0, so the too long case, with result 2, has to
        // give false as well. Starting code at -1, which no case expects, exposes a call that
        // never sets it.
        EXPECT_EQ(validateFileName(c.entry, c.flags, folder(QString::fromLatin1(c.folder)), c.trashed, m_SpaceID, &code),
                  c.result == 0);
        EXPECT_EQ(code, c.code);
    }
}

TEST_F(FileNameValidatorTest, LengthCountsTheWholePath)
{
    // A name that fits alone but not in a deep folder.
    QString deep = QStringLiteral("docs");
    // Each turn adds 201 characters, so the folder path ends between 4000 and 4200 long. The 200
    // characters of the name then come on top. The folder is never created, as only the length
    // matters here.
    while (folder(deep).toString().size() < 4000)
        deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    const QString name(200, QLatin1Char('n'));
    CFileNameValidatorCore shallow(false, 0x2);
    shallow.setFolder(folder(QStringLiteral("docs")), false);
    EXPECT_EQ(shallow.validate(name, 0), 0);
    CFileNameValidatorCore inDeep(false, 0x2);
    inDeep.setFolder(folder(deep), false);
    EXPECT_EQ(inDeep.validate(name, 0), 2);
    EXPECT_EQ(inDeep.getResultCode(), 4);
}

TEST_F(FileNameValidatorTest, OutsideTheSpace)
{
    QmLogCapture log;
    // The filter test passes (and says so in the log) for a folder outside
    // the Space; no database rows belong to such a folder.
    CFileNameValidatorCore validator(false, 0x44);
    validator.setFolder(CPath(m_Dir.path() + QStringLiteral("/elsewhere")), false);
    validator.setSpaceID(m_SpaceID);
    EXPECT_EQ(validator.validate(QStringLiteral("~$Report.docx"), 0), 0);
    // Result 0 alone could also mean that the filter test was skipped; the log entry shows that it
    // ran.
    EXPECT_TRUE(log.contains(QStringLiteral("startsWith")));
    // Without a Space nothing is in the database.
    int code = -1;
    // The same name, folder and flags give code 8 in the table above. Only the Space ID of 0
    // differs.
    EXPECT_TRUE(validateFileName(QStringLiteral("Report.txt"), 0x43, folder(QStringLiteral("docs")), false, 0, &code));
    EXPECT_EQ(code, 0);
}

TEST(FileNameValidatorTexts, ResultTexts)
{
    // Codes 5 and 7 share a text, and so do 6 and 8, so the text can't tell a clash on disk from
    // one in the database. Codes outside 0 to 8 get the general error text, negative ones
    // included.
    const struct
    {
        int code;
        const char* text;
    } cases[] = {
        {0, ""},
        {1, "Filename is empty."},
        {2, "Filename is invalid."},
        {3, "Filename is filtered."},
        {4, "Filename/Path too long."},
        {5, "Directory already exists."},
        {6, "File already exists."},
        {7, "Directory already exists."},
        {8, "File already exists."},
        {9, "Unknown Error."},
        {-1, "Unknown Error."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CFileNameValidatorCore::resultText(c.code), QString::fromLatin1(c.text)) << c.code;
    }
}
