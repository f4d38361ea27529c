#pragma once

namespace slate {

// Where the picture slider puts its thumb and which value a pointer position
// means. Horizontal only; the margins are the space kept at the track's ends.
struct SliderGeometry
{
    int channelWidth = 0;
    int channelHeight = 0;
    int thumbWidth = 0;
    int thumbHeight = 0;
    int marginLeft = 0;
    int marginRight = 0;

    int thumbCentreX(int value, int minimum, int maximum) const;
    // Top edge of the thumb; negative when the thumb is taller than the channel.
    int thumbTop() const { return channelHeight / 2 - thumbHeight / 2 + 2; }
    // Pointer x limited to where the thumb centre may go.
    int clampCentreX(int x) const;
    // The value under a thumb centre at x (already limited with clampCentreX).
    // The track's last 8 pixels all give the maximum.
    int valueAtX(int x, int minimum, int maximum) const;
};

} // namespace slate
