// The thumbnail and effect image providers: sizes, effects, nested sources,
// file names that need encoding, and one warning per failure.
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "gui/CEffectImageProvider.h"
#include "gui/CGuiContext.h"
#include "gui/CThumbnailProvider.h"

namespace {

// As the QML's encodeURIComponent does.
QString encodeComponent(const QString& text)
{
    // toPercentEncoding() leaves letters, digits and -._~ alone by itself; the second argument
    // adds the five other marks that encodeURIComponent spares. The rest is escaped, "/" to %2F
    // and "%" to %25, so a whole path or URL fits into one query value.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!'()*"));
}

// The id a provider receives for a URL, as the engine hands it over.
QString engineId(const QString& url)
{
    return QUrl(url).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
}

QImage filled(const QSize& size, const QColor& color, QImage::Format format = QImage::Format_ARGB32)
{
    // A QImage of a given size starts with undefined pixels; the fill makes them definite.
    QImage image(size, format);
    image.fill(color);
    return image;
}

// PNG stores its numbers with the highest byte first: 13 becomes 00 00 00 0D whatever the byte
// order of the machine.
QByteArray bigEndian(quint32 value)
{
    quint32 big = 0;
    qToBigEndian(value, &big);
    return QByteArray(reinterpret_cast<const char*>(&big), 4);
}

// The PNG chunk checksum (CRC-32 of type and data).
quint32 pngCrc(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // char may be signed; without the cast a byte from 0x80 up would be sign-extended and
        // disturb the upper 24 bits.
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is a mask: all ones when the lowest bit is set, zero otherwise. The
        // polynomial is thus applied only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose valid header claims the size, with a body of nothing useful.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    // The length 5 must be given, because the literal contains zero bytes and would otherwise end
    // after its second byte.
    const QByteArray ihdr = QByteArray("IHDR") + bigEndian(width) + bigEndian(height) +
        QByteArray("\x08\x06\x00\x00\x00", 5);
    const QByteArray idat("IDATxxxx");
    // A chunk's length counts its data without the four letters of its type: 13 is 4 + 4 + 5 for
    // IHDR, and 4 is the "xxxx" of IDAT. The checksum covers type and data, so both go into
    // pngCrc().
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + ihdr + bigEndian(pngCrc(ihdr)) + bigEndian(4) +
        idat + bigEndian(pngCrc(idat));
}

// The providers are taken from an engine set up by CGuiContext::addImageProviders(), so the tests
// use the same registration as the program. The engine owns them, and the two pointers are good
// only while it lives. It is declared after the directory and so is destroyed before the picture
// files are removed.
class ImageProvidersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGuiContext::addImageProviders(&engine);
        // imageProvider() returns the base class, and the cast is unchecked: it relies on both
        // providers deriving from QQuickImageProvider.
        thumbnails = static_cast<QQuickImageProvider*>(engine.imageProvider(QStringLiteral("thumbnail")));
        effects = static_cast<QQuickImageProvider*>(engine.imageProvider(QStringLiteral("effect")));
        picture = dir.filePath(QStringLiteral("picture.png"));
        ASSERT_TRUE(filled(QSize(400, 300), Qt::blue).save(picture));
    }

    // Calls the effect provider directly with the id the engine would pass. Without a requested
    // size the source keeps its own size; the size the provider reports is dropped unless the
    // caller passes a place for it.
    QImage effect(const QString& effectAndQuery, const QSize& requested = QSize(), QSize* size = nullptr)
    {
        QSize ignored;
        return effects->requestImage(engineId(QStringLiteral("image://effect/") + effectAndQuery),
                                     size ? size : &ignored, requested);
    }
    QString fileSource(const QString& path) const { return encodeComponent(QUrl::fromLocalFile(path).toString()); }

    QmTestDir dir;
    QQmlEngine engine;
    QQuickImageProvider* thumbnails = nullptr;
    QQuickImageProvider* effects = nullptr;
    QString picture;
};

