/*
 * Rebuilds a project file from a kept layout. PutSectionsInFillOrder splices the text of the
 * left-out sections into the kept text, ahead of the first section whose family is filled after
 * them. WriteProjectFromKeptLayout reads the kept file, renders the captured section writes into
 * one IniDoc and splices them in. It writes the result as UTF-16 LE with a mark under the path's
 * profile lock, then drops any cached copy of that profile.
 */
#include "projects/KeptLayout.h"

#include "device/files/IniDoc.h"
#include "device/files/Profile.h"
#include "device/files/ProfileCache.h"
#include "device/files/TextFile.h"
#include "projects/ProjectDocument.h"

#include <mutex>

namespace slate {

QString PutSectionsInFillOrder(QStringView kept, QStringView sections, const QStringList &familiesFilledAfter)
{
    qsizetype at = -1;
    ForEachTextLine(kept, [&](QStringView line) {
        const ProfileLine parsed = ParseProfileLine(line);
        if (parsed.kind != ProfileLine::Section)
            return true;
        const qsizetype dash = parsed.name.indexOf(u'-');
        // A section's family is its name up to the first dash: a section named LAYER-3 is in
        // family LAYER, and a name without a dash is its own family.
        const QStringView family = dash < 0 ? parsed.name : parsed.name.first(dash);
        if (!familiesFilledAfter.contains(family))
            return true;
        // Offset of this line's start within kept; returning false stops the scan at the first
        // match, so the earliest such section wins.
        at = line.data() - kept.data();
        return false;
    });
    QString text;
    text.reserve(kept.size() + sections.size() + 2);
    // Inserted before the matched line, which keeps its own text and line end.
    if (at >= 0)
        return text.append(kept.first(at)).append(sections).append(kept.sliced(at));
    text.append(kept);
    // Lines put after a last line without its line end would join it.
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text.append(QStringLiteral("\r\n"));
    return text.append(sections);
}

KeptLayoutWrite WriteProjectFromKeptLayout(const QString &path, const QString &kept,
                                           const std::vector<ProjectSectionWrite> &leftOut,
                                           const QStringList &familiesFilledAfter, platform::FileWriteFailure *failure)
{
    const std::optional<DecodedText> layout = TextFile::Read(kept);
    // Text that decodes but not reliably is refused like a missing file, so nothing is written
    // from a guessed encoding.
    if (!layout || !layout->reliable)
        return KeptLayoutWrite::KeptUnreadable;
    IniDoc sections;
    FillProjectDocument(sections, leftOut);
    const QString text = PutSectionsInFillOrder(layout->text, sections.Text(), familiesFilledAfter);
    std::lock_guard lock(ProfileFileLock(path));
    const bool written = TextFile::WriteBytes(path, EncodeUtf16LeWithMark(text), std::nullopt, failure);
    // Dropped whatever the write's result, so the next read of this profile goes to the file.
    ForgetCachedProfile(path);
    return written ? KeptLayoutWrite::Written : KeptLayoutWrite::WriteFailed;
}

} // namespace slate
