// Random bytes as a project file: the reader routes every line without fault,
// entries keep the line rules, and the screen and layer readers keep their
// bounds.
#include "device/files/ProjectReader.h"
#include "device/files/TextFile.h"
#include "layers/LayerProjectSection.h"
#include "platform/LegacyCodePage.h"
#include "workarea/ScreenProjectSections.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace slate;

namespace {

class CheckingReader : public ProjectSectionReader {
public:
    void Entry(const ProjectEntry &entry, ProjectLoadReport &) override
    {
        // A routed entry never holds a line end and never a password.
        if (entry.key.contains(u'\n') || entry.value.contains(u'\n') || IsCameraPasswordKey(entry.key))
            std::abort();
        if (entry.key.size() + entry.value.size() > ProjectReader::kMaxLineChars)
            std::abort();
        ++entries;
    }
    void Apply(ProjectLoadReport &) override {}
    long entries = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char *const codePages[] = {"CP1252", "CP936", "CP1251"};
    platform::setLegacyCodePage(codePages[data[0] % 3]);
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    const QString text = DecodeText(bytes).text;

    CheckingReader checker;
    ScreenSectionsReader screens;
    ProjectReader reader;
    reader.AddReader({QStringLiteral("ScreenType"), QStringLiteral("LAYER"), QStringLiteral("GROUPSTRING"),
                      QStringLiteral("ETH_INFO"), QStringLiteral("")},
                     &checker);
    reader.AddReader(ScreenSectionsReader::Families(), &screens);
    ProjectLoadReport report;
    reader.ReadText(text, report);
    reader.Finish(report);
    const ProjectScreens &result = screens.Result();
    if (result.outputCount && (*result.outputCount < 0 || *result.outputCount > kProjectMaxCount))
        std::abort();

    // The layers' sections: every record the reader hands on fits a layer slot.
    LayerSectionsReader layers([](std::span<const _LAYER_INFO> records) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const _LAYER_INFO &l = records[i];
            if (l.id != int(i) || l.onOff > 1 || l.area4k > kMaxLayerArea || l.transparency < 0
                || l.transparency > 255 || l.ZOOMHACTIVE < 1 || l.ZOOMHACTIVE > kLayerZoomFull
                || l.ZOOMHS + l.ZOOMHACTIVE > kLayerZoomFull || l.ZOOMVS + l.ZOOMVACTIVE > kLayerZoomFull
                || l.source < 0 || l.source > 0xFFFF)
                std::abort();
        }
    });
    ProjectReader layerReader;
    layerReader.AddReader(LayerSectionsReader::Families(), &layers);
    ProjectLoadReport layerReport;
    layerReader.ReadText(text, layerReport);
    layerReader.Finish(layerReport);
    layers.Apply(layerReport);
    return 0;
}
