/*
 * Drives the login, change-password and plain password dialogs against a per-test user store whose
 * settings hold a freshly hashed password, and checks each result, each operator message, the
 * NoInputPassWord setting and what is left in each edit. LoginDialogTest rebuilds the
 * IUser_UseIniFile from the settings file after writing the hash; its login and change helpers
 * build a dialog, fill its edits, press its button and record the edit text afterwards. A second
 * fixture starts the main window and clears its login prompt so that EnsureLogin opens the real
 * dialog. WhenModal then answers that dialog, and it must be set up before the call that opens it.
 */
#include "ModalDriver.h"
#include "ShellFixture.h"

#include "controls/CMyEdit.h"
#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "device/files/UserStore.h"
#include "platform/SodiumLibrary.h"
#include "shell/CChangePasswordDlg.h"
#include "shell/CPasswordDlg.h"
#include "shell/CUserLoginDlg.h"
#include "shell/PasswordActions.h"

#include <QLineEdit>

using namespace slate;
using namespace slate::testing_support;

namespace {

// Stored as a hash in SetUp, so every login and change case starts from it; its six characters fit
// the 1-to-11 length rule that the change tests check.
const QString kInitial = QStringLiteral("807391");

// A test that needs a fresh read of the file, such as a restart or another library setting,
// replaces user, and a reset user stands for no store at all.
struct LoginDialogTest : ShellFixture {
    // Owned here and handed by raw pointer to each dialog, so it must outlive every dialog a test
    // builds; TearDown drops it before the hash cost is restored.
    std::unique_ptr<IUser_UseIniFile> user;

    void SetUp() override
    {
        ShellFixture::SetUp();
        prepare();
        // The shipped default password again, hashed at the lowest cost: each
        // check of the shipped hash would take a fifth of a second.
        SetPasswordHashCost(PasswordHashCost::Minimum());
        // Static: the hash is made once for the whole run, at the minimum cost set just above, and
        // each test writes that same stored value.
        static const QString initialHash = HashPassword(kInitial);
        // Written before the store is built, so the new IUser_UseIniFile reads this hash and no
        // value an earlier test left.
        ASSERT_TRUE(DefaultSettings().Write("authority", "password", initialHash));
        user = std::make_unique<IUser_UseIniFile>(InfoIniPath());
    }
    void TearDown() override
    {
        user.reset();
        // Puts the shipped cost back so that code outside this fixture hashes at the normal cost.
        SetPasswordHashCost(PasswordHashCost::Shipped());
        ShellFixture::TearDown();
    }
    // Reads with the default "missing", so a test can tell a key that was never written from one
    // written as "0".
    QString noPrompt() { return Settings().Read(u"authority", u"NoInputPassWord", "missing"); }

    // Types into the login dialog and presses "Login"; true when it closed with OK.
    bool login(const QString &typed, bool clickCheck = false)
    {
        // A new dialog on each call, so no text or check state carries from one login to the next;
        // only the store keeps state between calls.
        CUserLoginDlg dialog(user.get());
        // The press lands on the centre of the check picture, before the password is typed.
        if (clickCheck)
            dialog.OnLButtonDown(dialog.CheckBoxRect().center());
        dialog.PasswordEdit()->setText(typed);
        // The handler is called directly instead of through a click, so a refused password returns
        // here with the dialog not accepted.
        dialog.OnLogin();
        // Read after the handler so tests can check that the dialog emptied the edit on success
        // and on refusal alike.
        lastEditText = dialog.PasswordEdit()->text();
        return dialog.result() == QDialog::Accepted;
    }
    // Fills both edits and submits; returns true when the dialog accepted. Both edits are recorded
    // because a refused change should empty only the new one.
    bool change(const QString &oldPassword, const QString &newPassword)
    {
        CChangePasswordDlg dialog(user.get());
        dialog.OldPasswordEdit()->setText(oldPassword);
        dialog.NewPasswordEdit()->setText(newPassword);
        dialog.OnSubmit();
        lastEditText = dialog.NewPasswordEdit()->text();
        lastOldText = dialog.OldPasswordEdit()->text();
        return dialog.result() == QDialog::Accepted;
    }
    QString lastEditText;
    QString lastOldText;
};

// Both directions of the switch: with the picture clicked the setting becomes "1" and promptOff is
// set; a later login without it writes "0".
TEST_F(LoginDialogTest, RightPasswordLogsInAndTheCheckPictureTurnsThePromptOff)
{
    ASSERT_FALSE(IsPasswordPromptOff(user.get()));
    EXPECT_TRUE(login(kInitial, /*clickCheck=*/true));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(user->loggedIn);
    EXPECT_TRUE(user->promptOff);
    EXPECT_EQ(noPrompt(), "1");
    EXPECT_EQ(lastEditText, "");

    // Without the picture the setting is written back to 0.
    user->loggedIn = false;
    // loggedIn was cleared just before, so this login runs a real check and does not rely on the
    // state the store already holds.
    EXPECT_TRUE(login(kInitial));
    EXPECT_EQ(noPrompt(), "0");
    EXPECT_FALSE(user->promptOff);
}

TEST_F(LoginDialogTest, WrongPasswordKeepsTheDialogOpenWithAnEmptyEdit)
{
    struct Case {
        const char *language;
        QString typed;
        QString message;
    };
    // A near miss, an empty edit, one character too many and one too few, spread over three
    // languages; each refusal expects exactly one critical box and the switch left unwritten.
    const Case cases[] = {
        {"English", "807392", "The password you typed is incorrect. Please retype password."},
        {"English", "", "The password you typed is incorrect. Please retype password."},
        {"Chinese", "8073911", "输入密码不正确，请重新输入."},
        {"Russian", "80739", "Введён неверный пароль. Введите пароль ещё раз."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        // The language changes before the dialog is built, so the message text comes from that
        // language's file.
        InitLanguage(QString::fromLatin1(c.language));
        // Cleared for each case so that a size of 1 counts only this case's box.
        messages.clear();
        EXPECT_FALSE(login(c.typed));
        EXPECT_EQ(lastEditText, "");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].icon, QMessageBox::Critical); // the stop icon
        EXPECT_FALSE(user->loggedIn);
        // A refused login leaves the switch untouched.
        EXPECT_EQ(noPrompt(), "missing");
    }
}

