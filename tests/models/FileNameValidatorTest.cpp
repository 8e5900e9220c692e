// The name validators on a real Space folder and database.
#include <gtest/gtest.h>

#include "FileImportTestUtil.h"
#include "models/CFileNameValidator.h"

TEST_F(FileImportTest, RenameValidatorAcceptsItsOwnNameAndFindsOthers)
{
    folder(QStringLiteral("/"), QStringLiteral("docs"));
    fileWithVersion(QStringLiteral("/docs/"), QStringLiteral("Report.txt"));
    writeFile(QStringLiteral("/docs/Report.txt"), "r");
    fileWithVersion(QStringLiteral("/docs/"), QStringLiteral("other.txt"));
    writeFile(QStringLiteral("/docs/other.txt"), "o");
    // The entry has a database row but no file, so the disk check passes it and only the database
    // check can refuse the name.
    fileWithVersion(QStringLiteral("/docs/"), QStringLiteral("pending.txt")); // not on disk yet
    const uint checks = CFileNameValidatorCore::eCheckInvalidName | CFileNameValidatorCore::eCheckLength
        | CFileNameValidatorCore::eCheckOnDisk | CFileNameValidatorCore::eCheckInDatabase;
    struct Case
    {
        QString name;
        QValidator::State state;
        int error;
    };
    // Report.txt passes in either case although it exists, since it is the name being changed.
    // OTHER.TXT still clashes with other.txt, so case does not count. That file is both on disk
    // and in the database and gives FileExistsInFS: the disk's answer comes first.
    const Case cases[] = {
        {QStringLiteral("report.txt"), QValidator::Acceptable, CFileNameValidator::None},
        {QStringLiteral("Report.txt"), QValidator::Acceptable, CFileNameValidator::None},
        {QStringLiteral("fresh.txt"), QValidator::Acceptable, CFileNameValidator::None},
        {QStringLiteral("other.txt"), QValidator::Intermediate, CFileNameValidator::FileExistsInFS},
        {QStringLiteral("OTHER.TXT"), QValidator::Intermediate, CFileNameValidator::FileExistsInFS},
        {QStringLiteral("pending.txt"), QValidator::Intermediate, CFileNameValidator::FileExistsInDB},
        {QString(), QValidator::Intermediate, CFileNameValidator::EmptyFileName},
    };
    for (const Case& c : cases) {
        // A fresh validator for each case, so a result code left by the case before cannot satisfy
        // the check.
        CFileRenameValidator validator(false, checks, QStringLiteral("Report.txt"));
        validator.setSpaceID(spaceID());
        validator.setFolder(CPath(abs(QStringLiteral("/docs"))), false);
        // validate() takes its input by non-const reference, so the const table entry is copied
        // first.
        QString input = c.name;
        int pos = 0;
        EXPECT_EQ(validator.validate(input, pos), c.state) << qPrintable(c.name.left(20));
        EXPECT_EQ(validator.getResultCode(), c.error) << qPrintable(c.name.left(20));
    }
    // A path too long for the disk is the one failure more typing cannot cure.
    QString deep = abs(QStringLiteral("/docs"));
    // Adds 25 × 201 = 5025 characters, more than the 4096 Linux allows for a path, while each part
    // stays under the 255 allowed for one name. So the path is at fault, not a name. The folders
    // are never created.
    for (int i = 0; i < 25; ++i)
        deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    CFileRenameValidator tooLong(false, checks, QStringLiteral("Report.txt"));
    tooLong.setSpaceID(spaceID());
    tooLong.setFolder(CPath(deep), false);
    QString longName = QStringLiteral("n.txt");
    int longPos = 0;
    EXPECT_EQ(tooLong.validate(longName, longPos), QValidator::Invalid);
    EXPECT_EQ(tooLong.getResultCode(), CFileNameValidator::PathTooLong);

    // A new item may not take the name in any case.
    CFileNameValidator created(false, checks);
    created.setSpaceID(spaceID());
    created.setFolder(CPath(abs(QStringLiteral("/docs"))), false);
    // The rename validator accepted this same spelling above; this one was given no name of its
    // own, so it is a clash.
    QString input = QStringLiteral("Report.txt");
    int pos = 0;
    EXPECT_EQ(created.validate(input, pos), QValidator::Intermediate);
    EXPECT_EQ(created.getResultCode(), CFileNameValidator::FileExistsInFS);
}
