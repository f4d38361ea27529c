#pragma once

#include "device/tables/LayerInfo.h"
#include "device/tables/ScreenInfo.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace slate {

class InputTable;

// An item's label joined on the stack, so that an item that already reads
// it (made again at a load) keeps its string and no string is made.
class CellLabelText {
public:
    void Append(QLatin1String text)
    {
        for (const char c : text)
            m_text.append(char16_t(static_cast<unsigned char>(c)));
    }
    void Append(QStringView text) { m_text.append(text.utf16(), text.size()); }
    QStringView view() const { return QStringView(m_text.constData(), m_text.size()); }
    // The label set to this text; an equal one is left as it is.
    void AssignTo(QString &label) const
    {
        if (label != view())
            label = view().toString();
    }

private:
    QVarLengthArray<char16_t, 96> m_text;
};

// "Layer-%d : Src.:%s" with the layer number + 1 and the source's input name
// ("N/A" when the input table is empty). With the ending, a four-area source
// adds " A".." D" for areas 1-4 and a two-half source with a wide signal adds
// " L" or " R" for half 0 or 1. The area comes from the record, never from
// the text.
QString LayerCellLabel(const _LAYER_INFO &layer, bool withAreaEnding, const InputTable &inputs);
void LayerCellLabel(CellLabelText &label, const _LAYER_INFO &layer, bool withAreaEnding, const InputTable &inputs);

// The screen name, ":" and the output port name ("N/A" without outputs).
QString ScreenCellLabel(const _SCREEN_INFO &screen, bool haveOutputs);
void ScreenCellLabel(CellLabelText &label, const _SCREEN_INFO &screen, bool haveOutputs);

} // namespace slate