// Without libsodium no stored hash can be checked: the right password is
// refused too, with a message of its own in the operator's language, not as
// a wrong password.
TEST_F(LoginDialogTest, WithoutThePasswordLibraryTheLoginSaysWhy)
{
    // The destructor restores the default library file even when an ASSERT ends the test early, so
    // later tests get the normal setting.
    struct SodiumBack {
        ~SodiumBack() { platform::SetSodiumLibraryFile({}); }
    } back;
    platform::SetSodiumLibraryFile("libsodium-missing.so.0");
    // Rebuilt after the library is pointed at a missing file, so the store is built with that
    // setting in force.
    user = std::make_unique<IUser_UseIniFile>(InfoIniPath());
    const std::pair<const char *, const char *> cases[] = {
        {"English", "The password cannot be checked: the program cannot load its password library (libsodium). "
                    "Install libsodium and start the program again."},
        {"Chinese", "无法校验密码：程序无法加载其密码库(libsodium)。请安装 libsodium 后重新启动程序。"},
        {"Russian", "Пароль нельзя проверить: программа не может загрузить свою библиотеку паролей (libsodium). "
                    "Установите libsodium и запустите программу снова."},
    };
    for (const auto &[language, text] : cases) {
        SCOPED_TRACE(language);
        InitLanguage(QString::fromLatin1(language));
        messages.clear();
        // Even the right password is refused, and the expected text differs from the
        // wrong-password message.
        EXPECT_FALSE(login(kInitial));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QString::fromUtf8(text));
        EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
        EXPECT_FALSE(user->loggedIn);
        EXPECT_EQ(lastEditText, "");
    }
    // With the library back the same store logs in.
    platform::SetSodiumLibraryFile({});
    InitLanguage(QStringLiteral("English"));
    messages.clear();
    // Rebuilt once more with the library restored; the same settings file then accepts the
    // password, so the failed attempts left the hash intact.
    user = std::make_unique<IUser_UseIniFile>(InfoIniPath());
    EXPECT_TRUE(login(kInitial));
    EXPECT_TRUE(messages.empty());
}

TEST_F(LoginDialogTest, NoStoreRefusesEveryPassword)
{
    // With no store the dialogs receive a null user pointer.
    user.reset();
    // Exactly one box for the refused login; the change dialog's boxes are not counted.
    EXPECT_FALSE(login(kInitial));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(change(kInitial, "abc"));
}

// A store whose file cannot be written (its folder is a file): the login
// still holds, and the operator hears that the next start may not follow
// the choice.
TEST_F(LoginDialogTest, ALoginWhoseSwitchCannotBeWrittenSaysSo)
{
    // The path puts the real settings file in place of a folder, so any write beneath it fails.
    user = std::make_unique<IUser_UseIniFile>(InfoIniPath() + "/Info.ini");
    EXPECT_TRUE(login(kInitial, /*clickCheck=*/true));
    ASSERT_EQ(messages.size(), 1u);
    // The single box is the not-saved notice, not a wrong-password message.
    EXPECT_EQ(messages[0].text, SettingsNotSavedText());
    EXPECT_TRUE(user->loggedIn);
}

