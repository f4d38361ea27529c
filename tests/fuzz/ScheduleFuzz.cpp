// Random bytes as a schedule file: every line parses or is refused, and a
// parsed task comes back unchanged from its own line.
#include "device/files/Profile.h"
#include "device/files/ScheduleList.h"
#include "device/files/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace slate;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const QString &line : SplitTextLines(DecodeText(bytes).text)) {
        _SCHEDULE_INFO task;
        if (!ParseScheduleLine(line, task))
            continue;
        (void)ScheduleRowTexts(task, ScheduleTexts());
        _SCHEDULE_INFO again;
        if (!ParseScheduleLine(FormatScheduleLine(task), again) || !again.SameNumbers(task)
            || again.PresetName() != OneLineText(task.PresetName())
            || again.ScenePath() != OneLineText(task.ScenePath()))
            std::abort();
    }
    return 0;
}
