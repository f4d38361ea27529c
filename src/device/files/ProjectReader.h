#pragma once

#include "device/files/ProjectSection.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace slate {

// The lines of a project file, routed to the readers of their families. A
// line starting with "[" is a header: its name runs to the first "]" (to the
// end of the line when there is none). Any other line is an entry: key before
// the first "=", value after it, nothing trimmed; a line without "=" is an
// entry with empty key and value. A line longer than kMaxLineChars arrives as
// several lines. Within one section a key given twice counts once, the first;
// a section name given twice counts once, the first (the profile rule).
class ProjectReader {
public:
    static constexpr int kMaxLineChars = 4095;

    // The reader stays the caller's; several families may share one.
    void AddReader(const QStringList &families, ProjectSectionReader *reader);
    // Every line of the text, in order, until the end or a reader stops it.
    void ReadText(QStringView text, ProjectLoadReport &report);
    // Calls Finish on every reader once, with the whole text to look keys up in.
    void Finish(QStringView text, ProjectLoadReport &report);

private:
    void readLine(QStringView line, ProjectLoadReport &report);

    QHash<QString, ProjectSectionReader *> readers_;
    std::vector<ProjectSectionReader *> order_; // each reader once, as added
    QString section_;
    QString family_;
    int number_ = 0;
    bool repeatedSection_ = false;
    QSet<QString> sectionsSeen_;
    QSet<QString> keysSeen_;
};

// The text of a project file in whichever form it was stored (UTF-16LE with
// the mark, UTF-8, or the legacy code page); nullopt when it cannot be read.
std::optional<QString> ReadProjectText(const QString &path);

} // namespace slate
