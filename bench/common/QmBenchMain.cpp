// Benchmark entry: a Qt core application object exists for every benchmark.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "CSwitchBoard.h"
#include "app/CLayerHooks.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CSwitchBoard::instance();
    CLayerHooks::registerAll();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