TEST_F(ImageProvidersTest, ThumbnailsWithoutAFullRequestedSizeAreServedAtOneHundred)
{
    // Unless both sides are above zero, the box is 100 x 100, so {60, 0} does not give a width of
    // 60. The picture keeps its 4:3 shape inside the box: 400 x 300 becomes 100 x 75, or 40 x 30
    // in a box of 40.
    const struct
    {
        QSize requested;
        QSize expected;
    } tbl_cases[] = {
        {QSize(0, 0), QSize(100, 75)},
        {QSize(-1, -1), QSize(100, 75)},
        {QSize(60, 0), QSize(100, 75)},
        {QSize(40, 40), QSize(40, 30)},
    };
    for (const auto& entry : tbl_cases) {
        QSize size;
        const QPixmap pixmap = thumbnails->requestPixmap(encodeComponent(picture), &size, entry.requested);
        EXPECT_EQ(pixmap.size(), entry.expected) << entry.requested.width();
        EXPECT_EQ(size, entry.expected);
    }
    // The odd 7 x 7 shows that a failed request leaves the caller's size alone. A bare file name
    // without its folder is refused like a missing file.
    QSize untouched(7, 7);
    EXPECT_TRUE(thumbnails->requestPixmap(encodeComponent(dir.filePath("missing.png")), &untouched, {}).isNull());
    EXPECT_EQ(untouched, QSize(7, 7));
    EXPECT_TRUE(thumbnails->requestPixmap(QStringLiteral("picture.png"), &untouched, {}).isNull());
}

TEST_F(ImageProvidersTest, NamesWithHashQuestionMarkAndPercentSurviveTheUrl)
{
    // Unescaped, "#" would start a fragment and "?" a query, and "%41" would turn into "A" if the
    // name were decoded once too often.
    const QString odd = dir.filePath(QStringLiteral("a #1?b%41 c.png"));
    ASSERT_TRUE(filled(QSize(20, 10), Qt::red).save(odd, "PNG"));
    const QString thumbnailUrl = QStringLiteral("image://thumbnail/") + encodeComponent(odd);
    QSize size;
    EXPECT_EQ(thumbnails->requestPixmap(engineId(thumbnailUrl), &size, QSize(10, 10)).size(), QSize(10, 5));
    // Through the effect provider, as the coloured image of a file grid asks.
    const QImage grey = effect(QStringLiteral("ColorOverlay?source=") + encodeComponent(thumbnailUrl) +
                                   QStringLiteral("&color=transparent&grayscale=true"),
                               QSize(8, 8), &size);
    ASSERT_FALSE(grey.isNull());
    // The thumbnail provider fits 20 x 10 into the box of 8 x 8, hence 8 x 4; a file read directly
    // is made to cover the box instead.
    EXPECT_EQ(size, QSize(8, 4));
    EXPECT_EQ(QColor(grey.pixel(1, 1)), QColor(87, 87, 87));

    // And through the engine itself, from QML.
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\nImage { asynchronous: true; sourceSize: Qt.size(10, 10) }", QUrl());
    std::unique_ptr<QObject> image(component.create());
    ASSERT_TRUE(image) << component.errorString().toStdString();
    image->setProperty("source", QUrl(QStringLiteral("image://thumbnail/") + encodeComponent(odd)));
    // The image loads asynchronously, so its status has to be waited for. The wait also ends on an
    // error, which the next check tells from success.
    EXPECT_TRUE(qmWaitFor([&] { return image->property("status").toInt() != 2; })); // not Loading
    EXPECT_EQ(image->property("status").toInt(), 1); // Ready
    EXPECT_EQ(image->property("implicitWidth").toInt(), 10);
}

TEST_F(ImageProvidersTest, GreyOfPureRedIsEightySeven)
{
    // 87 is what Qt's qGray() gives for pure red: 255 * 11 / 32 in whole numbers.
    const QImage grey = CEffectImageProvider::grayScale(filled(QSize(2, 2), Qt::red, QImage::Format_RGB32));
    EXPECT_EQ(grey.format(), QImage::Format_RGB32);
    EXPECT_EQ(QColor(grey.pixel(0, 0)), QColor(87, 87, 87));
    // The alpha of 128 is kept, and the grey is still 87: it comes from the plain colour value and
    // is not halved along with the opacity.
    QImage halfRed = filled(QSize(1, 1), QColor(255, 0, 0, 128));
    const QRgb pixel = CEffectImageProvider::grayScale(halfRed).pixel(0, 0);
    EXPECT_EQ(qAlpha(pixel), 128);
    EXPECT_EQ(qRed(pixel), 87);
}

