/*
 * Tests CCoreThumbnail with images made on the spot, so no sample files are needed. A thumbnail
 * gets its image either from a file, scaled to a box by generate, or from encoded bytes through
 * fromData; copyBitmap and toData then hand it out. The helpers paint a plain image, encode one in
 * memory, and forge a PNG whose header claims far more pixels than it holds. Log capture separates
 * misuse, which asserts, from unusable input, which fails quietly.
 */
#include <QBuffer>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>
#include <zlib.h>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "system/CCoreThumbnail.h"

namespace {

QString thumbnailTestImage(const QmTestDir& dir, const QString& name, int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // The decoding test compares a pixel with this exact colour, so change both together.
    image.fill(QColor(200, 30, 30));
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

// The image in PNG form.
QByteArray thumbnailPngBytes(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// A PNG header that announces a huge image and carries no pixels.
QByteArray thumbnailHugePngHeader()
{
    // Starting from a real 1 by 1 PNG keeps the signature and chunk layout valid; only the size
    // fields and their checksum are altered.
    QImage small(1, 1, QImage::Format_RGB32);
    small.fill(Qt::white);
    QByteArray data = thumbnailPngBytes(small);
    // IHDR width and height start at byte 16, its CRC (over type and data) at 29.
    const quint32 side = 20000;
    // PNG stores numbers with the highest byte first. 20000 is 0x4E20, so the bytes are 00 00 4E
    // 20, at 16 to 19 for the width and at 20 to 23 for the height.
    for (int i = 0; i < 2; ++i) {
        data[16 + 4 * i] = char((side >> 24) & 0xFF);
        data[17 + 4 * i] = char((side >> 16) & 0xFF);
        data[18 + 4 * i] = char((side >> 8) & 0xFF);
        data[19 + 4 * i] = char(side & 0xFF);
    }
    // 17 bytes from offset 12: four for the chunk type and 13 for its data. With a stale checksum
    // the header would be rejected as damaged, and the size limit would never be tested.
    const quint32 crc = quint32(::crc32(0L, reinterpret_cast<const Bytef*>(data.constData() + 12), 17));
    for (int i = 0; i < 4; ++i)
        data[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return data;
}

} // namespace

TEST(SystemThumbnail, GeneratesAScaledImage)
{
    QmTestDir dir;
    struct Case
    {
        const char* name;
        const char* format;
        int width;
        int height;
        int boxWidth;
        int boxHeight;
        QSize expected;
    };
    // The smaller of the two ratios sets the scale: 400 by 200 in a 100 box gives 0.25 and thus
    // 100 by 50, and 400 by 400 in 200 by 50 gives 0.125 and thus 50 by 50. An image that already
    // fits is not enlarged.
    const Case cases[] = {
        {"wide.png", "PNG", 400, 200, 100, 100, QSize(100, 50)},
        {"tall.jpg", "JPG", 300, 600, 100, 100, QSize(50, 100)},
        {"small.png", "PNG", 40, 20, 100, 100, QSize(40, 20)},
        {"box.png", "PNG", 400, 400, 200, 50, QSize(50, 50)},
    };
    for (const Case& c : cases) {
        const QString path = thumbnailTestImage(dir, QString::fromLatin1(c.name), c.width, c.height, c.format);
        CCoreThumbnail thumbnail;
        ASSERT_TRUE(thumbnail.generate(CPath(path), c.boxWidth, c.boxHeight)) << c.name;
        EXPECT_EQ(thumbnail.copyBitmap().size(), c.expected) << c.name;
    }
}

TEST(SystemThumbnail, BadArgumentsFailBeforeReading)
{
    QmTestDir dir;
    const QString path = thumbnailTestImage(dir, QStringLiteral("a.png"), 10, 10, "PNG");
    CCoreThumbnail thumbnail;
    QmLogCapture log;
    EXPECT_FALSE(thumbnail.generate(CPath(path), 0, 10));
    EXPECT_FALSE(thumbnail.generate(CPath(path), 10, -1));
    EXPECT_FALSE(thumbnail.generate(CPath(), 10, 10));
    // A zero width, a negative height and an empty path assert once each. The log is then cleared,
    // because a missing file and a file that is no image must fail without a message.
    EXPECT_EQ(log.count(QStringLiteral("ASSERT")), 3);
    log.clear();
    EXPECT_FALSE(thumbnail.generate(CPath(dir.filePath(QStringLiteral("missing.png"))), 10, 10));
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("text.png")), "not an image"));
    EXPECT_FALSE(thumbnail.generate(CPath(dir.filePath(QStringLiteral("text.png"))), 10, 10));
    EXPECT_TRUE(log.lines().isEmpty());
    // No call has succeeded, so the object still holds no image.
    EXPECT_TRUE(thumbnail.copyBitmap().isNull());
}

TEST(SystemThumbnail, OversizedImagesAreNotDecoded)
{
    QmTestDir dir;
    const QByteArray huge = thumbnailHugePngHeader();
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("huge.png")), huge));
    CCoreThumbnail thumbnail;
    QmLogCapture log;
    // At four bytes a pixel, 20000 by 20000 would take 1.6 GB, so the refusal has to come from the
    // header, both for a file and for bytes in memory.
    EXPECT_FALSE(thumbnail.generate(CPath(dir.filePath(QStringLiteral("huge.png"))), 100, 100));
    EXPECT_FALSE(thumbnail.fromData(huge));
    // The header was read without complaint and the pixels were never decoded.
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

TEST(SystemThumbnail, EncodesAndDecodes)
{
    QmTestDir dir;
    const QString path = thumbnailTestImage(dir, QStringLiteral("a.png"), 64, 32, "PNG");
    CCoreThumbnail thumbnail;
    // Nothing has been generated yet, so there is nothing to encode and the result is empty.
    EXPECT_TRUE(thumbnail.toData(AThumbnail::PNG).isEmpty());
    ASSERT_TRUE(thumbnail.generate(CPath(path), 64, 64));

    const QByteArray png = thumbnail.toData(AThumbnail::PNG);
    const QByteArray jpeg = thumbnail.toData(AThumbnail::JPEG);
    ASSERT_FALSE(png.isEmpty());
    ASSERT_FALSE(jpeg.isEmpty());
    // The leading bytes are the standard PNG and JPEG signatures, proving that the requested
    // format was really used. The value 2 matches neither format and yields no data.
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    EXPECT_TRUE(thumbnail.toData(2).isEmpty());

    CCoreThumbnail decoded;
    ASSERT_TRUE(decoded.fromData(png));
    EXPECT_EQ(decoded.copyBitmap().size(), QSize(64, 32));
    // An exact colour match works because PNG is lossless; the JPEG data could be slightly off.
    EXPECT_EQ(decoded.copyBitmap().pixelColor(3, 3), QColor(200, 30, 30));
    // Undecodable bytes keep the image that is held.
    EXPECT_FALSE(decoded.fromData("garbage"));
    EXPECT_FALSE(decoded.fromData(QByteArray()));
    EXPECT_EQ(decoded.copyBitmap().size(), QSize(64, 32));
}

TEST(SystemThumbnail, TransparencyIsLaidOnBlack)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    CCoreThumbnail thumbnail;
    ASSERT_TRUE(thumbnail.fromData(thumbnailPngBytes(image)));
    // QColor equality includes alpha, so the pixel must be opaque black and not merely transparent
    // with black components.
    EXPECT_EQ(thumbnail.copyBitmap().pixelColor(0, 0), QColor(Qt::black));
}
