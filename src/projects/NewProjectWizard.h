#pragma once

#include "device/tables/ScreenInfo.h"

#include <QString>

#include <optional>
#include <vector>

namespace slate {

// One arrangement of a new wall's screens: rows x columns with the seams
// between them, in output pixels.
using ScreenGridLayout = ScreenGridSpec;

// What a finished wizard hands to the new-project command.
struct NewProject {
    int layoutMode = 0; // 0 LED, 2 LCD
    ScreenGridLayout layout;
    QString projectFile; // created, holding only the byte-order mark
};

// The new-project wizard's decisions, without widgets: page 1 names the
// project and its screen type, page 2 the number of screens and their
// arrangement. Messages come back as texts for the window to show.
class NewProjectWizard {
public:
    static constexpr int kMaxArrangements = 72;
    static constexpr const char *kNamePlaceholder = "<Enter_name>";

    // maxScreens below 1 means 72.
    explicit NewProjectWizard(int maxScreens);

    int Page() const { return page_; }
    // Page 1.
    QString name;
    QString location;
    bool lcd = false;
    // The path the project gets: location/name/name.pro.
    QString ProjectFilePath() const;
    // Page 2: the screen-number edit's text and the seam edits' texts.
    QString screenText;
    QString seamTexts[4] = {"0", "0", "0", "0"}; // left, top, right, bottom
    int MaxScreens() const { return maxScreens_; }
    const std::vector<ScreenGridLayout> &Arrangements() const { return arrangements_; }
    int Chosen() const { return chosen_; }
    void Choose(int index);

    // Reads the screen-number text and rebuilds the arrangements when it
    // changed; a message when the number was above the maximum.
    std::optional<QString> CheckScreenCount();

    struct Step {
        bool finished = false;
        std::optional<QString> message;
    };
    // "Next": from page 1 to page 2 after the checks, from page 2 the finish
    // (which creates the folder and the empty project file).
    Step Next();
    // "Previous" on page 2.
    void Back();

    // Set when Next finished.
    const std::optional<NewProject> &Result() const { return result_; }

    // A name that is one path component (may be empty); a location without
    // ".." components or control characters.
    static bool IsValidName(const QString &name);
    static bool IsValidLocation(const QString &location);

private:
    void build(int screens);
    Step finish();

    int page_ = 1;
    int maxScreens_ = kMaxArrangements;
    int lastLooked_ = 0;
    std::vector<ScreenGridLayout> arrangements_;
    int chosen_ = 0;
    std::optional<NewProject> result_;
};

} // namespace slate
