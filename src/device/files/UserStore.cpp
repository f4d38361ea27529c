/*
 * Keeps the user password as an Argon2id hash through libsodium, and still accepts the older form
 * of four hexadecimal digits per character. Both the file's value and the shipped default are read
 * at construction, but they are sorted only at the first password question, so libsodium is not
 * loaded at start. Every check, login and change goes through Classify first. A successful login
 * on the old form rewrites it as a hash, and the process-wide hashing cost applies only to new
 * hashes.
 */
#include "device/files/UserStore.h"

#include "platform/SodiumLibrary.h"

#include <string.h>

#include <atomic>

namespace slate {


namespace {

const QString kSection = QStringLiteral("authority");
const QString kPasswordKey = QStringLiteral("password");
const QString kNoPromptKey = QStringLiteral("NoInputPassWord");

// The old form was read with room for 48 characters.
constexpr int kLegacyChars = 48;

const platform::SodiumLibrary *sodium() { return platform::Sodium(); }

bool isHash(QStringView text)
{
    // Only the prefix is looked at, so a damaged hash still counts as a hash here, which keeps it
    // from being taken for the old form.
    return text.startsWith(u"$argon2");
}

// A hash that libsodium can check; a damaged one counts as no password.
bool isWellFormedHash(const QString &text)
{
    // pwhashStrNeedsRehash returns -1 only for text it cannot parse; 1, a hash of another cost
    // such as a test's minimum, still counts as well formed.
    const platform::SodiumLibrary *library = isHash(text) ? sodium() : nullptr;
    if (!library)
        return false;
    const QByteArray bytes = text.toLatin1();
    return library->pwhashStrNeedsRehash(bytes.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                         crypto_pwhash_MEMLIMIT_INTERACTIVE)
           != -1;
}

// The password's bytes as the hash sees them: one composed form, so the same
// word typed through different input methods is the same password.
class PasswordBytes {
public:
    // NFC turns é typed as U+00E9, or as e followed by U+0301, into the same bytes C3 A9.
    explicit PasswordBytes(const QString &password)
        : bytes_(password.normalized(QString::NormalizationForm_C).toUtf8())
    {
    }
    // explicit_bzero is not optimised away, so the UTF-8 copy of the password is overwritten
    // before its memory is released.
    ~PasswordBytes() { explicit_bzero(bytes_.data(), static_cast<size_t>(bytes_.size())); }
    PasswordBytes(const PasswordBytes &) = delete;
    PasswordBytes &operator=(const PasswordBytes &) = delete;

