#pragma once

#include "device/files/ProjectSection.h"
#include "projects/ProjectSectionRegistry.h"
#include "platform/FileReplacement.h"

#include <QString>

#include <vector>

namespace slate {

class IniDoc;

// The save worker's part: the captured writes fill one document, which
// replaces the file whole (false, the old file kept and why in failure, when
// it cannot).
void FillProjectDocument(IniDoc &doc, const std::vector<ProjectSectionWrite> &writes);
[[nodiscard]] bool WriteProjectFile(const QString &path, const std::vector<ProjectSectionWrite> &writes,
                                    platform::FileWriteFailure *failure = nullptr);

struct ProjectParseResult {
    bool opened = false; // false: the file could not be read, nothing was parsed
    ProjectLoadReport report;
};

// The load worker's part: reads the file and feeds every reader, then
// finishes them. The readers are applied afterwards on the window thread.
ProjectParseResult ParseProjectFile(const QString &path, std::vector<ProjectSectionRegistry::Reader> &readers);
// The same over text already read (tests, fuzzing).
void ParseProjectText(QStringView text, std::vector<ProjectSectionRegistry::Reader> &readers,
                      ProjectLoadReport &report);

} // namespace slate
