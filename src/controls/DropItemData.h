#pragma once

#include <cstdint>

namespace slate {

class CDropButton;

// Selects the first item of the button's list whose item data equals data, or
// item 0 when none does; nothing without a button.
void SelectDropItemByData(CDropButton *button, std::uint32_t data);

// Index of the first item whose item data equals data; 0 when none does or
// there is no button.
int FindDropItemByData(const CDropButton *button, std::uint32_t data);

} // namespace slate
