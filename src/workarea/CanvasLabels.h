#pragma once

#include "device/tables/LayerInfo.h"
#include "device/tables/ScreenInfo.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace slate {

class InputTable;

// An item's label joined on the stack, so that an item that already reads
// it (made again at a load) keeps its string and no string is made.
class CellLabelText {
public:
    CellLabelText() = default;
    CellLabelText(const CellLabelText &) = delete;
    CellLabelText &operator=(const CellLabelText &) = delete;

    // Grown once per piece: an append per character costs more than the label.
    void Append(QLatin1String text)
    {
        char16_t *out = Grow(text.size());
        for (const char c : text)
            *out++ = char16_t(static_cast<unsigned char>(c));
    }
    void Append(QStringView text)
    {
        char16_t *out = Grow(text.size());
        std::copy_n(text.utf16(), text.size(), out);
    }
    QStringView view() const { return QStringView(m_data, m_size); }
    // The label set to this text; an equal one is left as it is.
    void AssignTo(QString &label) const
    {
        if (label != view())
            label = view().toString();
    }

private:
    char16_t *Grow(qsizetype count)
    {
        if (m_size + count > m_capacity) {
            // A long input or screen name: the text moves to the heap.
            const qsizetype capacity = std::max(m_capacity * 2, m_size + count);
            auto bigger = std::make_unique<char16_t[]>(std::size_t(capacity));
            std::copy_n(m_data, m_size, bigger.get());
            m_heap = std::move(bigger);
            m_data = m_heap.get();
            m_capacity = capacity;
        }
        char16_t *out = m_data + m_size;
        m_size += count;
        return out;
    }

    std::array<char16_t, 96> m_local;
    std::unique_ptr<char16_t[]> m_heap;
    char16_t *m_data = m_local.data();
    qsizetype m_size = 0;
    qsizetype m_capacity = qsizetype(m_local.size());
};

// "Layer-%d : Src.:%s" with the layer number + 1 and the source's input name
// ("N/A" when the input table is empty). With the ending, a four-area source
// adds " A".." D" for areas 1-4 and a two-half source with a wide signal adds
// " L" or " R" for half 0 or 1. The area comes from the record, never from
// the text.
QString LayerCellLabel(const _LAYER_INFO &layer, bool withAreaEnding, const InputTable &inputs);
void LayerCellLabel(CellLabelText &label, const _LAYER_INFO &layer, bool withAreaEnding, const InputTable &inputs);
// All that label is made from, as one number: two records of one key get the
// same label. 0 when the label reads the input table's entries (a four-area
// source's kind, a two-half source's signal), which no key holds.
std::uint64_t LayerCellLabelKey(const _LAYER_INFO &layer, bool withAreaEnding, const InputTable &inputs);

// The screen name, ":" and the output port name ("N/A" without outputs).
QString ScreenCellLabel(const _SCREEN_INFO &screen, bool haveOutputs);
void ScreenCellLabel(CellLabelText &label, const _SCREEN_INFO &screen, bool haveOutputs);

} // namespace slate
