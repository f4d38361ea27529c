/*
 * Builds the modal name dialog: a label, an edit and OK and Cancel buttons at fixed positions,
 * each bound under its control id so the language pass can relabel them by id. OK and Return in
 * the edit both run OnOk. OnOk refuses an empty name first, then asks the optional validator, and
 * shows the first problem found while the dialog stays open. Only an accepted name is stored for
 * Name(); Cancel rejects without touching it.
 */
#include "projects/CSceneNameDlg.h"

#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "projects/ProjectTexts.h"
#include "projects/SceneNames.h"
#include "shell/MessageBoxes.h"
#include "shell/PaintBitmapBackground.h"

#include <QLabel>
#include <QPainter>

namespace slate {

CSceneNameDlg::CSceneNameDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Input Name"));
    setModal(true);
    setFixedSize(300, 130);
    ApplySkinPalette(this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);

    auto *label = new QLabel(QStringLiteral("Name:"), this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setGeometry(16, 24, 70, 26);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorFromRef(skin::kText));
    label->setPalette(palette);
    bindControl(kLabelName, label);

    m_edit = new CMyEdit(this);
    m_edit->setGeometry(90, 24, 194, 26);
    bindControl(kEditName, m_edit);

    m_btnOk = new CGdipButton(this);
    m_btnOk->Create(QStringLiteral("OK"), QRect(64, 80, 80, 32), this, kButtonOk);
    m_btnOk->LoadStdImage(162);
    m_btnOk->SetCaptionFont(font);
    m_btnOk->SetCaptionColor(skin::kText);
    bindControl(kButtonOk, m_btnOk);
    m_btnCancel = new CGdipButton(this);
    m_btnCancel->Create(QStringLiteral("Cancel"), QRect(160, 80, 80, 32), this, kButtonCancel);
    m_btnCancel->LoadStdImage(162);
    m_btnCancel->SetCaptionFont(font);
    m_btnCancel->SetCaptionColor(skin::kText);
    bindControl(kButtonCancel, m_btnCancel);

    connect(m_btnOk, &QAbstractButton::clicked, this, &CSceneNameDlg::OnOk);
    connect(m_btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::returnPressed, this, &CSceneNameDlg::OnOk);
    ApplyLangToDialog(this, *this, kDialogId);
    m_edit->setFocus();
}

void CSceneNameDlg::SetMaxLength(int chars) { m_edit->setMaxLength(chars); }

void CSceneNameDlg::OnOk()
{
    const QString name = m_edit->text();
    // The empty check comes first, so the validator is only ever asked about non-empty text, and
    // an empty name always gets the fixed Empty text.
    QString problem = name.isEmpty() ? SceneNameProblemText(SceneNameProblem::Empty) : QString();
    if (problem.isEmpty() && m_validator)
        problem = m_validator(name);
    if (!problem.isEmpty()) {
        ShowMessage(this, problem, ProjectTexts::Caption());
        // Returning without accept() keeps the dialog open with the operator's text still in the
        // edit, ready for another try.
        return;
    }
    // Set only on acceptance: after a refusal or Cancel, Name() still returns what it held before,
    // which is empty on a fresh dialog.
    m_strName = name;
    accept();
}

void CSceneNameDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBitmapBackground(this, painter);
}

} // namespace slate
