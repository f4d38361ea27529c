/*
 * Builds the preset panel as sixteen rows in two columns of eight, each with a label, a name edit
 * and Load, Save and Restore buttons. Every control is registered in the ControlIdMap under its
 * id, so the button getters look them up by id. Names flow through PresetCommands:
 * RefreshPresetNames reads all of them into the edits, and OnNameEdited writes one back when its
 * edit loses the focus or gets Enter. The public methods take preset numbers from 1, while the
 * name calls on PresetCommands take rows from 0.
 */
#include "projects/CPresetRenameDlg.h"

#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "device/files/SettingsFile.h"
#include "projects/PresetCommands.h"
#include "shell/PaintBitmapBackground.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace slate {
namespace {

// These constants set the layout; rows 0 to 7 form the left column and rows 8 to 15 the right one.
constexpr int kRowHeight = 38;
constexpr int kTop = 12;
constexpr int kColumnWidth = 500;
constexpr int kLabelWidth = 92;
constexpr int kEditWidth = 104;
constexpr int kButtonWidth = 92;
constexpr int kButtonHeight = 32;
// Every button uses this same face picture.
constexpr int kImageButtonFace = 162;

} // namespace

CPresetRenameDlg::CPresetRenameDlg(PresetCommands &commands, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_commands(commands)
{
    setWindowTitle(QStringLiteral("Preset Cfg"));
    ApplySkinPalette(this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(true);
    setFont(font);

    for (int row = 0; row < kRows; ++row) {
        const int number = row + 1;
        // For example, row 10 (preset 11) lands at x = 12 + 1*500 = 512 and y = 12 + 2*38 = 88.
        const int x = 12 + (row / 8) * kColumnWidth;
        const int y = kTop + (row % 8) * kRowHeight;

        auto *label = new QLabel(QStringLiteral("Preset%1").arg(number), this);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(x, y, kLabelWidth, kButtonHeight);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ColorFromRef(skin::kText));
        label->setPalette(palette);
        bindControl(kLabelFirst + row, label);

        auto *edit = new CMyEdit(this);
        // The edit is inset 3 pixels at the top and bottom, which makes it 26 high, centred on the
        // 32-pixel row.
        edit->setGeometry(x + kLabelWidth, y + 3, kEditWidth, kButtonHeight - 6);
        edit->setMaxLength(kPresetNameMaxChars); // what the settings file gives back
        bindControl(kEditIds[std::size_t(row)], edit);
        m_edits[std::size_t(row)] = edit;
        // Both handlers use the captured 1-based number; the int passed by editKillFocus is
        // ignored.
        connect(edit, &CMyEdit::editKillFocus, this, [this, number](int) { OnNameEdited(number); });
        connect(edit, &QLineEdit::returnPressed, this, [this, number] { OnNameEdited(number); });

        // Load and Restore ids count up from their first id; Edit and Save ids come from the
        // tables because they are not consecutive.
        const int ids[3] = {kLoadFirst + row, kSaveIds[std::size_t(row)], kRestoreFirst + row};
        const char *captions[3] = {"Load", "Save", "Restore"};
        for (int b = 0; b < 3; ++b) {
            auto *button = new CGdipButton(this);
            button->Create(QString::fromLatin1(captions[b]),
                           QRect(x + kLabelWidth + kEditWidth + 8 + b * (kButtonWidth + 6), y, kButtonWidth,
                                 kButtonHeight),
                           this, ids[b]);
            button->LoadStdImage(kImageButtonFace);
            button->SetCaptionFont(font);
            button->SetCaptionColor(skin::kText);
            bindControl(ids[b], button);
        }
        // The getters find buttons through bindControl, so these connections must come after the
        // inner loop has bound all three.
        connect(LoadButton(number), &QAbstractButton::clicked, this, [this, number] { OnLoadButton(number); });
        connect(SaveButton(number), &QAbstractButton::clicked, this, [this, number] { OnSaveButton(number); });
        // Restore is connected with the control id rather than the number; OnRestore turns the id
        // back into a preset number.
        connect(RestoreButton(number), &QAbstractButton::clicked, this,
                [this, row] { OnRestore(kRestoreFirst + row); });
    }
    // The window is 1012 by 328 pixels: two columns plus the left margin, and eight rows plus the
    // top margin twice.
    setFixedSize(12 + 2 * kColumnWidth, kTop * 2 + 8 * kRowHeight);
    ApplyLanguage();
}

CMyEdit *CPresetRenameDlg::NameEdit(int number) const
{
    // A number outside 1..16 gives nullptr rather than indexing past the array.
    return number >= 1 && number <= kRows ? m_edits[std::size_t(number - 1)] : nullptr;
}

CGdipButton *CPresetRenameDlg::LoadButton(int number) const { return controlAs<CGdipButton>(kLoadFirst + number - 1); }

CGdipButton *CPresetRenameDlg::SaveButton(int number) const
{
    return number >= 1 && number <= kRows ? controlAs<CGdipButton>(kSaveIds[std::size_t(number - 1)]) : nullptr;
}

CGdipButton *CPresetRenameDlg::RestoreButton(int number) const
{
    return controlAs<CGdipButton>(kRestoreFirst + number - 1);
}

CPresetRenameDlg::~CPresetRenameDlg()
{
    // The edits lose the focus as the window goes: that is no rename.
    for (CMyEdit *edit : m_edits)
        edit->disconnect(this);
}

void CPresetRenameDlg::RefreshPresetNames()
{
    for (int row = 0; row < kRows; ++row) {
        CMyEdit *edit = m_edits[std::size_t(row)];
        // GetPresetName takes the 0-based row, so preset 1 is row 0.
        edit->setText(m_commands.GetPresetName(row));
        // A name longer than the box shows its beginning, where names
        // differ (a set text leaves the cursor, and the view, at its end).
        edit->setCursorPosition(0);
    }
}

void CPresetRenameDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId);
    RefreshPresetNames();
}

void CPresetRenameDlg::OnNameEdited(int number)
{
    CMyEdit *edit = NameEdit(number);
    // An out-of-range number finds no edit and changes nothing.
    if (!edit)
        return;
    // An emptied edit keeps the old name, here as everywhere.
    if (edit->text().isEmpty())
        edit->setText(m_commands.GetPresetName(number - 1));
    else
        m_commands.SavePresetName(number - 1, edit->text());
}

void CPresetRenameDlg::OnLoadButton(int number) { m_commands.OnLoadPreset(number, true); }

void CPresetRenameDlg::OnSaveButton(int number)
{
    m_commands.OnSavePreset(number, true);
    // After a save every name is read again, so the edits show what the commands now store.
    RefreshPresetNames();
}

// The id is turned back into a 1-based number: kRestoreFirst + 4 becomes preset 5.
void CPresetRenameDlg::OnRestore(int id) { m_commands.OnRestore(id - kRestoreFirst + 1); }

void CPresetRenameDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBitmapBackground(this, painter);
}

void CPresetRenameDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter in a name edit reaches the edit; anywhere else, and Escape, does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // Accepting here keeps the key from QDialog::keyPressEvent, which would otherwise close
        // the dialog on Escape or press a default button on Enter.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace slate
