// Saving and loading a project of 72 screens and 432 layers (with every
// section built so far), beside writing and reading the same bytes alone.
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

#include <cstdlib>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace slate {
namespace {

constexpr int kScreens = 72;

struct Wall {
    OutputTable outputs;
    LayerTable layers;
    ProjectSectionRegistry registry;
    QTemporaryDir dir;
    QString path;

    Wall()
    {
        outputs.AllocOutputTable(kScreens);
        for (int i = 0; i < kScreens; ++i) {
            outputs.SetOutputPortInfo(
                _PORT_INFO{PortId(0x0200 + i), std::uint32_t(i), std::uint32_t(kScreens), QString()});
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
        registry.Register(std::make_shared<SplitTypesSection>([] {
            std::vector<std::pair<PortId, int>> split;
            for (int i = 0; i < kScreens; ++i)
                split.emplace_back(PortId(0x0200 + i), i % 13);
            return split;
        }));
        path = dir.filePath(QStringLiteral("wall.pro"));
        if (!WriteProjectFile(path, registry.CaptureSave({path, true})))
            std::abort(); // nothing to measure without the file
    }
};

Wall &wall()
{
    static Wall w;
    return w;
}

void BM_ProjectSave(benchmark::State &state)
{
    Wall &w = wall();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteProjectFile(w.path, w.registry.CaptureSave({w.path, true})));
    state.counters["bytes"] = double(QFileInfo(w.path).size());
}
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);

void BM_WriteSameBytes(benchmark::State &state)
{
    Wall &w = wall();
    const QByteArray bytes = TextFile::Read(w.path) ? EncodeUtf16LeWithMark(TextFile::Read(w.path)->text) : QByteArray();
    const QString other = w.dir.filePath(QStringLiteral("bytes.pro"));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextFile::WriteBytes(other, bytes));
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

void BM_ProjectLoad(benchmark::State &state)
{
    Wall &w = wall();
    for (auto _ : state) {
        auto readers = w.registry.NewReaders({w.path, ProjectLoadKind::Full});
        ProjectParseResult result = ParseProjectFile(w.path, readers);
        for (auto &reader : readers)
            reader.reader->Apply(result.report);
        benchmark::DoNotOptimize(result.opened);
    }
}
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond);

void BM_ReadSameBytes(benchmark::State &state)
{
    Wall &w = wall();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadProjectText(w.path));
}
BENCHMARK(BM_ReadSameBytes)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace slate
