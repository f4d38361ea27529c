#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace slate {

// A run of numbered language keys: prefix followed by first..last in decimal.
struct LanguageKeyFamily {
    QString prefix;
    int first = 0;
    int last = 0;
};

// Every language key the program looks up, so that a test can hold the
// language files to them. A window or table that starts looking up a key adds
// it here: a named key to LanguageKeys(), a numbered run (preset names, a
// window's control ids) to LanguageKeyFamilies().
QStringList LanguageKeys();
std::vector<LanguageKeyFamily> LanguageKeyFamilies();

// Both of the above, the families written out key by key.
QStringList AllLanguageKeys();

} // namespace slate
