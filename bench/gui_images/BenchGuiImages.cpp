// The pictures of the file grids: a 24 MP photo to a 100 x 100 thumbnail
// (target: under 80 ms), with the reference decoder's scaled decode
// ("djpeg -scale 1/8", a process per run) beside it, and the colour overlay
// and grey of a 256 x 256 picture (target: under 2 ms each).
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "CPath.h"
#include "gui/CEffectImageProvider.h"
#include "system/CCoreThumbnail.h"

namespace {

// A 6000 x 4000 JPEG with detail in it, written once per run.
const QString& photoPath()
{
    // Both statics live until the process ends, so the folder and the photo in it outlast the
    // benchmark that first asked for them; a filled s_Path marks the file as written, and later
    // calls return it at once.
    static QTemporaryDir s_Dir;
    static QString s_Path;
    if (s_Path.isEmpty()) {
        QImage photo(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0, QColor(20, 90, 160));
        gradient.setColorAt(1, QColor(230, 180, 60));
        painter.fillRect(photo.rect(), gradient);
        // The remainders scatter the squares yet keep them inside the picture: the left edge is at
        // most 5899 and the top edge at most 3899, so a 100 pixel square still fits in 6000 x
        // 4000. Index 1, for example, lands at 2019, 3329 with hue 37.
        for (int index = 0; index < 400; ++index)
            painter.fillRect((index * 7919) % 5900, (index * 104729) % 3900, 100, 100,
                             QColor::fromHsv((index * 37) % 360, 200, 200));
        // Painting has to end before the image is encoded, while the painter object itself lives
        // on to the end of the block.
        painter.end();
        s_Path = s_Dir.filePath(QStringLiteral("photo.jpg"));
        photo.save(s_Path, "JPG", 90);
    }
    return s_Path;
}

// Alpha falls from 255 at the left edge to 128 at the right (255 - 255 / 2), so the effects work
// on partly transparent pixels, never on fully transparent ones.
QImage picture256()
{
    QImage image(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, qRgba(x, y, (x + y) / 2, 255 - x / 2));
    return image;
}

void BM_ThumbnailOf24MegapixelJpeg(benchmark::State& state)
{
    // Asking for the path before the loop keeps the drawing and encoding of the photo out of the
    // measured time.
    const CPath path(photoPath());
    for (auto _ : state) {
        CCoreThumbnail thumbnail;
        if (!thumbnail.generate(path, 100, 100)) {
            state.SkipWithError("thumbnail failed");
            return;
        }
        benchmark::DoNotOptimize(thumbnail.copyBitmap());
    }
}
BENCHMARK(BM_ThumbnailOf24MegapixelJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReferenceDjpegScaleEighth(benchmark::State& state)
{
    const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    if (djpeg.isEmpty()) {
        state.SkipWithError("djpeg missing (libjpeg-turbo-progs)");
        return;
    }
    const QString path = photoPath();
    for (auto _ : state) {
        QProcess process;
        // The decoded picture is discarded by the system, so this process spends no time reading
        // it through a pipe.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(djpeg, {QStringLiteral("-scale"), QStringLiteral("1/8"), path});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("djpeg failed");
            return;
        }
    }
}
// The decoding happens in a child process, whose work this process's own CPU time would miss; only
// wall-clock time covers it.
BENCHMARK(BM_ReferenceDjpegScaleEighth)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColorOverlay256(benchmark::State& state)
{
    const QImage source = picture256();
    const QColor color(42, 107, 209);
    for (auto _ : state)
        benchmark::DoNotOptimize(CEffectImageProvider::colorOverlay(source, color));
}
BENCHMARK(BM_ColorOverlay256)->Unit(benchmark::kMicrosecond);

void BM_GrayScale256(benchmark::State& state)
{
    const QImage source = picture256();
    for (auto _ : state)
        benchmark::DoNotOptimize(CEffectImageProvider::grayScale(source));
}
BENCHMARK(BM_GrayScale256)->Unit(benchmark::kMicrosecond);

} // namespace
