#pragma once

#include <QString>

namespace slate {

class IUser_UseIniFile;

// Overwrites the text's characters and empties it, so a password typed by the
// operator does not stay readable in memory after its check.
void WipeText(QString &text);

// The login dialog's check: the typed password against the store. Right: the
// store is logged in, NoInputPassWord is written as noPromptNextTime (whether
// that write succeeded goes to switchKept) and promptOff follows it. Without a
// store every password is wrong. The typed text is wiped.
bool LoginWithPassword(IUser_UseIniFile *user, QString &typed, bool noPromptNextTime, bool *switchKept = nullptr);

// The change-password dialog's step; false without a store. Both texts are wiped.
bool ChangeUserPassword(IUser_UseIniFile *user, QString &oldPassword, QString &newPassword);

} // namespace slate
