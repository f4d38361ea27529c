// The box after a read in part names the layer slots it lacks as the
// operator sees them: places where the canvas shows no layer, in ranges, and
// apart from them the layers the canvas shows whose reports were lost. Of the
// places it says that what the processor holds in them was not read: the
// processor may hold layers there.
#include "shell/sync/ReadBackSequence.h"

#include "device/files/LanguageFile.h"
#include "shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace slate;

namespace {

// Builds the inclusive run of ids from first to last, empty when first exceeds last; Ids(121, 159)
// gives 39 ids, which the expected text counts as "39 in all".
std::vector<int> Ids(int first, int last)
{
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// The layer table that Show fills and that IncompleteText reads to tell shown layers from empty
// places.
struct LackingLayersText : testing_support::ShellFixture {
    LayerTable layers;

    void SetUp() override
    {
        ShellFixture::SetUp();
        prepare();
    }
    void Show(const std::set<int> &ids)
    {
        // Clears every layer before the case's own are opened, so a case never inherits the shown
        // layers of the case before it.
        layers.InitLayers();
        for (int id : ids) {
            // FindLayer's result is dereferenced unchecked, so every id in the set must exist in
            // the table; the copy gets onOff = 1 and is written back through ApplyLayer.
            _LAYER_INFO layer = *layers.FindLayer(id);
            layer.onOff = 1;
            layers.ApplyLayer(&layer);
        }
    }
};

TEST_F(LackingLayersText, NamesPlacesInRangesApartFromTheLayersShown)
{
    struct Case {
        const char *name;
        std::vector<int> lacking;
        std::set<int> shown;
        const char *english;
        const char *chinese;
        const char *russian;
    };
    // Ids 0 to 39 shown, none of them inside the first case's lacking range 121 to 159, so all of
    // that range counts as places with no layer.
    std::set<int> forty;
    for (int id = 0; id < 40; ++id)
        forty.insert(id);
    std::set<int> fortyAndOne = forty;
    // Id 130 lies inside 121 to 159, so it splits the places: the text numbers ids from one,
    // giving "122-130, 132-160 (38 in all)" and the shown layer "131".
    fortyAndOne.insert(130);
    std::vector<int> scattered;
    // Every second id from 100 to 128 is 15 ids with no two adjacent, so 15 ranges; the text lists
    // the first twelve (101 to 123) and then "...", still counting 15.
    for (int id = 100; id < 130; id += 2)
        scattered.push_back(id);
    const Case cases[] = {
        {"only places where nothing is shown", Ids(121, 159), forty,
         "- layer places 122-160 (39 in all): their reports were lost. The canvas shows no layer in them, but what "
         "the processor holds in them was not read: it may hold layers there.",
         "- 图层位置 122-160（共 39 个）：机器对它们的报告丢失。画布上这些位置没有图层，但机器在这些位置上有什么未读取："
         "其中可能有图层。",
         "- места слоёв 122-160 (всего 39): отчёты о них потеряны. На холсте на этих местах слоёв нет, но содержимое "
         "этих мест в устройстве не прочитано: там могут быть слои."},
        {"a shown layer among them", Ids(121, 159), fortyAndOne,
         "- layer places 122-130, 132-160 (38 in all), where the canvas shows no layer: their reports were lost, "
         "and what the processor holds in them was not read\n"
         "- layers shown on the canvas whose reports were lost: 131. The processor may hold them otherwise.",
         "- 图层位置 122-130, 132-160（共 38 个），画布上这些位置没有图层：机器对它们的报告丢失，机器在这些位置上有什么未读取\n"
         "- 画布上显示、但报告丢失的图层：131。机器中的这些图层可能与显示的不同。",
         "- места слоёв 122-130, 132-160 (всего 38), где на холсте нет слоя: отчёты о них потеряны, и содержимое "
         "этих мест в устройстве не прочитано\n"
         "- слои на холсте, отчёты о которых потеряны: 131. В устройстве они могут быть другими."},
        {"shown layers alone", {4, 5, 6, 9}, forty,
         "- layers shown on the canvas whose reports were lost: 5-7, 10. The processor may hold them otherwise.",
         "- 画布上显示、但报告丢失的图层：5-7, 10。机器中的这些图层可能与显示的不同。",
         "- слои на холсте, отчёты о которых потеряны: 5-7, 10. В устройстве они могут быть другими."},
        {"places past twelve ranges, cut", scattered, forty,
         "- layer places 101, 103, 105, 107, 109, 111, 113, 115, 117, 119, 121, 123, ... (15 in all): their "
         "reports were lost. The canvas shows no layer in them, but what the processor holds in them was not read: "
         "it may hold layers there.",
         "- 图层位置 101, 103, 105, 107, 109, 111, 113, 115, 117, 119, 121, 123, ...（共 15 个）：机器对它们的报告"
         "丢失。画布上这些位置没有图层，但机器在这些位置上有什么未读取：其中可能有图层。",
         "- места слоёв 101, 103, 105, 107, 109, 111, 113, 115, 117, 119, 121, 123, ... (всего 15): отчёты о них "
         "потеряны. На холсте на этих местах слоёв нет, но содержимое этих мест в устройстве не прочитано: там "
         "могут быть слои."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same layers are shown for all three languages of a case, since only the words differ
        // between them.
        Show(c.shown);
        // Only layers are missing and the output table passed below is empty, so the text holds
        // nothing but layer lines under the heading.
        ReadBackTally::Missing missing;
        missing.layers = c.lacking;
        for (const auto &[language, lines] : {std::pair{"English", c.english}, std::pair{"Chinese", c.chinese},
                                              std::pair{"Russian", c.russian}}) {
            SCOPED_TRACE(language);
            // Switching the language before both calls makes the heading from LoadLangString and
            // the body from IncompleteText come from the same language.
            InitLanguage(QString::fromLatin1(language));
            EXPECT_EQ(ReadBackSequence::IncompleteText(missing, OutputTable{}, layers),
                      LoadLangString(u"IDS_READ_INCOMPLETE") + QLatin1Char('\n') + QString::fromUtf8(lines));
        }
    }
}

} // namespace
