#pragma once

#include "device/link/CFXSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace slate::testing_support {

// A test's own communication object and what it reported: link states,
// processors found, packages sent and, when the test decodes replies itself,
// every frame its decoder saw. Reports arrive on the link's threads; read
// them under `lock` or through the accessors.
struct RecordingLink : ::testing::Test {
    using Deliver = std::function<std::vector<DeliveredReply>(const CommandFrame &)>;

    std::mutex lock;
    std::vector<CommandFrame> decoded;
    std::vector<bool> linkStates;
    std::vector<DeviceFound> found;
    std::atomic<int> packagesSent{0};
    std::unique_ptr<CFXSocket> link;

    // With deliver, replies are decoded by it (and recorded in `decoded`);
    // without, by the link's own decoders.
    void MakeLink(LinkSettings s, Deliver deliver = {})
    {
        if (deliver) {
            s.decoder = [this, deliver](const CommandFrame &f) {
                {
                    std::lock_guard l(lock);
                    decoded.push_back(f);
                }
                return deliver(f);
            };
        }
        link = std::make_unique<CFXSocket>(s);
        link->RegisterCallback(
            [this](const ReplyRecord &r) {
                std::lock_guard l(lock);
                linkStates.push_back(std::get<LinkState>(r).up);
            },
            KEY_LINK_STATE);
        link->RegisterCallback(
            [this](const ReplyRecord &r) {
                std::lock_guard l(lock);
                found.push_back(std::get<DeviceFound>(r));
            },
            KEY_DEVICE_FOUND);
        link->RegisterCallback([this](const ReplyRecord &) { ++packagesSent; }, KEY_PACKAGE_SENT);
    }

    // The link goes first: its threads may still report, and its clock or
    // decoder may use members of the test.
    void TearDown() override { link.reset(); }

    // Replies decode to nothing; only the frames are recorded.
    static std::vector<DeliveredReply> NoReplies(const CommandFrame &) { return {}; }

    std::size_t DecodedCount()
    {
        std::lock_guard l(lock);
        return decoded.size();
    }
    std::vector<bool> LinkStates()
    {
        std::lock_guard l(lock);
        return linkStates;
    }
    std::vector<DeviceFound> Found()
    {
        std::lock_guard l(lock);
        return found;
    }
};

} // namespace slate::testing_support
