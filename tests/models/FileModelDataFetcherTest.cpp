// The file rows as the worker thread builds them from the database of a
// real Space: roles per kind of entry, partial fetches, searches, the Spaces
// a search may list, and local paths that stay inside the Space folder.
#include <algorithm>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "FileListTestUtil.h"
#include "CDateTimeHelper.h"
#include "core/CGuiVersionStatusCache.h"
#include "core/CUserManager.h"
#include "models/CLocalPathGuard.h"
#include "transfer/CTransferManager.h"

namespace {
using R = CFileListModel;
} // namespace

class FileModelDataFetcherTest : public FileListTest
{ };

// Sets up one entry of each kind, fetches the folder once and compares single roles from a table.
// The fetcher runs directly in the test's thread, so no model or waiting is involved.
TEST_F(FileModelDataFetcherTest, RowsOfAFolderCarryWhatEachKindOfEntryShows)
{
    folder(QStringLiteral("/"), QStringLiteral("docs"));
    folder(QStringLiteral("/docs/"), QStringLiteral("sub"));
    quint32 slidesVersion = 0;
    // The version's ID comes back through the last argument and is compared with the
    // RecentVersionID role below.
    fileWithVersion(QStringLiteral("/docs/"), QStringLiteral("slides.ppt"), 0, &slidesVersion);
    fileWithVersion(QStringLiteral("/docs/"), QStringLiteral("notes.xyz"));
    const quint32 published = fileWithVersion(QStringLiteral("/docs/"), QStringLiteral("shared.txt"));
    const quint32 uploading = fileWithVersion(QStringLiteral("/docs/"), QStringLiteral("big.bin"));
    // A publication whose public name is not known yet.
    const CDBFile sharedFile = CGuiItemCache::instance()->getFileByID(published);
    // The empty name data makes the file count as published while its address stays empty, which
    // is what the two publishing roles and the URL role in the table expect.
    CGuiVersionStatusCache::instance()->onFileVersionPublished(spaceID(), published,
                                                               sharedFile.getCurrentVersionID(), CPublishNameMeta());
    const CDBVersion bigVersion =
        CGuiItemCache::instance()->getVersionByID(CGuiItemCache::instance()->getFileByID(uploading).getCurrentVersionID());
    // The upload is queued for the resource of the file's current version; through it the row of
    // big.bin learns that it is uploading.
    CTransferManager::instance()->addQueuedUpload(77, spaceID(), bigVersion.getResourceID(), 0.0);

    const CModelDataList rows = fetchRows(folderKey(QStringLiteral("/docs")));
    // The transfer manager is a shared instance, so the queued upload is removed as soon as the
    // rows are built. Doing it before the first ASSERT matters, since a failed one leaves the test
    // at once and would pass the upload on to later tests.
    CTransferManager::instance()->removeSpace(spaceID(), false);
    ASSERT_EQ(namesOf(rows), QStringList({"big.bin", "notes.xyz", "shared.txt", "slides.ppt", "sub"}));

    const struct
    {
        const char* name;
        int role;
        QVariant expected;
    } cases[] = {
        {"sub", R::VersionCount, 0},
        {"sub", R::IconUrl, QStringLiteral("ic_folder")},
        {"sub", R::Type, int(R::Folder)},
        {"sub", R::FolderSize, QString()},
        {"slides.ppt", R::IconUrl, QStringLiteral("icon_file_type_presentaion")},
        {"slides.ppt", R::VersionCount, 1},
        {"slides.ppt", R::RecentVersionID, slidesVersion},
        {"slides.ppt", R::Type, int(R::File)},
        {"notes.xyz", R::IconUrl, QStringLiteral("icon_file_type_default")},
        {"shared.txt", R::Published, true},
        {"shared.txt", R::RecentVersionPublished, true},
        {"shared.txt", R::RecentVersionPublishURL, QUrl()},
        {"big.bin", R::Uploading, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 role %2").arg(QLatin1String(c.name)).arg(c.role).toStdString());
        const CModelData row = rowNamed(rows, QLatin1String(c.name));
        // A missing role would also read as an empty string and so match the cases that expect
        // one, such as the folder's size text. The role therefore has to be present before its
        // value is compared.
        ASSERT_TRUE(row.contains(c.role));
        // Compared as text, so that the number types need not agree: a signed 1 and an unsigned 1
        // both read "1".
        EXPECT_EQ(row.value(c.role).toString(), c.expected.toString());
    }
    // A folder has no thumbnail; the upload's progress is a fraction.
    EXPECT_TRUE(rowNamed(rows, QStringLiteral("sub")).value(R::Thumb).isNull());
    const float progress = rowNamed(rows, QStringLiteral("big.bin")).value(R::RecentVersionProgress).toFloat();
    EXPECT_GE(progress, 0.0f);
    EXPECT_LE(progress, 1.0f);
}

// In the trash, the second line of a row tells when the file was thrown away and by whom, in the
// form "time - user". The file also has a version, whose own description could otherwise take that
// place.
TEST_F(FileModelDataFetcherTest, ATrashedFileNamesTrashTimeAndTrasher)
{
    // The last argument is the time in milliseconds that the expected text below is built from.
    const quint32 id = row(QStringLiteral("/"), QStringLiteral("old.txt"), CDBFileFlag::Trashed, 1600000500000.0);
    const quint32 v = version(id, 1);
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(id, v));
    const CModelDataList rows = fetchRows(folderKey(QStringLiteral("/"), true));
    const CModelData trashed = rowNamed(rows, QStringLiteral("old.txt"));
    ASSERT_FALSE(trashed.isEmpty());
    // The name is looked up through the device, here the local one of the Space, and not written
    // out, so the test does not depend on what the fixture calls its user.
    const QString trasher = userManager()->getUserNameForDevice(spaceID(), m_Space->record().LocalDevice);
    const QString expected = QStringLiteral("%1 - %2").arg(
        CDateTimeHelper::dateTimeToString(QDateTime::fromMSecsSinceEpoch(1600000500000LL).toLocalTime()), trasher);
    // The recent version's line does not replace it.
    EXPECT_EQ(trashed.value(R::SubTitle).toString(), expected);
    EXPECT_TRUE(trashed.value(R::IsTrashed).toBool());
    // The same folder listed without the trash flag must not show the file, so one entry never
    // appears in both lists.
    EXPECT_TRUE(rowNamed(fetchRows(folderKey(QStringLiteral("/"))), QStringLiteral("old.txt")).isEmpty());
}

