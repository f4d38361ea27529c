#include "controls/SkinFonts.h"

#include <QFontMetrics>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <mutex>

namespace slate {

void InstallFontSubstitutions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitutions(kArialFamily, QStringList{QStringLiteral("Liberation Sans"),
                                                  QStringLiteral("Arimo"),
                                                  QStringLiteral("Noto Sans CJK SC")});
        const QStringList cjk{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
        QFont::insertSubstitutions(kChineseFamily, cjk);
        QFont::insertSubstitutions(QStringLiteral("SimSun"), cjk);
    });
}

namespace {
// What a fitted font is found by: asked for at every paint, so no text is
// formatted to look it up.
struct FittedFontKey {
    int cellHeight;
    int weight;
    QString family;
    bool operator==(const FittedFontKey &other) const = default;
};

size_t qHash(const FittedFontKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.cellHeight, key.weight, key.family);
}
} // namespace

QFont SkinFont(int cellHeight, int weight, const QString &family)
{
    InstallFontSubstitutions();
    // Cells and header items ask for their font on every paint: fit each size once.
    static std::mutex lock;
    static QHash<FittedFontKey, QFont> fitted;
    const FittedFontKey key{cellHeight, weight, family};
    {
        std::lock_guard guard(lock);
        if (auto it = fitted.constFind(key); it != fitted.constEnd())
            return *it;
    }
    QFont font(family);
    font.setWeight(QFont::Weight(weight));
    font.setStyleHint(QFont::SansSerif);
    // The largest pixel size whose line fits the cell (1 when none does).
    // Every size tried loads a font, so the search starts near the answer: a
    // line is a little taller than the pixel size.
    const auto fits = [&font, cellHeight](int size) {
        font.setPixelSize(size);
        return QFontMetrics(font).height() <= cellHeight;
    };
    const int top = std::max(1, cellHeight);
    int size = std::clamp(top * 7 / 8, 1, top);
    if (fits(size)) {
        while (size < top && fits(size + 1))
            ++size;
    } else {
        while (size > 1 && !fits(size - 1))
            --size;
        size = std::max(1, size - 1);
    }
    font.setPixelSize(size);
    std::lock_guard guard(lock);
    fitted.insert(key, font);
    return font;
}

QFont SkinPointFont(int pointSize, int weight, const QString &family)
{
    InstallFontSubstitutions();
    QFont font(family, pointSize);
    font.setWeight(QFont::Weight(weight));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace slate