    const char *data() const { return bytes_.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }

private:
    QByteArray bytes_;
};

void wipe(QString &text)
{
    if (!text.isEmpty())
        explicit_bzero(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// These are read at each HashPassword call; VerifyPasswordHash never uses them.
std::atomic<unsigned long long> g_hashOps{crypto_pwhash_OPSLIMIT_INTERACTIVE};
std::atomic<std::size_t> g_hashMemory{crypto_pwhash_MEMLIMIT_INTERACTIVE};

} // namespace

PasswordHashCost PasswordHashCost::Shipped()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost PasswordHashCost::Minimum()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

void SetPasswordHashCost(PasswordHashCost cost)
{
    g_hashOps.store(cost.opsLimit);
    g_hashMemory.store(cost.memLimit);
}

PasswordHashCost CurrentPasswordHashCost()
{
    return {g_hashOps.load(), g_hashMemory.load()};
}

QString HashPassword(const QString &password)
{
    const platform::SodiumLibrary *library = sodium();
    if (!library)
        return {};
    const PasswordBytes bytes(password);
    const PasswordHashCost cost = CurrentPasswordHashCost();
    // The buffer holds the longest NUL-terminated string pwhashStr writes, and fromLatin1 reads
    // only up to that NUL.
    char hash[crypto_pwhash_STRBYTES];
    if (library->pwhashStr(hash, bytes.data(), bytes.size(), cost.opsLimit, cost.memLimit) != 0)
        return {};
    return QString::fromLatin1(hash);
}

bool VerifyPasswordHash(const QString &hash, const QString &password)
{
    const platform::SodiumLibrary *library = isHash(hash) ? sodium() : nullptr;
    if (!library)
        return false;
    const QByteArray hashBytes = hash.toLatin1();
    const PasswordBytes bytes(password);
    // The cost is taken from the hash text itself, so a hash made at any cost still verifies.
    return library->pwhashStrVerify(hashBytes.constData(), bytes.data(), bytes.size()) == 0;
}

std::optional<QString> UnscrambleLegacyPassword(QStringView stored)
{
    // Classify relies on this refusal to tell the old form apart from other text.
    if (stored.isEmpty() || stored.size() % 4 != 0)
        return std::nullopt;
    QString out;
    for (qsizetype at = 0; at < stored.size(); at += 4) {
        // Each group holds a random byte and the character's low byte mixed
        // with it; the group is read up to its first non-hexadecimal digit.
        unsigned value = 0;
        for (qsizetype i = at; i < at + 4; ++i) {
            const int digit = hexDigit(stored[i]);
            if (digit < 0)
                break;
            value = value << 4 | static_cast<unsigned>(digit);
        }
        // Example: "4A29" gives 0x4A29, and 0x4A XOR 0x29 is 0x63, 'c'; "12G4" stops at G, gives
        // 0x12, and 0x00 XOR 0x12 yields the character 0x12.
        out.append(QChar(static_cast<char16_t>(((value >> 8) ^ value) & 0xFF)));
    }
    return out;
}

// Both values come from disk here; nothing is decoded or checked until Classify.
IUser_UseIniFile::IUser_UseIniFile(QString iniPath, const SettingsFile &defaults)
    : iniPath_(std::move(iniPath)), readStored_(file().Read(kSection, kPasswordKey)),
      readShipped_(defaults.Read(kSection, kPasswordKey))
{
}

void IUser_UseIniFile::Classify() const
{
    // At the first use of a password, not at start: checking a hash loads libsodium.
    if (classified_)
        return;
    classified_ = true;
    if (isWellFormedHash(readStored_)) {
        stored_ = readStored_;
        form_ = Form::Hash;
    } else if (!isHash(readStored_) && UnscrambleLegacyPassword(QStringView(readStored_).left(kLegacyChars))) {
        stored_ = readStored_.left(kLegacyChars);
        form_ = Form::Legacy;
    }
    if (isWellFormedHash(readShipped_))
        defaultHash_ = readShipped_;
    // Once sorted, the raw texts are dropped; stored_ and defaultHash_ keep only what can be
    // checked.
    readStored_.clear();
    readShipped_.clear();
}

bool IUser_UseIniFile::HasPassword() const
{
    Classify();
    return form_ != Form::None || !defaultHash_.isEmpty();
}

bool IUser_UseIniFile::HoldsLegacyPassword() const
{
    Classify();
    return form_ == Form::Legacy;
}

bool IUser_UseIniFile::CanCheckPasswords() const
{
    Classify();
    // The old form is compared in memory without libsodium; every other case needs libsodium,
    // including the shipped default hash used when nothing is stored.
    return form_ == Form::Legacy || sodium() != nullptr;
}

bool IUser_UseIniFile::CheckPassword(const QString &typed) const
{
    Classify();
    switch (form_) {
    case Form::Hash:
        return VerifyPasswordHash(stored_, typed);
    case Form::Legacy: {
        QString clear = UnscrambleLegacyPassword(stored_).value_or(QString());
        const bool same = clear == typed;
        wipe(clear);
        return same;
    }
    case Form::None:
        break;
    }
    // Without a shipped default no password opens the store.
    return VerifyPasswordHash(defaultHash_, typed);
}

bool IUser_UseIniFile::Login(const QString &typed)
{
    loggedIn = CheckPassword(typed);
    // If the rewrite fails, the old form stays in place and the next successful login tries again.
    if (loggedIn && form_ == Form::Legacy) {
        const QString hash = HashPassword(typed);
        if (!hash.isEmpty() && file().Write(kSection, kPasswordKey, hash)) {
            stored_ = hash;
            form_ = Form::Hash;
        }
    }
    return loggedIn;
}

bool IUser_UseIniFile::ChangePassword(const QString &oldPassword, const QString &newPassword)
{
    if (!CheckPassword(oldPassword))
        return false;
    if (newPassword.isEmpty() || newPassword.size() > kMaxPasswordLength)
        return false;
    const QString hash = HashPassword(newPassword);
    // An empty hash means libsodium is missing or failed; the file is then left untouched and
    // stored_ keeps its old value.
    const bool written = !hash.isEmpty() && file().Write(kSection, kPasswordKey, hash);
    if (written) {
        stored_ = hash;
        form_ = Form::Hash;
    }
    // A new password the next start would not ask for is not kept.
    const bool promptOn = SetNoPasswordPrompt(0);
    return written && promptOn;
}

bool IUser_UseIniFile::SetNoPasswordPrompt(int on)
{
    return file().Write(kSection, kNoPromptKey, QString::number(on));
}

bool IsPasswordPromptOff(IUser_UseIniFile *user)
{
    if (!user)
        return false;
    // A fresh SettingsFile reads the file now, so a change made since start-up is seen; any value
    // other than exactly "1" leaves promptOff unchanged.
    if (SettingsFile(user->iniPath()).Read(kSection, kNoPromptKey, {}, 19) == u"1") {
        user->promptOff = true;
        return true;
    }
    return user->loggedIn;
}

} // namespace slate
