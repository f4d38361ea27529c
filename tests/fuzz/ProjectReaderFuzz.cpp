// Random bytes as a project file: the reader routes every line without fault,
// entries keep the line rules, and the screen and layer readers keep their
// bounds. A first byte with its top bit set stretches the text's last line
// to 4,096 characters or a power of two times that, up to 4 million: the
// reader must take time in proportion to a line's length (a time-out shows
// it) and tell an overlong line as damage.
#include "device/files/ProjectReader.h"
#include "device/files/TextFile.h"
#include "layers/LayerProjectSection.h"
#include "platform/LegacyCodePage.h"
#include "workarea/ScreenProjectSections.h"

#include <algorithm>
#include <bit>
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

// The last line (after the last "\n") repeated in place until it holds
// `length` characters, and ended; true when it is then longer than a line
// the reader takes.
bool StretchLastLine(QString &text, qsizetype length)
{
    const qsizetype start = text.lastIndexOf(u'\n') + 1;
    if (start == text.size())
        return false;
    text.reserve(start + length + 2);
    while (text.size() - start < length) {
        const qsizetype have = text.size() - start;
        text.append(QStringView(text).sliced(start, std::min(have, length - have)));
    }
    const bool overlong = length - (text.back() == u'\r' ? 1 : 0) > ProjectReader::kMaxLineChars;
    text.append(QLatin1String("\r\n"));
    return overlong;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char *const codePages[] = {"CP1252", "CP936", "CP1251"};
    platform::setLegacyCodePage(codePages[data[0] % 3]);
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    QString text = DecodeText(bytes).text;
    bool overlong = false;
    if ((data[0] & 0x80) && size >= 3) {
        // Each trailing one bit of the next two bytes doubles the length:
        // mostly a few thousand characters, now and then millions.
        const unsigned bits = data[1] | unsigned(data[2]) << 8;
        overlong = StretchLastLine(text, qsizetype(4096) << std::min(std::countr_one(bits), 10));
    }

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
    // Only the line reader tells the layers' damage, and the text ends with
    // its line.
    if (overlong && layerReport.Damage().isEmpty())
        std::abort();
    layers.Apply(layerReport);
    return 0;
}