// Asks for two files by ID after one of them has been deleted. The answer has to tell the caller
// that the row is gone, and the version counts must be limited to the files asked for.
TEST_F(FileModelDataFetcherTest, PartialFetchEmptiesRemovedRowsAndCountsOnlyItsFiles)
{
    const quint32 kept = fileWithVersion(QStringLiteral("/"), QStringLiteral("kept.txt"));
    const quint32 gone = fileWithVersion(QStringLiteral("/"), QStringLiteral("gone.txt"));
    // Adds a second version to kept.txt, so the count expected below is 2 and cannot be confused
    // with a default of 1.
    version(kept, 2);
    ASSERT_TRUE(CDBAPI().deleteFile(gone));
    // The deletion above goes straight to the database, so the cached entry is dropped as well;
    // otherwise the fetcher could still be served the deleted file.
    CGuiItemCache::instance()->removeFile(gone);
    const QMap<QVariant, CModelData> rows =
        fetchPartial(folderKey(QStringLiteral("/")), {kept, gone});
    // Both IDs stay in the result. A deleted file keeps its key with an empty row, which sets it
    // apart from an ID that was never asked for.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.value(QVariant::fromValue(uint(gone))).isEmpty());
    EXPECT_EQ(rows.value(QVariant::fromValue(uint(kept))).value(R::VersionCount).toUInt(), 2u);
    // The versions counted are those of the fetched files only.
    const CFileModelDataFetcher::VersionCounts counts = CFileModelDataFetcher::getVersionCountsOfFiles({kept});
    EXPECT_EQ(counts.keys(), QList<quint32>({kept}));
    EXPECT_EQ(counts.value(kept), 2u);
}

