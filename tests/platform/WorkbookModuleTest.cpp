// The workbook module: loaded from the file it is given only, refused when
// that file is missing, not a library or not the module; without it no
// workbook is read or written, and nothing on disk changes.
#include "platform/ProgramFolder.h"
#include "platform/Workbook.h"
#include "platform/WorkbookModule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using slate::platform::LoadWorkbookModule;
using slate::platform::ReadWorkbook;
using slate::platform::SetWorkbookModuleFile;
using slate::platform::WorkbookError;
using slate::platform::WorkbookModule;
using slate::platform::WorkbookValue;
using slate::platform::WriteWorkbook;

void WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

struct ModuleFileBack {
    ~ModuleFileBack() { SetWorkbookModuleFile({}); }
};

TEST(WorkbookModule, OnlyTheModuleInTheFileGivenLoads)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("orrin-slate-workbook.so");
    WriteText(text, "not a library");
    const QString beside = slate::platform::executableFolder() + "orrin-slate-workbook.so";
    // A library that is not the module: the C library's math, by its full path.
    const QString otherLibrary = "/lib/x86_64-linux-gnu/libm.so.6";
    const struct {
        const char *what;
        QString file;
        bool loads;
    } cases[] = {
        {"the module beside the program", beside, true},
        {"a missing file", dir.filePath("missing.so"), false},
        {"a file that is not a library", text, false},
        {"a library without the module's entry", otherLibrary, false},
        {"a name without a folder, never looked for", "orrin-slate-workbook.so", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LoadWorkbookModule(c.file) != nullptr, c.loads) << c.what;
}

TEST(WorkbookModule, WithoutItNoWorkbookIsReadOrWrittenAndFilesStayAsTheyWere)
{
    QTemporaryDir dir;
    const QString list = dir.filePath("list.xlsx");
    const std::vector<std::vector<WorkbookValue>> rows{{WorkbookValue::Text("192.168.1.10"), WorkbookValue::Number(1)}};
    ASSERT_TRUE(WriteWorkbook(list, "sheet1", rows));
    ASSERT_EQ(ReadWorkbook(list).error, WorkbookError::None);

    ModuleFileBack back;
    const QString broken = dir.filePath("broken.so");
    WriteText(broken, "\x7f" "ELF but broken");
    SetWorkbookModuleFile(broken);
    EXPECT_EQ(WorkbookModule(), nullptr);
    EXPECT_EQ(ReadWorkbook(list).error, WorkbookError::ModuleUnavailable);
    // Which file it is does not depend on the module.
    EXPECT_EQ(ReadWorkbook(dir.filePath("missing.xlsx")).error, WorkbookError::Missing);

    QFile before(list);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();
    QString error;
    EXPECT_FALSE(WriteWorkbook(list, "sheet1", rows, &error));
    EXPECT_FALSE(error.isEmpty());
    QFile after(list);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old);
    EXPECT_EQ(QDir(dir.path()).entryList({"list.xlsx*"}, QDir::Files | QDir::Hidden).size(), 1); // no temporary

    SetWorkbookModuleFile({});
    EXPECT_EQ(ReadWorkbook(list).error, WorkbookError::None);
}

} // namespace
