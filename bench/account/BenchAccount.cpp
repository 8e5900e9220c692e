// The login record: packing (XML and encryption) and unpacking (decryption
// and XML) of a record with every field filled, as every save and every
// start does. Target: pack and unpack together below 5 ms.
#include <benchmark/benchmark.h>

#include "RegServerCom/CLoginData.h"

namespace {

// Fills the record inside one modify call. The lengths matter more than the contents, as they set
// how much XML is built and encrypted.
void benchAccountFill(CLoginData& record)
{
    record.modify([](CLoginSharedData& d) {
        d.m_Activated = true;
        d.m_Distributor = QStringLiteral("ACME");
        d.m_RegServerName = QStringLiteral("QuillmereMaster");
        d.m_UserID = 123456789;
        d.m_DeviceID = 987654321;
        d.m_UserName = QStringLiteral("alice.example");
        d.m_UserEmail = QStringLiteral("alice@example.org");
        d.m_MD5PassWd = QString(32, QLatin1Char('a'));
        d.m_SHA256PassWd = QByteArray(32, '\x5a');
        d.m_UserPublicKeyID = 42;
        d.m_UserKeyGlobalID = QString(32, QLatin1Char('K'));
        d.m_GlobalDeviceID = QString(32, QLatin1Char('D'));
        d.m_AuthenticationCode = QString(64, QLatin1Char('c'));
        d.m_ShadowKey = QString(64, QLatin1Char('s'));
        // One repeat has 20 + 17 = 37 characters, so the 20 repeats give 740; with the 2000
        // characters of notes below, these two fields are the bulk of the record.
        d.m_ClientSettings = QStringLiteral("poll-interval=30000\nmaster-user=boss\n").repeated(20);
        d.m_DistributorsAllowed = QStringLiteral("ACME,OTHER");
        d.m_RegistrationSession = QString(32, QLatin1Char('R'));
        d.m_PrivMod = 5;
        d.m_Language = QStringLiteral("en");
        d.m_PubMod = 6;
        d.m_PubDataSecret = QString(100, QLatin1Char('p'));
        d.m_Initials = QStringLiteral("AE");
        d.m_ProfilePic = QString(32, QLatin1Char('P'));
        d.m_Changed = 63;
        d.m_ProfileName = QString(200, QLatin1Char('n'));
        d.m_ProfileEmail = QString(200, QLatin1Char('e'));
        d.m_ProfilePhone = QString(100, QLatin1Char('1'));
        d.m_ProfileMobile = QString(100, QLatin1Char('2'));
        d.m_ProfileNotes = QString(2000, QLatin1Char('x'));
    });
}

void BM_LoginRecordPackUnpack(benchmark::State& state)
{
    CLoginData record;
    benchAccountFill(record);
    // A second record, so that unpacking leaves the source unchanged. It is reused, so from the
    // second iteration on it is unpacked over values already there.
    CLoginData target;
    for (auto _ : state) {
        const QByteArray packed = record.packLoginData();
        // An empty result counts as a failed pack and is caught before unpacking is tried.
        if (packed.isEmpty() || !target.unpackLoginData(packed, nullptr)) {
            state.SkipWithError("pack or unpack failed");
            break;
        }
        benchmark::DoNotOptimize(packed.size());
    }
    // Packs once more outside the timed loop, because the loop's own result is gone by now; the
    // counter reports the packed size.
    state.counters["bytes"] = double(record.packLoginData().size());
}
BENCHMARK(BM_LoginRecordPackUnpack)->Unit(benchmark::kMillisecond);

} // namespace
