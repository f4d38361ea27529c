/*
 * Shows and draws the background panel over a BackgroundPanelModel that makes its decisions. The
 * constructor fills each hook the caller left empty with the window's own behaviour. These are
 * redrawing, enabling, messages, questions, and choosing a file or colour. It then hands the hooks
 * to the model together with m_timers, whose expiries return to the model's OnTimer. The font,
 * images and controls are made only at the first show, through setVisible or Open. Clicks on
 * buttons, swatches and check marks go to the model, whose changed hook calls RefreshFromModel.
 * paintEvent and mousePressEvent use the same rectangle helpers, so what is drawn is what is hit.
 */
#include "overlays/CBasePhotoDlg.h"

#include "controls/CButtonST.h"
#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/FileChooser.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "platform/ProgramFolder.h"
#include "shell/MessageBoxes.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace slate {

// Per row, the name field's id and then the ids of its five buttons; button b sits at index b + 1.
const std::array<std::array<int, 6>, kBackgroundRowsPerPage> CBasePhotoDlg::kRowIds{{
    {1249, 1257, 1258, 1259, 1260, 1289}, {1250, 1261, 1262, 1263, 1264, 1290},
    {1251, 1265, 1266, 1267, 1268, 1291}, {1252, 1269, 1270, 1271, 1272, 1292},
    {1253, 1273, 1274, 1275, 1276, 1400}, {1254, 1277, 1278, 1279, 1280, 1401},
    {1255, 1281, 1282, 1283, 1284, 1402}, {1256, 1285, 1286, 1287, 1288, 1403},
    {1334, 1381, 1380, 1379, 1378, 1383}, {1382, 1377, 1376, 1375, 1374, 1384},
    {1344, 1373, 1372, 1371, 1370, 1385}, {1349, 1345, 1346, 1347, 1348, 1386},
    {1354, 1350, 1351, 1352, 1353, 1387}, {1359, 1355, 1356, 1357, 1358, 1388},
    {1364, 1360, 1361, 1362, 1363, 1389}, {1369, 1365, 1366, 1367, 1368, 1390},
}};
const std::array<int, kBackgroundPages> CBasePhotoDlg::kPageIds{kPage1, kPage2, kPage3, kPage4, kPage5};

namespace {

// Sizes work out to kWidth 172 + 5 * 142 + 4 = 886 and kBottom 12 + 16 * 30 + 8 = 500, giving
// kHeight 544.
constexpr int kTop = 12;
// Sixteen rows and the page buttons fit between the menu bar and the band
// below the work area.
constexpr int kRowStep = 30;
constexpr int kNameLeft = 12;
constexpr int kNameWidth = 150;
constexpr int kButtonLeft = 172;
constexpr int kButtonStep = 142;
constexpr int kButtonWidth = 46;
constexpr int kButtonHeight = 24;
constexpr int kWidth = kButtonLeft + kBackgroundButtons * kButtonStep + 4;
constexpr int kBottom = kTop + kBackgroundRowsPerPage * kRowStep + 8;
constexpr int kHeight = kBottom + 44;

// RefreshFromModel replaces the fourth caption with "4" or "BKG", following the row.
const char *const kButtonTexts[] = {"1", "2", "3", "BKG", "5"};

// Example: row 2, button 1 is 46 by 24 at x 314, y 72.
QRect buttonRect(int row, int b)
{
    return {kButtonLeft + b * kButtonStep, kTop + row * kRowStep, kButtonWidth, kButtonHeight};
}

} // namespace

