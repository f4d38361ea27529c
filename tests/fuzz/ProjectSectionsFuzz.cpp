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

    InputTable inputs;
    OutputTable outputs;
    if (data[0] & 0x20) {
        inputs.AllocInputTable(8);
        outputs.AllocOutputTable(8);
    }
    MatrixRouting routing(inputs, [](std::uint16_t, const CommandFrame::Params &) {});
    OutputGroups groups;
    int layoutMode = 0;

    ProjectSectionRegistry registry;
    registry.Register(std::make_shared<ScreenTypeSection>([&layoutMode] { return layoutMode; },
                                                          [&layoutMode](int mode) { layoutMode = mode; }));
    registry.Register(std::make_shared<InputProjectSection>(inputs, InputLoadHooks{}));
    registry.Register(std::make_shared<SceneListSection>([] { return QStringList(); }, CheckSceneNames));
    MpipProjectSection::Hooks mpip;
    mpip.editor = [] { return nullptr; };
    registry.Register(std::make_shared<MpipProjectSection>(outputs, mpip));
    registry.Register(std::make_shared<LogoProjectSection>(outputs, CheckLogo));
    registry.Register(std::make_shared<MatrixSection>([&routing] { return &routing; }, [] {}));
    registry.Register(std::make_shared<OutputGroupSection>([&groups] { return &groups; }, [] {}));

    std::vector<ProjectSectionRegistry::Reader> readers = registry.NewReaders({QString(), kind});
    LayerGroupMasks masks{};
    readers.push_back({LayerGroupSectionsReader::Families(),
                       std::make_unique<LayerGroupSectionsReader>(
                           masks, [](const LayerGroupsRecord &, bool, bool) {})});

    ProjectLoadReport report;
    ParseProjectText(text, readers, report);
    for (auto &reader : readers)
        reader.reader->Apply(report);

    if (layoutMode < 0 || layoutMode > 2)
        std::abort();
    if (inputs.count() > std::size_t(kProjectMaxCount) || outputs.count() > std::size_t(kProjectMaxCount))
        std::abort();
    if (routing.InputCount() < 0 || routing.InputCount() > kMatrixPortCount || routing.OutputCount() < 0
        || routing.OutputCount() > kMatrixPortCount)
        std::abort();
    for (int g = 0; g < kOutputGroupCount; ++g)
        if (groups.Members(g).size() > std::size_t(kProjectMaxCount))
            std::abort();
    return 0;
}
