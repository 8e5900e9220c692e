// Parsing and normalising paths as they arrive from the scanner, the database
// and peers.
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "CPath.h"

namespace {

QStringList benchPathSamples()
{
    return {
        QStringLiteral("/home/ann/.local/share/Quillmere3/Spaces/Plans/docs/2024/report-final.pdf"),
        QStringLiteral("/docs/img/holiday/IMG_2041.JPG"),
        QStringLiteral("docs/img/a.png"),
        QStringLiteral("C:\\Users\\ann\\Documents\\Quillmere\\Plans\\budget.xlsx"),
        QStringLiteral("//fileserver/Docs/projects/alpha/spec.odt"),
        QStringLiteral("/home/ann/Spaces/Plans/./docs/../docs/notes.txt"),
        QStringLiteral("/var/tmp/quillmere/cache/3f/3fa85f64-5717-4562-b3fc-2c963f66afa6.blob"),
        QStringLiteral("/Plans/Team Meetings/2023-11-02 Minutes.docx"),
    };
}

// Parses the samples in turn, one path an iteration.
void benchPathParseInTurn(benchmark::State& state, const QStringList& samples)
{
    int i = 0;
    for (auto _ : state) {
        CPath path(samples.at(i));
        benchmark::DoNotOptimize(path);
        if (++i == samples.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PathParseNormalize(benchmark::State& state)
{
    const QStringList samples = benchPathSamples();
    benchPathParseInTurn(state, samples);
}
BENCHMARK(BM_PathParseNormalize);

// Paths with "." and ".." pieces, which need the cleaning step.
void BM_PathParseWithDotPieces(benchmark::State& state)
{
    const QStringList samples = {
        QStringLiteral("/home/ann/Spaces/Plans/./docs/../docs/notes.txt"),
        QStringLiteral("a//b/./c/../d/"),
        QStringLiteral("C:/a/../../b"),
        QStringLiteral("../../x/y/z.txt"),
    };
    benchPathParseInTurn(state, samples);
}
BENCHMARK(BM_PathParseWithDotPieces);

// A Space-relative path joined to the Space root and turned into its database keys.
void BM_PathAppendAndKeys(benchmark::State& state)
{
    const CPath root(QStringLiteral("/home/ann/Spaces/Plans"));
    const CPath relative(QStringLiteral("/docs/img/holiday/IMG_2041.JPG"));
    for (auto _ : state) {
        CPath full(root);
        full.append(relative);
        QString dir = relative.parentDirKey();
        QString name = relative.nameKey();
        benchmark::DoNotOptimize(full);
        benchmark::DoNotOptimize(dir);
        benchmark::DoNotOptimize(name);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PathAppendAndKeys);

} // namespace