CBasePhotoDlg::CBasePhotoDlg(OutputTable &outputs, BackgroundPanelHooks hooks, QWidget *owner)
    : QDialog(owner, Qt::Dialog)
{
    setFixedSize(kWidth, kHeight);
    ApplySkinPalette(this);
    m_selectionTitle = QStringLiteral("Background Selection");
    m_settingTitle = QStringLiteral("Background Setting");

    // Each hook is filled only when empty, so a caller can give its own, for instance to drive the
    // panel without windows.
    if (!hooks.changed)
        hooks.changed = [this] { RefreshFromModel(); };
    if (!hooks.enablePanel)
        hooks.enablePanel = [this](bool on) { setEnabled(on); };
    if (!hooks.message)
        hooks.message = [this](const QString &text) {
            ShowMessageLater(this, text,
                             ByLanguage(QStringLiteral("Tips"), QStringLiteral("系统提示"), QStringLiteral("Подсказка")));
        };
    if (!hooks.ask)
        hooks.ask = [this](const QString &question, std::function<void()> onYes) {
            AskLater(this, question,
                     ByLanguage(QStringLiteral("Tips"), QStringLiteral("系统提示"), QStringLiteral("Подсказка")),
                     std::move(onYes));
        };
    if (!hooks.pickFile)
        hooks.pickFile = [this]() -> std::optional<QString> {
            // The type's name in the language of the moment.
            const QString chosen = ChooseFile(
                this, {LoadLangString(u"IDS_BACKGROUND_FILE_TYPE"), QStringLiteral("bmp"), QString(), false});
            // An empty choice counts as cancelled.
            return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
        };
    if (!hooks.chooseColour)
        hooks.chooseColour = [this](std::uint32_t rgb) -> std::optional<std::uint32_t> {
            const QColor colour = QColorDialog::getColor(QColor::fromRgb(QRgb(rgb)), this);
            if (!colour.isValid())
                return std::nullopt;
            // The mask drops the alpha byte and keeps the 24-bit red, green, blue value.
            return std::uint32_t(colour.rgb() & 0xFFFFFF);
        };
    // m_timers already exists here, since members are built before the body; its callback reaches
    // m_model only when a timer falls due.
    m_model = std::make_unique<BackgroundPanelModel>(outputs, std::move(hooks), m_timers.Hooks());
    // The rows of buttons and the pictures wait for the first show.
    ApplyModelLanguage();
}

void CBasePhotoDlg::setVisible(bool visible)
{
    // Built before Qt shows the window, so the first paint already has its controls.
    if (visible)
        EnsureControls();
    QDialog::setVisible(visible);
}

void CBasePhotoDlg::EnsureControls()
{
    if (m_built)
        return;
    // Set before ApplyLanguage runs below, because RefreshFromModel does nothing while m_built is
    // false.
    m_built = true;
    // Fitting a font loads it: the panel pays for its looks when first shown.
    m_font = SkinFont(15, QFont::Bold);
    m_background = LoadPngResource(106);
    m_emptyMark = LoadPngFile(platform::programFile(QStringLiteral("Image/checkout.png")));
    m_tickMark = LoadPngFile(platform::programFile(QStringLiteral("Image/checkin.png")));
    // Comes after the font is loaded, because every control takes m_font.
    BuildControls();
    ApplyLanguage();
}

void CBasePhotoDlg::BuildControls()
{
    for (int r = 0; r < kBackgroundRowsPerPage; ++r) {
        auto *name = new CMyEdit(this);
        name->setGeometry(kNameLeft, kTop + r * kRowStep, kNameWidth, kButtonHeight);
        name->setReadOnly(true);
        name->setFont(m_font);
        // The first eight rows get placeholder names until the model fills them: rows 0 and 1 are
        // Output:1-A and Output:1-B, row 5 is Output:3-B.
        if (r < 8)
            name->setText(QStringLiteral("Output:%1-%2").arg(r / 2 + 1).arg(r % 2 ? QLatin1Char('B') : QLatin1Char('A')));
        bindControl(kRowIds[std::size_t(r)][0], name);
        for (int b = 0; b < kBackgroundButtons; ++b) {
            auto *button = new CGdipButton(this);
            button->Create(QString::fromLatin1(kButtonTexts[b]), buttonRect(r, b), this, kRowIds[std::size_t(r)][std::size_t(b + 1)]);
            button->LoadStdImage(110);
            button->LoadAltImage(111);
            button->EnableToggle(true);
            button->SetCaptionFont(m_font);
            button->SetCaptionColor(skin::kText);
            bindControl(kRowIds[std::size_t(r)][std::size_t(b + 1)], button);
            // The toggle state is read after the click. r is the row on the page, not the output's
            // index.
            connect(button, &QAbstractButton::clicked, this,
                    [this, r, b, button] { m_model->OnRowButton(r, b, button->GetChecked()); });
        }
    }
    auto push = [this](int id, const QString &text, const QRect &rect) {
        auto *button = new CButtonST(this);
        button->setGeometry(rect);
        button->setText(text);
        button->setFont(m_font);
        button->SetColor(CButtonST::BTNST_COLOR_FG_IN, skin::kAccent);
        button->SetColor(CButtonST::BTNST_COLOR_FG_OUT, skin::kAccent);
        button->SetColor(CButtonST::BTNST_COLOR_FG_FOCUS, skin::kAccent);
        bindControl(id, button);
        return button;
    };
    // Page buttons are 34 wide and 40 apart; the model's pages count from 1.
    for (int p = 0; p < kBackgroundPages; ++p) {
        CButtonST *page = push(kPageIds[std::size_t(p)], QString::number(p + 1), QRect(kNameLeft + p * 40, kBottom, 34, 28));
        page->SetCheckMode(true);
        connect(page, &QAbstractButton::clicked, this, [this, p] { m_model->OnPageButton(p + 1); });
    }
    const int right = kWidth - 12;
    // Load and Set share one rectangle; Open shows only the one its mode needs.
    connect(push(kLoadBackground, QStringLiteral("Load Background"), QRect(right - 390, kBottom, 200, 28)),
            &QAbstractButton::clicked, this, [this] { m_model->OnLoadBackground(); });
    connect(push(kSetBackground, QStringLiteral("Set Background"), QRect(right - 390, kBottom, 200, 28)),
            &QAbstractButton::clicked, this, [this] { m_model->OnSetBackground(); });
    connect(push(kReadLogo, QStringLiteral("ReadLogo"), QRect(right - 180, kBottom, 180, 28)),
            &QAbstractButton::clicked, this, [this] { m_model->OnReadLogo(); });
}

