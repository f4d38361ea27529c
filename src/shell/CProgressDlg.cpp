#include "shell/CProgressDlg.h"

#include "controls/CGdipButton.h"
#include "controls/CPictureEx.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace slate {

namespace {
// The picture of the program's plain dialog buttons.
constexpr int kStopButtonImage = 162;
} // namespace

CProgressDlg::CProgressDlg(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Esc To Exit"));
    setFixedSize(230, 164); // 153 x 101 dialog units
    setFont(SkinPointFont(9, QFont::Normal, kArialFamily)); // a plain face in every language
    ApplySkinPalette(this);
    setAutoFillBackground(true);

    m_picture = new CPictureEx(this);
    m_picture->setFixedSize(126, 22);
    m_text = new QLabel(QStringLiteral("Loading"), this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->hide();
    // The program's button face; Enter never stops a read by chance, Esc
    // and a click do.
    m_stop = new CGdipButton(this);
    m_stop->LoadStdImage(kStopButtonImage);
    m_stop->LoadAltImage(kStopButtonImage);
    m_stop->SetCaptionFont(SkinFont(13, QFont::Bold));
    m_stop->SetCaptionColor(skin::kText);
    m_stop->setFixedHeight(26);
    m_stop->hide();
    connect(m_stop, &QAbstractButton::clicked, this, &CProgressDlg::stopRequested);
    bindControl(kPicture, m_picture);
    bindControl(kText, m_text);
    bindControl(kProgressBar, m_bar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_bar);
    layout->addWidget(m_stop, 0, Qt::AlignHCenter);
    // The animation is decoded when the window first shows, and runs only
    // while it shows (showEvent, hideEvent).
}

void CProgressDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setWindowTitle(ByLanguage(QStringLiteral("Esc To Exit"), QStringLiteral("按 Esc 退出"), QStringLiteral("Esc — выход")));
    if (!m_picture->IsLoaded())
        m_picture->LoadGif();
    m_picture->Draw();
}

void CProgressDlg::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    m_picture->StopAnimation();
}

void CProgressDlg::SetText(const QString &text)
{
    m_text->setText(text);
}

QString CProgressDlg::Text() const
{
    return m_text->text();
}

void CProgressDlg::ShowBar(int range, int pos)
{
    m_bar->setRange(0, range);
    m_bar->setValue(pos);
    m_bar->show();
}

void CProgressDlg::HideBar()
{
    m_bar->hide();
}

bool CProgressDlg::IsBarVisible() const
{
    return !m_bar->isHidden();
}

void CProgressDlg::OfferStop(bool offered)
{
    if (offered) {
        constexpr int kPadding = 24;
        m_stop->setText(LoadLangString(u"IDS_BUSY_STOP_READ"));
        m_stop->setFixedWidth(std::max(100, m_stop->fontMetrics().horizontalAdvance(m_stop->text()) + kPadding));
    }
    m_stop->setVisible(offered);
}

bool CProgressDlg::IsStopOffered() const
{
    return !m_stop->isHidden();
}

void CProgressDlg::keyPressEvent(QKeyEvent *event)
{
    // The window is closed by the work it shows, not by Enter or Escape;
    // Escape stops work the operator may stop, as its title says.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (event->key() == Qt::Key_Escape && IsStopOffered())
            emit stopRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CProgressDlg::closeEvent(QCloseEvent *event)
{
    // Nor by the window manager's close: while it shows, the program takes
    // no other input, and closed early it would let the operator act on
    // work still under way.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace slate
