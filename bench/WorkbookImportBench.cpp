// The camera-list import of 10,000 rows: the program's reader (ReadWorkbook,
// what the Ethernet panel's import calls) beside the same libraries read
// directly (libzip unpacks the sheet and its shared strings, pugixml parses
// them in place, each kept cell's text is found), on the workbook the
// program itself writes. The two run in interleaved repetitions; the ratio
// of each repetition's times (wall and CPU) is printed as min / median / max,
// the page faults of a read beside.
//
// Both sides get the same heap: memory once mapped stays mapped (a first
// touch of a page costs tens of microseconds on the virtual machines here,
// as much for either side), so the ratio is of the work alone. With
// --glibc-heap both run on glibc's default settings, the program's own, and
// the ratio has the faults of each side in it.
//
//   WorkbookImportBench [--glibc-heap] [--benchmark_repetitions=N] [other benchmark flags]
//                        (default 15 repetitions, interleaved)
#include "platform/Workbook.h"

#include <QTemporaryDir>
#include <QFile>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr int kRows = 10000;

// Rows as the program exports them: address, user, password, on/off, port id.
QString WriteCameraList(const QString &folder)
{
    std::vector<std::vector<slate::platform::WorkbookValue>> rows;
    for (int r = 0; r < kRows; ++r) {
        const int port = r / 200;
        rows.push_back({slate::platform::WorkbookValue::Text(QStringLiteral("192.168.%1.%2").arg(port).arg(r % 200 + 2)),
                        slate::platform::WorkbookValue::Text(QStringLiteral("admin%1").arg(r % 7)),
                        slate::platform::WorkbookValue::Text(QString::number(100000 + r * 7919 % 900000)),
                        slate::platform::WorkbookValue::Number(r % 3 != 0),
                        slate::platform::WorkbookValue::Number(12288 + port)});
    }
    const QString path = folder + QStringLiteral("/UserIpList.xlsx");
    QString error;
    if (!slate::platform::WriteWorkbook(path, QStringLiteral("sheet1"), rows, &error)) {
        std::fprintf(stderr, "cannot write the camera list: %s\n", qPrintable(error));
        std::exit(1);
    }
    return path;
}

QString g_path;

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The page faults of one read, as a counter of the repetition.
class FaultCount {
public:
    explicit FaultCount(benchmark::State &state) : m_state(state), m_start(MinorFaults()) {}
    ~FaultCount()
    {
        m_state.counters["faults"] = benchmark::Counter(double(MinorFaults() - m_start),
                                                        benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State &m_state;
    long m_start;
};

void ProgramReader(benchmark::State &state)
{
    const FaultCount faults(state);
    for (auto _ : state) {
        const slate::platform::WorkbookRead read = slate::platform::ReadWorkbook(g_path);
        if (read.error != slate::platform::WorkbookError::None || read.sheet.lastRow != kRows)
            state.SkipWithError("the camera list was not read");
        benchmark::DoNotOptimize(read);
    }
}

// A part unpacked whole into a buffer of its stated size.
std::unique_ptr<char[]> Unpack(zip_t *zip, const char *name, std::size_t &size)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(zip, name, 0, &stat) != 0)
        return nullptr;
    size = std::size_t(stat.size);
    auto bytes = std::make_unique_for_overwrite<char[]>(size);
    zip_file_t *file = zip_fopen(zip, name, 0);
    const zip_int64_t got = zip_fread(file, bytes.get(), size);
    zip_fclose(file);
    return got == zip_int64_t(size) ? std::move(bytes) : nullptr;
}

struct DirectCell {
    int row;
    int column;
    const char *text;
};

