// Entries that keep their content as it is, read straight from the package:
// packages written by the version cache itself (incompressible files go in
// as deflate of stored blocks, with and without the deflate-ahead helper),
// and stored entries written with the zip library; read in pieces of every
// size against their files, and damaged in every field a reader relies on.

#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "VersionCacheTestUtil.h"
#include "sync/CDeflateAhead.h"
#include "sync/CPackageReadDevice.h"
#include "sync/CStoredEntryReader.h"

namespace {

using Result = CStoredEntryReader::Result;

const QByteArray kStoredKey(32, 's');

QByteArray storedRandom(int seed, qint64 size)
{
    QByteArray data(int(size), Qt::Uninitialized);
    QRandomGenerator rng(quint32(seed) * 69069u + 5u);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(rng.generate() & 0xFF);
    return data;
}

QByteArray storedText(qint64 size)
{
    QByteArray data;
    for (int i = 0; data.size() < size; ++i)
        data += QByteArray("line ") + QByteArray::number(i) + " of a text that deflates well\n";
    return data.left(int(size));
}

// Where an entry lies in a package, found by its name (which is in the local
// header and in the directory record), and the stored blocks of its data.
struct StoredPlace
{
    int local = -1;   // the local header
    int data = -1;    // the entry's data
    int central = -1; // the directory record
    struct Block
    {
        int header;
        int length;
        bool last;
    };
    QList<Block> blocks;
};

StoredPlace storedPlaceOf(const QByteArray& package, const QByteArray& name)
{
    StoredPlace place;
    const int first = package.indexOf(name);
    const int second = package.indexOf(name, first + 1);
    if (first < 30 || second < 46)
        return place;
    place.local = first - 30;
    place.central = second - 46;
    const auto* bytes = reinterpret_cast<const uchar*>(package.constData());
    place.data = first + name.size() + qFromLittleEndian<quint16>(bytes + place.local + 28);
    if (qFromLittleEndian<quint16>(bytes + place.local + 8) != 8)
        return place;
    for (int at = place.data; at + 5 <= package.size();) {
        const StoredPlace::Block block {at, qFromLittleEndian<quint16>(bytes + at + 1), (bytes[at] & 1) != 0};
        if (((bytes[at] >> 1) & 3) != 0)
            break;
        place.blocks << block;
        at += 5 + block.length;
        if (block.last)
            break;
    }
    return place;
}

void storedPut16(QByteArray* bytes, int at, quint16 value)
{
    qToLittleEndian<quint16>(value, reinterpret_cast<uchar*>(bytes->data() + at));
}

void storedPut32(QByteArray* bytes, int at, quint32 value)
{
    qToLittleEndian<quint32>(value, reinterpret_cast<uchar*>(bytes->data() + at));
}

quint32 storedGet32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData() + at));
}

// A package file opened for the reader as the version cache opens it.
class StoredPackage
{
public:
    explicit StoredPackage(const QString& path)
        : m_Fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
        , m_Device(m_Fd)
        , m_Zip(&m_Device)
    {
        m_Zip.setZip64Enabled(true);
        m_Open = m_Fd >= 0 && m_Device.open(QIODevice::ReadOnly) && m_Zip.open(QuaZip::mdUnzip);
    }
    ~StoredPackage()
    {
        m_Zip.close();
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    StoredPackage(const StoredPackage&) = delete;
    StoredPackage& operator=(const StoredPackage&) = delete;

    bool isOpen() const { return m_Open; }
    QuaZip* zip() { return &m_Zip; }
    CPackageReadDevice* device() { return &m_Device; }

    // Reads the entry with pieces of the size; what the sink got in content.
    Result read(const QByteArray& name, qint64 piece, QByteArray* content, int* calls = nullptr)
    {
        if (!CVersionCache::selectLatestEntry(&m_Zip, name))
            return Result::eReadFailed;
        CStoredEntryReader reader(&m_Zip, &m_Device, piece);
        int pieces = 0;
        const Result result = reader.read([&](const char* data, qint64 size) {
            EXPECT_GT(size, 0);
            content->append(data, int(size));
            ++pieces;
            return true;
        });
        if (calls)
            *calls = pieces;
        return result;
    }

private:
    int m_Fd;
    CPackageReadDevice m_Device;
    QuaZip m_Zip;
    bool m_Open = false;
};

} // namespace

