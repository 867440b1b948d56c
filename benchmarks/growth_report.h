//===- growth_report.h - How a cost grows from a size N to 2N -------------*- C++ -*-===//
//
// Benchmarks registered with sizes that double (N, 2N, 4N ...) are compared, each size with the
// one before, by their CPU time per iteration (on a shared machine the wall time says more about
// the neighbours; with --benchmark_repetitions, the fastest repetition counts): a cost that grows
// linearly (or as N log N) doubles, one that grows with the square quadruples.
//
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

/// The console report, keeping each run's CPU time per iteration for the growth ratios.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& R : Runs) {
            if (R.run_type != Run::RT_Iteration || R.iterations <= 0 || R.error_occurred)
                continue;
            // Of repetitions, the fastest: the one the neighbours disturbed least.
            const double Seconds = R.cpu_accumulated_time / double(R.iterations);
            std::vector<Size>& Sizes = Times[R.run_name.function_name];
            auto Same =
                std::find_if(Sizes.begin(), Sizes.end(), [&](const Size& S) { return S.args == R.run_name.args; });
            if (Same == Sizes.end())
                Sizes.push_back({ R.run_name.args, Seconds });
            else
                Same->seconds = std::min(Same->seconds, Seconds);
        }
    }

    /// Prints time(2N) / time(N) of each benchmark's doublings, in the order they ran; false when
    /// one grows by more than Limit.
    bool PrintRatios(double Limit) const
    {
        bool Linear = true;
        for (const auto& [Name, Sizes] : Times)
            for (size_t I = 1; I < Sizes.size(); ++I) {
                if (Sizes[I - 1].seconds <= 0)
                    continue;
                const double Ratio = Sizes[I].seconds / Sizes[I - 1].seconds;
                const bool Within = Ratio <= Limit;
                std::printf("%-40s %s to %s: 2N / N = %5.2f  %s\n", Name.c_str(), Sizes[I - 1].args.c_str(),
                            Sizes[I].args.c_str(), Ratio, Within ? "near-linear" : "GROWS FASTER THAN LINEAR");
                Linear = Linear && Within;
            }
        return Linear;
    }

private:
    struct Size {
        std::string args;
        double seconds;
    };
    std::map<std::string, std::vector<Size>> Times; // in the order the sizes ran
};

/// Runs the benchmarks chosen on the command line and prints their growth; the exit status is
/// 1 when one grew by more than Limit from N to 2N.
inline int RunWithGrowthReport(int argc, char** argv, double Limit)
{
    benchmark::Initialize(&argc, argv);
    GrowthReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    std::printf("growth from N to 2N (CPU time; at most %.1f passes):\n", Limit);
    return Reporter.PrintRatios(Limit) ? 0 : 1;
}