void LibrariesDirectly(benchmark::State &state)
{
    const QByteArray name = QFile::encodeName(g_path);
    const FaultCount faults(state);
    for (auto _ : state) {
        int error = 0;
        zip_t *zip = zip_open(name.constData(), ZIP_RDONLY, &error);
        std::size_t stringsSize = 0;
        std::size_t sheetSize = 0;
        auto strings = Unpack(zip, "xl/sharedStrings.xml", stringsSize);
        auto sheet = Unpack(zip, "xl/worksheets/sheet1.xml", sheetSize);
        zip_discard(zip);
        pugi::xml_document stringsDoc;
        pugi::xml_document sheetDoc;
        stringsDoc.load_buffer_inplace(strings.get(), stringsSize);
        sheetDoc.load_buffer_inplace(sheet.get(), sheetSize);
        std::vector<const char *> shared;
        for (const pugi::xml_node &item : stringsDoc.child("sst").children("si"))
            shared.push_back(item.child("t").text().get());
        std::vector<DirectCell> cells;
        cells.reserve(std::size_t(kRows) * 5);
        for (const pugi::xml_node &row : sheetDoc.child("worksheet").child("sheetData").children("row")) {
            const int r = row.attribute("r").as_int();
            for (const pugi::xml_node &cell : row.children("c")) {
                const int c = cell.attribute("r").value()[0] - 'A' + 1;
                if (c > 5)
                    continue;
                const char *value = cell.child("v").text().get();
                const char *text = std::strcmp(cell.attribute("t").value(), "s") == 0
                                       ? shared[std::size_t(std::atoi(value))]
                                       : value;
                cells.push_back({r, c, text});
            }
        }
        if (cells.size() != std::size_t(kRows) * 5)
            state.SkipWithError("the camera list was not read");
        benchmark::DoNotOptimize(cells.data());
        benchmark::ClobberMemory();
    }
}

// A fixed count: interleaved repetitions otherwise shrink to one iteration.
BENCHMARK(ProgramReader)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(LibrariesDirectly)->Unit(benchmark::kMillisecond)->Iterations(10);

// Prints what the console reporter prints, and keeps each repetition's time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(const char *heap) : m_heap(heap) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
                m_times[run.run_name.function_name + " CPU"].push_back(run.GetAdjustedCPUTime());
            }
        ConsoleReporter::ReportRuns(runs);
    }

    // Wall time as the operator waits; CPU time as well, steadier on a busy machine.
    void PrintRatios() const
    {
        PrintRatio("", "time");
        PrintRatio(" CPU", "CPU time");
    }

private:
    void PrintRatio(const std::string &suffix, const char *what) const
    {
        const auto program = m_times.find("ProgramReader" + suffix);
        const auto direct = m_times.find("LibrariesDirectly" + suffix);
        if (program == m_times.end() || direct == m_times.end())
            return;
        std::vector<double> ratios;
        for (std::size_t k = 0; k < std::min(program->second.size(), direct->second.size()); ++k)
            ratios.push_back(program->second[k] / direct->second[k]);
        if (ratios.empty())
            return;
        std::sort(ratios.begin(), ratios.end());
        double load[3] = {};
        getloadavg(load, 3);
        std::printf("camera-list import of %d rows / the libraries read directly, %s, %s: min %.3f median %.3f "
                    "max %.3f (%zu repetitions, load %.1f %.1f %.1f)\n",
                    kRows, what, m_heap, ratios.front(), ratios[ratios.size() / 2], ratios.back(), ratios.size(),
                    load[0], load[1], load[2]);
    }

    const char *m_heap;
    std::map<std::string, std::vector<double>> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    const auto glibcHeap = std::find_if(args.begin(), args.end(),
                                        [](const char *a) { return std::strcmp(a, "--glibc-heap") == 0; });
    const bool warmHeap = glibcHeap == args.end();
    if (!warmHeap)
        args.erase(glibcHeap);
    if (warmHeap) {
        // The same for both sides: nothing given back to the system, so that
        // a read after the first touches no fresh page.
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
    }
    std::string repetitions = "--benchmark_repetitions=15";
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=false";
    args.insert(args.begin() + 1, {repetitions.data(), interleaved.data(), aggregates.data()});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    QTemporaryDir folder;
    g_path = WriteCameraList(folder.path());
    // The first read of each maps the libraries' pages and the file (and
    // with the warm heap, the memory of a read): not a figure.
    (void)slate::platform::ReadWorkbook(g_path);
    RatioReporter reporter(warmHeap ? "warm heap (work alone)" : "glibc's default heap (faults in)");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
