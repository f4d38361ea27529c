#pragma once

#include "device/tables/MpipInfo.h"

#include <array>

namespace slate {

// The eight values the window properties dialog edits, in the order its
// edits are read back.
enum class MpipField : int { CropHs, CropVs, CropHac, CropVac, Hs, Vs, Hac, Vac };
inline constexpr int kMpipFieldCount = 8;
using MpipFieldValues = std::array<int, kMpipFieldCount>;

std::int32_t &MpipFieldRef(_MPIP_WINDOW &window, MpipField field);
std::int32_t MpipFieldValue(const _MPIP_WINDOW &window, MpipField field);
// The field whose value bounds this one (position <-> size on one axis).
MpipField MpipPartnerOf(MpipField field);

// Before the dialog shows a window: a size below 1 becomes the whole output,
// a crop reaching past the source is cut to it.
void MpipPrepareForDisplay(_MPIP_WINDOW &window);

// One edit committed: the field and its partner stored as typed, then the
// field kept inside the output (position, size) or the source picture (crop).
// Returns the stored value of the field.
std::int32_t MpipCommitField(_MPIP_WINDOW &window, MpipField field, int value, int partnerValue);

// All eight edits stored without further clamping, except that a size below 1
// becomes the rest of the output.
void MpipApplyFields(_MPIP_WINDOW &window, const MpipFieldValues &values, bool cropOn);

} // namespace slate
