// The module's one entry: the table of its functions.
#include "platform/WorkbookModule.h"

#include "workbook/XlsxReader.h"
#include "workbook/XlsxWriter.h"

extern "C" __attribute__((visibility("default"))) const slate::platform::WorkbookModuleApi *
slate_workbook_module(int version)
{
    static const slate::platform::WorkbookModuleApi table{&slate::workbook::ReadXlsx, &slate::workbook::WriteXlsx};
    return version == slate::platform::kWorkbookModuleVersion ? &table : nullptr;
}
