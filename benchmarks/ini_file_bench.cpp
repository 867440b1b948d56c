//===- ini_file_bench.cpp - INI files of N and 2N keys or sections --------===//
//
// Each call of an INI file reads the file afresh, so each call costs at least the file's size;
// what it does with the lines must not cost more. The benchmarks run at N = 10 000 and 2N keys
// or sections, and the ratios of their times are printed at the end: about 2 each.
//
#include "growth_report.h"

#include "tests/support/LargeInputs.h"

#include "platform/kernel/TIniFile.h"
#include "platform/rtl/TStringList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int N = 10000;

// Memory-backed when the machine has it: every write syncs the file to its disk.
std::string folder()
{
    const char* Tmp = std::getenv("TMPDIR");
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : Tmp && *Tmp ? Tmp : "/tmp";
}

/// A file of its own, written with Text and removed again.
class IniText {
public:
    explicit IniText(const std::string& Text)
        : path_(folder() + "/varnex-ini-bench-" + std::to_string(getpid()) + ".INI")
    {
        Write(Text);
    }
    ~IniText() { std::remove(path_.c_str()); }
    IniText(const IniText&) = delete;
    IniText& operator=(const IniText&) = delete;

    void Write(const std::string& Text) const
    {
        FILE* File = std::fopen(path_.c_str(), "wb");
        if (!File || std::fwrite(Text.data(), 1, Text.size(), File) != Text.size() || std::fclose(File) != 0)
            std::abort();
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

std::string oneSection(int Keys) { return "[S]\r\n" + testsupport::Numbered("k%05d=v\r\n", Keys); }

/// The key names of one section, as a settings dialog lists them.
void BM_ReadSectionOfNKeys(benchmark::State& State)
{
    const IniText File(oneSection(int(State.range(0))));
    TStringList Keys;
    for (auto _ : State) {
        TIniFile Ini(File.Path());
        Ini.ReadSection("s", Keys);
        benchmark::DoNotOptimize(Keys.Count());
    }
}
BENCHMARK(BM_ReadSectionOfNKeys)->Arg(N)->Arg(2 * N)->Unit(benchmark::kMillisecond);

/// The last key of one section, the farthest a lookup goes.
void BM_ReadLastOfNKeys(benchmark::State& State)
{
    const int Keys = int(State.range(0));
    const IniText File(oneSection(Keys));
    char Last[16];
    std::snprintf(Last, sizeof Last, "K%05d", Keys - 1);
    for (auto _ : State) {
        TIniFile Ini(File.Path());
        benchmark::DoNotOptimize(Ini.ReadString("s", Last, ""));
    }
}
BENCHMARK(BM_ReadLastOfNKeys)->Arg(N)->Arg(2 * N)->Unit(benchmark::kMillisecond);

/// The section names of a file of N sections.
void BM_ReadSectionsOfN(benchmark::State& State)
{
    const IniText File(testsupport::Numbered("[s%05d]\r\nk=v\r\n", int(State.range(0))));
    TStringList Sections;
    for (auto _ : State) {
        TIniFile Ini(File.Path());
        Ini.ReadSections(Sections);
        benchmark::DoNotOptimize(Sections.Count());
    }
}
BENCHMARK(BM_ReadSectionsOfN)->Arg(N)->Arg(2 * N)->Unit(benchmark::kMillisecond);

/// A new key after the last of one section, and deleted again: two writes of the whole file.
void BM_WriteNewKeyAmongNKeys(benchmark::State& State)
{
    const IniText File(oneSection(int(State.range(0))));
    TIniFile Ini(File.Path());
    for (auto _ : State) {
        Ini.WriteString("S", "New", "1");
        Ini.DeleteKey("S", "New");
    }
}
BENCHMARK(BM_WriteNewKeyAmongNKeys)->Arg(N)->Arg(2 * N)->Unit(benchmark::kMillisecond);

/// N sections of one name erased in one call; the file is written again between iterations.
void BM_EraseNSectionsOfOneName(benchmark::State& State)
{
    const std::string Text = testsupport::Numbered("[S]\r\nk%05d=v\r\n", int(State.range(0))) + "[T]\r\nk=v\r\n";
    const IniText File(Text);
    for (auto _ : State) {
        State.PauseTiming();
        File.Write(Text);
        State.ResumeTiming();
        TIniFile Ini(File.Path());
        Ini.EraseSection("s");
    }
}
BENCHMARK(BM_EraseNSectionsOfOneName)->Arg(N)->Arg(2 * N)->Unit(benchmark::kMillisecond);

/// Every key of one section read by name through one object, as a program reads its settings:
/// N calls, each reading the file afresh (and parsing it only the first time). At one size only:
/// the reads themselves grow with N times the file's size.
void BM_ReadEveryOfNKeys(benchmark::State& State)
{
    const IniText File(oneSection(int(State.range(0))));
    TStringList Keys;
    for (auto _ : State) {
        TIniFile Ini(File.Path());
        Ini.ReadSection("S", Keys);
        for (const std::string& Key : Keys)
            benchmark::DoNotOptimize(Ini.ReadString("S", Key, ""));
    }
}
BENCHMARK(BM_ReadEveryOfNKeys)->Arg(N)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWithGrowthReport(argc, argv, 2.5); }
