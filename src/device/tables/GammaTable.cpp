/*
 * Builds, on the first call only, the 41 gamma choices from code 10 to 50, each with its code over
 * ten as one-decimal text.
 */
#include "device/tables/GammaTable.h"

#include <array>

namespace slate {

std::span<const GammaChoice> GammaChoices()
{
    static const auto choices = [] {
        std::array<GammaChoice, kMaxGammaCode - kMinGammaCode + 1> list;
        for (int code = kMinGammaCode; code <= kMaxGammaCode; ++code)
            list[std::size_t(code - kMinGammaCode)] = {code, QString::number(code / 10.0, 'f', 1)};
        return list;
    }();
    return choices;
}

} // namespace slate