TEST_F(ImageProvidersTest, ColorOverlayKeepsAlphaAndTransparentChangesNothing)
{
    const QString source = fileSource(picture);
    QSize size;
    const QImage same = effect(QStringLiteral("ColorOverlay?source=%1&color=transparent").arg(source), {}, &size);
    EXPECT_EQ(size, QSize(400, 300));
    // QImage treats images of different formats as unequal, so both sides are brought to ARGB32
    // before their pixels are compared.
    EXPECT_EQ(same.convertToFormat(QImage::Format_ARGB32), QImage(picture).convertToFormat(QImage::Format_ARGB32));
    // The colour's "#" must be escaped, or the rest of the URL would be taken for a fragment.
    const QImage green = effect(QStringLiteral("ColorOverlay?source=%1&color=%2").arg(source, encodeComponent("#00ff00")));
    EXPECT_EQ(QColor(green.pixel(5, 5)), QColor(0, 255, 0));
    // 87 is the grey of the red overlay and not of the blue picture, so the colour still counts
    // when grey is asked for.
    const QImage grey = effect(QStringLiteral("ColorOverlay?source=%1&color=red&grayscale=true").arg(source));
    EXPECT_EQ(QColor(grey.pixel(5, 5)), QColor(87, 87, 87));
    // Only "true" asks for grey.
    const QImage notGrey = effect(QStringLiteral("ColorOverlay?source=%1&color=red&grayscale=yes").arg(source));
    EXPECT_EQ(QColor(notGrey.pixel(5, 5)), QColor(255, 0, 0));
}

TEST_F(ImageProvidersTest, SourcesAreReadToCoverTheRequestedSizeAndClippedInTheCentre)
{
    const QString half = dir.filePath(QStringLiteral("half.png"));
    QImage halves = filled(QSize(400, 300), Qt::white);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(halves.save(half));
    QSize size;
    const QImage clipped = effect(QStringLiteral("GrayScale?source=") + fileSource(half), QSize(100, 100), &size);
    EXPECT_EQ(size, QSize(100, 100));
    // 400 x 300 covers 100 x 100 at 133 x 100; the clip starts 17 pixels in.
    EXPECT_EQ(qRed(clipped.pixel(10, 50)), 0);
    EXPECT_EQ(qRed(clipped.pixel(90, 50)), 255);
    // The edge between black and white lies at 66.5 of the 133 scaled columns, and at 49.5 once 17
    // are cut off. Columns 48 and 52 lie close on both sides of it; a clip starting at the left
    // border would leave column 52 black.
    EXPECT_EQ(qRed(clipped.pixel(48, 50)), 0);
    EXPECT_EQ(qRed(clipped.pixel(52, 50)), 255);
}

TEST_F(ImageProvidersTest, RoundMaskLeavesADiscOrAnEllipse)
{
    const QImage disc = CEffectImageProvider::roundMask(filled(QSize(40, 40), Qt::blue));
    EXPECT_EQ(disc.size(), QSize(40, 40));
    EXPECT_EQ(qAlpha(disc.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(disc.pixel(39, 39)), 0);
    EXPECT_EQ(disc.pixel(20, 20), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(disc.pixel(20, 1)), 255);
    // The centre is (40, 10) with half axes 40 and 10. (2, 10) is at 38/40 of the long axis and
    // inside; a circle of the image's height would miss it. (10, 1) gives 0.75² + 0.9² = 1.37,
    // more than 1, and is outside.
    const QImage ellipse = CEffectImageProvider::roundMask(filled(QSize(80, 20), Qt::blue));
    EXPECT_EQ(qAlpha(ellipse.pixel(2, 10)), 255);
    EXPECT_EQ(qAlpha(ellipse.pixel(10, 1)), 0);
    EXPECT_EQ(qAlpha(ellipse.pixel(40, 1)), 255);
    QSize size;
    EXPECT_EQ(effect(QStringLiteral("RoundMask?source=") + fileSource(picture), QSize(30, 30), &size).size(),
              QSize(30, 30));
}

TEST_F(ImageProvidersTest, AHugeImageIsRefusedFromItsHeader)
{
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    // The file has 49 bytes, yet at four bytes a pixel its claimed size would need 14.4 billion.
    // The checksums are right, so the header reads as valid and the refusal must come from the
    // size it states.
    ASSERT_TRUE(qmWriteFile(huge, pngHeaderOnly(60000, 60000)));
    const QmLogCapture log;
    // Starting from 3 x 3 shows that the effect provider empties the size on failure, where the
    // thumbnail provider leaves it as it was.
    QSize size(3, 3);
    EXPECT_TRUE(effect(QStringLiteral("GrayScale?source=") + fileSource(huge), QSize(100, 100), &size).isNull());
    EXPECT_TRUE(size.isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("Can't open source image"), {QStringLiteral("60000 x 60000 out of bounds")}),
              1);
    // The thumbnail of it is not made either.
    EXPECT_TRUE(thumbnails->requestPixmap(encodeComponent(huge), &size, {}).isNull());
}

