/*
 * Scans project text line by line, tracking the section it is in, and stops at the first sign of a
 * layout. That sign is a section header starting with INPUTPORT-, OUTPUTPORT- or SCREEN-, or a
 * LAYERONOFF=1 line inside a LAYER- section.
 */
#include "projects/LayoutInProject.h"

#include "device/files/TextFile.h"

namespace slate {

bool ProjectTextHoldsLayout(QStringView text)
{
    bool holds = false;
    bool inLayer = false;
    ForEachTextLine(text, [&](QStringView line) {
        if (line.startsWith(u'[')) {
            const QStringView name = line.mid(1);
            // Section names are compared as the profile compares them: letter case aside.
            const auto starts = [&](QLatin1String prefix) { return name.startsWith(prefix, Qt::CaseInsensitive); };
            holds = starts(QLatin1String("INPUTPORT-")) || starts(QLatin1String("OUTPUTPORT-"))
                    || starts(QLatin1String("SCREEN-"));
            inLayer = starts(QLatin1String("LAYER-"));
        } else {
            // The whole line must match, letter case aside: LAYERONOFF=0 or the same key with
            // trailing spaces does not count, and the scan goes on.
            holds = inLayer && line.compare(QLatin1String("LAYERONOFF=1"), Qt::CaseInsensitive) == 0;
        }
        return !holds;
    });
    return holds;
}

bool ProjectFileHoldsLayout(const QString &path)
{
    const std::optional<DecodedText> text = TextFile::Read(path);
    return text && ProjectTextHoldsLayout(text->text);
}

} // namespace slate
