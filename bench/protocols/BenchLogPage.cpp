// Log-page records: checksum and serialisation of message-sized records, a
// scan of an 8 MiB page of records, and a scan of 8 MiB of junk full of false
// start markers. Targets: at least 300 MB/s to serialise; a page scanned in
// under 50 ms; the junk in under 200 ms. A 256,000-byte page (one block of a
// log read) of start markers, bare or each framing a false record that
// reaches the page's end, is scanned in under 10 ms; a valid page of that
// size as fast as before.
#include <benchmark/benchmark.h>

#include <cstring>

#include <QBuffer>
#include <QRandomGenerator>

#include "CGlobal.h"
#include "transfer/CLogMessage.h"

namespace {

struct BenchLogPageLevel
{
    BenchLogPageLevel() { QmLogLevel::g_Level = QmLogLevel::eWarning; }
} s_BenchLogPageLevel;

constexpr int kPageBytes = 8 << 20;

QByteArray benchPayload(int size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray payload(size, Qt::Uninitialized);
    for (int i = 0; i < size; i += 4) {
        const quint32 word = rng.generate();
        std::memcpy(payload.data() + i, &word, size_t(qMin(4, size - i)));
    }
    return payload;
}

void BM_SerializeRecords(benchmark::State& state)
{
    const QByteArray payload = benchPayload(int(state.range(0)), 1);
    const QByteArray id(32, 'G');
    for (auto _ : state) {
        QByteArray record = CLogMessage::serialize(id, payload);
        benchmark::DoNotOptimize(record.data());
    }
    state.SetBytesProcessed(state.iterations() * payload.size());
}
BENCHMARK(BM_SerializeRecords)->Arg(4096)->Arg(256 * 1024);

// A full page of records of a few KiB, the usual size of message files.
QByteArray benchPage()
{
    QByteArray page;
    page.reserve(kPageBytes + 8192);
    quint32 seed = 0;
    while (page.size() < kPageBytes) {
        const QByteArray payload = benchPayload(1000 + int(seed % 7000), seed);
        page.append(CLogMessage::serialize(QByteArray::number(seed).rightJustified(32, 'P'), payload));
        ++seed;
    }
    return page;
}

void benchScan(benchmark::State& state, const QByteArray& page)
{
    QBuffer buffer;
    buffer.setData(page);
    buffer.open(QIODevice::ReadOnly);
    int records = 0;
    for (auto _ : state) {
        buffer.seek(0);
        CLogMessage message;
        qint64 offset = 0;
        records = 0;
        while (message.scanNext(&buffer, 1, 0, &offset) == CLogMessage::eRecordFound)
            ++records;
    }
    state.counters["records"] = records;
    state.SetBytesProcessed(state.iterations() * page.size());
}

void BM_ScanPage(benchmark::State& state)
{
    static const QByteArray s_Page = benchPage();
    benchScan(state, s_Page);
}
BENCHMARK(BM_ScanPage)->Unit(benchmark::kMillisecond);

// Junk in which every 16th byte starts a false record: a start marker with a
// length that fits the page, but no end marker where it says.
void BM_ScanJunkWithFalseStarts(benchmark::State& state)
{
    static const QByteArray s_Junk = [] {
        QByteArray junk = benchPayload(kPageBytes, 9);
        const QByteArray marker = CLogMessage::startMarker();
        for (int i = 0; i + 16 <= junk.size(); i += 16) {
            junk.replace(i, 4, marker);
            const quint32 length = quint32(1000 + i % 50000);
            std::memcpy(junk.data() + i + 6, &length, 4);
        }
        return junk;
    }();
    benchScan(state, s_Junk);
}
BENCHMARK(BM_ScanJunkWithFalseStarts)->Unit(benchmark::kMillisecond);

constexpr int kBlockBytes = 256000;

// Start markers only.
void BM_ScanBlockOfStartMarkers(benchmark::State& state)
{
    static const QByteArray s_Page = [] {
        QByteArray page;
        while (page.size() + 4 <= kBlockBytes)
            page.append(CLogMessage::startMarker());
        return page;
    }();
    benchScan(state, s_Page);
}
BENCHMARK(BM_ScanBlockOfStartMarkers)->Unit(benchmark::kMillisecond);

// Every 10 bytes a start marker whose declared length reaches the end marker
// at the page's end, with a wrong checksum: each is a complete false record.
void BM_ScanBlockOfFramedFalseStarts(benchmark::State& state)
{
    static const QByteArray s_Page = [] {
        QByteArray page(kBlockBytes, 'j');
        const qint64 endMarkerAt = kBlockBytes - 4;
        for (int at = 0; at + CLogMessage::kHeaderSize <= endMarkerAt; at += 10) {
            page.replace(at, 4, CLogMessage::startMarker());
            const quint32 length = quint32(endMarkerAt - at - CLogMessage::kHeaderSize);
            std::memcpy(page.data() + at + 6, &length, 4);
        }
        page.replace(int(endMarkerAt), 4, CLogMessage::endMarker());
        return page;
    }();
    benchScan(state, s_Page);
}
BENCHMARK(BM_ScanBlockOfFramedFalseStarts)->Unit(benchmark::kMillisecond);

// A valid page of one block's size.
void BM_ScanValidBlock(benchmark::State& state)
{
    static const QByteArray s_Page = [] {
        QByteArray page;
        quint32 seed = 0;
        while (true) {
            const QByteArray record = CLogMessage::serialize(QByteArray::number(seed).rightJustified(32, 'P'),
                benchPayload(1000 + int(seed % 7000), seed));
            if (page.size() + record.size() > kBlockBytes)
                break;
            page.append(record);
            ++seed;
        }
        return page;
    }();
    benchScan(state, s_Page);
}
BENCHMARK(BM_ScanValidBlock)->Unit(benchmark::kMicrosecond);

} // namespace
