#pragma once

#include "device/files/ProjectSection.h"
#include "platform/FileReplacement.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace slate {

// The layout kept before a scene's look ("userPre.ini": a project file
// written without the scene list), made the project again at the close.

// The kept file's text with `sections` put where a save fills them: before
// the first section of a family filled after them, else at the end.
QString PutSectionsInFillOrder(QStringView kept, QStringView sections, const QStringList &familiesFilledAfter);

enum class KeptLayoutWrite { Written, KeptUnreadable, WriteFailed };
// Writes path whole from the kept file and the captured writes of what it
// left out, in fill order. Nothing is written when the kept file cannot be
// read as text; why a write failed goes into failure.
KeptLayoutWrite WriteProjectFromKeptLayout(const QString &path, const QString &kept,
                                           const std::vector<ProjectSectionWrite> &leftOut,
                                           const QStringList &familiesFilledAfter,
                                           platform::FileWriteFailure *failure = nullptr);

} // namespace slate
