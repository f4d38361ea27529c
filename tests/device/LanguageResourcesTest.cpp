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

TEST(LanguageResources, ShippedDefaultPasswordIsAHash)
{
    const QString value = ReadProfileString(kResources + "/Defaults.ini", u"authority", u"password");
    EXPECT_TRUE(value.startsWith("$argon2id$"));
}

} // namespace
