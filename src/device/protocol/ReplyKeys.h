#pragma once

#include <cstdint>

namespace slate {

// Callback keys that are not a reply's own id.
inline constexpr std::int16_t KEY_SLOT_DATA = 0x000F; // a data package: a thumbnail part
inline constexpr std::int16_t KEY_LINK_STATE = 0x0300;
inline constexpr std::int16_t KEY_INPUT_SIGNAL = 0x0301; // reply 0x0103, layout A
inline constexpr std::int16_t KEY_PACKAGE_SENT = 0x0303;
inline constexpr std::int16_t KEY_DEVICE_FOUND = 0x0304;
inline constexpr std::int16_t KEY_SENDS_GIVEN_UP = 0x0305;
inline constexpr std::int16_t KEY_INPUT_PORT = 0x0103; // reply 0x0205, layout B

// What the link tells of itself (its state, the search, the sends it gave
// up), not what the processor sent: told whether the link is open or not.
constexpr bool IsLinkReportKey(std::int16_t key)
{
    return key == KEY_LINK_STATE || key == KEY_DEVICE_FOUND || key == KEY_SENDS_GIVEN_UP;
}

} // namespace slate
