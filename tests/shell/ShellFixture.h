#pragma once

#include "device/AppServices.h"
#include "device/link/CFXSocket.h"
#include "device/files/CommandLog.h"
#include "platform/ProgramFolder.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/MessageBoxes.h"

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
        if (window && !window->IsShutDown()) {
            window->SetLoginPrompt([] { return true; });
            window->OnClose();
        }
        window.reset();
        stopServices();
        SetMessageResponder({});
        platform::setProgramFolder({});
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

    void startWindow(LinkSettings settings = quietLink())
    {
        startServices(std::move(settings));
        window = std::make_unique<COrrin_SlateDlg>(*services);
        // The login dialog is not under test here: a login always succeeds.
        window->SetLoginPrompt([] { return true; });
        configure(*window);
        window->Init();
        // As an operator does first: the work area waits for the login.
        window->EnsureLogin();
    }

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
