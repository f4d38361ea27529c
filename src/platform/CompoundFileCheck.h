#pragma once

#include <QByteArrayView>

namespace slate::platform {

// Whether bytes, a whole OLE2 compound file (the container of an .xls
// workbook), have a header whose sector counts fit the file and sector
// chains that stay inside it and end: the allocation tables (FAT, its DIFAT
// chain, the mini FAT) are followed here with the file's size as the bound,
// so that a library handed the file afterwards never follows a chain for
// ever or sizes a table from a count the file cannot hold.
bool CompoundFileChainsSound(QByteArrayView bytes);

} // namespace slate::platform
