/*
 * Reads and writes the "Scene-N" sections as part of project loads and saves. SceneListReader
 * collects FileName and FilePath entries into one slot per scene number; Apply then builds the
 * name list in slot order and passes it to the apply callback. CaptureSave returns a writer that,
 * when the project is saved under a new path, first copies the scene files from the last project,
 * then writes the sections. CopySceneFiles does that copy and returns the names it failed to copy.
 */
#include "projects/SceneListSection.h"

#include "device/files/IniDoc.h"
#include "device/files/PathText.h"
#include "device/files/TextFile.h"
#include "platform/RegularFile.h"
#include "projects/SceneNames.h"
#include "shell/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace slate {

namespace {

class SceneListReader : public ProjectSectionReader {
public:
    explicit SceneListReader(std::function<void(const QStringList &)> apply) : apply_(std::move(apply)) {}

    bool LooksUpAny() const override { return false; }
    // Entries whose number ProjectIndexInRange rejects for kSceneMaxCount are dropped without a
    // report; keys other than the two are ignored, and a repeated key keeps its last value.
    void Entry(const ProjectEntry &entry, ProjectLoadReport &) override
    {
        if (!ProjectIndexInRange(entry.number, kSceneMaxCount))
            return;
        Slot &slot = slots_[std::size_t(entry.number)];
        if (entry.key == QLatin1String("FileName"))
            slot.name = entry.value.toString();
        else if (entry.key == QLatin1String("FilePath"))
            slot.path = entry.value.toString();
    }

    bool NumberedFamily(QStringView family) const override { return family == QLatin1String("Scene"); }

    void Apply(ProjectLoadReport &report) override
    {
        QStringList names;
        for (std::size_t n = 0; n < slots_.size(); ++n) {
            const Slot &slot = slots_[n];
            QString name = slot.name;
            // FileName wins over FilePath: e.g. a path "C:\\proj\\Intro.SCE" alone gives the name
            // "Intro", the backslashes turned to slashes and the extension removed whatever its
            // case.
            if (name.isEmpty() && !slot.path.isEmpty()) {
                // A file with the path alone: the scene is its file name.
                name = QString(slot.path).replace(u'\\', u'/').section(u'/', -1);
                if (name.endsWith(QLatin1String(".sce"), Qt::CaseInsensitive))
                    name.chop(4);
            }
            if (name.isEmpty())
                continue;
            // The report names the section by its slot number, so it points to the section as
            // numbered in the file even when earlier slots were empty.
            const QString section = QStringLiteral("Scene-%1").arg(n);
            if (CheckSceneName(name) != SceneNameProblem::None) {
                report.Skip(section, QStringLiteral("scene name is not one plain file name: ") + name);
                continue;
            }
            // The first of two equal names is kept; the result is numbered again without gaps when
            // the list is next written.
            if (FindSceneName(names, name) >= 0) {
                report.Skip(section, QStringLiteral("scene name given twice: ") + name);
                continue;
            }
            names.append(name);
        }
        if (apply_)
            apply_(names);
    }

private:
    struct Slot {
        QString name;
        QString path;
    };
    std::array<Slot, kSceneMaxCount> slots_{};
    std::function<void(const QStringList &)> apply_;
};

// Both folders are made absolute and cleaned, then compared ignoring case, so "a/../p/x.prj" and
// "p/y.prj" from the same working folder match.
bool SameFolder(const QString &a, const QString &b)
{
    const QString fa = QDir::cleanPath(QFileInfo(GetFolderOfPath(a)).absoluteFilePath());
    const QString fb = QDir::cleanPath(QFileInfo(GetFolderOfPath(b)).absoluteFilePath());
    return fa.compare(fb, Qt::CaseInsensitive) == 0;
}

} // namespace

SceneListSection::SceneListSection(std::function<QStringList()> names, std::function<void(const QStringList &)> apply)
    : names_(std::move(names)), apply_(std::move(apply))
{
}

QStringList CopySceneFiles(const QString &fromProject, const QString &toProject, const QStringList &names)
{
    QStringList failed;
    // Nothing is copied when either path is empty or both projects share a folder, where source
    // and target would be the same file.
    if (fromProject.isEmpty() || toProject.isEmpty() || SameFolder(fromProject, toProject))
        return failed;
    for (const QString &name : names) {
        // Invalid names are skipped without being listed in the returned names.
        if (CheckSceneName(name) != SceneNameProblem::None)
            continue;
        // A scene is a project file: a pipe, a device or anything larger than
        // a project may be is not copied.
        const std::optional<QByteArray> bytes =
            platform::ReadRegularFile(SceneFilePath(fromProject, name), kMaxTextFileBytes);
        // A name is listed as failed both when its source could not be read and when the target
        // could not be written.
        if (!bytes || !TextFile::WriteBytes(SceneFilePath(toProject, name), *bytes, std::nullopt))
            failed.append(name);
    }
    return failed;
}

ProjectSectionWrite SceneListSection::CaptureSave(const ProjectSaveOptions &options)
{
    // Only saves that make the path the current project write scene sections; others return an
    // empty writer.
    if (!options.setCurrent)
        return {};
    const QStringList names = names_ ? names_() : QStringList();
    // The remembered project is used once: a later save of the current
    // project must never bring another project's scene files over its own.
    const QString previous = LastProjectFile();
    SetLastProjectFile({});
    // A save to the same path (letter case aside) needs no copy, since the scene files are already
    // beside it.
    const bool copy = !previous.isEmpty() && previous.compare(options.path, Qt::CaseInsensitive) != 0;
    const QString path = options.path;
    // The names, paths and the copy decision are captured now; the files are copied and the
    // sections written only when the writer runs.
    return [names, previous, path, copy](IniDoc &doc) {
        if (copy)
            CopySceneFiles(previous, path, names);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString section = QStringLiteral("Scene-%1").arg(i);
            doc.SetValue(section, QStringLiteral("FilePath"), SceneFilePath(path, names[i]));
            doc.SetValue(section, QStringLiteral("FileName"), names[i]);
        }
    };
}

std::unique_ptr<ProjectSectionReader> SceneListSection::NewReader(const ProjectLoadOptions &options)
{
    // Only full loads read scene sections; any other kind gets no reader, so the scene list stays
    // as it is.
    if (options.kind != ProjectLoadKind::Full)
        return nullptr;
    return std::make_unique<SceneListReader>(apply_);
}

} // namespace slate
