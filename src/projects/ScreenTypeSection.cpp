/*
 * Writes and reads the Type value of the ScreenType section, mapping layout numbers to the three
 * names by their index in kTypes. CaptureSave asks layoutMode_ once, taking 0 when it is unset,
 * and the writer then uses that text. The reader keeps the last known value among the section's
 * entries and calls setLayoutMode_ only in Apply, after all entries; when no entry named a known
 * type it calls nothing.
 */
#include "projects/ScreenTypeSection.h"

#include "device/files/IniDoc.h"

namespace slate {

namespace {

// The index is the layout number, so the order fixes what each saved number means.
const char *const kTypes[] = {"LED_SCREEN_SAME", "LED_SCREEN_DIFFERENT", "LCD_SCREEN"};

class Reader : public ProjectSectionReader {
public:
    explicit Reader(std::function<void(int)> apply) : apply_(std::move(apply)) {}

    bool LooksUpAny() const override { return false; }
    void Entry(const ProjectEntry &entry, ProjectLoadReport &) override
    {
        // E.g. entries "LCD_SCREEN" then "other" leave mode_ at 2: an unknown value overwrites
        // nothing.
        const int mode = ScreenTypeSection::TypeFromText(entry.value);
        if (mode >= 0)
            mode_ = mode;
    }
    void Apply(ProjectLoadReport &) override
    {
        if (mode_ >= 0 && apply_)
            apply_(mode_);
    }

private:
    std::function<void(int)> apply_;
    int mode_ = -1;
};

} // namespace

ScreenTypeSection::ScreenTypeSection(std::function<int()> layoutMode, std::function<void(int)> setLayoutMode)
    : layoutMode_(std::move(layoutMode)), setLayoutMode_(std::move(setLayoutMode))
{
}

QStringList ScreenTypeSection::Families() const
{
    return {QStringLiteral("ScreenType")};
}

QString ScreenTypeSection::TypeText(int layoutMode)
{
    // E.g. 3 or -1 give an empty text.
    return layoutMode >= 0 && layoutMode < int(std::size(kTypes)) ? QString::fromLatin1(kTypes[layoutMode])
                                                                   : QString();
}

int ScreenTypeSection::TypeFromText(QStringView text)
{
    for (int mode = 0; mode < int(std::size(kTypes)); ++mode) {
        // An exact, case-sensitive match: "lcd_screen" gives -1.
        if (text == QLatin1String(kTypes[mode]))
            return mode;
    }
    return -1;
}

ProjectSectionWrite ScreenTypeSection::CaptureSave(const ProjectSaveOptions &)
{
    // An unknown mode writes an empty Type, which a later read ignores.
    const QString type = TypeText(layoutMode_ ? layoutMode_() : 0);
    return [type](IniDoc &doc) { doc.SetValue(QStringLiteral("ScreenType"), QStringLiteral("Type"), type); };
}

std::unique_ptr<ProjectSectionReader> ScreenTypeSection::NewReader(const ProjectLoadOptions &)
{
    return std::make_unique<Reader>(setLayoutMode_);
}

} // namespace slate
