/*
 * Maps the eight dialog fields onto window members and keeps edited values in bounds. Every
 * accessor goes through MpipFieldRef's switch. MpipPartnerOf pairs each position with the size on
 * its axis. MpipCommitField bounds the field by the output size for positions and sizes, and by
 * the window's CROP_HORG/CROP_VORG for crop fields.
 */
#include "outputs/MpipWindowFields.h"

#include "outputs/MpipGeometry.h"

namespace slate {

std::int32_t &MpipFieldRef(_MPIP_WINDOW &w, MpipField field)
{
    switch (field) {
    case MpipField::CropHs: return w.CROP_HS;
    case MpipField::CropVs: return w.CROP_VS;
    case MpipField::CropHac: return w.CROP_HAC;
    case MpipField::CropVac: return w.CROP_VAC;
    case MpipField::Hs: return w.HS;
    case MpipField::Vs: return w.VS;
    case MpipField::Hac: return w.HAC;
    case MpipField::Vac: return w.VAC;
    }
    // Reached only for a value outside the enum.
    return w.HS;
}

std::int32_t MpipFieldValue(const _MPIP_WINDOW &window, MpipField field)
{
    // The reference is only read here, so the window is not changed.
    return MpipFieldRef(const_cast<_MPIP_WINDOW &>(window), field);
}

MpipField MpipPartnerOf(MpipField field)
{
    switch (field) {
    case MpipField::CropHs: return MpipField::CropHac;
    case MpipField::CropVs: return MpipField::CropVac;
    case MpipField::CropHac: return MpipField::CropHs;
    case MpipField::CropVac: return MpipField::CropVs;
    case MpipField::Hs: return MpipField::Hac;
    case MpipField::Vs: return MpipField::Vac;
    case MpipField::Hac: return MpipField::Hs;
    case MpipField::Vac: return MpipField::Vs;
    }
    return field;
}

void MpipPrepareForDisplay(_MPIP_WINDOW &w)
{
    if (w.HAC < 1)
        w.HAC = kMpipOutputWidth;
    if (w.VAC < 1)
        w.VAC = kMpipOutputHeight;
    // A crop running past the source is shortened: CROP_HORG 1920, CROP_HS 1000, CROP_HAC 1200
    // gives CROP_HAC 920.
    if (w.CROP_HS + w.CROP_HAC > w.CROP_HORG)
        w.CROP_HAC = w.CROP_HORG - w.CROP_HS;
    if (w.CROP_VS + w.CROP_VAC > w.CROP_VORG)
        w.CROP_VAC = w.CROP_VORG - w.CROP_VS;
}

std::int32_t MpipCommitField(_MPIP_WINDOW &w, MpipField field, int value, int partnerValue)
{
    std::int32_t &v = MpipFieldRef(w, field);
    const MpipField partnerField = MpipPartnerOf(field);
    v = value;
    MpipFieldRef(w, partnerField) = partnerValue;
    const std::int32_t partner = MpipFieldRef(w, partnerField);
    int bound = 0;
    switch (field) {
    case MpipField::Hs:
    case MpipField::Hac: bound = kMpipOutputWidth; break;
    case MpipField::Vs:
    case MpipField::Vac: bound = kMpipOutputHeight; break;
    case MpipField::CropHs:
    case MpipField::CropHac: bound = w.CROP_HORG; break;
    case MpipField::CropVs:
    case MpipField::CropVac: bound = w.CROP_VORG; break;
    }
    const bool isSize = field == MpipField::Hac || field == MpipField::Vac || field == MpipField::CropHac
                        || field == MpipField::CropVac;
    // Only the field is bounded; the partner stays as given. For example, CropHac 0 with CropHs
    // 400 and CROP_HORG 1920 stores 1520, and CropHs 1800 with CropHac 400 stores 1520.
    if (isSize) {
        // A size of 0 (or text that is no number) takes the rest.
        if (v < 1)
            v = bound - partner;
        if (partner + v > bound)
            v = bound - partner;
    } else {
        if (v < 0)
            v = 0;
        if (v + partner > bound)
            v = bound - partner;
    }
    return v;
}

void MpipApplyFields(_MPIP_WINDOW &w, const MpipFieldValues &values, bool cropOn)
{
    for (int k = 0; k < kMpipFieldCount; ++k)
        MpipFieldRef(w, MpipField(k)) = values[std::size_t(k)];
    // The size is measured from the window's own position, so HS 100 with HAC 0 becomes
    // kMpipOutputWidth - 100.
    if (w.HAC < 1)
        w.HAC = kMpipOutputWidth - w.HS;
    if (w.VAC < 1)
        w.VAC = kMpipOutputHeight - w.VS;
    w.CROP_ONOFF = cropOn ? 1 : 0;
}

} // namespace slate
