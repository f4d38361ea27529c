/*
 * Turns the ids of layer slots a read lacked into at most two lines: slots with no open layer in
 * the shown table become ranges plus their count, with the places-only wording when no shown layer
 * is lacking, and open shown layers get a line of their own.
 */
#include "shell/sync/MissingLayerLines.h"

#include "device/files/LanguageFile.h"
#include "device/tables/LayerTable.h"

namespace slate {

namespace {

// Runs of following numbers as ranges, from 1; a long list is cut after its
// first ranges, which are what the operator needs with the count.
QString NumberRanges(const std::vector<int> &ids)
{
    constexpr int kRangesAtMost = 12;
    QStringList ranges;
    for (std::size_t i = 0; i < ids.size();) {
        std::size_t last = i;
        // Extends the run while each next id is one more; ids {3,4,5,9} give "4-6, 10".
        while (last + 1 < ids.size() && ids[last + 1] == ids[last] + 1)
            ++last;
        // Checked before adding, so twelve ranges are kept and a thirteenth becomes "...".
        if (ranges.size() == kRangesAtMost) {
            ranges << QStringLiteral("...");
            break;
        }
        ranges << (last == i ? QString::number(ids[i] + 1)
                             : QStringLiteral("%1-%2").arg(ids[i] + 1).arg(ids[last] + 1));
        i = last + 1;
    }
    return ranges.join(QStringLiteral(", "));
}

} // namespace

QStringList MissingLayerLines(const std::vector<int> &lacking, const LayerTable &shown)
{
    std::vector<int> places;
    std::vector<int> shownLayers;
    for (int id : lacking) {
        // An id with no layer found, or with a closed one, counts as a place.
        const _LAYER_INFO *layer = shown.FindLayer(id);
        (layer && layer->isOpen() ? shownLayers : places).push_back(id);
    }
    QStringList lines;
    if (!places.empty())
        lines << LoadLangString(shownLayers.empty() ? u"IDS_READ_MISSING_LAYER_PLACES_ONLY"
                                                    : u"IDS_READ_MISSING_LAYER_PLACES")
                     .arg(NumberRanges(places))
                     .arg(places.size());
    if (!shownLayers.empty())
        lines << LoadLangString(u"IDS_READ_MISSING_SHOWN_LAYERS").arg(NumberRanges(shownLayers));
    return lines;
}

} // namespace slate