CGdipButton *CBasePhotoDlg::RowButton(int row, int button) const
{
    return controlAs<CGdipButton>(kRowIds[std::size_t(row)][std::size_t(button + 1)]);
}

CMyEdit *CBasePhotoDlg::NameField(int row) const
{
    return controlAs<CMyEdit>(kRowIds[std::size_t(row)][0]);
}

// A 64 by 36 thumbnail, 21 pixels right of the button and centred on it. QRect(QPoint, QPoint)
// includes both corners, hence the minus one. For button 0 this is x 239..302.
QRect CBasePhotoDlg::ThumbnailRect(int row, int b) const
{
    const QRect r = buttonRect(row, b);
    const int c = r.top() + r.height() / 2;
    return QRect(QPoint(r.left() + r.width() + 21, c - 18), QPoint(r.left() + r.width() + 85, c + 18) - QPoint(1, 1));
}

// The 16 by 16 mark sits between the button and its thumbnail, x 220..235 for button 0.
QRect CBasePhotoDlg::CheckRect(int row, int b) const
{
    const QRect r = buttonRect(row, b);
    const int c = r.top() + r.height() / 2;
    return QRect(r.left() + r.width() + 2, c - 8, 16, 16);
}

// Half the button's width and half its height, beside button 3 or 4. With a height of 24 it spans
// top + 6 to top + 17.
QRect CBasePhotoDlg::SwatchRect(int row, bool besideFive) const
{
    const QRect r = buttonRect(row, besideFive ? 4 : 3);
    const int right = r.left() + r.width();
    const int h = r.height();
    return QRect(QPoint(right + 5, r.top() + h / 2 - h / 4), QPoint(right + r.width() / 2 + 5, r.top() + h / 2 + h / 4) - QPoint(1, 1));
}

