#include "projects/CGuideDlg.h"

#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinResources.h"
#include "device/files/PathText.h"
#include "projects/ProjectTexts.h"
#include "shell/DialogUnits.h"
#include "shell/MessageBoxes.h"
#include "shell/PaintBitmapBackground.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace slate {

namespace {

const QColor kTextColour(0xD5, 0xD5, 0xD5);
const QColor kAccent(0xEF, 0x9C, 0x00);

// Sizes are set in pixels, not points, so text fits the fixed pixel rectangles the pages lay out.
QFont arial(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

// Plain text keeps a relabelled caption from being read as rich text. Binding the id lets
// ApplyLangToDialog relabel the label later.
QLabel *addLabel(QWidget *parent, ControlIdMap &map, int id, const QString &text, const QRect &rect, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(rect);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kTextColour);
    label->setPalette(palette);
    map.bindControl(id, label);
    return label;
}

CMyEdit *addEdit(QWidget *parent, ControlIdMap &map, int id, const QRect &rect)
{
    auto *edit = new CMyEdit(parent);
    edit->setGeometry(rect);
    map.bindControl(id, edit);
    return edit;
}

// A missing or empty message shows nothing.
void tell(QWidget *owner, const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        ShowMessage(owner, *text, ProjectTexts::Caption());
}

// A picture from the program's "Image" folder, or a drawn stand-in where it is
// missing. Each is read once into `pictures`: a repaint decodes nothing.
void drawPicture(QPainter &painter, QHash<QString, QImage> &pictures, const QString &name, const QRect &area,
                 const std::function<void()> &standIn)
{
    auto it = pictures.find(name);
    if (it == pictures.end())
        it = pictures.insert(name, LoadPngFile(GetExePath() + QStringLiteral("Image/") + name));
    const QImage &image = *it;
    if (!image.isNull())
        painter.drawImage(area.topLeft(), image);
    else
        standIn();
}

void drawRadio(QPainter &painter, const QRect &area, bool chosen, const QString &text)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A 14 px circle centred on the area's height. The chosen dot is inset 3 px on each side, 8 px
    // across. The text starts 22 px in, past the circle.
    const QRect circle(area.left() + 2, area.center().y() - 7, 14, 14);
    painter.setPen(kTextColour);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    if (chosen) {
        painter.setBrush(kAccent);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(circle.adjusted(3, 3, -3, -3));
    }
    painter.setPen(kTextColour);
    painter.drawText(area.adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.restore();
}

void drawArrowButton(QPainter &painter, const QRect &area, bool forward, bool pressed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kTextColour, 2));
    painter.setBrush(pressed ? kAccent : QColor(0x2E, 0x2E, 0x2E));
    painter.drawEllipse(area.adjusted(1, 1, -1, -1));
    QPainterPath arrow;
    const QPointF c = QRectF(area).center();
    // d mirrors the chevron: forward puts its tip 6 px right of centre, backward 6 px left.
    const double d = forward ? 1 : -1;
    arrow.moveTo(c.x() - 5 * d, c.y() - 9);
    arrow.lineTo(c.x() + 6 * d, c.y());
    arrow.lineTo(c.x() - 5 * d, c.y() + 9);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrow);
    painter.restore();
}

} // namespace

// ---------------------------------------------------------------- project page

CGuideOneDlg::CGuideOneDlg(NewProjectWizard &wizard, QWidget *parent) : QWidget(parent), m_wizard(wizard)
{
    const QFont font = arial(18);
    setFont(font);
    addLabel(this, *this, kLabelName, QStringLiteral("Name:"), QRect(20, 18, 106, 24), font);
    addLabel(this, *this, kLabelLocation, QStringLiteral("Location:"), QRect(20, 48, 106, 24), font);
    m_editName = addEdit(this, *this, kEditName, QRect(130, 18, 240, 24));
    m_editLocation = addEdit(this, *this, kEditLocation, QRect(130, 48, 170, 24));
    m_btnBrowse = new CGdipButton(this);
    m_btnBrowse->setText(QStringLiteral("Browse"));
    m_btnBrowse->setGeometry(304, 46, 66, 28);
    // A face of its own and a light caption: bare, the dark caption looked disabled.
    m_btnBrowse->LoadStdImage(154);
    m_btnBrowse->SetCaptionColor(skin::kText);
    bindControl(kButtonBrowse, m_btnBrowse);
    connect(m_btnBrowse, &QAbstractButton::clicked, this, &CGuideOneDlg::OnBrowse);

    // The default name is the current time to the minute, so projects made in different minutes
    // get different names.
    m_editName->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm")));
    m_editLocation->setText(QDir::toNativeSeparators(GetExePath() + QStringLiteral("Project")));
    // OnBrowse goes through this function object, not a direct dialog call.
    m_chooseFolder = [this] { return QFileDialog::getExistingDirectory(this); };
    ApplyLanguage();
}

void CGuideOneDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId);
    // The screen-type caption is painted rather than held by a widget, so it is stored here and
    // shown by the repaint that update() schedules.
    m_screenTypeText = ProjectTexts::ScreenTypeLabel();
    update();
}

void CGuideOneDlg::OnBrowse()
{
    const QString folder = m_chooseFolder ? m_chooseFolder() : QString();
    if (folder.isEmpty())
        return;
    // The chosen folder is cut to 260 characters, given forward slashes, suffixed with "/Project"
    // and shown with native separators. On Windows, C:\Work becomes C:\Work\Project.
    m_editLocation->setText(QDir::toNativeSeparators(QDir::fromNativeSeparators(folder.left(260)) +
                                                     QStringLiteral("/Project")));
}

void CGuideOneDlg::ChooseType(bool lcd)
{
    // The type goes straight into the shared wizard, so the frame's Next and the screen page see
    // it without a copy.
    m_wizard.lcd = lcd;
    update();
}

void CGuideOneDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const bool lcd = m_wizard.lcd;
    drawPicture(painter, m_pictures, lcd ? QStringLiteral("LEDRadio1.png") : QStringLiteral("LEDRadio2.png"), kLedArea,
                [&] { drawRadio(painter, kLedArea, !lcd, QStringLiteral("LED")); });
    drawPicture(painter, m_pictures, lcd ? QStringLiteral("LCDRadio2.png") : QStringLiteral("LCDRadio1.png"), kLcdArea,
                [&] { drawRadio(painter, kLcdArea, lcd, QStringLiteral("LCD")); });
    painter.setPen(kTextColour);
    painter.drawText(QRect(20, 88, 108, 24), Qt::AlignLeft | Qt::AlignVCenter, m_screenTypeText);
}

void CGuideOneDlg::mousePressEvent(QMouseEvent *event)
{
    // A press outside both areas changes nothing. Either way the event still goes to QWidget.
    if (kLedArea.contains(event->position().toPoint()))
        ChooseType(false);
    else if (kLcdArea.contains(event->position().toPoint()))
        ChooseType(true);
    QWidget::mousePressEvent(event);
}

void CGuideOneDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
        return;
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- screen page

CGuideThreeDlg::CGuideThreeDlg(NewProjectWizard &wizard, QWidget *parent) : QWidget(parent), m_wizard(wizard)
{
    const QFont font = arial(16);
    setFont(font);
    addLabel(this, *this, kLabelScreens, QStringLiteral("Screen Number:"), QRect(20, 20, 160, 24), font);
    m_editScreens = addEdit(this, *this, kEditScreens, QRect(190, 20, 70, 24));
    // The filter checks the screen count when Return or Enter is pressed in this edit or when it
    // loses focus.
    m_editScreens->installEventFilter(this);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(20, 180, 356, 2);
    bindControl(kLine, line);
    // The line and each seam's label, edit and "Pixels" label, 13 widgets in all, are collected so
    // ShowSeamControls can hide or show them together.
    m_seamControls.push_back(line);
    struct Seam {
        int label, edit, pixels;
        const char *text;
        QPoint at;
    };
    // Top and Left sit in the left column, Bottom and Right in the right. Each edit is 100 px and
    // each "Pixels" label 142 px right of its label: Top Seam at (20,192), its edit at (120,192),
    // "Pixels" at (162,192).
    const Seam seams[] = {
        {kLabelTop, kEditTop, kPixels1, "Top Seam:", {20, 192}},
        {kLabelLeft, kEditLeft, kPixels2, "Left Seam:", {20, 224}},
        {kLabelBottom, kEditBottom, kPixels3, "Bottom Seam:", {200, 192}},
        {kLabelRight, kEditRight, kPixels4, "Right Seam:", {200, 224}},
    };
    for (const Seam &s : seams) {
        m_seamControls.push_back(
            addLabel(this, *this, s.label, QString::fromLatin1(s.text), QRect(s.at, QSize(100, 24)), font));
        CMyEdit *edit = addEdit(this, *this, s.edit, QRect(s.at + QPoint(100, 0), QSize(40, 24)));
        edit->setText(QStringLiteral("0"));
        m_seamControls.push_back(edit);
        m_seamControls.push_back(addLabel(this, *this, s.pixels, QStringLiteral("Pixels"),
                                          QRect(s.at + QPoint(142, 0), QSize(36, 24)), arial(12)));
    }
    ApplyLangToDialog(this, *this, kDialogId);
    Refresh();
}

