#include <cstdio>
#include <cstring>

#include <benchmark/benchmark.h>

#include <QByteArray>

#include "CXMLReader.h"

namespace {

// The peak resident size of the process in bytes (VmHWM); resetPeak starts
// a new peak at the current size, so each run measures its own.
qint64 benchXmlPeakRss()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long kilobytes = 0;
    while (std::fgets(line, sizeof(line), status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            std::sscanf(line + 6, "%ld", &kilobytes);
    }
    std::fclose(status);
    return qint64(kilobytes) * 1024;
}

void benchXmlResetPeak()
{
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// A backup-shaped document just under the size bound: records of Spaces
// with their servers, a few child elements and attributes each.
QByteArray benchXmlBackup()
{
    QByteArray document("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Backup version=\"3\">\n");
    const qint64 target = CXMLReader::kMaxDocumentSize - 4096;
    for (int i = 0; document.size() < target; ++i) {
        const QByteArray n = QByteArray::number(i);
        document += "<Space id=\"" + n + "\" phase=\"2\"><Name>Quarterly reports " + n
            + "</Name><Path>/home/user/Spaces/Quarterly reports " + n + "</Path><Key>"
            + QByteArray(44, char('A' + i % 26)) + "</Key><Server url=\"https://host" + n
            + ".example.org/space\"/></Space>\n";
    }
    return document + "</Backup>\n";
}

void benchXmlLoad(benchmark::State& state, const QByteArray& document, bool expected)
{
    qint64 peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        benchXmlResetPeak();
        const qint64 before = benchXmlPeakRss();
        state.ResumeTiming();
        {
            CXMLReader reader;
            if (reader.loadInXMLByByteArray(document) != expected)
                state.SkipWithError("unexpected parse result");
            benchmark::DoNotOptimize(reader.isLoaded());
        }
        state.PauseTiming();
        peak = qMax(peak, benchXmlPeakRss() - before);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * document.size());
    state.counters["document_mb"] = double(document.size()) / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = double(peak) / (1024.0 * 1024.0);
    state.counters["rss_per_byte"] = double(peak) / double(document.size());
}

void BM_XmlReadLargeBackup(benchmark::State& state)
{
    static const QByteArray document = benchXmlBackup();
    benchXmlLoad(state, document, true);
}
BENCHMARK(BM_XmlReadLargeBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

// Hostile documents of the shapes that cost seconds and gigabytes before
// their bounds existed; each is refused before a DOM is built.
void BM_XmlRefuseHostile(benchmark::State& state)
{
    static const QByteArray manyNodes = "<r>" + QByteArray("<a/>").repeated(4 * 1024 * 1024 - 4) + "</r>";
    static const QByteArray manyAttributes = []() -> QByteArray {
        QByteArray element("<r");
        for (int i = 0; element.size() < 2 * 1024 * 1024; ++i)
            element += " a" + QByteArray::number(i) + "=\"\"";
        return element + "/>";
    }();
    static const QByteArray deep = QByteArray("<a>").repeated(1024 * 1024) + QByteArray("</a>").repeated(1024 * 1024);
    const QByteArray* documents[] = {&manyNodes, &manyAttributes, &deep};
    benchXmlLoad(state, *documents[state.range(0)], false);
}
BENCHMARK(BM_XmlRefuseHostile)->Arg(0)->Arg(1)->Arg(2)->ArgName("shape")->Unit(benchmark::kMillisecond);

} // namespace