// What the user types is matched character by character even where a database pattern would give
// it a special meaning, and a folder is matched by its full name.
TEST_F(FileModelDataFetcherTest, SearchesMatchLiterallyAndFoldersByWholeName)
{
    folder(QStringLiteral("/"), QStringLiteral("a"));
    folder(QStringLiteral("/"), QStringLiteral("ab"));
    fileWithVersion(QStringLiteral("/a/"), QStringLiteral("in-a.txt"));
    fileWithVersion(QStringLiteral("/ab/"), QStringLiteral("in-ab.txt"));
    fileWithVersion(QStringLiteral("/"), QStringLiteral("100%.txt"));
    fileWithVersion(QStringLiteral("/"), QStringLiteral("star*.txt"));
    fileWithVersion(QStringLiteral("/"), QStringLiteral("plain.txt"));
    // "/ab" begins with "/a", so a comparison by prefix alone would bring in-ab.txt into this
    // listing as well.
    EXPECT_EQ(namesOf(fetchRows(folderKey(QStringLiteral("/a")))), QStringList({"in-a.txt"}));
    // As patterns, "%" and "*" would match every name and "_" any single character. Taken
    // literally, the first two find one file each and the underscore finds none. The last case
    // shows that a part of a name is enough.
    const struct
    {
        const char* search;
        QStringList expected;
    } cases[] = {
        {"%", {"100%.txt"}},
        {"*", {"star*.txt"}},
        {"_", {}},
        {"in-a", {"in-a.txt", "in-ab.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        // Space 0 with an empty path means no fixed place: the search runs over the Spaces that
        // the filter value 1 selects.
        CSpaceModelKey spaces(0, CPath(), false, 1, 0, QLatin1String(c.search));
        EXPECT_EQ(namesOf(fetchRows(spaces)), c.expected);
    }
    // A search below one folder stays in its subtree.
    EXPECT_EQ(namesOf(fetchRows(folderKey(QStringLiteral("/a"), false, QStringLiteral("in-")))),
              QStringList({"in-a.txt"}));
}

// Puts one matching file into each of an active Space, one with transfer switched off and an
// archived one, and then searches with each combination of the filter.
TEST_F(FileModelDataFetcherTest, SpaceFiltersNeverSelectArchivedSpaces)
{
    QSharedPointer<CSpace> off = addSpace(m_Space->getSpaceID() + 5000);
    off->record().TransferEnabled = false;
    QSharedPointer<CSpace> archived = addSpace(m_Space->getSpaceID() + 5001);
    // The archived Space has its transfer switched off too. A filter that looked only at this
    // switch would take it for an inactive Space and list its file under 2 and 3.
    archived->record().TransferEnabled = false;
    archived->record().Phase = CSpace::P_ARCHIVED;
    row(QStringLiteral("/"), QStringLiteral("found-off.txt"), 0, 0.0, off->getSpaceID());
    row(QStringLiteral("/"), QStringLiteral("found-archived.txt"), 0, 0.0, archived->getSpaceID());
    row(QStringLiteral("/"), QStringLiteral("found-active.txt"), 0);
    // The filter is a set of bits: 1 selects Spaces with transfer on, 2 those with it off, and 3
    // both. With 0 no Space is selected, so the result is empty and not unlimited.
    const struct
    {
        int filters;
        QStringList expected;
    } cases[] = {
        {1, {"found-active.txt"}},
        {2, {"found-off.txt"}},
        {3, {"found-active.txt", "found-off.txt"}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filters);
        EXPECT_EQ(namesOf(fetchRows(CSpaceModelKey(0, CPath(), false, c.filters, 0, QStringLiteral("found")))),
                  c.expected);
    }
}

// Removing a Space from the manager does not remove its file entries from the database here. A
// search still comes across them and has to skip them, since there is no Space left to build the
// row from.
TEST_F(FileModelDataFetcherTest, AnEntryOfAnUnregisteredSpaceGetsNoRow)
{
    QSharedPointer<CSpace> other = addSpace(m_Space->getSpaceID() + 6000);
    row(QStringLiteral("/"), QStringLiteral("left-behind.txt"), 0, 0.0, other->getSpaceID());
    row(QStringLiteral("/"), QStringLiteral("left-here.txt"), 0);
    spaceManager()->removeSpace(other->getSpaceID());
    m_Others.clear();
    // Filter 3 takes in active and inactive Spaces alike, so left-behind.txt is not missing merely
    // because its Space was filtered out.
    EXPECT_EQ(namesOf(fetchRows(CSpaceModelKey(0, CPath(), false, 3, 0, QStringLiteral("left")))),
              QStringList({"left-here.txt"}));
}

// A row gives a local path, and a thumbnail made from it, only if the path really leads into the
// Space folder. Three names that fail this in different ways are compared with an ordinary file.
TEST_F(FileModelDataFetcherTest, LocalPathsAndThumbnailsStayInsideTheSpaceFolder)
{
    // Content present locally for every file, so each would get a thumbnail.
    const auto local = [this](const QString& name, int flags) {
        const quint32 id = fileWithVersion(QStringLiteral("/"), name, flags);
        const CDBFile file = CGuiItemCache::instance()->getFileByID(id);
        // Marks the current version as the one on disk. Without this a missing thumbnail would
        // prove nothing, because the file would count as not present locally.
        EXPECT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(id, file.getCurrentVersionID()));
        // The line above writes to the database only, so the cached copy is dropped to let the
        // fetch see the change.
        CGuiItemCache::instance()->removeFile(id);
    };
    writeFile(QStringLiteral("/plain.txt"), "x");
    local(QStringLiteral("plain.txt"), 0);
    // Joined to the root, this name would lead to the folder above the Space.
    local(QStringLiteral(".."), 0);
    local(QStringLiteral("bad:name"), CDBFileFlag::InvalidPathName);
    const QString outside = m_Outside.filePath(QStringLiteral("secret.txt"));
    ASSERT_TRUE(qmWriteFile(outside, "secret"));
    // The name of the link looks harmless and lies in the Space folder. Only following it shows
    // that the content is outside.
    ASSERT_TRUE(QFile::link(outside, abs(QStringLiteral("/link.txt"))));
    local(QStringLiteral("link.txt"), 0);
    const CModelDataList rows = fetchRows(folderKey(QStringLiteral("/")));
    const CModelData plain = rowNamed(rows, QStringLiteral("plain.txt"));
    EXPECT_EQ(plain.value(R::FileSystemPathAndName).toString(), abs(QStringLiteral("/plain.txt")));
    EXPECT_EQ(plain.value(R::Thumb).toString(), abs(QStringLiteral("/plain.txt")));
    for (const char* name : {"..", "bad:name", "link.txt"}) {
        SCOPED_TRACE(name);
        const CModelData row = rowNamed(rows, QLatin1String(name));
        // The entry is still listed; it only loses its path and its thumbnail.
        ASSERT_FALSE(row.isEmpty());
        EXPECT_TRUE(row.value(R::FileSystemPathAndName).toString().isEmpty());
        EXPECT_TRUE(row.value(R::Thumb).isNull());
    }
}

// Extends the check from single links to a linked folder: everything below it is outside, whether
// written yet or not. Links whose target is still in the Space keep their path.
TEST_F(FileModelDataFetcherTest, EntriesOfAFolderLinkedOutsideGetNoLocalPath)
{
    const auto present = [this](const QString& path, const QString& name) {
        const quint32 id = fileWithVersion(path, name);
        EXPECT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(id, CGuiItemCache::instance()->getFileByID(id).getCurrentVersionID()));
        CGuiItemCache::instance()->removeFile(id);
    };
    ASSERT_TRUE(qmWriteFile(m_Outside.filePath(QStringLiteral("secret.txt")), "secret"));
    // On disk "away" is a link to a place outside, while its database entry, added next, describes
    // an ordinary folder. The names of its files alone give no hint of where they lie.
    ASSERT_TRUE(QFile::link(m_Outside.path(), abs(QStringLiteral("/away"))));
    row(QStringLiteral("/"), QStringLiteral("away"), CDBFileFlag::Directory);
    present(QStringLiteral("/away/"), QStringLiteral("secret.txt"));
    // Not there yet: once written it would land outside as well.
    present(QStringLiteral("/away/"), QStringLiteral("later.txt"));
    folder(QStringLiteral("/"), QStringLiteral("docs"));
    writeFile(QStringLiteral("/docs/in.txt"), "x");
    ASSERT_TRUE(QFile::link(abs(QStringLiteral("/docs/in.txt")), abs(QStringLiteral("/docs/inner-link.txt"))));
    ASSERT_TRUE(QFile::link(m_Outside.filePath(QStringLiteral("secret.txt")), abs(QStringLiteral("/docs/out.txt"))));
    // No file later.txt is ever written in docs. Its path is still given, because the folder it
    // would be written to is inside the Space; the same name under "/away" gets none.
    for (const char* name : {"in.txt", "inner-link.txt", "out.txt", "later.txt"})
        present(QStringLiteral("/docs/"), QLatin1String(name));

    const struct
    {
        const char* folder;
        const char* name;
        bool local;
    } cases[] = {
        {"/away", "secret.txt", false}, {"/away", "later.txt", false},     {"/docs", "in.txt", true},
        {"/docs", "inner-link.txt", true}, {"/docs", "out.txt", false},     {"/docs", "later.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(QLatin1String(c.folder), QLatin1String(c.name)).toStdString());
        const CModelData row = rowNamed(fetchRows(folderKey(QLatin1String(c.folder))), QLatin1String(c.name));
        ASSERT_FALSE(row.isEmpty());
        // For inner-link.txt the expected path is that of the link itself and not of in.txt, which
        // it points to. The target decides only whether a path is given at all.
        const QString expected = c.local ? abs(QStringLiteral("%1/%2").arg(QLatin1String(c.folder), QLatin1String(c.name)))
                                         : QString();
        EXPECT_EQ(row.value(R::FileSystemPathAndName).toString(), expected);
        EXPECT_EQ(row.value(R::Thumb).toString(), expected);
        // A single row judged on its own gives the same answer.
        const CPath root = m_Space->getSpaceRoot();
        // The listing and the single look-up must agree, or an entry could have a path in one
        // place and none in another.
        EXPECT_EQ(CFileModelDataFetcher::safeLocalPath(
                      root, CGuiItemCache::instance()->getFileByID(row.value(R::FileID).toUInt())),
                  expected);
    }
}

// A folder listed with many entries is read once for its links instead of
// one look-up per entry: the verdicts stay those of each entry on its own,
// for links leading in and out, an entry not written yet and names the path
// class would change.
TEST_F(FileModelDataFetcherTest, AFolderOfManyEntriesGivesEachEntryItsOwnVerdict)
{
    // Creates the database entry and marks its version as present on disk, but writes no file. The
    // callers put files or links in place themselves, so an entry can also exist without either.
    const auto present = [this](const QString& name) {
        const quint32 id = fileWithVersion(QStringLiteral("/many/"), name);
        EXPECT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(id, CGuiItemCache::instance()->getFileByID(id).getCurrentVersionID()));
        CGuiItemCache::instance()->removeFile(id);
    };
    folder(QStringLiteral("/"), QStringLiteral("many"));
    for (int i = 0; i < 150; ++i) {
        const QString name = QStringLiteral("filler-%1.txt").arg(i);
        writeFile(QStringLiteral("/many/") + name, "x");
        present(name);
    }
    writeFile(QStringLiteral("/many/in.txt"), "x");
    ASSERT_TRUE(qmWriteFile(m_Outside.filePath(QStringLiteral("secret.txt")), "secret"));
    ASSERT_TRUE(QFile::link(abs(QStringLiteral("/many/in.txt")), abs(QStringLiteral("/many/inner-link.txt"))));
    ASSERT_TRUE(QFile::link(m_Outside.filePath(QStringLiteral("secret.txt")), abs(QStringLiteral("/many/out.txt"))));
    // A link to a whole folder outside, next to the link to a single file above, since both kinds
    // have to be recognised when the folder is read.
    ASSERT_TRUE(QFile::link(m_Outside.path(), abs(QStringLiteral("/many/out-folder"))));
    // A name with a leading byte order mark would lose it in a path and so
    // name "marked.txt"; a name like a drive stays a name here.
    const QString marked = QString(QChar(0xFEFF)) + QStringLiteral("marked.txt");
    // This file exists on disk but gets no database entry. If the mark were lost from the other
    // name, that entry would point to this unrelated content.
    writeFile(QStringLiteral("/many/marked.txt"), "another file");
    for (const QString& name : {QStringLiteral("in.txt"), QStringLiteral("inner-link.txt"), QStringLiteral("out.txt"),
                                QStringLiteral("out-folder"), QStringLiteral("later.txt"), marked, QStringLiteral("D:")})
        present(name);

    // The guard of a listing, asked for the fillers first so that it has read
    // the folder by the time the links come.
    const CPath root = m_Space->getSpaceRoot();
    QList<CDBFile> files = CGuiItemCache::instance()->getFilesInFolder(CSpacePathKey(m_Space->getSpaceID(), CPath(QStringLiteral("/many")), false));
    // The 150 fillers and the 7 names of the list above. The unmarked marked.txt does not count,
    // as it is only on disk.
    ASSERT_EQ(files.size(), 157);
    // Moves the fillers to the front and keeps the order within both groups. In the order of the
    // listing, a link might come up before the guard has read the folder and so be judged by the
    // other route.
    std::stable_partition(files.begin(), files.end(),
                          [](const CDBFile& file) { return file.getName().startsWith(QLatin1String("filler-")); });
    // One guard serves the whole loop. A new one for each file would start without what the
    // earlier entries had made it read.
    CLocalPathGuard guard(root);
    const QStringList outside = {QStringLiteral("out.txt"), QStringLiteral("out-folder")};
    for (const CDBFile& file : qAsConst(files)) {
        const QString name = file.getName();
        SCOPED_TRACE(name.toStdString());
        // Worked out without the guard's memory of earlier entries, as the measure for its answer.
        // The result is then also checked against fixed expectations, so that both ways being
        // wrong alike would not pass.
        const QString alone = CFileModelDataFetcher::safeLocalPath(root, file);
        EXPECT_EQ(guard.localPath(file), alone);
        if (outside.contains(name) || name == marked)
            EXPECT_TRUE(alone.isEmpty());
        else
            EXPECT_EQ(alone, abs(QStringLiteral("/many/") + name));
    }
    // The rows of the listing carry the same paths.
    for (const CModelData& row : fetchRows(folderKey(QStringLiteral("/many"))))
        EXPECT_EQ(row.value(R::FileSystemPathAndName).toString(),
                  CFileModelDataFetcher::safeLocalPath(
                      root, CGuiItemCache::instance()->getFileByID(row.value(R::FileID).toUInt())));
}
