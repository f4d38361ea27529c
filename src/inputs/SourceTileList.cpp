/*
 * Turns the input table into the ordered list of source tiles and answers questions about it. Each
 * input with a port record gets consecutive tiles, one to five of them depending on its type,
 * until kMaxSourceTiles would be passed. SourceTilePicture names the type picture file.
 * UpdateFourAreaPictures refreshes four-area tiles when their connector changes. SourceTileOf
 * relies on the consecutive order to find the tile for a source and quarter.
 */
#include "inputs/SourceTileList.h"

namespace slate {

namespace {

// Tiles per input and their kinds, by the input's type.
std::vector<int> TileKindsOf(PortId id)
{
    switch (PortTypeMaskOf(id)) {
    // The whole tile comes first, then areas 1 to 4; SourceTileOf offsets from the first tile by
    // the quarter.
    case PortType::FourK: return {kTileFourAreaWhole, 1, 2, 3, 4};
    case PortType::DpHalves: return {kTileWhole, kTileSecondHalf};
    default: return {kTileWhole};
    }
}

} // namespace

QString SourceTilePicture(PortId id, std::uint8_t sourceKind, bool marked)
{
    const char *name = nullptr;
    switch (PortTypeMaskOf(id)) {
    case PortType::Av: name = "AV"; break;
    case PortType::Vga: name = "VGA"; break;
    case PortType::Dvi: name = "DVI"; break;
    case PortType::Hdmi: name = "HDMI"; break;
    case PortType::Sdi: name = "SDI"; break;
    case PortType::Dp:
    case PortType::DpHalves: name = "DP"; break;
    case PortType::Ethernet: return marked ? QStringLiteral("camera_s.png") : QStringLiteral("camera.png");
    // A four-area input's picture follows its current connector: DP when PORTSRC is not zero, HDMI
    // otherwise.
    case PortType::FourK: name = sourceKind != 0 ? "DP" : "HDMI"; break;
    default: return {};
    }
    // For example, a marked HDMI input gives "HDMI_S.png". Ethernet uses its own lower-case "_s"
    // name.
    return QString::fromLatin1(name) + (marked ? QStringLiteral("_S.png") : QStringLiteral(".png"));
}

SourceTileBuild BuildSourceTiles(const InputTable &inputs)
{
    SourceTileBuild build;
    // Until some input has a picture, a type without one gets an empty picture.
    QString picture; // a type without a picture keeps the one before it
    int index = -1;
    for (const _INPUT_INFO &input : inputs.entries()) {
        ++index;
        if (!input.port)
            continue;
        if (const QString own = SourceTilePicture(input.port->id, input.PORTSRC, false); !own.isEmpty())
            picture = own;
        const std::vector<int> kinds = TileKindsOf(input.port->id);
        // An input whose tiles would pass the limit is left out whole and counted. A later input
        // with fewer tiles can still fit.
        if (build.tiles.size() + kinds.size() > std::size_t(kMaxSourceTiles)) {
            ++build.inputsLeftOut;
            continue;
        }
        for (int kind : kinds)
            build.tiles.push_back({kind, index, picture});
    }
    return build;
}

bool UpdateFourAreaPictures(std::vector<SourceTile> &tiles, const InputTable &inputs)
{
    bool changed = false;
    for (SourceTile &tile : tiles) {
        const _INPUT_INFO *input = inputs.at(tile.input);
        // Only four-area inputs are refreshed. The result is true when any tile's picture changed.
        if (!input || !input->port || PortTypeMaskOf(input->port->id) != PortType::FourK)
            continue;
        const QString picture = SourceTilePicture(input->port->id, input->PORTSRC, false);
        if (tile.picture != picture) {
            tile.picture = picture;
            changed = true;
        }
    }
    return changed;
}

std::optional<int> SourceTileOf(const std::vector<SourceTile> &tiles, const InputTable &inputs, PortId source,
                                std::optional<int> quarter)
{
    if (IsNoPort(source))
        return std::nullopt;
    const int input = inputs.FindInputIndex(source);
    if (input < 0)
        return std::nullopt;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        if (tiles[t].input != input)
            continue;
        const std::uint16_t type = PortTypeMaskOf(source);
        // The search stops at the input's first tile. A four-area input takes quarters 0 to 4 and
        // a two-area input takes 0 or 1. For example, quarter 1 on a two-area input is the tile
        // after the first.
        const int last = type == PortType::FourK ? 4 : type == PortType::DpHalves ? 1 : 0;
        const int q = last == 0 ? 0 : quarter.value_or(0); // other inputs have one tile whatever the quarter
        if (q < 0 || q > last)
            return std::nullopt;
        const std::size_t at = t + std::size_t(q);
        // Rejects an offset that runs past the list or into another input's tiles.
        if (at >= tiles.size() || tiles[at].input != input)
            return std::nullopt;
        return int(at);
    }
    return std::nullopt;
}

} // namespace slate
