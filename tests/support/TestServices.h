#pragma once

#include "device/AppServices.h"

#include <QTemporaryDir>

#include <memory>

namespace slate::test {

// The link on loopback with nothing bound: no test sends to a real network.
inline LinkSettings QuietLinkSettings()
{
    LinkSettings s;
    s.commandPort = 0;
    s.searchPort = 0;
    s.broadcastAddress = QStringLiteral("127.0.0.1");
    return s;
}

// The program's services for a test that needs no program folder of its
// own: the command log and the user store's file in a folder of the test.
struct TestServices {
    QTemporaryDir folder;
    std::unique_ptr<AppServices> services;

    explicit TestServices(LinkSettings link = QuietLinkSettings())
    {
        AppServices::Options options;
        options.link = std::move(link);
        options.settingsPath = folder.filePath(QStringLiteral("Info.ini"));
        options.logFolder = folder.filePath(QStringLiteral("command_log"));
        services = std::make_unique<AppServices>(std::move(options));
    }

    AppServices &operator*() { return *services; }
    AppServices *operator->() { return services.get(); }
};

} // namespace slate::test
