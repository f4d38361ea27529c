// Saving and loading a project of 72 screens and 432 layers (and 2x and 4x
// the screens), each beside the raw read or write of the same bytes, measured
// in turns (every case once per round) so that a change of load on the
// machine hits them alike. Prints min/median/max of each over the rounds.
//
//   ProjectFileBench [rounds [filter]]   (default 15 rounds; filter: cases whose
//                                        name holds it, for a profiler)
#include "device/files/IniDoc.h"
#include "device/files/ProjectReader.h"
#include "device/files/TextFile.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "device/tables/ScreenInfo.h"
#include "layers/LayerProjectSection.h"
#include "projects/ProjectDocument.h"
#include "projects/ScreenSections.h"
#include "projects/ScreenTypeSection.h"
#include "workarea/ScreenProjectSections.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace slate {
namespace {

// A wall of `screens` screens, registered as the program registers them.
struct Wall {
    OutputTable outputs;
    LayerTable layers;
    ProjectSectionRegistry registry;
    QString path;

    Wall(int screens, const QString &folder)
    {
        outputs.AllocOutputTable(screens);
        for (int i = 0; i < screens; ++i) {
            outputs.SetOutputPortInfo(
                _PORT_INFO{PortId(0x0200 + i), std::uint32_t(i), std::uint32_t(screens), QString()});
            _SCREEN_INFO screen = NewScreenInfo(std::uint16_t(i + 1), PortId(0x0200 + i));
            screen.name = DefaultScreenName(i + 1);
            outputs.at(i)->screen = screen;
        }
        layers.InitLayers();
        for (_LAYER_INFO &layer : layers.records())
            layer.onOff = layer.id % 2;
        registry.Register(std::make_shared<ScreenTypeSection>([] { return 1; }, [](int) {}));
        registry.Register(std::make_shared<OutputPortsSection>(outputs));
        registry.Register(std::make_shared<ScreensSection>(outputs, [](const ProjectScreens &) {}));
        registry.Register(std::make_shared<LayerProjectSection>(layers, [](std::span<const _LAYER_INFO>) {}));
        registry.Register(std::make_shared<SplitTypesSection>([screens] {
            std::vector<std::pair<PortId, int>> split;
            for (int i = 0; i < screens; ++i)
                split.emplace_back(PortId(0x0200 + i), i % 13);
            return split;
        }));
        path = folder + QStringLiteral("/wall%1.pro").arg(screens);
        if (!WriteProjectFile(path, registry.CaptureSave({path, true})))
            std::abort(); // nothing to measure without the file
    }

    void load() const
    {
        auto readers = registry.NewReaders({path, ProjectLoadKind::Full});
        ProjectParseResult result = ParseProjectFile(path, readers);
        for (auto &reader : readers)
            reader.reader->Apply(result.report);
        if (!result.opened)
            std::abort();
    }

    // The save without the write: what the CPU does to make the bytes the
    // save writes.
    QByteArray saveBytes() const
    {
        IniDoc doc;
        FillProjectDocument(doc, registry.CaptureSave({path, true}));
        return doc.Utf16LeWithMark();
    }
};

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Case {
    std::string name;
    std::function<void()> run;
    std::vector<double> cpuMs;
};

} // namespace
} // namespace slate

int main(int argc, char **argv)
{
    using namespace slate;
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<Wall>> walls;
    for (const int screens : {72, 144, 288})
        walls.push_back(std::make_unique<Wall>(screens, dir.path()));

    std::vector<Case> cases;
    for (const auto &wall : walls) {
        const Wall *w = wall.get();
        const QString n = QString::number(w->outputs.count());
        const QString copy = dir.path() + QStringLiteral("/bytes%1.pro").arg(n);
        const QByteArray bytes = w->saveBytes();
        cases.push_back({"load " + n.toStdString() + " screens", [w] { w->load(); }, {}});
        cases.push_back({"  raw read of the same bytes", [w] {
                             QFile file(w->path);
                             if (!file.open(QIODevice::ReadOnly) || file.readAll().isEmpty())
                                 std::abort();
                         }, {}});
        cases.push_back({"  raw read and decode of the same bytes", [w] {
                             if (!ReadProjectText(w->path))
                                 std::abort();
                         }, {}});
        cases.push_back({"save " + n.toStdString() + " screens, CPU without the write", [w] {
                             if (w->saveBytes().isEmpty())
                                 std::abort();
                         }, {}});
        cases.push_back({"save " + n.toStdString() + " screens, whole", [w] {
                             if (!WriteProjectFile(w->path, w->registry.CaptureSave({w->path, true})))
                                 std::abort();
                         }, {}});
        cases.push_back({"  write and fsync of the same bytes", [copy, bytes] {
                             if (!TextFile::WriteBytes(copy, bytes))
                                 std::abort();
                         }, {}});
    }
    if (argc > 2)
        std::erase_if(cases, [filter = std::string(argv[2])](const Case &c) { return c.name.find(filter) == std::string::npos; });
    for (Case &c : cases)
        c.run(); // warm
    for (int r = 0; r < rounds; ++r) {
        for (Case &c : cases) {
            const double start = threadCpuMs();
            c.run();
            c.cpuMs.push_back(threadCpuMs() - start);
        }
    }
    std::printf("%-48s %9s %9s %9s   (thread CPU ms, %d interleaved rounds)\n", "case", "min", "median", "max",
                rounds);
    for (Case &c : cases) {
        std::sort(c.cpuMs.begin(), c.cpuMs.end());
        std::printf("%-48s %9.3f %9.3f %9.3f\n", c.name.c_str(), c.cpuMs.front(), c.cpuMs[c.cpuMs.size() / 2],
                    c.cpuMs.back());
    }
    for (const auto &w : walls)
        std::printf("file of %d screens: %lld bytes\n", w->outputs.count(), QFileInfo(w->path).size());
    return 0;
}
