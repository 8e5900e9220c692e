// Events: record writing with fingerprint, record reading, global identifiers
// from several threads, and the MD5 of a large file from the page cache.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/CGlobalIDGenerator.h"
#include "cryptography/CHash.h"
#include "events/CEvent.h"

namespace {

// A typical create-version event of ten attributes.
CEvent benchEventsCreateVersion()
{
    CEvent event(CEventType::ET_CreateFileVersion);
    event.setUserGlobalID("0123456789ABCDEFGHJKMNPQRSTUVXYZ");
    event.setUserName(QStringLiteral("ann"));
    // The fixed times keep the input of the record the same from run to run; the version is
    // created half a second after the event time.
    event.setEventTime(QDateTime::fromMSecsSinceEpoch(1500000000000LL, Qt::UTC));
    // The reference makes the setters below act on the event's own member, so what they set leaves
    // with the returned event.
    CCreateFileVersionEvent& view = event.createFileVersion;
    view.setFilePath(QStringLiteral("/projects/quarterly/reports/"));
    view.setFileName(QStringLiteral("summary-2017.xlsx"));
    view.setFileGlobalID("28Q5CU000002K005AGUVEAE000000007");
    view.setVersionGlobalID("28Q5CU000002K005AGUVEAE000000008");
    view.setParentVersionGlobalID("28Q5CU000002K005AGUVEAE000000006");
    // The 32 hex digits become 16 raw bytes, the length of an MD5 digest.
    view.setFileFingerPrint(QByteArray::fromHex("00112233445566778899aabbccddeeff"));
    view.setFileSize(1234567);
    view.setVersionCreateTime(QDateTime::fromMSecsSinceEpoch(1500000000500LL, Qt::UTC));
    view.setFileAttributes(0x20);
    event.header.setEventID(4711);
    return event;
}

void BM_SerializeWithFingerprint(benchmark::State& state)
{
    // Built once outside the loop, so that only the serializing is timed.
    const CEvent event = benchEventsCreateVersion();
    for (auto _ : state) {
        QByteArray fingerprint;
        QByteArray bytes = event.serializeWithFingerprint(fingerprint);
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(fingerprint);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SerializeWithFingerprint);

void BM_Deserialize(benchmark::State& state)
{
    const QByteArray bytes = benchEventsCreateVersion().serialize();
    // One event takes every load, so from the second iteration on the timing covers refilling a
    // used event, not constructing one.
    CEvent event;
    for (auto _ : state) {
        if (!event.deserialize(bytes))
            state.SkipWithError("record did not load");
        // Makes the compiler treat the writes into the event as seen, so it cannot drop them as
        // unused.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Deserialize);

void BM_GlobalIDs(benchmark::State& state)
{
    // All four threads run this function, but one alone sets the seed. The threads wait for each
    // other at the start of the loop, so the seeding is over before the first timed identifier.
    if (state.thread_index() == 0)
        seedRandom(0);
    CGlobalIDGenerator* generator = CGlobalIDGenerator::instance();
    for (auto _ : state) {
        QByteArray id = generator->generate();
        benchmark::DoNotOptimize(id);
    }
    state.SetItemsProcessed(state.iterations());
}
// With real time the rate follows the wall clock while the four threads run side by side, not the
// CPU time they use.
BENCHMARK(BM_GlobalIDs)->Threads(4)->UseRealTime();

// A 256 MiB file in a temporary folder, read once so that it is in the page cache.
void BM_HashFileMd5(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.bin"));
    const qint64 size = qint64(256) * 1024 * 1024;
    {
        // The scope closes the file, which flushes its buffered bytes before the first hash reads
        // it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot create the file");
            return;
        }
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        // The shifted term changes the pattern from one run of 256 bytes to the next: byte 0 is 0,
        // byte 256 is 1792 + 1 = 1793, stored as 1.
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(i * 7 + (i >> 8));
        // The size is a multiple of the block, so 256 writes of 1 MiB give exactly 268435456
        // bytes.
        for (qint64 written = 0; written < size; written += block.size())
            file.write(block);
    }
    QByteArray digest;
    CHash::hashFile(path, digest);
    for (auto _ : state) {
        if (!CHash::hashFile(path, digest))
            state.SkipWithError("hashFile failed");
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_HashFileMd5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
