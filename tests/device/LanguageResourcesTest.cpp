// The shipped language files against the keys the program looks up.
#include "device/files/LanguageKeys.h"
#include "device/files/Profile.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace slate;

namespace {

const QString kResources = QStringLiteral(SLATE_RESOURCE_DIR);
const QString kSources = QStringLiteral(SLATE_SOURCE_DIR);

TEST(LanguageResources, EveryKeyTheProgramLooksUpIsInEveryLanguage)
{
    for (const char *language : {"English", "Chinese", "Russian"}) {
        const QString file = kResources + "/Language/" + language + ".ini";
        const auto profile = ProfileFile::Load(file);
        ASSERT_TRUE(profile && !profile->lines().isEmpty()) << language;
        EXPECT_EQ(profile->Value(u"Setting", u"Language"), QString::fromLatin1(language));
        // Plain UTF-8 keeps the files readable in a diff.
        EXPECT_EQ(profile->encoding(), TextEncoding::Utf8) << language;
        for (const QString &key : AllLanguageKeys()) {
            const auto text = profile->Value(u"String", key);
            EXPECT_TRUE(text && !text->isEmpty()) << language << " lacks " << key.toStdString();
        }
    }
}

// A key written out in the code must be one the list above knows, so a new
// lookup cannot slip past the language files.
TEST(LanguageResources, EveryKeyNamedInTheCodeIsRegistered)
{
    const QStringList named = LanguageKeys();
    const auto families = LanguageKeyFamilies();
    const QRegularExpression literal(QStringLiteral(R"re("(IDS_[A-Za-z0-9_]*|IDD\d+_Title)")re"));
    int files = 0;
    QDirIterator it(kSources + "/src", {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ++files;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = literal.globalMatch(text); match.hasNext();) {
            const QString key = match.next().captured(1);
            const bool family = std::any_of(families.begin(), families.end(),
                                            [&](const auto &f) { return f.prefix == key; });
            // "IDS_" alone is the stem of the control-id keys.
            EXPECT_TRUE(named.contains(key) || family || key == u"IDS_")
                << key.toStdString() << " in " << it.fileName().toStdString();
        }
    }
    EXPECT_GT(files, 0);
}

// The wall's layout is one thing to the operator: its Russian texts, in the
// language file and in the code, call it by one word ("макет").
TEST(LanguageResources, TheLayoutHasOneRussianWord)
{
    QStringList files{kResources + "/Language/Russian.ini"};
    QDirIterator it(kSources + "/src", {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    for (const QString &path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_FALSE(text.contains(u"раскладк"_qs, Qt::CaseInsensitive)) << path.toStdString();
    }
    const auto russian = ProfileFile::Load(kResources + "/Language/Russian.ini");
    ASSERT_TRUE(russian);
    for (const char16_t *key : {u"IDS_WRITE_READ_IN_PART", u"IDS_READ_NOTHING_KEPT", u"IDS_CUT_DOWNLOAD_ASK"})
        EXPECT_TRUE(russian->Value(u"String", key).value_or(QString()).contains(u"макет"_qs))
            << QString::fromUtf16(key).toStdString();
}

// One thing, one word: the processor, a preset and the multi-preview panel
// are called the same in every Chinese and Russian text, in the language files and in
// the code. Each row: the language, the keys whose texts name the thing with
// its word, the words it is never called, and the phrases where such a word
// names something else.
TEST(LanguageResources, EachThingHasOneWordInEachLanguage)
{
    const struct {
        const char *thing;
        const char *language;
        QString word;
        QStringList keys;
        QStringList never;
        QStringList otherThings;
    } rows[] = {
        {"the processor", "Chinese", u"机器"_qs,
         {"IDS_READ_INCOMPLETE", "IDS_TCP_NOT_ACCEPTED", "IDS_FILE_LOADPRESET", "IDS_FILE_SAVEPRESET",
          "IDS_CAPTION_REFUSED", "IDS_REMARK_REFUSED", "IDS_1226"},
         {u"处理器"_qs, u"设备"_qs},
         // network devices (cameras); a device node where a file should be
         {u"网络设备"_qs, u"搜索到新设备"_qs, u"\"a device\", \"设备\""_qs}},
        {"the processor", "Russian", u"устройств"_qs,
         {"IDS_READ_INCOMPLETE", "IDS_TCP_NOT_ACCEPTED", "IDS_FILE_LOADPRESET", "IDS_CAPTION_REFUSED",
          "IDS_REMARK_REFUSED"},
         {u"процессор"_qs},
         {}},
        {"a preset", "Russian", u"пресет"_qs,
         {"IDS_PROC_PRESET", "IDS_LOAD_PRESET1", "IDD32865_Title", "IDS_FILE_LOADPRESET", "IDS_CONFIG_PRESETCFG",
          "IDS_PRESET_AFTER_DOWNLOAD"},
         {u"предустанов"_qs},
         {}},
        {"the multi-preview panel", "Chinese", u"多画面预监"_qs, {"IDS_32867", "IDD32838_Title", "IDS_READ_MISSING_MULTIPREVIEW"},
         {u"多画面预览"_qs}, {}},
        {"the multi-preview panel", "Russian", u"мультипросмотр"_qs, {"IDS_32867", "IDD32838_Title", "IDS_READ_MISSING_MULTIPREVIEW"},
         {u"Мультиэкран"_qs}, {}},
    };
    QStringList sources;
    QDirIterator it(kSources + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        sources << it.next();
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.thing) + " in " + row.language);
        const QString languageFile = kResources + "/Language/" + row.language + ".ini";
        const auto profile = ProfileFile::Load(languageFile);
        ASSERT_TRUE(profile);
        for (const QString &key : row.keys)
            EXPECT_TRUE(profile->Value(u"String", key).value_or(QString()).contains(row.word, Qt::CaseInsensitive))
                << key.toStdString();
        for (const QString &path : QStringList{languageFile} + sources) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(file.readAll());
            for (const QString &other : row.otherThings)
                text.remove(other);
            for (const QString &word : row.never)
                EXPECT_FALSE(text.contains(word, Qt::CaseInsensitive))
                    << word.toStdString() << " in " << path.toStdString();
        }
    }
}

TEST(LanguageResources, ShippedDefaultPasswordIsAHash)
{
    const QString value = ReadProfileString(kResources + "/Defaults.ini", u"authority", u"password");
    EXPECT_TRUE(value.startsWith("$argon2id$"));
}

} // namespace
