//===- text_rows_bench.cpp - Text rows of N and 2N long fields ------------===//
//
// 40 rows of N = 400 and 2N fields of 100 digits each, separated by commas (about 1.6 and 3.2
// MB): read through a text supplier field by field, and reloaded into a data series from a
// data holder. Each row is split once, so the ratios printed at the end should be about 2.
//
#include "growth_report.h"

#include "plot/TDataSeries.h"
#include "plot/TDataSupplier.h"
#include "plot/TPlotHolder.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/components/TDataModule.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int N = 400, Rows = 40;

TStringList rowsOf(int Fields)
{
    TStringList List;
    for (int R = 0; R < Rows; ++R) {
        std::string Row;
        for (int F = 0; F < Fields; ++F)
            Row += (F ? "," : "") + std::to_string(R + 1) + std::string(99, char('0' + F % 10));
        List.Add(Row);
    }
    return List;
}

/// The columns found, then every field of every row, as a series reads a column it is given.
void BM_EveryFieldOfNFieldRows(benchmark::State& State)
{
    const TStringList List = rowsOf(int(State.range(0)));
    for (auto _ : State) {
        TTxtSupplier Supplier(List, false, "\"", ",", 0);
        size_t Bytes = 0;
        for (; !Supplier.AtEnd(); Supplier.NextRow())
            for (int C = 0; C < Supplier.ColumnCount(); ++C)
                Bytes += Supplier.FieldText(C).size();
        benchmark::DoNotOptimize(Bytes);
    }
}
BENCHMARK(BM_EveryFieldOfNFieldRows)->Arg(N)->Arg(2 * N)->Unit(benchmark::kMillisecond);

/// A series reloading its points from the first two columns of a data holder's rows.
void BM_ReloadFromNFieldRows(benchmark::State& State)
{
    static TDataModule Module(nullptr);
    auto* Holder = new TPlotHolder(&Module);
    Holder->ID = "bench" + std::to_string(State.range(0));
    Holder->Setdata(rowsOf(int(State.range(0))));
    TDataSeries S;
    S.MaxPoints = 0;
    S.DataSource = 5;
    S.DatasourceInfo = Holder->ID;
    S.TextSeparators = ",";
    S.TextMarkers = "\"";
    S.XDataColumn = "(col 0)";
    S.YDataColumn = "(col 1)";
    for (auto _ : State) {
        S.ReloadFromSource();
        benchmark::DoNotOptimize(S.GetCount());
    }
    delete Holder;
}
BENCHMARK(BM_ReloadFromNFieldRows)->Arg(N)->Arg(2 * N)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWithGrowthReport(argc, argv, 2.5); }
