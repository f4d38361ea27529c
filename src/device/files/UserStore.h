#pragma once

#include "device/files/SettingsFile.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <optional>

namespace slate {

// The user-password store.
class IUser {
public:
    virtual ~IUser() = default;
    virtual bool ChangePassword(const QString &oldPassword, const QString &newPassword) = 0;

    // Set by a login with the right password, cleared by the logout command.
    bool loggedIn = false;
};

// The store kept in the settings file, [authority] password. The password is
// kept only as an Argon2id hash; the clear text never stays in memory past a
// check. While the file holds no valid password the shipped default applies
// ([authority] password of the default settings, itself a hash). A file of an
// older installation that holds the old reversible form is still accepted and
// rewritten as a hash at the first successful login.
class IUser_UseIniFile : public IUser {
public:
    static constexpr int kMaxPasswordLength = 11;

    explicit IUser_UseIniFile(QString iniPath, const SettingsFile &defaults = DefaultSettings());

    // False when oldPassword is not the current password, or newPassword is
    // empty or longer than kMaxPasswordLength characters; otherwise stores the
    // new password and returns whether that write succeeded. Every attempt that
    // gets past the checks also turns the login prompt back on; false when that
    // write failed too.
    bool ChangePassword(const QString &oldPassword, const QString &newPassword) override;
    // Writes [authority] NoInputPassWord = on; promptOff is left alone.
    [[nodiscard]] virtual bool SetNoPasswordPrompt(int on);

    // Whether any password can open the store: one stored or a shipped default.
    bool HasPassword() const;
    // Whether typed is the current password (exact, letter case included).
    bool CheckPassword(const QString &typed) const;
    // False when no typed password can be checked: libsodium, which checks
    // the hashes, cannot be loaded (a password still in the old form is
    // checked without it).
    bool CanCheckPasswords() const;
    // CheckPassword, remembered in loggedIn; a password still in the old form
    // is then stored as a hash.
    bool Login(const QString &typed);

    const QString &iniPath() const { return iniPath_; }
    // Whether the file holds a password in the old reversible form.
    bool HoldsLegacyPassword() const;

    // True once the settings file was found to ask for no login, or when the
    // login dialog's "No Input Password Next Time" was taken.
    bool promptOff = false;

private:
    enum class Form { Hash, Legacy, None };

    SettingsFile file() const { return SettingsFile(iniPath_); }
    // Sorts what was read into the forms below, once.
    void Classify() const;

    QString iniPath_;
    // As read at construction, until classified.
    mutable QString readStored_;
    mutable QString readShipped_;
    mutable bool classified_ = false;
    mutable QString stored_;      // the hash or the old form, as the file holds it
    mutable Form form_ = Form::None;
    mutable QString defaultHash_; // used while stored_ is empty
};

// True when no login dialog is needed now: NoInputPassWord is exactly "1"
// (which also sets promptOff), or somebody is logged in. False without a store.
// The program's store is AppServices::users(); window thread only.
bool IsPasswordPromptOff(IUser_UseIniFile *user);

// What a new password hash costs. The program hashes at libsodium's
// interactive level; tests lower it to the minimum so a hash takes
// microseconds rather than a fifth of a second and 64 MiB. Checking a hash
// costs what its own text says, whatever is set here.
struct PasswordHashCost {
    unsigned long long opsLimit = 0;
    std::size_t memLimit = 0;

    static PasswordHashCost Shipped();
    static PasswordHashCost Minimum();
};
void SetPasswordHashCost(PasswordHashCost cost);
PasswordHashCost CurrentPasswordHashCost();

// An Argon2id hash of the password as crypto_pwhash_str writes it, at the
// current cost; empty when hashing failed. Any character of any language may
// be part of it.
QString HashPassword(const QString &password);
bool VerifyPasswordHash(const QString &hash, const QString &password);

// The clear text of the old reversible form: four hexadecimal digits per
// character. nullopt for an empty text or one whose length is not a multiple
// of four.
std::optional<QString> UnscrambleLegacyPassword(QStringView stored);

} // namespace slate
