// Key library: RSA-2048 generation, a 20 KB key message encrypted and
// decrypted with RSA and with a 256-bit Diffie-Hellman key, and 256-bit
// Diffie-Hellman parameter generation.
#include <string>

#include <benchmark/benchmark.h>

#include "cryptography/CSAsymKey.h"
#include "cryptography/CSDH.h"

namespace {

// Times key generation and message round trips with the key classes. Generation and parameter
// benchmarks make a new object in each pass, while the message benchmarks share one function and
// two key pairs that are built once and kept. In a round trip the sender's key encrypts and the
// owner's key decrypts.
constexpr size_t s_BenchKeysMessageSize = 20 * 1024;

struct BenchKeysPair
{
    CSAsymKey owner;
    CSAsymKey sender;
    bool ok = false;

    // Generates one key, exports its private block under the key store pass phrase and loads that
    // text twice; the two loads differ only in the flag. The chain stops at the first failure and
    // leaves ok false, so the keys may be used only after checking it.
    BenchKeysPair(int kind, int bits)
    {
        CSAsymKey source;
        CSVarchar privateBlock;
        ok = source.generate(kind, bits, "1#", "bench")
            && source.privateBlock(CSBaseKey::keyStorePassPhrase(), privateBlock)
            && owner.load(CSBaseKey::keyStorePassPhrase(), privateBlock.text(), false, CSBaseKey::defaultPassPhrase())
            && sender.load(CSBaseKey::keyStorePassPhrase(), privateBlock.text(), true, CSBaseKey::defaultPassPhrase());
    }
};

void BM_KeysRsa2048Generate(benchmark::State& state)
{
    for (auto _ : state) {
        CSAsymKey key;
        if (!key.generate(CSAsymKey::KindRSA, 2048, "1#", "bench")) {
            state.SkipWithError(key.error().message());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
// A fixed count, because the search for primes takes a different time for each key and would make
// an automatic choice of passes erratic.
BENCHMARK(BM_KeysRsa2048Generate)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_KeysDh256Parameters(benchmark::State& state)
{
    for (auto _ : state) {
        CSDH dh;
        // The size is given in bytes here: 32 * 8 = 256 bits.
        if (!dh.generateParameters(32)) {
            state.SkipWithError(dh.error().message());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeysDh256Parameters)->Unit(benchmark::kMillisecond);

void benchKeysMessage(benchmark::State& state, int kind, int bits)
{
    // Both pairs are made on the first call, whichever kind it asks for, and before the timed
    // loop, so key generation never enters the message figures.
    static BenchKeysPair rsa(CSAsymKey::KindRSA, 2048);
    static BenchKeysPair dh(CSAsymKey::KindDH, 256);
    BenchKeysPair& pair = kind == CSAsymKey::KindRSA ? rsa : dh;
    (void)bits;
    if (!pair.ok) {
        state.SkipWithError("key generation failed");
        return;
    }
    const std::string data(s_BenchKeysMessageSize, 'm');
    for (auto _ : state) {
        CSVarchar message;
        CSVarbin plain;
        // A pass is good when both calls succeed and 20,480 bytes come back.
        if (!pair.sender.encryptMessage(reinterpret_cast<const unsigned char*>(data.data()), data.size(), message)
            || !pair.owner.decryptMessage(message.text(), plain) || plain.length() != data.size()) {
            state.SkipWithError("message round trip failed");
            return;
        }
    }
    // Counts the message once per pass although it is both encrypted and decrypted, so the rate is
    // that of the whole round trip.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_KeysRsaMessage20K(benchmark::State& state)
{
    benchKeysMessage(state, CSAsymKey::KindRSA, 2048);
}
BENCHMARK(BM_KeysRsaMessage20K)->Unit(benchmark::kMillisecond);

void BM_KeysDhMessage20K(benchmark::State& state)
{
    benchKeysMessage(state, CSAsymKey::KindDH, 256);
}
BENCHMARK(BM_KeysDhMessage20K)->Unit(benchmark::kMillisecond);

} // namespace
