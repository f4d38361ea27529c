/*
 * Looks up a drop button's list items by their item data, scanning from the first item.
 */
#include "controls/DropItemData.h"

#include "controls/CDropButton.h"
#include "controls/CDropList.h"

namespace slate {

int FindDropItemByData(const CDropButton *button, std::uint32_t data)
{
    if (!button)
        return 0;
    const CDropList *list = button->List();
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetItemData(i) == data)
            return i;
    // A miss returns 0, the same as a match at item 0, so callers cannot tell the two apart.
    return 0;
}

void SelectDropItemByData(CDropButton *button, std::uint32_t data)
{
    if (!button)
        return;
    button->SetCurSel(FindDropItemByData(button, data));
}

} // namespace slate
