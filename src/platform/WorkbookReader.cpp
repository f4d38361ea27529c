// Reading the cells of a workbook's sheet: .xlsx through the workbook module
// (libzip and pugixml), .xls through the .xls reader process.
#include "platform/Workbook.h"

#include "platform/CompoundFileCheck.h"
#include "platform/RegularFile.h"
#include "platform/WorkbookModule.h"
#include "platform/XlsReaderProcess.h"

#include <QFile>
#include <QFileInfo>

namespace slate::platform {

namespace {

WorkbookRead Refused(WorkbookError error)
{
    WorkbookRead result;
    result.error = error;
    return result;
}

WorkbookRead ReadXls(const QString &path, const WorkbookLimits &limits)
{
    // freexl trusts the container's counts and chains: they are checked
    // against the file first, and what passes is still read in a process of
    // its own.
    const std::optional<QByteArray> bytes = ReadRegularFile(path, limits.maxFileBytes);
    if (!bytes)
        return Refused(WorkbookError::Unreadable);
    if (!CompoundFileChainsSound(*bytes))
        return Refused(WorkbookError::NotAWorkbook);
    return ReadXlsInReaderProcess(path, limits);
}

// An .xls file is an OLE2 compound document.
bool LooksLikeXls(QFile &file)
{
    static const char kCompoundMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    const QByteArray head = file.peek(8);
    return head == QByteArray(kCompoundMagic, 8);
}

} // namespace

WorkbookRead ReadWorkbook(const QString &path, const WorkbookLimits &limits)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Refused(WorkbookError::Missing);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return Refused(WorkbookError::Unreadable);
    if (info.size() > limits.maxFileBytes)
        return Refused(WorkbookError::TooLarge);
    const bool xls = LooksLikeXls(file);
    file.close();
    if (xls)
        return ReadXls(path, limits);
    const WorkbookModuleApi *module = WorkbookModule();
    return module ? module->readXlsx(path, limits) : Refused(WorkbookError::ModuleUnavailable);
}

} // namespace slate::platform