CMyEdit *CGuideThreeDlg::SeamEdit(int id) const
{
    return qobject_cast<CMyEdit *>(control(id));
}

void CGuideThreeDlg::Refresh()
{
    // Shows the wizard's screen text, which a check may have rewritten, and repaints the
    // arrangement boxes.
    m_editScreens->setText(m_wizard.screenText);
    update();
}

void CGuideThreeDlg::Collect()
{
    m_wizard.screenText = m_editScreens->text();
    // seamTexts is filled in the order left, top, right, bottom, not the on-screen order top,
    // left, bottom, right.
    const int ids[4] = {kEditLeft, kEditTop, kEditRight, kEditBottom};
    for (int i = 0; i < 4; ++i)
        m_wizard.seamTexts[i] = SeamEdit(ids[i])->text();
}

void CGuideThreeDlg::CheckScreenCount()
{
    // The typed text is stored before the check so the wizard judges what is shown. The message
    // goes to the top-level window after the edit has been refreshed.
    m_wizard.screenText = m_editScreens->text();
    const std::optional<QString> message = m_wizard.CheckScreenCount();
    Refresh();
    tell(window(), message);
}

void CGuideThreeDlg::ShowSeamControls(bool show)
{
    for (QWidget *w : m_seamControls)
        w->setVisible(show);
}

QRect CGuideThreeDlg::BoxRect(int k) const
{
    // Box k is found by walking from box 0 at (50,80). Every fourth index starts a new row 26 px
    // lower, so rows hold four. Otherwise the box moves right past the previous label's width plus
    // 10 px. Example: box 0 ends at x 69, so box 1 starts at 80 + the width of box 0's label. The
    // text in paintEvent is drawn at box.right() + 1 to match.
    QRect box(50, 80, 20, 16);
    const QFontMetrics metrics(font());
    const auto &list = m_wizard.Arrangements();
    for (int i = 1; i <= k && i < int(list.size()); ++i) {
        if (i % 4 == 0) {
            box = QRect(50, box.top() + 26, 20, 16);
        } else {
            const QString label = QStringLiteral("%1×%2").arg(list[i - 1].rows).arg(list[i - 1].columns);
            box = QRect(box.right() + 1 + metrics.horizontalAdvance(label) + 10, box.top(), 20, 16);
        }
    }
    return box;
}

void CGuideThreeDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const auto &list = m_wizard.Arrangements();
    for (int k = 0; k < int(list.size()); ++k) {
        const QRect box = BoxRect(k);
        const bool chosen = k == m_wizard.Chosen();
        drawPicture(painter, m_pictures, chosen ? QStringLiteral("checkin.png") : QStringLiteral("checkout.png"), box, [&] {
            painter.setPen(kTextColour);
            painter.setBrush(chosen ? kAccent : Qt::transparent);
            painter.drawRect(box.adjusted(2, 1, -3, -2));
        });
        painter.setPen(kTextColour);
        painter.drawText(QPoint(box.right() + 1, box.top() + 3 + painter.fontMetrics().ascent()),
                         QStringLiteral("%1×%2").arg(list[k].rows).arg(list[k].columns));
    }
}

void CGuideThreeDlg::mousePressEvent(QMouseEvent *event)
{
    // The typed screen count is checked first, so the choice is made against an up-to-date list.
    // Only the first box hit is chosen.
    CheckScreenCount();
    const QPoint at = event->position().toPoint();
    for (int k = 0; k < int(m_wizard.Arrangements().size()); ++k) {
        if (BoxRect(k).contains(at)) {
            m_wizard.Choose(k);
            update();
            break;
        }
    }
    QWidget::mousePressEvent(event);
}

void CGuideThreeDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
        return;
    QWidget::keyPressEvent(event);
}

bool CGuideThreeDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editScreens) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                CheckScreenCount();
                // Returning true keeps Return and Enter from also reaching the edit. Focus loss is
                // checked but still passed on.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            CheckScreenCount();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- frame

