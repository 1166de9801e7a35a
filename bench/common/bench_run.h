#pragma once

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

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
        auto &made = fixtures();
        while (!made.empty()) {
            const auto end = std::move(made.back());
            made.pop_back();
            end();
        }
        return 0;
    }

    // A fixture made on first use and deleted after the last benchmark, while
    // the application still exists: a screen's widgets must not outlive it,
    // as they would in a static destroyed at exit.
    template<class Fixture> static Fixture &fixture()
    {
        static Fixture *const instance = [] {
            auto *made = new Fixture;
            fixtures().push_back([made] { delete made; });
            return made;
        }();
        return *instance;
    }

    // The same inside an offscreen widget application (QApplication or one
    // derived from it), for the screens.
    template<class WidgetApplication> static int offscreen(int argc, char **argv)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        WidgetApplication app(argc, argv);
        return benchmarks(argc, argv);
    }

private:
    static std::vector<std::function<void()>> &fixtures()
    {
        static std::vector<std::function<void()>> ends;
        return ends;
    }
};
