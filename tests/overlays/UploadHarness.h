/*
 * Drives a BackgroundUpload with no link or real timers. Its link callbacks record each command
 * and each data chunk, its timer callbacks keep the armed timers in a map, and its view callbacks
 * record progress, messages, started slots, closes and finishes. The test moves the clock by
 * setting `now` and fires timers through Fire. The counting helpers then tally the recorded 0x0135
 * commands by their first two parameters.
 */
#pragma once

// A background upload with its link, timers and view recorded, the timers
// fired by the test (its clock).
#include "overlays/BackgroundUpload.h"

#include <map>
#include <tuple>
#include <vector>

namespace slate::test {

struct UploadHarness {
    struct Chunk {
        int offset = 0;
        // length is what the chunk callback reported, while data copies the whole span it
        // received.
        int length = 0;
        std::vector<std::uint8_t> data; // all 1344 bytes of the data area
    };
    std::vector<std::pair<std::uint16_t, CommandFrame::Params>> commands;
    std::vector<Chunk> chunks;
    std::map<int, int> armed; // timer id -> period
    std::vector<QString> messages;
    std::vector<std::tuple<QString, int, int>> progress;
    // For example, output 3 with slot 2 is recorded as 32.
    std::vector<int> started; // slot starts, as output * 10 + slot
    int closes = 0;
    int finished = 0;
    std::function<void(std::uint16_t, const CommandFrame::Params &)> onCommand;
    std::function<void(int, int, std::span<const std::uint8_t>)> onChunk;
    // The link's clock; a command leaves at once, unless held: then the test
    // tells its departure.
    std::int64_t now = 0;
    bool holdDepartures = false;
    // With holdDepartures set, every notice is stored here in sending order, even an empty one,
    // for the test to call with a time of its choosing.
    std::vector<DepartureNotice> held;

    // Declared after the fields its callbacks write, so those fields are constructed before the
    // upload.
    BackgroundUpload upload{
        BackgroundUploadLink{[this](std::uint16_t id, const CommandFrame::Params &p, DepartureNotice departed) {
                                 commands.emplace_back(id, p);
                                 if (onCommand)
                                     onCommand(id, p);
                                 // Without holding, an empty notice is skipped and any other is
                                 // called at once with the current clock.
                                 if (holdDepartures)
                                     held.push_back(std::move(departed));
                                 else if (departed)
                                     departed(now);
                             },
                             [this](int offset, int length, std::span<const std::uint8_t> data) {
                                 chunks.push_back({offset, length, {data.begin(), data.end()}});
                                 if (onChunk)
                                     onChunk(offset, length, data);
                             },
                             [this] { return now; }},
        OverlayTimers{[this](int id, int ms) { armed[id] = ms; }, [this](int id) { armed.erase(id); }},
        BackgroundUploadView{[this](const QString &t, int r, int p) { progress.emplace_back(t, r, p); },
                             [this] { ++closes; }, [this](const QString &t) { messages.push_back(t); },
                             [](bool) {},
                             [this](const BackgroundUploadJob &j) { started.push_back(j.output * 10 + j.slot); },
                             {}, [this] { ++finished; }}};

    UploadHarness() { upload.SetTexts({QStringLiteral("Setting Background"), QStringLiteral("Erase Output Port:"), QStringLiteral("Index:")}); }

    bool Armed(int id) const { return armed.count(id) != 0; }
    // Fires a timer that is armed; false when it is not.
    bool Fire(int id)
    {
        // The id is erased before OnTimer runs, so a timer that OnTimer arms again shows as armed
        // with its new period.
        if (!Armed(id))
            return false;
        armed.erase(id);
        upload.OnTimer(id);
        return true;
    }
    int CountCommands(std::uint8_t first) const
    {
        int n = 0;
        for (const auto &[id, p] : commands)
            n += id == 0x0135 && p[0] == first && p[1] == (first == 1 ? 0xAA : p[1]) ? 1 : 0;
        return n;
    }
    int HeaderCommands() const
    {
        int n = 0;
        for (const auto &[id, p] : commands)
            n += id == 0x0135 && p[0] == 0 && p[1] == 0xAA ? 1 : 0;
        return n;
    }
    // Counts 0x0135 commands with p[0] 0 and p[1] 0x55, where HeaderCommands counts p[1] 0xAA.
    int EndCommands() const
    {
        int n = 0;
        for (const auto &[id, p] : commands)
            n += id == 0x0135 && p[0] == 0 && p[1] == 0x55 ? 1 : 0;
        return n;
    }
};

} // namespace slate::test