CGuideDlg::CGuideDlg(QWidget *owner, int maxScreens) : QDialog(owner), m_wizard(maxScreens)
{
    setWindowTitle(QStringLiteral("Guide"));
    setFixedSize(DluX(264), DluY(285));
    setAutoFillBackground(false);
    QPalette palette = this->palette();
    // Base and Text colours give the edits a dark field with light text.
    palette.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
    palette.setColor(QPalette::Text, kTextColour);
    setPalette(palette);

    // The pages share the area below the 100 px banner and leave 65 px at the bottom of the
    // dialog.
    const QRect pageRect(0, 100, width(), height() - 165);
    m_pageOne = new CGuideOneDlg(m_wizard, this);
    m_pageOne->setGeometry(pageRect);
    m_pageThree = new CGuideThreeDlg(m_wizard, this);
    m_pageThree->setGeometry(pageRect);
    ApplyLangToDialog(this, *this, kDialogId);
    showPage();
}

void CGuideDlg::showPage()
{
    // Page 1 shows the project page. Any other page shows the screen page.
    const bool first = m_wizard.Page() == 1;
    m_pageOne->setVisible(first);
    m_pageThree->setVisible(!first);
    update();
}

void CGuideDlg::OnNext()
{
    const int page = m_wizard.Page();
    // The current page's fields are copied into the wizard before Next, so it checks fresh values.
    if (page == 1) {
        m_wizard.name = m_pageOne->NameEdit()->text();
        m_wizard.location = m_pageOne->LocationEdit()->text();
    } else {
        m_pageThree->Collect();
    }
    const NewProjectWizard::Step step = m_wizard.Next();
    // On arriving at page 2 the screen page is refreshed, and the seam controls are shown only for
    // LCD.
    if (page == 1 && m_wizard.Page() == 2) {
        m_pageThree->Refresh();
        m_pageThree->ShowSeamControls(m_wizard.lcd);
    }
    // Staying on or leaving page 2 refreshes it too, since Next may rewrite the screen text. The
    // page is switched before any message is shown, and a finished step accepts the dialog.
    if (page == 2)
        m_pageThree->Refresh();
    showPage();
    tell(this, step.message);
    if (step.finished)
        accept();
}

void CGuideDlg::OnPrevious()
{
    // Previous works only from page 2. Collect keeps the typed values for when the user returns.
    if (m_wizard.Page() != 2)
        return;
    m_pageThree->Collect();
    m_wizard.Back();
    showPage();
}

void CGuideDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBitmapBackground(this, painter);
    drawPicture(painter, m_pictures, QStringLiteral("setup.png"), QRect(0, 0, width(), 100), [&] {
        QLinearGradient gradient(0, 0, 0, 100);
        gradient.setColorAt(0, QColor(0x53, 0x53, 0x53));
        gradient.setColorAt(1, QColor(0x07, 0x07, 0x07));
        painter.fillRect(QRect(0, 0, width(), 100), gradient);
        QFont font = arial(24);
        painter.setFont(font);
        painter.setPen(kAccent);
        painter.drawText(QRect(20, 0, width() - 40, 100), Qt::AlignVCenter | Qt::AlignLeft,
                         ByLanguage(QStringLiteral("New Project"), QStringLiteral("新建工程"),
                                    QStringLiteral("Новый проект")));
    });
    drawPicture(painter, m_pictures, m_nextDown ? QStringLiteral("NextDown.png") : QStringLiteral("NextUp.png"), kNextArea,
                [&] { drawArrowButton(painter, kNextArea, true, m_nextDown); });
    // The Previous button is painted only on page 2, matching the hit tests.
    if (m_wizard.Page() == 2) {
        drawPicture(painter, m_pictures, m_previousDown ? QStringLiteral("PreviewDown.png") : QStringLiteral("PreviewUp.png"),
                    kPreviousArea, [&] { drawArrowButton(painter, kPreviousArea, false, m_previousDown); });
    }
}

void CGuideDlg::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The press only records which button area is down. Previous counts only on page 2.
    m_nextDown = kNextArea.contains(at);
    m_previousDown = m_wizard.Page() == 2 && kPreviousArea.contains(at);
    update();
    QDialog::mousePressEvent(event);
}

void CGuideDlg::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // A button acts only when pressed and released inside its own area. The flags are cleared
    // first, so the repaint shows both raised.
    const bool next = m_nextDown && kNextArea.contains(at);
    const bool previous = m_previousDown && kPreviousArea.contains(at);
    m_nextDown = m_previousDown = false;
    update();
    if (next)
        OnNext();
    else if (previous)
        OnPrevious();
    QDialog::mouseReleaseEvent(event);
}

void CGuideDlg::keyPressEvent(QKeyEvent *event)
{
    // Return, Enter and Escape stop here instead of reaching QDialog's accept and reject handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace slate