// The click sets promptOff in memory at once, but only a login writes it; IsPasswordPromptOff goes
// by the stored setting and still reports the prompt on.
TEST_F(LoginDialogTest, CheckPictureThenCancelWritesNothingButTheFlagStaysInMemory)
{
    {
        CUserLoginDlg dialog(user.get());
        // A real mouse click through QTest, where login() calls OnLButtonDown directly.
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.CheckBoxRect().center());
        EXPECT_TRUE(dialog.IsCheckBoxChecked());
        // Closes the dialog without OnLogin ever running.
        dialog.reject();
    }
    EXPECT_TRUE(user->promptOff);
    EXPECT_EQ(noPrompt(), "missing");
    EXPECT_FALSE(IsPasswordPromptOff(user.get()));
}

TEST_F(LoginDialogTest, EnterLogsInAndEscapeIsIgnored)
{
    CUserLoginDlg dialog(user.get());
    dialog.show();
    // Escape on the edit must leave the dialog open.
    QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.PasswordEdit()->setText(kInitial);
    // Return on the edit runs the login with the text already typed.
    QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(user->loggedIn);
}

TEST_F(LoginDialogTest, ChangePasswordTakesEffectAndLetterCaseCounts)
{
    // The success box has no icon, and a successful change also writes the switch as "0".
    EXPECT_TRUE(change(kInitial, "Secret"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Change password OK.");
    EXPECT_EQ(messages[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(noPrompt(), "0");
    // The lowercase variant fails, the old password no longer works, and only the exact new text
    // logs in.
    EXPECT_FALSE(login("secret"));
    EXPECT_FALSE(login(kInitial));
    EXPECT_TRUE(login("Secret"));
}

TEST_F(LoginDialogTest, RefusedChangeEmptiesOnlyTheNewPassword)
{
    struct Case {
        QString oldPassword;
        QString newPassword;
        QString message;
    };
    // Too long and empty share one message; with the 1-to-11 limit, twelve characters is the first
    // length refused.
    const QString tooLong = "The new password must have 1 to 11 characters.";
    const Case cases[] = {
        {kInitial, "123456789012", tooLong}, // twelve characters
        {kInitial, "", tooLong},
        {"wrong", "abc", "Failed to change password, maybe the old password is error."},
    };
    for (const Case &c : cases) {
        // Each case is traced by its new password; the empty case shows an empty trace.
        SCOPED_TRACE(c.newPassword.toStdString());
        messages.clear();
        EXPECT_FALSE(change(c.oldPassword, c.newPassword));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].caption, "error");
        EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
        // The new edit is emptied while the old edit keeps what was typed.
        EXPECT_EQ(lastEditText, "");
        EXPECT_EQ(lastOldText, c.oldPassword);
    }
    // After all three refusals the initial password still logs in.
    EXPECT_TRUE(login(kInitial));
}

TEST_F(LoginDialogTest, PasswordsOfAnyScriptSurviveARestart)
{
    // Nine characters with a capital Ё, so the lowercase form below tests letter case outside
    // ASCII; the Chinese one has ten characters, within the eleven allowed.
    const QString cyrillic = QStringLiteral("Пароль-Ёж");
    const QString chinese = QStringLiteral("密码安全十一个字符号");
    ASSERT_TRUE(change(kInitial, cyrillic));
    user = std::make_unique<IUser_UseIniFile>(InfoIniPath()); // a restart
    EXPECT_FALSE(login(QStringLiteral("пароль-ёж")));
    EXPECT_TRUE(login(cyrillic));
    ASSERT_TRUE(change(cyrillic, chinese));
    user = std::make_unique<IUser_UseIniFile>(InfoIniPath());
    EXPECT_TRUE(login(chinese));
    // Nothing of the password is in the settings file in the clear.
    QFile file(InfoIniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file is read as UTF-8 text, so neither password may appear in the form a reader
    // would decode.
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(text.contains(chinese));
    EXPECT_FALSE(text.contains(cyrillic));
}

TEST_F(LoginDialogTest, EveryPasswordEditIsMasked)
{
    // All three dialogs exist side by side; the two store dialogs share one user.
    CUserLoginDlg login(user.get());
    CChangePasswordDlg change(user.get());
    CPasswordDlg password;
    // Each edit is cast to QLineEdit so that edits of different types fit one list.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(login.PasswordEdit()),
                            static_cast<QLineEdit *>(change.OldPasswordEdit()),
                            static_cast<QLineEdit *>(change.NewPasswordEdit()), password.PasswordEdit()})
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
}

TEST_F(LoginDialogTest, PasswordDialogHandsBackTheTextOrNothing)
{
    // accept() hands the text to Password() and empties the edit; reject() leaves Password()
    // empty.
    CPasswordDlg dialog;
    dialog.PasswordEdit()->setText("calib");
    dialog.accept();
    EXPECT_EQ(dialog.Password(), "calib");
    EXPECT_EQ(dialog.PasswordEdit()->text(), "");

    CPasswordDlg cancelled;
    cancelled.PasswordEdit()->setText("calib");
    cancelled.reject();
    EXPECT_EQ(cancelled.Password(), "");
}

TEST(WipeText, EmptiesTheTextAndLeavesSharedCopiesAlone)
{
    QString original = QStringLiteral("secret");
    QString copy = original;
    // QString shares data between copies, so wiping copy must not touch original, which keeps its
    // six characters.
    WipeText(copy);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(original, "secret");
}

// The main window's login rule with the real dialog.
struct MainWindowLoginTest : ShellFixture {
    void SetUp() override
    {
        ShellFixture::SetUp();
        prepare();
        startWindow();
        // An empty prompt makes EnsureLogin open the real CUserLoginDlg.
        window->SetLoginPrompt({});
    }
    void TearDown() override
    {
        // The close asks for a login too; not under test here.
        window->SetLoginPrompt([] { return true; });
        ShellFixture::TearDown();
    }
    QString noPrompt() { return Settings().Read(u"authority", u"NoInputPassWord", "missing"); }
};

TEST_F(MainWindowLoginTest, LoginArmsTheIdleLogoutAndLogoutAsksAgain)
{
    // The answer is registered before EnsureLogin opens the dialog, and the callback runs while
    // the dialog is modal.
    WhenModal<CUserLoginDlg>([](CUserLoginDlg &dialog) {
        dialog.PasswordEdit()->setText(kInitial);
        dialog.OnLogin();
    });
    EXPECT_TRUE(window->EnsureLogin());
    // A login by password arms the idle logout timer.
    EXPECT_TRUE(window->IsTimerActive(COrrin_SlateDlg::kTimerIdleLogout));
    EXPECT_TRUE(window->EnsureLogin()); // asks nothing now

    // Logout writes the switch back to "0" and stops the timer, so the next EnsureLogin opens the
    // dialog again.
    window->Logout();
    EXPECT_EQ(noPrompt(), "0");
    EXPECT_FALSE(window->IsTimerActive(COrrin_SlateDlg::kTimerIdleLogout));
    WhenModal<CUserLoginDlg>([](CUserLoginDlg &dialog) { dialog.reject(); });
    // A cancelled dialog counts as no login.
    EXPECT_FALSE(window->EnsureLogin());
}

TEST_F(MainWindowLoginTest, NoPasswordNextTimeRunsNoIdleLogoutAndAsksNothingLater)
{
    WhenModal<CUserLoginDlg>([](CUserLoginDlg &dialog) {
        dialog.OnLButtonDown(dialog.CheckBoxRect().center());
        dialog.PasswordEdit()->setText(kInitial);
        dialog.OnLogin();
    });
    EXPECT_TRUE(window->EnsureLogin());
    // With the prompt switched off, no idle logout is armed.
    EXPECT_FALSE(window->IsTimerActive(COrrin_SlateDlg::kTimerIdleLogout));
    EXPECT_EQ(noPrompt(), "1");
    // Even with loggedIn cleared, EnsureLogin passes without a dialog because the switch is on,
    // and no answer is queued for a second dialog.
    services->users().loggedIn = false;
    EXPECT_TRUE(window->EnsureLogin());
}

TEST_F(MainWindowLoginTest, ChangePasswordAsksNoLogin)
{
    // Only the change dialog is answered, so OnChangePassword must open it without asking for a
    // login first.
    WhenModal<CChangePasswordDlg>([](CChangePasswordDlg &dialog) {
        dialog.OldPasswordEdit()->setText(kInitial);
        dialog.NewPasswordEdit()->setText("new1");
        dialog.OnSubmit();
    });
    window->OnChangePassword();
    EXPECT_TRUE(services->users().CheckPassword("new1"));
}

} // namespace
