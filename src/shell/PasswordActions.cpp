#include "shell/PasswordActions.h"

#include "device/files/UserStore.h"

#include <string.h>

namespace slate {

void WipeText(QString &text)
{
    if (!text.isEmpty()) {
        // data() first gives this QString its own buffer, so shared copies
        // are left intact and only ours is overwritten.
        QChar *chars = text.data();
        explicit_bzero(chars, static_cast<size_t>(text.size()) * sizeof(QChar));
    }
    text.clear();
    text.squeeze();
}

bool LoginWithPassword(IUser_UseIniFile *user, QString &typed, bool noPromptNextTime, bool *switchKept)
{
    const bool right = user && user->Login(typed);
    WipeText(typed);
    if (right) {
        const bool kept = user->SetNoPasswordPrompt(noPromptNextTime ? 1 : 0);
        if (switchKept)
            *switchKept = kept;
        user->promptOff = noPromptNextTime;
    }
    return right;
}

bool ChangeUserPassword(IUser_UseIniFile *user, QString &oldPassword, QString &newPassword)
{
    const bool changed = user && user->ChangePassword(oldPassword, newPassword);
    WipeText(oldPassword);
    WipeText(newPassword);
    return changed;
}

} // namespace slate
