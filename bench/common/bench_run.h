#pragma once

#include <QByteArray>

#include <benchmark/benchmark.h>

// The main() of a benchmark program.
class BenchRun
{
public:
    // Runs the benchmarks the program registers, once its application is made.
    static int benchmarks(int argc, char **argv)
    {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

    // The same inside an offscreen widget application (QApplication or one
    // derived from it), for the screens.
    template<class WidgetApplication> static int offscreen(int argc, char **argv)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        WidgetApplication app(argc, argv);
        return benchmarks(argc, argv);
    }
};