TEST_F(ImageProvidersTest, EveryFailureIsANullImageAndOneWarning)
{
    const QString source = fileSource(picture);
    // Each row breaks one thing only: the effect's name, the colour, the file or the source's
    // provider. The warning expected therefore belongs to that fault.
    const struct
    {
        QString request;
        QString warning;
    } tbl_cases[] = {
        {QStringLiteral("Blur?source=") + source, QStringLiteral("Invalid effect name [Blur]")},
        {QStringLiteral("ColorOverlay?source=%1&color=nocolour").arg(source),
         QStringLiteral("Invalid color provided [nocolour]")},
        {QStringLiteral("GrayScale?source=") + fileSource(dir.filePath("missing.png")),
         QStringLiteral("Can't open source image")},
        {QStringLiteral("GrayScale?source=") + encodeComponent("image://nothere/x.png"),
         QStringLiteral("Unhandled image provider url [image://nothere/x.png]")},
    };
    for (const auto& entry : tbl_cases) {
        // A new capture for each row makes the count of 1 mean this request alone. The total is
        // checked too, so a second message with other words also fails.
        const QmLogCapture log;
        EXPECT_TRUE(effect(entry.request, QSize(10, 10)).isNull()) << entry.request.toStdString();
        EXPECT_EQ(log.size(), 1) << log.text().toStdString();
        EXPECT_EQ(log.count(entry.warning), 1) << log.text().toStdString();
    }
}

TEST_F(ImageProvidersTest, EveryFieldIconTheScreensNameIsDrawnInItsColour)
{
    // The icons the screens' edits and fields name, from the program's own QML.
    QSet<QString> names;
    // The raw string needs its own delimiter "re", because the pattern contains a bracket followed
    // by a quote, which would end a plain one. Only icons written as literal text are found, not
    // names put together by an expression.
    const QRegularExpression use(QStringLiteral(R"re(\bicon:\s*"(ic_flaeche_\w+)")re"));
    QDirIterator files(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        auto matches = use.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext())
            names.insert(matches.next().captured(1));
    }
    // These four names guard the search itself: if the pattern matched nothing, the loop below
    // would run over an empty set and pass.
    for (const char* name : {"ic_flaeche_user", "ic_flaeche_mail", "ic_flaeche_phone", "ic_flaeche_mobil"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;

    for (const QString& name : qAsConst(names)) {
        const QString source = encodeComponent(QStringLiteral("qrc:/assets/assets/%1.svg").arg(name));
        QSize size;
        const QImage icon = effect(QStringLiteral("ColorOverlay?source=%1&color=%2").arg(source, encodeComponent("#808080")),
                                   QSize(28, 28), &size);
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        EXPECT_EQ(icon.size(), QSize(28, 28)) << name.toStdString();
        // Some of it drawn in the colour asked for, some of it left clear.
        int drawn = 0;
        int clear = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor pixel = icon.pixelColor(x, y);
                // Only fully opaque pixels of the exact colour count as drawn and only fully
                // transparent ones as clear; the half-covered pixels along smooth edges count as
                // neither.
                if (pixel.alpha() == 255 && pixel.rgb() == QColor(0x80, 0x80, 0x80).rgb())
                    ++drawn;
                else if (pixel.alpha() == 0)
                    ++clear;
            }
        }
        // An empty picture fails the first check and a filled square the second, which wants more
        // than 196 of the 784 pixels clear.
        EXPECT_GT(drawn, 28) << name.toStdString();
        EXPECT_GT(clear, 28 * 28 / 4) << name.toStdString();
    }
}

} // namespace
