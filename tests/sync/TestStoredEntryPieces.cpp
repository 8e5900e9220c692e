// Where the content of an entry kept as it is lies in its package: a stored
// entry in one piece, a stream deflated at level 0 in its stored blocks, and
// the streams that have no such pieces.

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <zlib.h>

#include "QmTestUtil.h"
#include "fs/CFSDescriptor.h"
#include "sync/CStoredEntryPieces.h"

namespace {

constexpr int kMethodStored = 0;
constexpr int kMethodDeflated = 8;

QByteArray piecesRandom(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator rng(quint32(size) + 99u);
    for (char& c : data)
        c = char(rng.generate() & 0xFF);
    return data;
}

// A raw deflate stream of the data at the level, fed in pieces of the given
// size, each followed by the flush given (the last one by Z_FINISH).
QByteArray piecesDeflate(const QByteArray& data, int level, int feed, int flush)
{
    z_stream z {};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    std::vector<unsigned char> buffer(1 << 16);
    int at = 0;
    do {
        const int n = qMin(feed, data.size() - at);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData() + at));
        z.avail_in = uInt(n);
        at += n;
        const int mode = at >= data.size() ? Z_FINISH : flush;
        int result = Z_OK;
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            result = deflate(&z, mode);
            out.append(reinterpret_cast<const char*>(buffer.data()), int(buffer.size() - z.avail_out));
        } while (z.avail_out == 0 || (mode == Z_FINISH && result != Z_STREAM_END));
    } while (at < data.size());
    deflateEnd(&z);
    return out;
}

// The pieces' bytes read back from the file, in order.
QByteArray piecesBytes(const QByteArray& file, const CStoredEntryPieces& pieces)
{
    QByteArray bytes;
    for (const CStoredEntryPieces::Piece& piece : pieces.pieces())
        bytes += file.mid(int(piece.offset), int(piece.length));
    return bytes;
}

} // namespace

TEST(StoredEntryPieces, FindsTheContentOfEntriesKeptAsTheyAre)
{
    QmTestDir dir;
    const QByteArray head("local header and name of the entry");
    struct Case
    {
        const char* name;
        int method;
        int size;
        int level; // -1: the content as it is
        int feed;
        int flush;
        bool ok;
    };
    const Case cases[] = {
        {"stored", kMethodStored, 300000, -1, 0, 0, true},
        {"stored and empty", kMethodStored, 0, -1, 0, 0, true},
        {"level 0 in one go", kMethodDeflated, 1 << 20, 0, 1 << 20, Z_NO_FLUSH, true},
        {"level 0 fed in odd pieces", kMethodDeflated, 300001, 0, 7777, Z_NO_FLUSH, true},
        {"level 0 with empty stored blocks of full flushes", kMethodDeflated, 200000, 0, 50000, Z_FULL_FLUSH, true},
        // Each partial flush adds an empty block of fixed codes, which leaves
        // the next block at any bit of a byte.
        {"level 0 with empty fixed blocks of partial flushes", kMethodDeflated, 200000, 0, 3001, Z_PARTIAL_FLUSH, true},
        {"level 0 and empty", kMethodDeflated, 0, 0, 1, Z_NO_FLUSH, true},
        {"compressed blocks", kMethodDeflated, 200000, 6, 200000, Z_NO_FLUSH, false},
        {"another method", 12, 1000, -1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compressible content for the compressed stream, random otherwise.
        const QByteArray content = c.level > 0 ? QByteArray(c.size, 'q') : piecesRandom(c.size);
        const QByteArray stream = c.level < 0 ? content : piecesDeflate(content, c.level, c.feed, c.flush);
        const QByteArray file = head + stream + QByteArray("central directory");
        const QString path = dir.filePath(QStringLiteral("package"));
        ASSERT_TRUE(qmWriteFile(path, file));
        const CFSDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(fd.get(), 0);
        CStoredEntryPieces pieces;
        EXPECT_EQ(pieces.read(fd.get(), head.size(), c.method, stream.size(), content.size()), c.ok);
        if (c.ok)
            EXPECT_EQ(piecesBytes(file, pieces), content);
        else
            EXPECT_TRUE(pieces.pieces().empty());
    }
}

TEST(StoredEntryPieces, RefusesHeadersThatDoNotAddUp)
{
    QmTestDir dir;
    const QByteArray content = piecesRandom(150000);
    const QByteArray stream = piecesDeflate(content, 0, 150000, Z_NO_FLUSH);
    ASSERT_GT(stream.size(), content.size());
    // The first stored block's header: three bits, then LEN and NLEN.
    struct Case
    {
        const char* name;
        int at;        // a byte of the stream changed, -1: none
        int cut;       // bytes of the stream given as its size, less
        int sizeDelta; // the content's size as given, more
    };
    const Case cases[] = {
        {"a length that does not match its check", 1, 0, 0},
        {"a compressed block's type", 0, 0, 0},
        {"a stream cut short", -1, 1, 0},
        {"a content larger than given", -1, 0, -1},
        {"a content smaller than given", -1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray changed = stream;
        if (c.at == 0)
            changed[0] = char(changed.at(0) | 0x4); // type 2: dynamic codes
        else if (c.at > 0)
            changed[c.at] = char(changed.at(c.at) ^ 0x10);
        const QString path = dir.filePath(QStringLiteral("package"));
        ASSERT_TRUE(qmWriteFile(path, changed));
        const CFSDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(fd.get(), 0);
        CStoredEntryPieces pieces;
        EXPECT_FALSE(pieces.read(fd.get(), 0, kMethodDeflated, changed.size() - c.cut, content.size() + c.sizeDelta));
        EXPECT_TRUE(pieces.pieces().empty());
    }
}
