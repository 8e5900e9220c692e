// Proxy queries through a proxy auto-configuration script of the usual kind
// (domain, network and wildcard rules on literal addresses, so no name is
// looked up): target under 1 ms per query.
#include <benchmark/benchmark.h>

#include <QNetworkProxyQuery>
#include <QUrl>

#include "transfer/CAutoConfigProxyFactory.h"

namespace {

const char kTypicalScript[] = R"js(
function FindProxyForURL(url, host) {
    if (isPlainHostName(host) || dnsDomainIs(host, ".intranet.example"))
        return "DIRECT";
    if (isInNet(host, "10.0.0.0", "255.0.0.0") || isInNet(host, "192.168.0.0", "255.255.0.0"))
        return "DIRECT";
    if (shExpMatch(url, "http://*.cdn.example/*") || shExpMatch(host, "*.static.example"))
        return "PROXY cache.example:3128; DIRECT";
    if (localHostOrDomainIs(host, "www.partner.example"))
        return "PROXY partner-gw.example:8080";
    return "PROXY gw1.example:8080; PROXY gw2.example:8080; DIRECT";
}
)js";

void BM_PacQueryProxy(benchmark::State& state)
{
    CAutoConfigProxyFactory factory;
    // Set before the loop, so the time of this call is not in the figure.
    factory.setScript(QString::fromLatin1(kTypicalScript));
    const QNetworkProxyQuery queries[] = {
        QNetworkProxyQuery(QUrl(QStringLiteral("http://203.0.113.10/files/a.bin"))),
        QNetworkProxyQuery(QUrl(QStringLiteral("http://10.2.3.4/dav/"))),
        QNetworkProxyQuery(QUrl(QStringLiteral("https://198.51.100.7:8443/x?y=1"))),
    };
    size_t i = 0;
    for (auto _ : state) {
        // Taking the queries in turn mixes the early exit with the full pass, so the result is an
        // average over both.
        QList<QNetworkProxy> proxies = factory.queryProxy(queries[i++ % 3]);
        benchmark::DoNotOptimize(proxies);
    }
    // The inverted rate turns thousands of queries per second into milliseconds per query: 20000
    // queries in 2 s give 20 / 2 = 10, inverted 0.1 ms.
    state.counters["ms_per_query"] = benchmark::Counter(
        double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PacQueryProxy)->Unit(benchmark::kMicrosecond);

} // namespace
