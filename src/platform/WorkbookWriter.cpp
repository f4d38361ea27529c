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

bool Refused(const FileReplacement &file, QString *error, FileWriteFailure *failure)
{
    Tell(error, file.ErrorString());
    if (failure)
        *failure = file.Failure();
    return false;
}

} // namespace

bool WriteWorkbook(const QString &path, const QString &sheetName, const std::vector<std::vector<WorkbookValue>> &rows,
                   QString *error, FileWriteFailure *failure)
{
    const WorkbookModuleApi *module = WorkbookModule();
    if (!module) {
        Tell(error, QStringLiteral("the workbook module %1 cannot be loaded").arg(WorkbookModuleFile()));
        return false;
    }
    // Owner-only from the start (it holds passwords); the library writes into
    // this file by name and keeps its permissions.
    FileReplacement file(path);
    if (!file.Open(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Refused(file, error, failure);
    if (!module->writeXlsx(file.TemporaryPath(), sheetName, rows, error))
        return false;
    return file.Commit() || Refused(file, error, failure);
}

} // namespace slate::platform
