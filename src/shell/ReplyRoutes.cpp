/*
 * Builds the main window's table of reply routes. Each route pairs a callback key with a handler
 * that unwraps the ReplyRecord variant and calls a member of one handler group. Three adapters
 * differ in what that member takes: the one typed record, the whole record, or nothing. State
 * reports carry a coalescing key, either LatestOnly or BoardVersionSlotKey. The menu and upload
 * routes are added only when those groups exist.
 */
#include "shell/ReplyRoutes.h"

#include "device/protocol/ReplyIds.h"
#include "shell/LinkHandlers.h"
#include "shell/StatusHandlers.h"
#include "shell/UploadHandlers.h"
#include "shell/menu/MenuHandlers.h"

#include <algorithm>

namespace slate {

namespace {

// A handler of one record type; a record of another type is not for it.
template <class Record, class Group>
std::function<void(const ReplyRecord &)> As(Group &group, void (Group::*handler)(const Record &))
{
    // The group is captured by reference, so a route is usable only while its group lives.
    return [&group, handler](const ReplyRecord &record) {
        // A record holding another alternative is dropped silently, so a key paired with the wrong
        // type does nothing instead of failing.
        if (auto *value = std::get_if<Record>(&record))
            (group.*handler)(*value);
    };
}

// A handler that takes the record as it comes (raw replies of several sizes).
template <class Group>
std::function<void(const ReplyRecord &)> Any(Group &group, void (Group::*handler)(const ReplyRecord &))
{
    // The member gets the record unchanged, for handlers that inspect the alternative themselves.
    return [&group, handler](const ReplyRecord &record) { (group.*handler)(record); };
}

// A handler for which the arrival is all that counts.
template <class Group>
std::function<void(const ReplyRecord &)> Arrival(Group &group, void (Group::*handler)())
{
    // The record's content is ignored, which is how RPL_JOB_DONE and RPL_JOB_DONE_EX both end in
    // OnReplyJobDone.
    return [&group, handler](const ReplyRecord &) { (group.*handler)(); };
}

} // namespace

std::optional<std::uint32_t> BoardVersionSlotKey(const ReplyRecord &record)
{
    const auto *reply = std::get_if<BoardVersionsReply>(&record);
    // A record that is not board versions gets no key.
    if (!reply)
        return std::nullopt;
    // Kinds above 2 fold into 2. Kind 0 takes its slot from field a, kind 1 from field e, and any
    // other kind uses slot 0. For example, kind 1 with e = 3 gives 0x00010003, while kinds 5 and 7
    // both give 0x00020000 and so share one waiting place.
    const std::uint32_t kind = std::min<std::uint32_t>(reply->kind, 2);
    const std::int32_t slot = kind == 0 ? reply->a : kind == 1 ? reply->e : 0;
    // The kind goes in the top 16 bits and only the low 16 bits of the slot are kept. Slots 3 and
    // 0x10003 therefore collide, as do -1 and 0xFFFF.
    return (kind << 16) | (std::uint32_t(slot) & 0xFFFF);
}

std::vector<ReplyRoute> MainWindowReplyRoutes(const ReplyHandlerGroups &groups)
{
    LinkHandlers &link = groups.link;
    StatusHandlers &status = groups.status;
    // RPL_IDLE gets a handler that does nothing, so the key is registered without any effect.
    std::vector<ReplyRoute> routes{
        {RPL_IDLE, [](const ReplyRecord &) {}},
        // link
        {KEY_LINK_STATE, As(link, &LinkHandlers::OnLinkState)},
        {KEY_PACKAGE_SENT, Arrival(link, &LinkHandlers::OnPackageSent)},
        {KEY_SENDS_GIVEN_UP, As(link, &LinkHandlers::OnSendsGivenUp)},
        {KEY_DEVICE_FOUND, As(link, &LinkHandlers::OnDeviceFound)},
        {RPL_NETWORK_CONFIG, Any(link, &LinkHandlers::OnReplyNetworkConfig)},
        // status
        {RPL_DEVICE_STATE, As(status, &StatusHandlers::OnReplyDeviceState), LatestOnly()},
        {RPL_DEVICE_INFO, Any(status, &StatusHandlers::OnReplyDeviceInfo), LatestOnly()},
        {RPL_DEVICE_STATUS, As(status, &StatusHandlers::OnReplyDeviceStatus), LatestOnly()},
        {RPL_TEMPERATURE, As(status, &StatusHandlers::OnReplyTemperature), LatestOnly()},
        {RPL_VOLTAGE, As(status, &StatusHandlers::OnReplyVoltage), LatestOnly()},
        {RPL_CURRENT, As(status, &StatusHandlers::OnReplyCurrent), LatestOnly()},
        {RPL_BOARD_VERSIONS, As(status, &StatusHandlers::OnReplyBoardVersions), BoardVersionSlotKey},
        {RPL_JOB_DONE, Arrival(status, &StatusHandlers::OnReplyJobDone)},
        {RPL_JOB_DONE_EX, Arrival(status, &StatusHandlers::OnReplyJobDone)},
    };
    // Without a menu group its four keys get no route at all. The same holds for uploads below.
    if (MenuHandlers *menu = groups.menu) {
        // the menu and the main window
        routes.push_back({RPL_PRESET, As(*menu, &MenuHandlers::OnReplyPreset)});
        routes.push_back({RPL_MATRIX, As(*menu, &MenuHandlers::OnReplyMatrix)});
        routes.push_back({RPL_MATRIX_PRESENT, As(*menu, &MenuHandlers::OnReplyMatrixPresent)});
        routes.push_back({RPL_LOAD_BACKGROUND, As(*menu, &MenuHandlers::OnReplyLoadBackground)});
    }
    if (UploadHandlers *uploads = groups.uploads) {
        // picture uploads: captions and remarks
        routes.push_back({RPL_BITMAP_ACK, As(*uploads, &UploadHandlers::OnReplyBitmapAck)});
        routes.push_back({RPL_BITMAP_UPLOAD, As(*uploads, &UploadHandlers::OnReplyBitmapUpload)});
        routes.push_back({RPL_CAPTION_STATE, Any(*uploads, &UploadHandlers::OnReplyCaptionState)});
    }
    return routes;
}

} // namespace slate
