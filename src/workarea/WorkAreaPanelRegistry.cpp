#include "workarea/WorkAreaPanelRegistry.h"

#include <vector>

namespace slate {
namespace {

// Window thread only: filled before the main window, read when it builds.
std::vector<WorkAreaPanelFactory> &Factories()
{
    static std::vector<WorkAreaPanelFactory> factories;
    return factories;
}

} // namespace

void AddWorkAreaPanelFactory(WorkAreaPanelFactory factory)
{
    if (factory)
        Factories().push_back(std::move(factory));
}

void CreateWorkAreaPanels(COPInfoDlg &host, AppServices &services)
{
    for (const WorkAreaPanelFactory &factory : Factories())
        factory(host, services);
}

} // namespace slate