// Controls must exist before they are shown or hidden below. The mode is set before RefreshRows,
// so the rows follow it.
void CBasePhotoDlg::Open(BackgroundPanelModel::Mode mode)
{
    EnsureControls();
    m_model->SetMode(mode);
    const bool selection = mode == BackgroundPanelModel::Mode::Selection;
    control(kSetBackground)->setVisible(!selection);
    control(kLoadBackground)->setVisible(selection);
    m_model->RefreshRows();
    setWindowTitle(selection ? m_selectionTitle : m_settingTitle);
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void CBasePhotoDlg::RefreshFromModel()
{
    if (!m_built)
        return; // drawn from the model when built
    for (int r = 0; r < kBackgroundRowsPerPage; ++r) {
        const BackgroundRowView &row = m_model->Row(r);
        CMyEdit *name = NameField(r);
        name->setVisible(row.visible);
        // A hidden row keeps its old text.
        if (row.visible)
            name->setText(row.name);
        name->setEnabled(row.nameEnabled);
        for (int b = 0; b < kBackgroundButtons; ++b) {
            const BackgroundButtonView &view = row.buttons[std::size_t(b)];
            CGdipButton *button = RowButton(r, b);
            button->setVisible(row.visible && view.visible);
            // Both the button's own enabled state and the widget's are set.
            button->EnableButton(view.enabled);
            button->setEnabled(view.enabled);
            button->SetChecked(view.checked);
            if (b == 3)
                button->setText(row.fourth ? QStringLiteral("4") : QStringLiteral("BKG"));
        }
    }
    for (int p = 1; p <= kBackgroundPages; ++p) {
        auto *page = controlAs<CButtonST>(kPageIds[std::size_t(p - 1)]);
        page->setVisible(m_model->PageButtonVisible(p));
        page->SetChecked(m_model->Page() == p);
    }
    control(kReadLogo)->setVisible(m_model->ReadLogoVisible());
    update();
}

void CBasePhotoDlg::ApplyLanguage()
{
    // A language string replaces a title only when found, so the default stays otherwise.
    ApplyLangToDialog(this, *this, kDialogId);
    ApplyModelLanguage();
    const QString selection = LoadLangString(u"IDS_FUNCTION_BK");
    const QString setting = LoadLangString(u"IDS_FUNCTION_BKSETTING");
    if (!selection.isEmpty())
        m_selectionTitle = selection;
    if (!setting.isEmpty())
        m_settingTitle = setting;
    // Only a shown panel is retitled; Open sets the title on each show.
    if (isVisible())
        setWindowTitle(m_model->CurrentMode() == BackgroundPanelModel::Mode::Selection ? m_selectionTitle : m_settingTitle);
    RefreshFromModel();
}

void CBasePhotoDlg::ApplyModelLanguage()
{
    BackgroundUpload::Texts texts;
    texts.title = ByLanguage(QStringLiteral("Setting Background"), QStringLiteral("设置背景"),
                             QStringLiteral("Установка фона"));
    texts.erasePrefix = ByLanguage(QStringLiteral("Erase Output Port:"), QStringLiteral("正在擦除输出口:"),
                                   QStringLiteral("Стирание выхода:"));
    texts.indexPrefix = ByLanguage(QStringLiteral("Index:"), QStringLiteral("图号:"), QStringLiteral("Номер:"));
    m_model->SetTexts(texts);
}

void CBasePhotoDlg::paintEvent(QPaintEvent *)
{
    // Painted off screen and copied in a single draw.
    QImage canvas(size(), QImage::Format_RGB32);
    QPainter p(&canvas);
    p.fillRect(canvas.rect(), ColorFromRef(skin::kBackground));
    if (!m_background.isNull())
        p.drawImage(0, 0, m_background);
    const bool selection = m_model->CurrentMode() == BackgroundPanelModel::Mode::Selection;
    for (int r = 0; r < kBackgroundRowsPerPage; ++r) {
        // A negative value means the row shows no output.
        const int i = m_model->OutputOfRow(r);
        if (i < 0)
            continue;
        const BackgroundOutputState &state = m_model->Output(i);
        // Swatches appear only in selection mode and marks only in setting mode; thumbnails appear
        // in both.
        if (selection && state.swatchShown)
            p.fillRect(SwatchRect(r, state.swatchBesideFive), QColor::fromRgb(QRgb(state.colour)));
        for (int k = 0; k < kBackgroundButtons; ++k) {
            const BackgroundSlotState &slot = state.entries[std::size_t(k)];
            if (!slot.shown)
                continue;
            if (!selection) {
                const QImage &mark = slot.selected ? m_tickMark : m_emptyMark;
                if (!mark.isNull())
                    p.drawImage(CheckRect(r, k).topLeft(), mark);
            }
            if (!slot.picture.isNull())
                p.drawImage(ThumbnailRect(r, k), slot.picture);
        }
    }
    p.end();
    QPainter(this).drawImage(0, 0, canvas);
}

void CBasePhotoDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The first rectangle that holds the point handles the click, and nothing after it is tried.
    const QPoint at = event->position().toPoint();
    const bool selection = m_model->CurrentMode() == BackgroundPanelModel::Mode::Selection;
    for (int r = 0; r < kBackgroundRowsPerPage; ++r) {
        const int i = m_model->OutputOfRow(r);
        if (i < 0)
            continue;
        const BackgroundOutputState &state = m_model->Output(i);
        // In selection mode only swatches respond.
        if (selection) {
            if (state.swatchShown && SwatchRect(r, state.swatchBesideFive).contains(at)) {
                m_model->OnSwatch(r);
                return;
            }
            continue;
        }
        for (int k = 0; k < kBackgroundButtons; ++k) {
            if (state.entries[std::size_t(k)].shown && CheckRect(r, k).contains(at)) {
                m_model->OnCheckMark(r, k);
                return;
            }
        }
    }
}

void CBasePhotoDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape never close the panel.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: event->accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void CBasePhotoDlg::reject()
{
    // Only the close button hides the panel (Escape is swallowed above).
    hide();
}

} // namespace slate
