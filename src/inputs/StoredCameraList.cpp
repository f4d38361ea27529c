/*
 * Counts what a camera list file holds, so that a write can be checked against it before it
 * replaces the file. Rows are matched by the IPv4 address in their first cell, and several rows
 * with the same address add up under that address. OfCells counts a sheet that was read whole,
 * including the non-blank rows that are not cameras. OfRows counts the rows about to be written.
 * LostBy subtracts the written counts from the file's counts, address by address. A list made by
 * the default constructor stays unknown, and LostBy gives it no answer.
 */
#include "inputs/StoredCameraList.h"

#include "inputs/EthAddressText.h"

#include <algorithm>

namespace slate {
namespace {

std::optional<std::uint32_t> CameraKey(QStringView text)
{
    const std::optional<EthAddress> address = ParseIpv4Text(text.trimmed());
    if (!address)
        return std::nullopt;
    return std::uint32_t((*address)[0]) << 24 | std::uint32_t((*address)[1]) << 16
           | std::uint32_t((*address)[2]) << 8 | (*address)[3];
}

} // namespace

StoredCameraList StoredCameraList::Nothing()
{
    StoredCameraList list;
    list.m_known = true;
    return list;
}

StoredCameraList StoredCameraList::OfCells(const platform::WorkbookCells &cells, int lastRow)
{
    StoredCameraList list = Nothing();
    // Rows 1 to lastRow are counted, both included. A row whose column 1 holds an address counts
    // as a camera, and a repeated address raises that address's count.
    for (int r = 1; r <= lastRow; ++r) {
        if (const std::optional<std::uint32_t> camera = CameraKey(cells.Text(r, 1))) {
            ++list.m_cameras[*camera];
            continue;
        }
        // Reaching this point, column 1 is not an address. The row is still skipped if every
        // column is blank, so empty rows are never counted as lost.
        bool empty = true;
        for (int c = 1; c <= cells.Columns() && empty; ++c)
            empty = cells.Text(r, c).trimmed().isEmpty();
        if (empty)
            continue;
        // The post-increment is 0 only for the first such row, so m_firstNotCamera keeps the
        // earliest row number.
        if (list.m_notCameras++ == 0)
            list.m_firstNotCamera = r;
    }
    return list;
}

StoredCameraList StoredCameraList::OfRows(const Rows &rows)
{
    // A row with no cells, or whose first value is not an address, is not counted. The result is
    // marked known, like Nothing().
    StoredCameraList list = Nothing();
    for (const auto &row : rows)
        if (const std::optional<std::uint32_t> camera = row.empty() ? std::nullopt : CameraKey(row[0].text))
            ++list.m_cameras[*camera];
    return list;
}

std::optional<int> StoredCameraList::LostBy(const Rows &rows) const
{
    if (!m_known)
        return std::nullopt;
    const StoredCameraList written = OfRows(rows);
    int lost = m_notCameras;
    // Every non-camera row counts as lost, because a write never holds one. For each address, only
    // a shortfall counts. If the file has 3 rows for an address and the rows to write have 1, 2
    // are lost. Surplus rows for one address never make up for another. An address missing from
    // the write reads as 0.
    for (auto it = m_cameras.cbegin(); it != m_cameras.cend(); ++it)
        lost += std::max(0, it.value() - written.m_cameras.value(it.key()));
    return lost;
}

} // namespace slate
