/*
 * Builds the About dialog at a fixed size in dialog units: an icon label, the version line and a
 * word-wrapped note, each bound under its control id so other code can reach it by that id. The
 * title and the note are given in English, Chinese and Russian to ByLanguage.
 */
#include "shell/CAboutDlg.h"

#include "controls/SkinColors.h"
#include "device/files/SettingsFile.h"
#include "shell/DialogUnits.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

namespace slate {

// Two blanks before "Version:".
const QString CAboutDlg::kVersionText = QStringLiteral("ORX-5210  Version: V1.013X");

CAboutDlg::CAboutDlg(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(ByLanguage(QStringLiteral("About"), QStringLiteral("关于"), QStringLiteral("О программе")));
    setFixedSize(DluX(207), DluY(120));
    ApplySkinPalette(this);
    auto *icon = new QLabel(this);
    icon->setGeometry(DluRect(14, 14, 20, 20));
    // With no application window icon set, the style's standard computer icon is used, so the
    // label always gets some image.
    const QIcon appIcon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                              : QApplication::windowIcon();
    // The pixmap is made at the label's size, so this must come after the label's setGeometry.
    icon->setPixmap(appIcon.pixmap(icon->size()));
    bindControl(kIcon, icon);
    auto *version = new QLabel(kVersionText, this);
    version->setGeometry(DluX(42), DluY(14), DluX(157), DluY(10));
    auto *contact = new QLabel(ByLanguage(QStringLiteral("Orrin Slate: display-wall processor control.\n"
                                                         "Ask your supplier for support."),
                                          QStringLiteral("Orrin Slate：显示墙机器控制软件。\n请向供应商咨询技术支持。"),
                                          QStringLiteral("Orrin Slate: управление устройством видеостены.\n"
                                                         "За поддержкой обращайтесь к поставщику.")),
                               this);
    contact->setGeometry(DluRect(42, 26, 157, 38));
    contact->setWordWrap(true);
    // Plain text keeps Qt from reading either label's text as rich text.
    for (QLabel *label : {version, contact})
        label->setTextFormat(Qt::PlainText);
    bindControl(kVersion, version);
    bindControl(kContact, contact);
}

} // namespace slate
