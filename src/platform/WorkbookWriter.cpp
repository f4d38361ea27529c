// Writing a workbook as .xlsx (through the workbook module), replacing the
// old file in one step.
#include "platform/Workbook.h"

#include "platform/FileReplacement.h"
#include "platform/WorkbookModule.h"

namespace slate::platform {

namespace {

void Tell(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool WriteWorkbook(const QString &path, const QString &sheetName, const std::vector<std::vector<WorkbookValue>> &rows,
                   QString *error)
{
    const WorkbookModuleApi *module = WorkbookModule();
    if (!module) {
        Tell(error, QStringLiteral("the workbook module %1 cannot be loaded").arg(WorkbookModuleFile()));
        return false;
    }
    // Owner-only from the start (it holds passwords); the library writes into
    // this file by name and keeps its permissions.
    FileReplacement file(path);
    if (!file.Open(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        Tell(error, file.ErrorString());
        return false;
    }
    if (!module->writeXlsx(file.TemporaryPath(), sheetName, rows, error))
        return false;
    if (!file.Commit()) {
        Tell(error, file.ErrorString());
        return false;
    }
    return true;
}

} // namespace slate::platform
