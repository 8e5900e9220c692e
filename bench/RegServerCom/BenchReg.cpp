// The request envelope of the registration transport: a 10 KB body wrapped,
// encrypted for the server's key and decrypted again by the key's owner, as
// every registration request does once. Target: below 5 ms together. Bodies
// under 20000 bytes go to the newest entry of the key (RSA); the first entry
// (Diffie-Hellman) is measured too. The openssl command line runs the same
// hybrid work (an RSA-wrapped session key and AES of the body) beside it.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "RegServerCom/CRegServerAccess.h"
#include "cryptography/CSAsymKey.h"
#include "cryptography/CSBaseKey.h"
#include "cryptography/XRGMCache.h"
#include "cryptography/XRGMStore.h"

namespace {

// The size of the body alone, 10 * 1024 = 10240 bytes. Both kinds of envelope benchmark use it for
// their input and for their throughput figure, so the two stay comparable.
constexpr int kBenchRegBodySize = 10 * 1024;

struct BenchRegKeys
{
    // Declared before the cache, whose key file lies in it: members are destroyed in reverse
    // order, so the folder is removed after the cache is gone.
    QTemporaryDir folder;
    XRGMCache cache;
    // A constructor can't return a result, so a failed set-up shows here; test it before using the
    // cache.
    bool ok = false;

    explicit BenchRegKeys(bool withRsa)
    {
        cache.setFilePath(CPath(folder.filePath(QStringLiteral("XRGM.Keys"))));
        // This store goes out of scope with the constructor; the keys are reached later through
        // another store on the same cache.
        XRGMStore store(&cache);
        // The order matters: RSA is generated second and so becomes the newest entry. With withRsa
        // false, !withRsa is already true, the second call is skipped and Diffie-Hellman is the
        // one entry.
        ok = store.initialize() && store.generateKey(CSAsymKey::KindDH, 256, "regserver::bench")
            && (!withRsa || store.generateKey(CSAsymKey::KindRSA, 2048, "regserver::bench"));
    }
};

void benchRegEnvelope(benchmark::State& state, bool withRsa)
{
    // Key generation happens before the loop and so stays out of the measured time.
    BenchRegKeys keys(withRsa);
    if (!keys.ok) {
        state.SkipWithError("no key");
        return;
    }
    CRegServerAccess access;
    const QByteArray body(kBenchRegBodySize, 'b');
    XRGMStore store(&keys.cache);
    for (auto _ : state) {
        const QByteArray plain = access.buildRequest("getinfo", body);
        CSVarchar armoured;
        CSVarbin decrypted;
        // Encrypting and decrypting are timed together, along with building the request above. A
        // round trip counts as good when the decrypted length equals that of the built request;
        // the bytes are not compared.
        if (!store.encryptMessageFor(plain.constData(), size_t(plain.size()), "regserver::bench",
                                     CRegServerAccess::kDefaultPassPhrase, armoured)
            || !store.decryptMessage(armoured.text(), CSBaseKey::defaultPassPhrase(), decrypted)
            || decrypted.length() != size_t(plain.size())) {
            state.SkipWithError("envelope failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kBenchRegBodySize);
}

void BM_EnvelopeRsa2048(benchmark::State& state)
{
    benchRegEnvelope(state, true);
}
BENCHMARK(BM_EnvelopeRsa2048)->Unit(benchmark::kMillisecond);

void BM_EnvelopeDiffieHellman(benchmark::State& state)
{
    benchRegEnvelope(state, false);
}
BENCHMARK(BM_EnvelopeDiffieHellman)->Unit(benchmark::kMillisecond);

// Returns true for exit code 0. A program that can't be started or runs longer than 60 seconds
// makes waitForFinished return false, so the exit code isn't read then.
bool benchRegOpenssl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// openssl: RSA-2048 wraps a 32-byte session key, AES-256-CBC encrypts the
// body, and both are undone: four processes per envelope.
void BM_OpensslRsaEnvelope(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString pub = dir.filePath(QStringLiteral("pub.pem"));
    const QString body = dir.filePath(QStringLiteral("body.bin"));
    QFile file(body);
    // The steps run from left to right and stop at the first failure; the public key is extracted
    // from the file that genrsa has just written.
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(kBenchRegBodySize, 'b')) != kBenchRegBodySize
        || !benchRegOpenssl({QStringLiteral("genrsa"), QStringLiteral("-out"), key, QStringLiteral("2048")})
        || !benchRegOpenssl({QStringLiteral("rsa"), QStringLiteral("-in"), key, QStringLiteral("-pubout"),
                             QStringLiteral("-out"), pub})) {
        state.SkipWithError("openssl set-up failed");
        return;
    }
    // Closing flushes QFile's buffer; openssl opens the body by its path and could otherwise find
    // it incomplete.
    file.close();
    const QString session = dir.filePath(QStringLiteral("session.bin"));
    QFile sessionFile(session);
    if (!sessionFile.open(QIODevice::WriteOnly) || sessionFile.write(QByteArray(32, 's')) != 32) {
        state.SkipWithError("no session key");
        return;
    }
    sessionFile.close();
    const QString wrapped = dir.filePath(QStringLiteral("wrapped.bin"));
    const QString cipher = dir.filePath(QStringLiteral("cipher.bin"));
    // enc takes key and IV as hex: the 32 bytes become 64 digits, the same bytes as in the session
    // file, and the 16 IV bytes become 32.
    const QStringList aes {QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
                           QString::fromLatin1(QByteArray(32, 's').toHex()), QStringLiteral("-iv"),
                           QString::fromLatin1(QByteArray(16, '\x01').toHex())};
    for (auto _ : state) {
        // The order is fixed by the files: the third step reads the wrapped key of the first, the
        // fourth the cipher text of the second. The time includes starting the four processes.
        const bool ok = benchRegOpenssl({QStringLiteral("pkeyutl"), QStringLiteral("-encrypt"), QStringLiteral("-pubin"),
                                         QStringLiteral("-inkey"), pub, QStringLiteral("-in"), session,
                                         QStringLiteral("-out"), wrapped})
            && benchRegOpenssl(QStringList {QStringLiteral("enc")} + aes
                               + QStringList {QStringLiteral("-in"), body, QStringLiteral("-out"), cipher})
            && benchRegOpenssl({QStringLiteral("pkeyutl"), QStringLiteral("-decrypt"), QStringLiteral("-inkey"), key,
                                QStringLiteral("-in"), wrapped, QStringLiteral("-out"), QStringLiteral("/dev/null")})
            && benchRegOpenssl(QStringList {QStringLiteral("enc"), QStringLiteral("-d")} + aes
                               + QStringList {QStringLiteral("-in"), cipher, QStringLiteral("-out"),
                                              QStringLiteral("/dev/null")});
        if (!ok) {
            state.SkipWithError("openssl failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kBenchRegBodySize);
}
// The work is done in child processes, which this process's own CPU time doesn't show, hence real
// time.
BENCHMARK(BM_OpensslRsaEnvelope)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
