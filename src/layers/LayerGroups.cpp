/*
 * Provides bit-mask helpers for layer group membership and the command parameters that carry a
 * group's mask and fade to the device. It also holds LayerGroupSet, which keeps names, fade times
 * and the last fade states over masks owned elsewhere. Edits send through the optional command
 * sender, set member transparency through the optional setter, and then call the change listener.
 */
#include "layers/LayerGroups.h"

#include "device/files/LeadingInt.h"
#include "device/protocol/CommandIds.h"

#include <algorithm>

namespace slate {

bool IsLayerInGroup(const LayerGroupMask &mask, int layer)
{
    if (layer < 0 || layer >= kLayerCount)
        return false;
    // Layer 13, for example, is bit 5 of mask byte 1. An index outside 0..kLayerCount-1 is never a
    // member.
    return (mask[std::size_t(layer / 8)] >> (layer % 8)) & 1;
}

bool IsGroupNonEmpty(const LayerGroupMask &mask)
{
    return std::any_of(mask.begin(), mask.end(), [](std::uint8_t b) { return b != 0; });
}

bool IsGroupFull(const LayerGroupMask &mask)
{
    return std::all_of(mask.begin(), mask.end(), [](std::uint8_t b) { return b == 0xFF; });
}

LayerChecks ChecksFromMask(const LayerGroupMask &mask)
{
    LayerChecks checks;
    for (int j = 0; j < kLayerCount; ++j)
        checks[std::size_t(j)] = IsLayerInGroup(mask, j);
    return checks;
}

LayerGroupMask MaskFromChecks(const LayerChecks &checks)
{
    LayerGroupMask mask{};
    for (int j = 0; j < kLayerCount; ++j)
        if (checks[std::size_t(j)])
            mask[std::size_t(j / 8)] |= std::uint8_t(1u << (j % 8));
    return mask;
}

std::array<CommandFrame::Params, 2> LayerGroupMaskParams(int group, const LayerGroupMask &mask)
{
    std::array<CommandFrame::Params, 2> frames;
    for (auto &p : frames)
        p.fill(0x55);
    const auto g = std::uint8_t(group);
    CommandFrame::Params &first = frames[0];
    first[0] = g;
    first[1] = 0;
    first[2] = kLayerGroupMaskChunk;
    std::copy_n(mask.begin(), 26, first.begin() + 3);
    first[29] = mask[26];
    first[30] = mask[27];
    CommandFrame::Params &second = frames[1];
    second[0] = g;
    second[1] = kLayerGroupMaskChunk;
    second[2] = kLayerGroupMaskBytes - kLayerGroupMaskChunk;
    std::copy_n(mask.begin() + kLayerGroupMaskChunk, 26, second.begin() + 3);
    second[29] = mask[26];
    second[30] = mask[27];
    return frames;
}

CommandFrame::Params LayerGroupFadeParams(int group, bool fadeIn, int seconds)
{
    CommandFrame::Params p;
    p.fill(0x55);
    p[0] = std::uint8_t(group);
    p[1] = fadeIn ? 1 : 0;
    // Only the low byte of the time is sent, so 300 seconds goes out as 44.
    p[2] = std::uint8_t(seconds & 0xFF);
    return p;
}

bool IsFadeTimeText(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int FadeTimeOf(const QString &text)
{
    // A negative result from LeadingInt is raised to 0.
    return std::max(0, LeadingInt(text));
}

QString GroupNameWithoutBreaks(const QString &name)
{
    QString stored = name;
    stored.remove(QLatin1Char('\r'));
    stored.remove(QLatin1Char('\n'));
    return stored;
}

QString DefaultGroupName(int group)
{
    // Group 0 is "Group A" and group 2 is "Group C".
    return QStringLiteral("Group %1").arg(QChar(u'A' + group));
}

LayerGroupSet::LayerGroupSet(LayerGroupMasks &masks) : m_masks(masks)
{
    for (int g = 0; g < kLayerGroupCount; ++g) {
        m_names[std::size_t(g)] = DefaultGroupName(g);
        m_times[std::size_t(g)] = QStringLiteral("1");
    }
}

void LayerGroupSet::Changed(int group)
{
    if (m_changed)
        m_changed(group);
}

void LayerGroupSet::SetName(int group, const QString &name)
{
    if (group < 0 || group >= kLayerGroupCount)
        return;
    m_names[std::size_t(group)] = GroupNameWithoutBreaks(name);
    Changed(group);
}

bool LayerGroupSet::SetTimeText(int group, const QString &text)
{
    if (group < 0 || group >= kLayerGroupCount)
        return false;
    const bool valid = IsFadeTimeText(text);
    // Unlike SetName, this does not call the change listener.
    m_times[std::size_t(group)] = valid ? text : QStringLiteral("0");
    return valid;
}

bool LayerGroupSet::Fade(int group, bool fadeIn)
{
    // An empty group sends nothing and keeps its button states.
    if (group < 0 || group >= kLayerGroupCount || !IsGroupNonEmpty(mask(group)))
        return false;
    if (m_send)
        m_send(CMD_LAYER_GROUP_FADE, LayerGroupFadeParams(group, fadeIn, FadeTimeOf(timeText(group))));
    // Buttons 2g and 2g+1 form a pair, and exactly one shows on after a fade. For example, group 3
    // fading in sets index 6 to 1 and index 7 to 0.
    m_fadeStates[std::size_t(2 * group)] = fadeIn ? 1 : 0;
    m_fadeStates[std::size_t(2 * group + 1)] = fadeIn ? 0 : 1;
    if (m_setTransparency) {
        const LayerGroupMask members = mask(group);
        for (int j = 0; j < kLayerCount; ++j)
            if (IsLayerInGroup(members, j))
                m_setTransparency(j, fadeIn ? 0 : 255);
    }
    Changed(group);
    return true;
}

void LayerGroupSet::StoreMembers(int group, const LayerChecks &checks)
{
    if (group < 0 || group >= kLayerGroupCount)
        return;
    // The mask is stored before sending, so both frames, offset 0 and then offset 28, carry the
    // new bits.
    m_masks[std::size_t(group)] = MaskFromChecks(checks);
    if (m_send)
        for (const CommandFrame::Params &p : LayerGroupMaskParams(group, mask(group)))
            m_send(CMD_SET_LAYER_GROUP, p);
    Changed(group);
}

void LayerGroupSet::SetLayerGroups(const std::array<QString, kLayerGroupCount> &names,
                                   const std::array<QString, kLayerGroupCount> &times)
{
    for (int g = 0; g < kLayerGroupCount; ++g) {
        if (!names[std::size_t(g)].isEmpty())
            m_names[std::size_t(g)] = GroupNameWithoutBreaks(names[std::size_t(g)]);
        const QString &time = times[std::size_t(g)];
        // An empty time is passed as "0" because SetTimeText would otherwise store the empty text,
        // which IsFadeTimeText accepts.
        SetTimeText(g, time.isEmpty() ? QStringLiteral("0") : time);
        Changed(g);
    }
}

} // namespace slate
