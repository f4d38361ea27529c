#pragma once

#include "platform/Workbook.h"

#include <QHash>

#include <cstdint>
#include <optional>
#include <vector>

namespace slate {

// What the program's own camera list holds, as far as the program knows: the
// cameras of its rows by address, and the rows that are not cameras the
// program takes (a write never holds those). A write that would hold less
// than the file keeps the file aside first.
class StoredCameraList {
public:
    using Rows = std::vector<std::vector<platform::WorkbookValue>>;

    // Not known: the file was not read, or not read whole.
    StoredCameraList() = default;
    // No file there: a write loses nothing.
    static StoredCameraList Nothing();
    // The file read whole into these cells (rows 1 to lastRow).
    static StoredCameraList OfCells(const platform::WorkbookCells &cells, int lastRow);
    // The file written with these rows.
    static StoredCameraList OfRows(const Rows &rows);

    bool Known() const { return m_known; }
    // How many rows of the file a write of rows would not hold; none when
    // what the file holds is not known.
    std::optional<int> LostBy(const Rows &rows) const;
    // The rows that are not cameras, and the first of them (0 when none).
    int NotCameras() const { return m_notCameras; }
    int FirstNotCamera() const { return m_firstNotCamera; }

private:
    bool m_known = false;
    QHash<std::uint32_t, int> m_cameras; // rows by camera address
    int m_notCameras = 0;
    int m_firstNotCamera = 0;
};

} // namespace slate
