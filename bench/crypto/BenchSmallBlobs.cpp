// Many small AES blobs (100 bytes of plain data each), as the database and
// the settings store them: decryption and encryption per blob, and the
// openssl command line decrypting one blob of the same size for comparison.
#include <benchmark/benchmark.h>

#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "cryptography/CHash.h"
#include "cryptography/CSAESWrapper.h"

namespace {

// Measures AES on 1,000 blobs of 100 bytes, where the cost per call outweighs the cost per byte,
// and sets the openssl program against it. Key, plain data and blobs are made once and shared by
// the benchmarks. Decryption reads the stored blobs, encryption starts from the stored plain data
// and writes to a scratch buffer, so neither changes what the other uses. The openssl benchmark
// borrows the key and the first plain entry, and prepares its own encrypted file before timing
// starts.
constexpr int s_BenchSmallBlobCount = 1000;
constexpr int s_BenchSmallBlobSize = 100;

struct BenchSmallBlobs
{
    QByteArray key;
    std::vector<QByteArray> plain;
    std::vector<QByteArray> blobs;
    bool ok = true;

    // Stops at the first encryption that fails and leaves ok false. Both vectors grow together, so
    // plain[i] belongs to blobs[i].
    BenchSmallBlobs()
    {
        seedRandom(0);
        key = CHash::sha256(QByteArray("bench small key"));
        for (int i = 0; i < s_BenchSmallBlobCount && ok; ++i) {
            plain.push_back(CHash::randomBytes(s_BenchSmallBlobSize));
            QByteArray blob;
            ok = CSAESWrapper::encryptWithKey(2, plain.back(), key, blob);
            blobs.push_back(blob);
        }
    }
};

BenchSmallBlobs& benchSmallBlobs()
{
    // Built on the first call, which each benchmark makes ahead of its timed loop.
    static BenchSmallBlobs blobs;
    return blobs;
}

void BM_DecryptSmallBlobs(benchmark::State& state)
{
    BenchSmallBlobs& data = benchSmallBlobs();
    if (!data.ok) {
        state.SkipWithError("no blobs");
        return;
    }
    QByteArray out;
    for (auto _ : state) {
        for (const QByteArray& blob : data.blobs) {
            if (!CSAESWrapper::decryptWithKey(blob, data.key, out))
                state.SkipWithError("decryption failed");
            benchmark::DoNotOptimize(out.constData());
        }
    }
    // One pass covers all 1,000 blobs, so the time shown is for 1,000 calls: 2,000 µs would mean 2
    // µs per blob. The item rate is already per blob.
    state.SetItemsProcessed(state.iterations() * s_BenchSmallBlobCount);
    state.SetBytesProcessed(state.iterations() * s_BenchSmallBlobCount * s_BenchSmallBlobSize);
}
BENCHMARK(BM_DecryptSmallBlobs)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

void BM_EncryptSmallBlobs(benchmark::State& state)
{
    BenchSmallBlobs& data = benchSmallBlobs();
    QByteArray out;
    for (auto _ : state) {
        for (const QByteArray& plain : data.plain) {
            if (!CSAESWrapper::encryptWithKey(2, plain, data.key, out))
                state.SkipWithError("encryption failed");
            benchmark::DoNotOptimize(out.constData());
        }
    }
    state.SetItemsProcessed(state.iterations() * s_BenchSmallBlobCount);
    state.SetBytesProcessed(state.iterations() * s_BenchSmallBlobCount * s_BenchSmallBlobSize);
}
BENCHMARK(BM_EncryptSmallBlobs)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

// openssl enc -d -aes-256-cbc on one file of the same size (the first blob's
// plain data, encrypted by openssl itself): one process per blob.
void BM_OpensslEncDecryptOneSmallBlob(benchmark::State& state)
{
    BenchSmallBlobs& data = benchSmallBlobs();
    QTemporaryDir dir;
    const QString plainPath = dir.filePath(QStringLiteral("plain.bin"));
    const QString cipherPath = dir.filePath(QStringLiteral("cipher.bin"));
    QFile plainFile(plainPath);
    if (!data.ok || !plainFile.open(QIODevice::WriteOnly)
        || plainFile.write(data.plain.front()) != s_BenchSmallBlobSize) {
        state.SkipWithError("no data file");
        return;
    }
    // Closing flushes the buffered bytes to disk; openssl opens the file by its path and could
    // otherwise find it empty.
    plainFile.close();
    // Used for both directions, since decryption needs the same key and IV. Given as hex with -K,
    // the key is taken as it is, without deriving one from a password.
    const QStringList keyArguments {QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
        QString::fromLatin1(data.key.toHex()), QStringLiteral("-iv"),
        QString::fromLatin1(QByteArray(16, '\x01').toHex())};
    // Runs once, untimed. CBC padding fills the 100 bytes up to the next multiple of 16, so the
    // encrypted file has 112.
    QProcess encrypt;
    encrypt.start(QStringLiteral("openssl"),
        QStringList {QStringLiteral("enc")} + keyArguments
            + QStringList {QStringLiteral("-in"), plainPath, QStringLiteral("-out"), cipherPath});
    // waitForFinished is also false when the program could not be started, so a machine without
    // openssl ends up here too.
    if (!encrypt.waitForFinished(60000) || encrypt.exitCode() != 0) {
        state.SkipWithError("openssl encryption failed");
        return;
    }
    const QStringList decryptArguments = QStringList {QStringLiteral("enc"), QStringLiteral("-d")} + keyArguments
        + QStringList {QStringLiteral("-in"), cipherPath, QStringLiteral("-out"), QStringLiteral("/dev/null")};
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral("openssl"), decryptArguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            state.SkipWithError("openssl decryption failed");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * s_BenchSmallBlobSize);
}
// Real time matters here: the work happens in a child process, whose processor time the
// benchmark's own CPU clock does not include.
BENCHMARK(BM_OpensslEncDecryptOneSmallBlob)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

} // namespace