class StoredEntryReader : public VersionCacheTestBase
{
protected:
    enum class Way { eAddition, eDeflatedAhead, eStoredByTheZipLibrary };

    // A package holding the contents, written the way given; its path.
    QString write(Way way, const QList<QByteArray>& contents, int firstName = 1)
    {
        if (way == Way::eStoredByTheZipLibrary)
            return writeStored(contents, firstName);
        CDeflateAhead store;
        QByteArray package;
        for (int i = 0; i < contents.size(); ++i) {
            const int n = firstName + i;
            const QString path = m_Sources + QStringLiteral("/s%1").arg(n);
            EXPECT_TRUE(qmWriteFile(path, contents.at(i)));
            if (way == Way::eDeflatedAhead) {
                EXPECT_TRUE(store.add(path, CDeflateAhead::CParams()));
                store.wait(path);
            }
            const CDeflateAhead::CScope scope(way == Way::eDeflatedAhead ? &store : nullptr);
            QByteArray md5;
            QString why;
            EXPECT_TRUE(m_Cache->copyIn(nullptr, CPath(path), vctest::entryName(n), &package, &md5,
                                        contents.at(i).size() > (qint64(2) << 20), &why))
                << why.toStdString();
            EXPECT_EQ(md5, vctest::md5(contents.at(i)));
        }
        m_Cache->endPackage(package, false);
        return m_Cache->packagePath(package, false).toString();
    }

    // The versions a downloaded package must hold: the contents, named from 1.
    void expectVersions(const QByteArray& packageID, const QList<QByteArray>& contents)
    {
        CDBQuery clear = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM tbl_version WHERE SpaceID = ?"));
        clear.bind(0, vctest::kSpaceID);
        ASSERT_TRUE(clear.execute());
        for (int v = 1; v <= contents.size(); ++v) {
            CDBQuery insert = CDBQuery::makeCachedQuery(
                QStringLiteral("INSERT INTO tbl_version (SpaceID, FileID, CreatorID, CreateTime, Flags, GlobalID, "
                               "ResourceID, Size, Fingerprint) VALUES (?, ?, 1, 0, 0, ?, ?, ?, ?)"));
            insert.bind(0, vctest::kSpaceID);
            insert.bind(1, v);
            insert.bindByteArray(2, vctest::entryName(v));
            insert.bindByteArray(3, packageID);
            insert.bind(4, qint64(contents.at(v - 1).size()));
            insert.bindByteArray(5, vctest::md5(contents.at(v - 1)));
            ASSERT_TRUE(insert.execute());
        }
    }

    // Whether entry n of the package copies out as the content.
    bool readsBackAs(const QByteArray& packageID, int n, const QByteArray& content)
    {
        QByteArray got;
        QByteArray digest;
        qint64 size = -1;
        return copyOutEntry(packageID, n, &got, &digest, &size) && size == content.size()
            && digest == vctest::md5(content) && got == content;
    }

    // A package of method 0 entries, written by the zip library.
    QString writeStored(const QList<QByteArray>& contents, int firstName)
    {
        const QString path = m_Dir.filePath(QStringLiteral("stored-%1.zip").arg(firstName));
        QuaZip zip(path);
        zip.setZip64Enabled(true);
        EXPECT_TRUE(zip.open(QuaZip::mdCreate));
        for (int i = 0; i < contents.size(); ++i) {
            QuaZipFile entry(&zip);
            EXPECT_TRUE(entry.open(QIODevice::WriteOnly,
                                   QuaZipNewInfo(QString::fromLatin1(vctest::entryName(firstName + i))), nullptr, 0,
                                   0, 0));
            EXPECT_EQ(entry.write(contents.at(i)), contents.at(i).size());
            entry.close();
            EXPECT_EQ(entry.getZipError(), UNZ_OK);
        }
        zip.close();
        return path;
    }
};

