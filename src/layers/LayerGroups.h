#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/protocol/SceneEncoder.h"
#include "device/tables/LayerInfo.h"

#include <QString>

#include <array>
#include <bitset>
#include <functional>

namespace slate {

inline constexpr int kLayerGroupMaskChunk = 28; // mask bytes the first 0x0112 frame carries

using LayerGroupMask = std::array<std::uint8_t, kLayerGroupMaskBytes>;
using LayerChecks = std::bitset<kLayerCount>;

// Layer j belongs to a group when bit j % 8 of mask byte j / 8 is set.
bool IsLayerInGroup(const LayerGroupMask &mask, int layer);
bool IsGroupNonEmpty(const LayerGroupMask &mask);
bool IsGroupFull(const LayerGroupMask &mask);
LayerChecks ChecksFromMask(const LayerGroupMask &mask);
LayerGroupMask MaskFromChecks(const LayerChecks &checks);

// The two 0x0112 frames of one group's mask: offset 0 with 28 bytes, then
// offset 28 with 26 bytes (its bytes 29 and 30 repeat mask bytes 26 and 27).
std::array<CommandFrame::Params, 2> LayerGroupMaskParams(int group, const LayerGroupMask &mask);
// 0x0113 [group, 1 fade in / 0 fade out, time & 0xFF].
CommandFrame::Params LayerGroupFadeParams(int group, bool fadeIn, int seconds);

// A fade time as typed: decimal digits only, empty for 0.
bool IsFadeTimeText(const QString &text);
int FadeTimeOf(const QString &text);
// A group name as stored: line breaks typed or pasted into it are dropped.
QString GroupNameWithoutBreaks(const QString &name);
QString DefaultGroupName(int group);

// The eight layer groups: names, fade times (as their edits show them) and
// which fade was sent last, over the member masks that the read-back and the
// write-back share. The side panel's group page shows it; the project file
// stores it. Window thread only.
class LayerGroupSet {
public:
    using CommandSender = std::function<void(std::uint16_t id, const CommandFrame::Params &params)>;
    // Transparency of a member layer after a fade (0 in, 255 out).
    using TransparencySetter = std::function<void(int layer, int transparency)>;

    explicit LayerGroupSet(LayerGroupMasks &masks);

    void SetCommandSender(CommandSender send) { m_send = std::move(send); }
    void SetTransparencySetter(TransparencySetter set) { m_setTransparency = std::move(set); }
    // Called after a name, time or fade state changed (repaint).
    void SetChangeListener(std::function<void(int group)> listener) { m_changed = std::move(listener); }

    LayerGroupMasks &masks() { return m_masks; }
    const LayerGroupMask &mask(int group) const { return m_masks[std::size_t(group)]; }

    QString name(int group) const { return m_names[std::size_t(group)]; }
    void SetName(int group, const QString &name);
    QString timeText(int group) const { return m_times[std::size_t(group)]; }
    // False, and the time set to "0", for a text that is not digits only.
    bool SetTimeText(int group, const QString &text);
    // 1 when the fade-in (even index) or fade-out (odd) button shows "on".
    int fadeState(int button) const { return m_fadeStates[std::size_t(button)]; }

    // A fade button: nothing for a group without members. Sends 0x0113 and
    // sets every member's transparency. True when it went out.
    bool Fade(int group, bool fadeIn);
    // OK of the membership window: the group's mask from the checks, sent in
    // its two frames.
    void StoreMembers(int group, const LayerChecks &checks);
    // A project's names and times: a non-empty name replaces the group's,
    // an empty time reads "0".
    void SetLayerGroups(const std::array<QString, kLayerGroupCount> &names,
                        const std::array<QString, kLayerGroupCount> &times);

private:
    void Changed(int group);

    LayerGroupMasks &m_masks;
    std::array<QString, kLayerGroupCount> m_names;
    std::array<QString, kLayerGroupCount> m_times;
    std::array<int, 2 * kLayerGroupCount> m_fadeStates{};
    CommandSender m_send;
    TransparencySetter m_setTransparency;
    std::function<void(int)> m_changed;
};

} // namespace slate
