#pragma once

#include "layers/LayerGroups.h"

#include <QObject>

namespace slate {

// The layer groups of a work area, a child of it from its start: the
// read-back, the project sections and the side panel share them, and the
// panel is built only when first opened.
class LayerGroupsHolder : public QObject {
    Q_OBJECT
public:
    // masks: the program's group masks; null keeps masks of the holder's own.
    LayerGroupsHolder(LayerGroupMasks *masks, QObject *parent)
        : QObject(parent), m_groups(masks ? *masks : m_ownMasks)
    {
    }
    LayerGroupSet &Groups() { return m_groups; }

private:
    LayerGroupMasks m_ownMasks{};
    LayerGroupSet m_groups;
};

} // namespace slate
