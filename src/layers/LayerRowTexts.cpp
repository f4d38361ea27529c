/*
 * Turns a layer record and the input table into what one row of the layer list shows. HasLayerRow
 * decides whether a record gets a row at all, LayerSourceText builds the source cell with its area
 * suffix, and LayerRowWith fills the cells from the record; LayerRow chains them. SameLayerRow
 * compares exactly the fields LayerRowWith shows, and LayerPickerData packs the source and area
 * into one integer.
 */
#include "layers/LayerRowTexts.h"

#include "device/files/LanguageFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/PortName.h"

namespace slate {
namespace {

// A two-half input is split when its signal is not a plain 3840 x 2160 one
// and wider than 2304.
bool IsSplitSignalRow(const _SIGNAL_INFO &s)
{
    // An exact 3840 x 2160 signal is never split, though it is wider than 2304; any other signal
    // wider than 2304, such as 4096 x 2160, is.
    if (s.SIGNALHACTIVE == 3840 && s.SIGNALVACTIVE == 2160)
        return false;
    return s.SIGNALHACTIVE > 2304;
}

const _SIGNAL_INFO *SignalOf(const _LAYER_INFO &layer, const InputTable &inputs)
{
    const _INPUT_INFO *input = inputs.FindInputByPortId(layer.sourcePort());
    // Null when the port has no input in the table or the input carries no signal.
    return input && input->signal ? &*input->signal : nullptr;
}

} // namespace

QString LayerSourceText(const _LAYER_INFO &layer, const InputTable &inputs, bool withAreaSuffix)
{
    const PortId source = layer.sourcePort();
    if (inputs.empty() || IsNoPort(source))
        return QStringLiteral("N/A");
    QString text = GetInputPortName(source, inputs);
    if (!withAreaSuffix)
        return text;
    switch (PortTypeMaskOf(source)) {
    case PortType::FourK:
        // Areas 1 to kMaxLayerArea map to letters from A, so area 3 gives " C"; any other area
        // adds nothing.
        if (layer.area4k >= 1 && layer.area4k <= kMaxLayerArea)
            text += QStringLiteral(" ") + QChar(u'A' + (layer.area4k - 1));
        break;
    case PortType::DpHalves:
        // Area 0 of a split signal is the left half and area 1 the right; larger areas and unsplit
        // signals add no suffix.
        if (const _SIGNAL_INFO *signal = SignalOf(layer, inputs); signal && IsSplitSignalRow(*signal)
                                                                  && layer.area4k <= 1)
            text += layer.area4k == 0 ? QStringLiteral("-L") : QStringLiteral("-R");
        break;
    default: break;
    }
    return text;
}

bool HasLayerRow(const _LAYER_INFO &layer, const InputTable &inputs)
{
    // Only a two-half source with a port can lose its row, and only when SignalOf finds no signal
    // for it.
    return PortTypeMaskOf(layer.sourcePort()) != PortType::DpHalves || IsNoPort(layer.sourcePort())
           || SignalOf(layer, inputs);
}

LayerStateWords CurrentLayerStateWords()
{
    return {LoadLangString(u"IDS_LAYERLIST_ON"), LoadLangString(u"IDS_LAYERLIST_OFF")};
}

std::optional<LayerRowView> LayerRow(const _LAYER_INFO &layer, const InputTable &inputs,
                                     const LayerStateWords &words)
{
    if (!HasLayerRow(layer, inputs))
        return std::nullopt;
    return LayerRowWith(layer, LayerSourceText(layer, inputs), words);
}

LayerRowView LayerRowWith(const _LAYER_INFO &layer, const QString &source, const LayerStateWords &words)
{
    LayerRowView row;
    row.open = layer.isOpen();
    row.border = layer.borderOn != 0;
    // With the border off the colour is 0, so SameLayerRow need not compare colours then.
    row.borderColour = row.border ? RGBRef(layer.borderRed, layer.borderGreen, layer.borderBlue) : 0;
    // Ids count from 0 and the list from 1: id 4 shows as 5.
    row.texts[kLayerColNumber] = QString::number(layer.id + 1);
    row.texts[kLayerColSource] = source;
    row.texts[kLayerColLeft] = QString::number(layer.HS);
    row.texts[kLayerColTop] = QString::number(layer.VS);
    row.texts[kLayerColWidth] = QString::number(layer.HACTIVE);
    row.texts[kLayerColHeight] = QString::number(layer.VACTIVE);
    row.texts[kLayerColTransparency] = QString::number(layer.transparency);
    row.texts[kLayerColOnOff] = row.open ? words.on : words.off;
    // A border that is on shows as its cell's colour, so its text is empty.
    row.texts[kLayerColBorder] = row.border ? QString() : words.off;
    return row;
}

bool SameLayerRow(const _LAYER_INFO &a, const _LAYER_INFO &b)
{
    const bool border = a.borderOn != 0;
    return a.id == b.id && a.isOpen() == b.isOpen() && border == (b.borderOn != 0) && a.HS == b.HS && a.VS == b.VS
           && a.HACTIVE == b.HACTIVE && a.VACTIVE == b.VACTIVE && a.transparency == b.transparency
           && (!border
               || (a.borderRed == b.borderRed && a.borderGreen == b.borderGreen && a.borderBlue == b.borderBlue));
}

std::uint32_t LayerPickerData(const _LAYER_INFO &layer)
{
    const PortId source = layer.sourcePort();
    if (IsNoPort(source))
        return kNoPort;
    // Port 7 with area 2 gives 72; the no-port value is returned as it is, without an area.
    return std::uint32_t(source) * 10 + layer.area4k;
}

} // namespace slate
