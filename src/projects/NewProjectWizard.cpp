/*
 * Holds the new-project wizard's page logic with no widgets. Page 1 checks the name, the location
 * and whether the project file already exists. Page 2 turns the typed screen count into every rows
 * x columns grid that divides it. CheckScreenCount rebuilds the arrangements only when the number
 * differs from lastLooked_, so Next and finish set screenText or reset lastLooked_ to force a
 * rebuild. The finish step creates the empty project file, and only then is Result set.
 */
#include "projects/NewProjectWizard.h"

#include "device/files/LeadingInt.h"
#include "device/files/TextFile.h"
#include "projects/ProjectTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace slate {

namespace {

// True for any C0 control character (below 0x20) or DEL; an empty text has none, so it gives
// false.
bool hasControl(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

} // namespace

// A maxScreens of 0 or below becomes 72, and the arrangements are built at once, so Arrangements
// is never left empty after construction.
NewProjectWizard::NewProjectWizard(int maxScreens) : maxScreens_(maxScreens < 1 ? kMaxArrangements : maxScreens)
{
    screenText = QString::number(maxScreens_);
    CheckScreenCount();
}

QString NewProjectWizard::ProjectFilePath() const
{
    // With location "C:/Walls" and name "Lobby" the result is "C:/Walls/Lobby/Lobby.pro"; the
    // slash test keeps a trailing '/' from doubling.
    QString folder = QDir::fromNativeSeparators(location);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + name + u'/' + name + QStringLiteral(".pro");
}

bool NewProjectWizard::IsValidName(const QString &name)
{
    // An empty name passes these checks.
    return !name.contains(u'/') && !name.contains(u'\\') && name != QStringLiteral(".") &&
           name != QStringLiteral("..") && !hasControl(name);
}

bool NewProjectWizard::IsValidLocation(const QString &location)
{
    if (location.isEmpty() || hasControl(location))
        return false;
    // Paths stored on Windows use the other separator.
    QString path = location;
    // Both separators are turned into '/', so "a\..\b" is refused on any platform.
    path.replace(u'\\', u'/');
    // Only a whole ".." component is refused; "..x" or "." passes.
    return !path.split(u'/').contains(QStringLiteral(".."));
}

void NewProjectWizard::Choose(int index)
{
    // An out-of-range index is ignored and the earlier choice stays.
    if (index >= 0 && index < int(arrangements_.size()))
        chosen_ = index;
}

void NewProjectWizard::build(int screens)
{
    arrangements_.clear();
    // Each divisor gives one grid with zero seams, in rising row count; 6 screens give 1x6, 2x3,
    // 3x2 and 6x1. The choice goes back to the first grid.
    for (int rows = 1; rows <= screens && int(arrangements_.size()) < kMaxArrangements; ++rows) {
        if (screens % rows == 0)
            arrangements_.push_back({rows, screens / rows, 0, 0, 0, 0});
    }
    chosen_ = 0;
}

std::optional<QString> NewProjectWizard::CheckScreenCount()
{
    const int n = LeadingInt(screenText);
    // An unchanged number leaves the arrangements and the operator's choice as they are.
    if (n == lastLooked_)
        return std::nullopt;
    lastLooked_ = n;
    // lastLooked_ keeps the typed value (say 100), so the next call reads the maximum, sees a
    // change and rebuilds again.
    if (n > maxScreens_) {
        screenText = QString::number(maxScreens_);
        build(maxScreens_);
        return ProjectTexts::TooManyScreens();
    }
    if (n < 1) {
        screenText = QStringLiteral("1");
        build(1);
        return std::nullopt;
    }
    build(n);
    return std::nullopt;
}

NewProjectWizard::Step NewProjectWizard::Next()
{
    if (page_ == 1) {
        if (name == QLatin1String(kNamePlaceholder))
            return {false, ProjectTexts::EnterName()};
        if (!IsValidName(name) || !IsValidLocation(location))
            return {false, ProjectTexts::BadName()};
        if (QFileInfo::exists(ProjectFilePath()))
            return {false, ProjectTexts::ProjectExists()};
        page_ = 2;
        // Each visit of the screen page starts from the largest number.
        screenText = QString::number(maxScreens_);
        CheckScreenCount();
        return {};
    }
    return finish();
}

void NewProjectWizard::Back()
{
    // screenText and the arrangements stay; the next Next from page 1 resets them to the maximum.
    page_ = 1;
}

NewProjectWizard::Step NewProjectWizard::finish()
{
    const int n = LeadingInt(screenText);
    // If the text now says 8 while 2x3 is chosen, the grids are rebuilt for 8, the first one is
    // chosen, and WrongLayout is returned.
    if (arrangements_.empty() || n != arrangements_[chosen_].rows * arrangements_[chosen_].columns) {
        lastLooked_ = -1; // rebuilt for the number now typed
        CheckScreenCount();
        return {false, ProjectTexts::WrongLayout()};
    }
    ScreenGridLayout layout = arrangements_[chosen_];
    layout.leftSeam = LeadingInt(seamTexts[0]);
    layout.topSeam = LeadingInt(seamTexts[1]);
    layout.rightSeam = LeadingInt(seamTexts[2]);
    layout.bottomSeam = LeadingInt(seamTexts[3]);

    const QString path = ProjectFilePath();
    // Made only when no file is there: one that appeared since the check on
    // page 1 is never written over, and the wizard stays open.
    switch (TextFile::CreateEmptyUtf16(path)) {
    case TextFile::NewFile::Exists:
        return {false, ProjectTexts::ProjectExists()};
    case TextFile::NewFile::Failed:
        return {false, ProjectTexts::SaveFailed(path)};
    case TextFile::NewFile::Created:
        break;
    }
    // An LCD wall gives layout mode 2 and an LED wall gives 0.
    result_ = NewProject{lcd ? 2 : 0, layout, path};
    return {true, std::nullopt};
}

} // namespace slate
