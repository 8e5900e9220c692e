/*
 * Measures jsonSerialize and jsonParse on the same generated document. The QVariant tree is built
 * before the timed loops, and the parsing benchmark gets its input by serialising that tree once,
 * so it depends on the writer producing text the parser accepts. Both report throughput in bytes
 * of UTF-8, which makes their rates comparable.
 */
#include <benchmark/benchmark.h>

#include <QString>
#include <QVariant>

#include "CJson.h"

namespace {

// A document of about 2 MB shaped like a listing answer of the local API:
// an array of file records with texts, integers, doubles and flags.
QVariant benchJsonDocument()
{
    QVariantList files;
    int bytes = 0;
    // The loop counts an estimated 260 bytes a record instead of measuring: it stops after 8665
    // records, when the estimate reaches 2252900 and passes the bound of 2252800. The true length
    // is what document_bytes reports.
    for (int i = 0; bytes < 2200 * 1024; ++i) {
        QVariantMap file;
        file.insert(QStringLiteral("id"), i);
        // The quotes must be escaped in JSON and the dash takes several bytes in UTF-8, so the
        // texts are not a plain copy for either direction.
        file.insert(QStringLiteral("name"), QStringLiteral("Quarterly report %1 — draft \"final\".docx").arg(i));
        file.insert(QStringLiteral("path"), QStringLiteral("/Projects/Team %1/Documents/").arg(i % 37));
        // Sizes run from 4000000000 to 4068610216, beyond the signed 32-bit range, so the integers
        // need a wider type.
        file.insert(QStringLiteral("size"), static_cast<qulonglong>(i) * 7919ULL + 4000000000ULL);
        file.insert(QStringLiteral("modified"), 1700000000.25 + i);
        file.insert(QStringLiteral("offline"), i % 3 == 0);
        file.insert(QStringLiteral("versions"), QVariantList {i, i + 1, i + 2});
        file.insert(QStringLiteral("comment"), QVariant());
        files.append(file);
        bytes += 260;
    }
    QVariantMap document;
    document.insert(QStringLiteral("files"), files);
    document.insert(QStringLiteral("count"), files.size());
    return document;
}

void BM_JsonWrite(benchmark::State& state)
{
    const QVariant document = benchJsonDocument();
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray text = jsonSerialize(document);
        size = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["document_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_JsonWrite)->Unit(benchmark::kMillisecond);

void BM_JsonParse(benchmark::State& state)
{
    const QByteArray utf8 = jsonSerialize(benchJsonDocument());
    const QString text = QString::fromUtf8(utf8);
    for (auto _ : state) {
        bool success = false;
        const QVariant value = jsonParse(text, success);
        if (!success)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(value.constData());
    }
    state.SetBytesProcessed(state.iterations() * utf8.size());
    state.counters["document_bytes"] = static_cast<double>(utf8.size());
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

} // namespace
