// AES blob format between files: version-2 encryption with the MD5 of the
// output, version-2 and version-1 decryption, and the openssl command line
// (AES-256-CBC piped to md5sum) on the same data for comparison.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "cryptography/CAESCrypter.h"
#include "cryptography/CAESMd5Crypter.h"
#include "cryptography/CHash.h"

namespace {

constexpr qint64 s_BenchCryptoSize = qint64(128) * 1024 * 1024;

// The data files of the run, made once.
struct BenchCryptoFiles
{
    QTemporaryDir dir;
    QString plain;
    QString blobV1;
    QString blobV2;
    QString output;
    QByteArray key;
    bool ok = false;

    BenchCryptoFiles()
    {
        seedRandom(0);
        key = CHash::sha256(QByteArray("bench key"));
        plain = dir.filePath(QStringLiteral("plain.bin"));
        blobV1 = dir.filePath(QStringLiteral("v1.blob"));
        blobV2 = dir.filePath(QStringLiteral("v2.blob"));
        output = dir.filePath(QStringLiteral("out.bin"));
        QFile file(plain);
        if (!file.open(QIODevice::WriteOnly))
            return;
        QByteArray block = CHash::randomBytes(1024 * 1024);
        for (qint64 done = 0; done < s_BenchCryptoSize; done += block.size())
            file.write(block);
        file.close();
        ok = encrypt(1, blobV1) && encrypt(2, blobV2);
    }

    bool encrypt(int version, const QString& target)
    {
        QFile in(plain);
        QFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        CAESMd5Crypter crypter;
        crypter.setEncodingVersion(version);
        QByteArray md5;
        return crypter.encryptWithMd5(key, &in, &out, md5);
    }
};

BenchCryptoFiles& benchCryptoFiles()
{
    static BenchCryptoFiles files;
    return files;
}

double s_BenchCryptoOwnRate = 0.0;

void BM_EncryptV2WithMd5FileToFile(benchmark::State& state)
{
    BenchCryptoFiles& files = benchCryptoFiles();
    if (!files.ok) {
        state.SkipWithError("no data files");
        return;
    }
    QElapsedTimer timer;
    qint64 nanos = 0;
    for (auto _ : state) {
        // A new file each time, as the program writes each blob: rewriting
        // the last one through O_TRUNC makes ext4 start writing it back at
        // close (its guard for files replaced by truncation), and the run
        // then waits on the disk instead of measuring the encryption.
        QFile::remove(files.output);
        timer.start();
        if (!files.encrypt(2, files.output))
            state.SkipWithError("encryption failed");
        nanos += timer.nsecsElapsed();
    }
    state.SetBytesProcessed(state.iterations() * s_BenchCryptoSize);
    s_BenchCryptoOwnRate = double(state.iterations() * s_BenchCryptoSize) / (double(nanos) / 1e9);
}
BENCHMARK(BM_EncryptV2WithMd5FileToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void benchCryptoDecrypt(benchmark::State& state, const QString& blob)
{
    BenchCryptoFiles& files = benchCryptoFiles();
    if (!files.ok) {
        state.SkipWithError("no data files");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(files.output); // a new file each time, as above
        state.ResumeTiming();
        QFile in(blob);
        QFile out(files.output);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        CAESCrypter crypter;
        if (!crypter.decrypt(files.key, &in, &out))
            state.SkipWithError("decryption failed");
    }
    state.SetBytesProcessed(state.iterations() * s_BenchCryptoSize);
}

void BM_DecryptV2FileToFile(benchmark::State& state)
{
    benchCryptoDecrypt(state, benchCryptoFiles().blobV2);
}
BENCHMARK(BM_DecryptV2FileToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_DecryptV1FileToFile(benchmark::State& state)
{
    benchCryptoDecrypt(state, benchCryptoFiles().blobV1);
}
BENCHMARK(BM_DecryptV1FileToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// openssl enc -aes-256-cbc piped to md5sum on the same file; the ratio
// counter is the command line's rate over ours (within 1.5 is the target).
void BM_OpensslEncPipedToMd5sum(benchmark::State& state)
{
    BenchCryptoFiles& files = benchCryptoFiles();
    if (!files.ok) {
        state.SkipWithError("no data files");
        return;
    }
    const QString command = QStringLiteral("openssl enc -aes-256-cbc -K %1 -iv %2 -in '%3' | md5sum > /dev/null")
                                .arg(QString::fromLatin1(files.key.toHex()),
                                    QString::fromLatin1(QByteArray(16, '\x01').toHex()), files.plain);
    QElapsedTimer timer;
    qint64 nanos = 0;
    for (auto _ : state) {
        timer.start();
        QProcess process;
        process.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        if (!process.waitForFinished(300000) || process.exitCode() != 0)
            state.SkipWithError("openssl pipeline failed");
        nanos += timer.nsecsElapsed();
    }
    state.SetBytesProcessed(state.iterations() * s_BenchCryptoSize);
    const double opensslRate = double(state.iterations() * s_BenchCryptoSize) / (double(nanos) / 1e9);
    if (s_BenchCryptoOwnRate > 0)
        state.counters["openssl_over_ours"] = opensslRate / s_BenchCryptoOwnRate;
}
BENCHMARK(BM_OpensslEncPipedToMd5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
