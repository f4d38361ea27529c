#pragma once

#include <QString>
#include <QTranslator>

namespace slate {

// Qt's own texts (the file dialogs, standard buttons, edit menus) in the
// operator's language, from the translations Qt ships for it. Without them
// (not installed) Qt's texts stay English and nothing else changes.
class QtTranslations {
public:
    // `folder`: where Qt's translation files are; Qt's own folder by default.
    explicit QtTranslations(QString folder = {});
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // The program's language name ("Chinese", "English", "Russian"). False
    // when Qt's texts stay English for want of a translation.
    bool Apply(const QString &language);

private:
    QString m_folder;
    QTranslator m_translator;
    bool m_installed = false;
};

} // namespace slate
