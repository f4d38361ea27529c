/*
 * Test helpers for project files. RecordSection is a section owner whose whole state is one text,
 * so a test can watch it go through a save and a load. A save snapshots the text at capture time
 * and writes it into an IniDoc later. A load makes a Reader that gathers entries, and only its
 * Apply moves the text into the owner. The free functions read, write and build raw file bytes.
 */
#pragma once

#include "device/files/IniDoc.h"
#include "device/files/ProjectSection.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace slate::test {

// A section owner over one text: [Record] Value=<text>; the load sets it.
class RecordSection : public ProjectSectionOwner {
public:
    QString value;
    // Counts Apply calls: one for each load that reaches Apply.
    int applied = 0;

    ProjectFillStep FillStep() const override { return ProjectFillStep::Matrix; }
    QStringList Families() const override { return {QStringLiteral("Record")}; }
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &) override
    {
        // Copied so that changing value after capture does not alter the pending write.
        const QString copy = value;
        return [copy](IniDoc &doc) { doc.SetValue(QStringLiteral("Record"), QStringLiteral("Value"), copy); };
    }
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &) override
    {
        class Reader : public ProjectSectionReader {
        public:
            explicit Reader(RecordSection &owner) : owner_(owner) {}
            void Entry(const ProjectEntry &entry, ProjectLoadReport &report) override
            {
                // A repeated Value key keeps the last one. Other keys are reported as skipped and
                // are not fatal.
                if (entry.key == QStringLiteral("Value"))
                    read_ = entry.value.toString();
                else
                    report.Skip(entry.section, QStringLiteral("unknown key ") + entry.key.toString());
            }
            void Apply(ProjectLoadReport &) override
            {
                owner_.value = read_;
                ++owner_.applied;
            }

        private:
            RecordSection &owner_;
            QString read_;
        };
        return std::make_unique<Reader>(*this);
    }
};

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    // Gives empty bytes when the open fails, so a missing file reads like an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The bytes of a text as the project writer stores it: FF FE, then UTF-16LE.
inline QByteArray utf16File(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

} // namespace slate::test
