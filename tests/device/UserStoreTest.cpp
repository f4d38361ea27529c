#include "FileFixture.h"

#include "device/files/Profile.h"
#include "device/files/UserStore.h"

using namespace slate;

namespace {

const QString kInitial = QStringLiteral("807391");

class UserStoreTest : public test::FileFixture {
protected:
    void SetUp() override
    {
        FileFixture::SetUp();
        SetPasswordHashCost(PasswordHashCost::Minimum());
        // The shipped default, as resources/Defaults.ini carries it, at the lowest cost.
        static const QString hash = HashPassword(kInitial);
        ASSERT_FALSE(hash.isEmpty());
        EXPECT_TRUE(WriteProfileString(path("Defaults.ini"), "authority", "password", hash));
    }
    void TearDown() override
    {
        SetPasswordHashCost(PasswordHashCost::Shipped());
        FileFixture::TearDown();
    }
    // A store as the program makes it at start-up, on the folder's Info.ini.
    std::unique_ptr<IUser_UseIniFile> start() const
    {
        return std::make_unique<IUser_UseIniFile>(path("Info.ini"), DefaultSettings());
    }
    QString stored(const char16_t *key = u"password") const
    {
        return ReadProfileString(path("Info.ini"), u"authority", key);
    }
};

// The one test at the cost the program ships with: a changed password is
// hashed at it, and the shipped default opens with the initial password.
TEST_F(UserStoreTest, ShippedCostHashesAndTheShippedDefaultChecks)
{
    SetPasswordHashCost(PasswordHashCost::Shipped());
    auto user = start();
    ASSERT_TRUE(user->ChangePassword(kInitial, "secret"));
    EXPECT_TRUE(stored().startsWith("$argon2id$v=19$m=65536,t=2,p=1$")) << stored().toStdString();
    EXPECT_TRUE(start()->CheckPassword("secret"));

    const QString shipped =
        ReadProfileString(QStringLiteral(SLATE_RESOURCE_DIR "/Defaults.ini"), u"authority", u"password");
    EXPECT_TRUE(VerifyPasswordHash(shipped, kInitial));
    EXPECT_FALSE(VerifyPasswordHash(shipped, "807392"));
}

TEST_F(UserStoreTest, WithoutAStoredPasswordTheDefaultApplies)
{
    auto user = start();
    EXPECT_TRUE(user->CheckPassword(kInitial));
    EXPECT_FALSE(user->CheckPassword("807392"));
    EXPECT_FALSE(IsPasswordPromptOff(user.get()));
    EXPECT_TRUE(user->Login(kInitial));
    EXPECT_TRUE(IsPasswordPromptOff(user.get()));
    EXPECT_FALSE(QFileInfo::exists(path("Info.ini"))); // logging in wrote nothing
}

TEST_F(UserStoreTest, ChangeVerifyAndRestart)
{
    auto user = start();
    EXPECT_FALSE(user->ChangePassword("wrong", "secret"));
    EXPECT_FALSE(QFileInfo::exists(path("Info.ini"))); // a refused change writes nothing
    EXPECT_FALSE(user->ChangePassword(kInitial, ""));
    EXPECT_FALSE(user->ChangePassword(kInitial, "123456789012")); // twelve characters
    EXPECT_FALSE(QFileInfo::exists(path("Info.ini")));

    ASSERT_TRUE(user->ChangePassword(kInitial, "12345678901")); // eleven
    const QString hash = stored();
    EXPECT_TRUE(hash.startsWith("$argon2id$"));
    EXPECT_FALSE(hash.contains("12345678901"));
    EXPECT_EQ(stored(u"NoInputPassWord"), "0");
    EXPECT_TRUE(isOwnerOnly(path("Info.ini")));

    auto restarted = start();
    EXPECT_TRUE(restarted->Login("12345678901"));
    EXPECT_FALSE(restarted->Login(kInitial));
    EXPECT_FALSE(restarted->loggedIn);
    EXPECT_FALSE(restarted->Login("12345678901 "));
}

TEST_F(UserStoreTest, AnyLanguagesCharactersSurviveARestart)
{
    const QString cyrillic = u"пароль"_qs;
    const QString chinese = u"密码安全"_qs;
    auto user = start();
    ASSERT_TRUE(user->ChangePassword(kInitial, cyrillic));
    EXPECT_TRUE(start()->CheckPassword(cyrillic));
    EXPECT_FALSE(start()->CheckPassword(u"ПАРОЛЬ"_qs));
    // Only the low bytes of the characters: not the same password.
    QString lowBytes;
    for (QChar c : cyrillic)
        lowBytes += QChar(c.unicode() & 0xFF);
    EXPECT_FALSE(start()->CheckPassword(lowBytes));

    auto again = start();
    ASSERT_TRUE(again->ChangePassword(cyrillic, chinese));
    EXPECT_TRUE(start()->CheckPassword(chinese));
    // The same word composed differently is the same password.
    ASSERT_TRUE(start()->ChangePassword(chinese, u"café"_qs));
    EXPECT_TRUE(start()->CheckPassword(u"cafe\u0301"_qs));
}

TEST_F(UserStoreTest, TheOldFormIsAcceptedAndRewrittenAsAHash)
{
    // "807391" in the old form: per character a random byte, then the character's
    // low byte mixed with it; the first group's random byte is 0.
    const QString old = "0038" "a191" "1e29" "0033" "ffc6" "7d4c";
    EXPECT_TRUE(WriteProfileString(path("Info.ini"), "authority", "password", old));
    auto user = start();
    EXPECT_TRUE(user->HoldsLegacyPassword());
    EXPECT_FALSE(user->Login("807390"));
    EXPECT_EQ(stored(), old); // nothing rewritten after a failed login
    EXPECT_TRUE(user->Login("807391"));
    EXPECT_FALSE(user->HoldsLegacyPassword());
    EXPECT_TRUE(stored().startsWith("$argon2id$"));
    EXPECT_TRUE(start()->CheckPassword("807391"));
}

TEST_F(UserStoreTest, AUtf16FileWithoutItsMarkKeepsThePassword)
{
    const QString hash = HashPassword("secret");
    const QString text = "[Setting]\r\nLanguage=Russian\r\n[authority]\r\npassword=" + hash + "\r\n";
    for (const QByteArray &bytes : {utf16(text).mid(2), utf16be(text, false)}) {
        writeBytes(path("Info.ini"), bytes);
        auto user = start();
        EXPECT_TRUE(user->CheckPassword("secret"));
        ASSERT_TRUE(user->SetNoPasswordPrompt(1));
        // The rewrite keeps every line and the file reads the same afterwards.
        EXPECT_EQ(stored(), hash);
        EXPECT_EQ(ReadProfileString(path("Info.ini"), u"Setting", u"Language"), "Russian");
        EXPECT_TRUE(start()->CheckPassword("secret"));
    }
}

TEST_F(UserStoreTest, AStoredTextOfTheWrongShapeMeansTheDefault)
{
    for (const char *text : {"0038a19a1e", "", "$argon2", "$argon2id$v=19$m=65536,t=2,p=1$xyz"}) {
        EXPECT_TRUE(WriteProfileString(path("Info.ini"), "authority", "password", text));
        auto user = start();
        EXPECT_FALSE(user->HoldsLegacyPassword()) << text;
        EXPECT_TRUE(user->CheckPassword(kInitial)) << text;
    }
}

TEST_F(UserStoreTest, OnlyExactlyOneTurnsThePromptOff)
{
    auto user = start();
    struct Case {
        const char *value;
        bool off;
    } cases[] = {{"1", true}, {"01", false}, {"true", false}, {"0", false}, {" 1 ", true}};
    for (const auto &c : cases) {
        user->promptOff = false;
        EXPECT_TRUE(WriteProfileString(path("Info.ini"), "authority", "NoInputPassWord", c.value));
        EXPECT_EQ(IsPasswordPromptOff(user.get()), c.off) << c.value;
        EXPECT_EQ(user->promptOff, c.off) << c.value;
    }
    ASSERT_TRUE(user->SetNoPasswordPrompt(1));
    EXPECT_EQ(stored(u"NoInputPassWord"), "1");
    EXPECT_FALSE(IsPasswordPromptOff(nullptr));
}

TEST_F(UserStoreTest, WithoutAShippedDefaultNoPasswordOpens)
{
    QFile::remove(path("Defaults.ini"));
    auto user = start();
    EXPECT_FALSE(user->CheckPassword(kInitial));
    EXPECT_FALSE(user->CheckPassword(""));
}

} // namespace
