#pragma once

#include "device/AppServices.h"
#include "device/link/CFXSocket.h"
#include "device/files/CommandLog.h"
#include "platform/ProgramFolder.h"
#include "program/ProgramBuild.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/MessageBoxes.h"
#include "workarea/CNavigationDlg.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace slate::testing_support {

// A program folder of its own, the services with the link on loopback and
// nothing bound, and message boxes answered OK without a window.
struct ShellFixture : ::testing::Test {
    QTemporaryDir folder;
    std::vector<MessageRequest> messages;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<COrrin_SlateDlg> window;
    // The subsystems joined to the window, as the program joins them (the window owns them).
    MainWindowOutputs *outputs = nullptr;
    MainWindowProjects *projects = nullptr;
    MainWindowOverlays *overlays = nullptr;

    void SetUp() override
    {
        platform::setProgramFolder(folder.path());
        SetMessageResponder([this](const MessageRequest &request) {
            messages.push_back(request);
            return QMessageBox::Ok;
        });
    }

    void TearDown() override
    {
        // Whatever a test answered, the window closes for good here, so no
        // log, user store or link outlives the test's program folder.
        SetMessageResponder([](const MessageRequest &) { return QMessageBox::Ok; });
        closeProgram();
        SetMessageResponder({});
        platform::setProgramFolder({});
    }

    // The program closed as an operator closes it (its settings and project
    // written), the services stopped; the program folder stays.
    void closeProgram()
    {
        if (window && !window->IsShutDown()) {
            window->SetLoginPrompt([] { return true; });
            window->OnClose();
        }
        window.reset();
        outputs = nullptr;
        projects = nullptr;
        overlays = nullptr;
        stopServices();
    }

    void prepare(const QLocale &system = QLocale(QLocale::English, QLocale::UnitedStates))
    {
        COrrin_SlateApp::PrepareServices(system);
    }

    // The services as the application makes them, after the start-up's
    // settings (prepare); a test may start them before the window.
    void startServices(LinkSettings settings = quietLink())
    {
        if (!services)
            services = std::make_unique<AppServices>(std::move(settings));
    }

    // What the application does after the window: the services' stop order.
    void stopServices()
    {
        if (services)
            services->Stop();
        services.reset();
    }

    // The whole program, as operators run it (BuildProgram), on the services.
    void startWindow(LinkSettings settings = quietLink())
    {
        startServices(std::move(settings));
        BuiltProgram built = BuildProgram(*services, [this](COrrin_SlateDlg &w) {
            // The login dialog is not under test here: a login always succeeds.
            w.SetLoginPrompt([] { return true; });
            configure(w);
        });
        window = std::move(built.window);
        outputs = built.outputs;
        projects = built.projects;
        overlays = built.overlays;
        // As an operator does first: the work area waits for the login.
        window->EnsureLogin();
    }

    // Shown and complete, the navigation bar drawn too, as the operator first
    // sees it: true once it is (a click before it may meet the bar's show).
    bool showWholeWindow()
    {
        window->show();
        return QTest::qWaitFor([this] { return window->NavigationBar() && window->NavigationBar()->isVisible(); });
    }

    // Runs on the window before its start-up (Init), after the subsystems joined it.
    virtual void configure(COrrin_SlateDlg &) {}

    static LinkSettings quietLink()
    {
        LinkSettings s;
        s.commandPort = 0;
        s.searchPort = 0;
        s.broadcastAddress = QStringLiteral("127.0.0.1");
        s.tcpPort = 1; // nothing listens there: a TCP connect fails at once
        return s;
    }

    QString path(const QString &relative) const { return folder.path() + "/" + relative; }
};

} // namespace slate::testing_support
