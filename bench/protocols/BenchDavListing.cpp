// WebDAV listings: a depth-1 PROPFIND answer of 2,000 message entries as
// Apache's mod_dav writes it, parsed into the entries and their message
// numbers. Target: under 100 ms.
#include <benchmark/benchmark.h>

#include "transfer/CDAVListing.h"

namespace {

QByteArray benchDavListing(int entries)
{
    const auto response = [](const QByteArray& href, bool collection) -> QByteArray {
        return "<D:response xmlns:lp1=\"DAV:\" xmlns:lp2=\"http://apache.org/dav/props/\"><D:href>" + href
            + "</D:href><D:propstat><D:prop><lp1:resourcetype>" + (collection ? "<D:collection/>" : "")
            + "</lp1:resourcetype><lp1:getcontentlength>4096</lp1:getcontentlength>"
              "<lp1:getlastmodified>Sun, 13 Dec 2026 05:00:00 GMT</lp1:getlastmodified></D:prop>"
              "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>\n";
    };
    QByteArray answer = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">\n";
    answer += response("/dav/S1/log/3L/", true);
    for (int i = 0; i < entries; ++i)
        answer += response("/dav/S1/log/3L/" + QByteArray::number(i) + "M", false);
    return answer + "</D:multistatus>\n";
}

void BM_DavListing2000(benchmark::State& state)
{
    static const QByteArray s_Answer = benchDavListing(2000);
    int found = 0;
    for (auto _ : state) {
        QList<CTransferPath> entries;
        if (!CDAVListing::parseListDirContent(s_Answer, &entries))
            state.SkipWithError("listing not read");
        found = CDAVListing::getLogIndices(entries).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["entries"] = found;
    state.SetBytesProcessed(state.iterations() * s_Answer.size());
}
BENCHMARK(BM_DavListing2000)->Unit(benchmark::kMillisecond);

} // namespace
