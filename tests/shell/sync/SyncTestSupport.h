#pragma once

#include "device/protocol/CommandFrame.h"
#include "shell/sync/SyncLink.h"
#include "shell/sync/SyncTimers.h"
#include "shell/sync/SyncUi.h"

#include <QString>

#include <algorithm>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace slate::test {

// Timers on a clock the test moves.
class ManualTimers : public SyncTimers {
public:
    void start(int id, int ms, std::function<void()> job) override { due_[id] = {now_ + ms, std::move(job)}; }
    void stop(int id) override { due_.erase(id); }
    bool isActive(int id) const override { return due_.count(id) != 0; }

    // Moves the clock on, running every job that falls due, in time order.
    void advance(int ms)
    {
        const std::int64_t end = now_ + ms;
        for (;;) {
            auto next = due_.end();
            for (auto it = due_.begin(); it != due_.end(); ++it)
                if (it->second.at <= end && (next == due_.end() || it->second.at < next->second.at))
                    next = it;
            if (next == due_.end())
                break;
            now_ = next->second.at;
            auto job = std::move(next->second.job);
            due_.erase(next);
            job();
        }
        now_ = end;
    }
    std::int64_t now() const { return now_; }

private:
    struct Due {
        std::int64_t at;
        std::function<void()> job;
    };
    std::int64_t now_ = 0;
    std::map<int, Due> due_;
};

struct SentItem {
    std::int64_t at;
    std::uint16_t id; // 0 for a scene package
    CommandFrame::Params params{};
    ScenePackage package{};
};

// A link that records what was sent, when. What is sent leaves at once,
// unless the test holds the departures and tells them itself.
struct RecordingLink {
    ManualTimers &timers;
    bool serial = false;
    bool settled = true;
    bool holdDepartures = false;
    std::vector<SentItem> sent;
    // The held notices, in sending order.
    std::vector<DepartureNotice> held;
    SyncLink link;

    explicit RecordingLink(ManualTimers &t) : timers(t)
    {
        link.sendCommand = [this](std::uint16_t id, const CommandFrame::Params &p, DepartureNotice departed) {
            sent.push_back({timers.now(), id, p, {}});
            depart(std::move(departed));
        };
        link.sendScene = [this](const ScenePackage &p, DepartureNotice departed) {
            sent.push_back({timers.now(), 0, {}, p});
            depart(std::move(departed));
        };
        link.isSerial = [this] { return serial; };
        link.commandsSettled = [this] { return settled; };
        link.now = [this] { return timers.now(); };
    }

    void depart(DepartureNotice departed)
    {
        if (holdDepartures)
            held.push_back(std::move(departed));
        else if (departed)
            departed(timers.now());
    }
    // Tells the held notices, in order, that their frames left now.
    void releaseDepartures()
    {
        auto notices = std::move(held);
        held.clear();
        for (auto &n : notices)
            if (n)
                n(timers.now());
    }

    std::vector<std::uint16_t> ids() const
    {
        std::vector<std::uint16_t> out;
        for (const auto &s : sent)
            out.push_back(s.id);
        return out;
    }
    std::vector<int> sceneKinds() const
    {
        std::vector<int> out;
        for (const auto &s : sent)
            if (s.id == 0)
                out.push_back(int(s.package.kind));
        return out;
    }
};

// A window that records what it was asked to show: the busy display held
// by each wait, as the main window's is.
struct RecordingUi {
    bool linkUp = true;
    bool poweredUp = true;
    bool confirmAnswer = true;
    // Another part of the program shows the busy display.
    bool otherShown = false;
    // The waits that hold the display, in the order shown.
    std::vector<BusyWait> shownFor;
    // Displays ended (a wait that held none ends none).
    int busyEnded = 0;
    int resets = 0;
    int watchdog = 0;
    std::vector<QString> messages;
    std::vector<QString> progressTexts;
    // The stop the last display offered the operator.
    std::function<void()> offeredStop;
    SyncUi ui;

    bool Shown(BusyWait wait) const { return std::find(shownFor.begin(), shownFor.end(), wait) != shownFor.end(); }
    bool Shown() const { return otherShown || !shownFor.empty(); }

    RecordingUi()
    {
        ui.isLinkUp = [this] { return linkUp; };
        ui.isPoweredUp = [this] { return poweredUp; };
        ui.confirm = [this](const QString &, const QString &) { return confirmAnswer; };
        ui.message = [this](const QString &text, const QString &) { messages.push_back(text); };
        ui.showProgress = [this](BusyWait wait, const QString &text, bool onlyIfHidden, std::function<void()> stop) {
            // Joined: a window shown for another wait keeps its text.
            const bool joins = onlyIfHidden && (otherShown || std::any_of(shownFor.begin(), shownFor.end(),
                                                                           [wait](BusyWait w) { return w != wait; }));
            if (!Shown(wait))
                shownFor.push_back(wait);
            if (!joins)
                progressTexts.push_back(text);
            offeredStop = std::move(stop);
        };
        ui.progressShown = [this](BusyWait wait) { return Shown(wait); };
        ui.endBusy = [this](BusyWait wait) {
            const auto held = std::find(shownFor.begin(), shownFor.end(), wait);
            if (held == shownFor.end())
                return;
            shownFor.erase(held);
            ++busyEnded;
        };
        ui.rearmWatchdog = [this] { ++watchdog; };
    }
};

} // namespace slate::test