// How an incompressible file goes in: deflate (method 8) of stored blocks
// only, each at most 64 KiB, the last one flagged.
TEST_F(StoredEntryReader, IncompressibleFilesGoInAsStoredBlocks)
{
    for (const Way way : {Way::eAddition, Way::eDeflatedAhead}) {
        SCOPED_TRACE(int(way));
        const QByteArray content = storedRandom(1, 1000000);
        const QByteArray package = qmReadFile(write(way, {content}, way == Way::eAddition ? 1 : 2));
        const QByteArray name = vctest::entryName(way == Way::eAddition ? 1 : 2);
        const StoredPlace place = storedPlaceOf(package, name);
        ASSERT_GE(place.data, 0);
        EXPECT_EQ(qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(package.constData()) + place.local + 8), 8);
        ASSERT_FALSE(place.blocks.isEmpty());
        EXPECT_TRUE(place.blocks.last().last);
        qint64 total = 0;
        QStringList lengths;
        for (const StoredPlace::Block& block : place.blocks) {
            total += block.length;
            lengths << QString::number(block.length);
        }
        EXPECT_EQ(total, content.size()) << lengths.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(package.mid(place.blocks.first().header + 5, 1000), content.left(1000));
        RecordProperty("blocks", lengths.join(QLatin1Char(' ')).toStdString());
    }
}

// Every entry kept as it is reads back as its file, whatever the piece size
// (headers and blocks across the pieces' ends, entries larger than a piece);
// compressed entries are left to the zip library, with nothing handed on.
TEST_F(StoredEntryReader, EntriesKeptAsTheyAreReadBackInPiecesOfEverySize)
{
    const struct
    {
        QByteArray content;
        bool keptByTheArchiver; // the zip library's stored entries keep everything as it is
    } contents[] = {
        {storedRandom(1, 1000000), true},
        {storedRandom(2, 65535), true},
        {storedRandom(3, 65536), true},
        {storedRandom(4, 200001), true},
        // What deflates is deflated, and files too small for the probe too.
        {storedText(300000), false},
        {QByteArray(), false},
        {storedRandom(5, 1), false},
    };
    QList<QByteArray> all;
    for (const auto& c : contents)
        all << c.content;
    const qint64 pieces[] = {64, 4099, 65540, 100000, CStoredEntryReader::kPiece};
    int name = 1;
    for (const Way way : {Way::eAddition, Way::eDeflatedAhead, Way::eStoredByTheZipLibrary}) {
        const QString path = write(way, all, name);
        StoredPackage package(path);
        ASSERT_TRUE(package.isOpen());
        for (int i = 0; i < all.size(); ++i) {
            const QByteArray& content = all.at(i);
            const bool kept = way == Way::eStoredByTheZipLibrary || contents[i].keptByTheArchiver;
            for (const qint64 piece : pieces) {
                SCOPED_TRACE(testing::Message() << "way " << int(way) << ", content " << i << " of "
                                                << content.size() << " bytes, pieces of " << piece);
                QByteArray got;
                EXPECT_EQ(package.read(vctest::entryName(name + i), piece, &got),
                          kept ? Result::eRead : Result::eNotStored);
                EXPECT_EQ(got, kept ? content : QByteArray());
            }
        }
        name += all.size();
    }
}

