#pragma once

#include <QString>

#include <cstdint>
#include <span>

namespace slate {

// One gamma value an edge-blending zone can take: code = gamma x 10.
struct GammaChoice {
    std::int32_t code = 0;
    QString text; // "1.0" .. "5.0"
};

inline constexpr int kMinGammaCode = 10;
inline constexpr int kMaxGammaCode = 50;

// Codes 10 to 50 in steps of one.
std::span<const GammaChoice> GammaChoices();

} // namespace slate
