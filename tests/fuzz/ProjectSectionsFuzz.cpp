// Random bytes as a project file through the sections the screen and layer
// target leaves out: inputs, multi-preview, matrix, output groups, logos,
// layer groups, the scene list and the screen type, each read and applied
// to plain tables as a full open or a scene laid over the model.
#include "device/files/ProjectReader.h"
#include "device/files/TextFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "inputs/InputProjectSection.h"
#include "layers/LayerGroupProjectSection.h"
#include "outputs/MatrixRouting.h"
#include "outputs/MatrixSection.h"
#include "outputs/MpipProjectSection.h"
#include "outputs/OutputGroupSection.h"
#include "overlays/LogoProjectSection.h"
#include "platform/LegacyCodePage.h"
#include "projects/ProjectDocument.h"
#include "projects/ProjectSectionRegistry.h"
#include "projects/SceneListSection.h"
#include "projects/SceneNames.h"
#include "projects/ScreenTypeSection.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace slate;

namespace {

void CheckSceneNames(const QStringList &names)
{
    if (names.size() > kSceneMaxCount)
        std::abort();
    QSet<QString> seen;
    for (const QString &name : names) {
        if (CheckSceneName(name) != SceneNameProblem::None)
            std::abort();
        if (seen.contains(name.toLower()))
            std::abort();
        seen.insert(name.toLower());
    }
}

void CheckLogo(const _LOGO_INFO &logo)
{
    if (logo.choice < 0 || logo.choice >= kLogoChoiceCount)
        std::abort();
}

// The model a load fills, made once: building the owners, their sections
// and the tables for every input cost more than reading it. Reset puts back
// what a fresh program holds.
struct Model {
    InputTable inputs;
    OutputTable outputs;
    MatrixRouting routing{inputs, [](std::uint16_t, const CommandFrame::Params &) {}};
    OutputGroups groups;
    int layoutMode = 0;
    std::shared_ptr<LogoProjectSection> logos = std::make_shared<LogoProjectSection>(outputs, CheckLogo);
    ProjectSectionRegistry registry;

    Model()
    {
        registry.Register(std::make_shared<ScreenTypeSection>([this] { return layoutMode; },
                                                              [this](int mode) { layoutMode = mode; }));
        registry.Register(std::make_shared<InputProjectSection>(inputs, InputLoadHooks{}));
        registry.Register(std::make_shared<SceneListSection>([] { return QStringList(); }, CheckSceneNames));
        MpipProjectSection::Hooks mpip;
        mpip.editor = [] { return nullptr; };
        registry.Register(std::make_shared<MpipProjectSection>(outputs, mpip));
        registry.Register(logos);
        registry.Register(std::make_shared<MatrixSection>([this] { return &routing; }, [] {}));
        registry.Register(std::make_shared<OutputGroupSection>([this] { return &groups; }, [] {}));
    }

    // sized: the tables as a processor's reports would have left them.
    void Reset(bool sized)
    {
        inputs.FreeInputTable();
        outputs = OutputTable();
        routing.LoadFromProject(kMatrixPortCount, 0, {});
        groups.ResetGroups();
        layoutMode = 0;
        // The logo records kept from the last input go, as at a project opened anew.
        logos->NewReader({QString(), ProjectLoadKind::Full});
        if (sized) {
            inputs.AllocInputTable(8);
            outputs.AllocOutputTable(8);
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte: the code page, the kind of load, and whether the tables
    // are already sized as a processor's reports would have left them.
    static const char *const codePages[] = {"CP1252", "CP936", "CP1251"};
    platform::setLegacyCodePage(codePages[data[0] % 3]);
    const ProjectLoadKind kind = (data[0] & 0x10) ? ProjectLoadKind::Overlay : ProjectLoadKind::Full;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    const QString text = DecodeText(bytes).text;

    static Model model;
    model.Reset(data[0] & 0x20);

    std::vector<ProjectSectionRegistry::Reader> readers = model.registry.NewReaders({QString(), kind});
    LayerGroupMasks masks{};
    readers.push_back({LayerGroupSectionsReader::Families(),
                       std::make_unique<LayerGroupSectionsReader>(
                           masks, [](const LayerGroupsRecord &, bool, bool) {})});

    ProjectLoadReport report;
    ParseProjectText(text, readers, report);
    for (auto &reader : readers)
        reader.reader->Apply(report);

    if (model.layoutMode < 0 || model.layoutMode > 2)
        std::abort();
    if (model.inputs.count() > std::size_t(kProjectMaxCount) || model.outputs.count() > std::size_t(kProjectMaxCount))
        std::abort();
    const MatrixRouting &routing = model.routing;
    if (routing.InputCount() < 0 || routing.InputCount() > kMatrixPortCount || routing.OutputCount() < 0
        || routing.OutputCount() > kMatrixPortCount)
        std::abort();
    for (int g = 0; g < kOutputGroupCount; ++g)
        if (model.groups.Members(g).size() > std::size_t(kProjectMaxCount))
            std::abort();
    return 0;
}