// An entry larger than a piece of the reader is read in several, its block
// headers checked before the first byte is handed on.
TEST_F(StoredEntryReader, EntryLargerThanAPieceReadsBack)
{
    const QByteArray content = storedRandom(9, CStoredEntryReader::kPiece + 300000);
    StoredPackage package(write(Way::eAddition, {content}));
    ASSERT_TRUE(package.isOpen());
    QByteArray got;
    int calls = 0;
    EXPECT_EQ(package.read(vctest::entryName(1), CStoredEntryReader::kPiece, &got, &calls), Result::eRead);
    EXPECT_TRUE(got == content);
    EXPECT_GT(calls, 1);
}

// A damaged entry is refused: a lying size, offset, block length or CRC-32.
// What the blocks say is checked before anything is handed on; the content
// against its CRC-32 only at the end, so its bytes may have gone out (the
// callers write into a file that is dropped). The copy out and the check of a
// downloaded package refuse the same packages.
TEST_F(StoredEntryReader, DamagedEntriesAreRefused)
{
    const QList<QByteArray> contents = {storedRandom(1, 200001), storedRandom(2, 70000)};
    const QString source = write(Way::eAddition, contents);
    const QByteArray intact = qmReadFile(source);
    const QByteArray name = vctest::entryName(1);
    const StoredPlace place = storedPlaceOf(intact, name);
    ASSERT_EQ(place.blocks.size(), 4);
    const StoredPlace second = storedPlaceOf(intact, vctest::entryName(2));
    ASSERT_EQ(second.blocks.size(), 2);
    const int lastBlock = place.blocks.last().header;
    const int dataEnd = lastBlock + 5 + place.blocks.last().length;
    using Damage = std::function<void(QByteArray*)>;
    const auto flip = [](int at) { return Damage([at](QByteArray* p) { (*p)[at] = char(p->at(at) ^ 0x10); }); };
    // A size or CRC-32 written in both headers, so that the zip library
    // opens the entry and the reader sees the lie.
    const auto both32 = [&](int local, int central, std::function<quint32(quint32)> change) {
        return Damage([=](QByteArray* p) {
            storedPut32(p, place.local + local, change(storedGet32(*p, place.local + local)));
            storedPut32(p, place.central + central, change(storedGet32(*p, place.central + central)));
        });
    };
    const auto length = [&](int block, quint16 value, quint16 complement) {
        return Damage([=](QByteArray* p) {
            storedPut16(p, place.blocks.at(block).header + 1, value);
            storedPut16(p, place.blocks.at(block).header + 3, complement);
        });
    };
    const auto lastLength = quint16(place.blocks.last().length);
    const struct
    {
        const char* name;
        Damage damage;
        Result reader;
        bool handsOn; // the reader hands bytes on before it finds the damage
        Result secondReader = Result::eRead;
    } cases[] = {
        {"a byte of the second block changed", flip(place.blocks.at(1).header + 5 + 300), Result::eDamaged, true},
        {"the last byte changed", flip(dataEnd - 1), Result::eDamaged, true},
        {"the CRC-32 changed", both32(14, 16, [](quint32 v) { return v ^ 1u; }), Result::eDamaged, true},
        {"a length that does not match its complement", length(1, 65535, 1), Result::eDamaged, false},
        {"the last block's length past the entry", length(3, quint16(lastLength + 100), quint16(~(lastLength + 100))),
         Result::eDamaged, false},
        {"the last flag on the first block", [&](QByteArray* p) { (*p)[place.data] = char(p->at(place.data) | 1); },
         Result::eDamaged, false},
        {"no last flag", [&](QByteArray* p) { (*p)[lastBlock] = char(p->at(lastBlock) & ~1); }, Result::eDamaged,
         false},
        {"a declared size one byte larger", both32(22, 24, [](quint32 v) { return v + 1; }), Result::eDamaged, false},
        {"a declared size one byte smaller", both32(22, 24, [](quint32 v) { return v - 1; }), Result::eDamaged,
         false},
        {"data past the end of the package", both32(18, 20, [](quint32 v) { return v + 4000000; }),
         Result::eDamaged, false},
        // Left to the zip library, which refuses it too.
        {"a compressed block among the stored ones",
         [&](QByteArray* p) { (*p)[place.blocks.at(2).header] = char(p->at(place.blocks.at(2).header) | 2); },
         Result::eNotStored, false},
        {"the second entry's local extra field past the end of the package",
         [&](QByteArray* p) { storedPut16(p, second.local + 28, 65535); }, Result::eRead, false, Result::eDamaged},
    };
    // As written, the package is taken in as a blob and copied out.
    const QString blob = m_Dir.filePath(QStringLiteral("blob"));
    const QByteArray written = vctest::entryName(99);
    ASSERT_TRUE(qmWriteFile(m_Cache->packagePath(written, true).toString(), intact));
    bool exists = false;
    qint64 size = 0;
    ASSERT_TRUE(m_Cache->encryptBlob(written, CPath(blob), kStoredKey, nullptr, &exists, &size));
    const QByteArray downloaded = vctest::entryName(100);
    expectVersions(downloaded, contents);
    bool discard = false;
    ASSERT_TRUE(m_Cache->decryptBlob(CPath(blob), kStoredKey, downloaded, &discard, nullptr));
    for (int v = 1; v <= 2; ++v) {
        EXPECT_TRUE(readsBackAs(downloaded, v, contents.at(v - 1)));
    }
    int n = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray damaged = intact;
        c.damage(&damaged);
        ASSERT_NE(damaged, intact);
        const QString path = m_Dir.filePath(QStringLiteral("damaged"));
        ASSERT_TRUE(qmWriteFile(path, damaged));
        {
            StoredPackage package(path);
            ASSERT_TRUE(package.isOpen());
            QByteArray got;
            EXPECT_EQ(package.read(name, CStoredEntryReader::kPiece, &got), c.reader);
            EXPECT_EQ(!got.isEmpty(), c.handsOn || c.reader == Result::eRead);
            if (c.reader == Result::eRead) {
                EXPECT_EQ(got, contents.at(0));
            }
            got.clear();
            EXPECT_EQ(package.read(vctest::entryName(2), CStoredEntryReader::kPiece, &got), c.secondReader);
            EXPECT_EQ(got, c.secondReader == Result::eRead ? contents.at(1) : QByteArray());
        }

        // The copy out writes nothing from a damaged entry. No MD5 is given
        // to compare with: the CRC-32 alone must catch a changed byte.
        const QByteArray id = vctest::entryName(++n);
        ASSERT_TRUE(qmWriteFile(m_Cache->packagePath(id, true).toString(), damaged));
        const CPath target(m_Dir.filePath(QStringLiteral("out")));
        for (int v = 1; v <= 2; ++v) {
            const bool sound = (v == 1 ? c.reader : c.secondReader) == Result::eRead;
            QString why;
            EXPECT_EQ(m_Cache->copyOut(id, vctest::entryName(v), target, nullptr, nullptr, true,
                                       contents.at(v - 1).size(), {}, &why),
                      sound)
                << v << ": " << why.toStdString();
            EXPECT_EQ(QFileInfo::exists(target.toString()), sound);
            EXPECT_EQ(why.isEmpty(), sound);
            if (sound) {
                EXPECT_EQ(qmReadFile(target.toString()), contents.at(v - 1));
            }
            QFile::remove(target.toString());
        }

        // Nor is it taken in when it comes as a blob.
        ASSERT_TRUE(m_Cache->encryptBlob(id, CPath(blob), kStoredKey, nullptr, &exists, &size));
        const QByteArray refused = vctest::entryName(++n);
        expectVersions(refused, contents);
        discard = false;
        EXPECT_FALSE(m_Cache->decryptBlob(CPath(blob), kStoredKey, refused, &discard, nullptr));
        EXPECT_TRUE(discard);
        EXPECT_FALSE(QFileInfo::exists(m_Cache->packagePath(refused, false).toString()));
    }
}
