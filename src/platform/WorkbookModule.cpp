/*
 * Loads the .xlsx module at most once per process and hands out its function table, with all state
 * in one function-local static guarded by a single mutex. WorkbookModule prefers a table given
 * through UseLinkedWorkbookModule; otherwise it tries the file once and remembers the outcome, a
 * failure included, so a missing module is not looked for again on each call.
 * SetWorkbookModuleFile and UseLinkedWorkbookModule clear that memory, so the next WorkbookModule
 * call loads again.
 */
#include "platform/WorkbookModule.h"

#include "platform/ProgramFolder.h"

#include <QFile>

#include <dlfcn.h>

#include <mutex>

namespace slate::platform {

namespace {

struct WorkbookModuleState {
    std::mutex lock;
    QString file;                          // empty: beside the executable
    const WorkbookModuleApi *linked = nullptr;
    // Set by the first load attempt, so a null loaded after it means the load failed and is not
    // retried until a reset.
    bool tried = false;
    const WorkbookModuleApi *loaded = nullptr;
};

WorkbookModuleState &ModuleState()
{
    static WorkbookModuleState state;
    return state;
}

QString DefaultModuleFile()
{
    return executableFolder() + QStringLiteral("orrin-slate-workbook.so");
}

} // namespace

const WorkbookModuleApi *LoadWorkbookModule(const QString &file)
{
    // A name without a folder would be looked for along the search path.
    if (!file.startsWith(QLatin1Char('/')))
        return nullptr;
    // Kept open for the rest of the process: its table stays valid.
    void *handle = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    const auto entry = reinterpret_cast<WorkbookModuleEntry>(::dlsym(handle, kWorkbookModuleEntry));
    const WorkbookModuleApi *module = entry ? entry(kWorkbookModuleVersion) : nullptr;
    // A table lacking either function counts as no module; the library is closed only on this
    // path, because a returned table comes from the open library.
    if (!module || !module->readXlsx || !module->writeXlsx) {
        ::dlclose(handle);
        return nullptr;
    }
    return module;
}

const WorkbookModuleApi *WorkbookModule()
{
    WorkbookModuleState &state = ModuleState();
    std::lock_guard guard(state.lock);
    if (state.linked)
        return state.linked;
    // The load runs under the lock, so concurrent first callers wait and share one attempt.
    if (!state.tried) {
        state.tried = true;
        state.loaded = LoadWorkbookModule(state.file.isEmpty() ? DefaultModuleFile() : state.file);
    }
    return state.loaded;
}

QString WorkbookModuleFile()
{
    WorkbookModuleState &state = ModuleState();
    std::lock_guard guard(state.lock);
    return state.file.isEmpty() ? DefaultModuleFile() : state.file;
}

void SetWorkbookModuleFile(const QString &file)
{
    WorkbookModuleState &state = ModuleState();
    std::lock_guard guard(state.lock);
    state.file = file;
    // Clearing linked as well lets a file set after a linked table take effect.
    state.linked = nullptr;
    state.tried = false;
    state.loaded = nullptr;
}

void UseLinkedWorkbookModule(const WorkbookModuleApi *module)
{
    WorkbookModuleState &state = ModuleState();
    std::lock_guard guard(state.lock);
    state.linked = module;
    state.tried = false;
    state.loaded = nullptr;
}

} // namespace slate::platform
