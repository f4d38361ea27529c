#include "shell/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace slate {

namespace {

// Qt's own file of the language; none for English, Qt's own texts.
QString QtFileOf(const QString &language)
{
    if (language == QLatin1String("Chinese"))
        return QStringLiteral("qtbase_zh_CN");
    if (language == QLatin1String("Russian"))
        return QStringLiteral("qtbase_ru");
    return {};
}

} // namespace

QtTranslations::QtTranslations(QString folder)
    : m_folder(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : std::move(folder))
{
}

QtTranslations::~QtTranslations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

bool QtTranslations::Apply(const QString &language)
{
    if (m_installed) {
        QCoreApplication::removeTranslator(&m_translator);
        m_installed = false;
    }
    const QString file = QtFileOf(language);
    if (!file.isEmpty() && m_translator.load(file, m_folder))
        m_installed = QCoreApplication::installTranslator(&m_translator);
    // Qt tells every window of the change, and each repaints whole: the
    // program's windows relabel themselves, and Qt reads its own texts
    // when it makes its dialogs.
    QCoreApplication::removePostedEvents(nullptr, QEvent::LanguageChange);
    return m_installed;
}

} // namespace slate
