#include "workarea/CNavigationDlg.h"

#include "controls/CGdipButton.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinResources.h"
#include "workarea/COPInfoDlg.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QKeyEvent>
#include <QPainter>

namespace slate {
namespace {

struct ButtonSpec {
    int id;
    int type;
    const char *caption; // the template's caption, until the language file relabels it
    int x, y; // template position, dialog units
};

// Index = PanelType (9: close all).
constexpr ButtonSpec kButtons[CNavigationDlg::kButtonCount] = {
    {CNavigationDlg::kButtonLayerInfo, kPanelLayerInfo, "图层信息", 10, 18},
    {CNavigationDlg::kButtonOutputInfo, kPanelOutputInfo, "输出信息", 10, 43},
    {CNavigationDlg::kButtonScenes, kPanelScenes, "场景设置", 94, 18},
    {CNavigationDlg::kButtonInputInfo, kPanelInputInfo, "输入信息", 10, 66},
    {CNavigationDlg::kButtonSceneSwitch, kPanelSceneSwitch, "场景切换", 94, 43},
    {CNavigationDlg::kButtonMultiPreview, kPanelMultiPreview, "多画面预监", 94, 66},
    {CNavigationDlg::kButtonNetworkInputs, kPanelNetworkInputs, "网络输入板", 94, 91},
    {CNavigationDlg::kButtonLayerList, kPanelLayerList, "图层列表", 10, 91},
    {CNavigationDlg::kButtonSources, kPanelSources, "输入源", 10, 116},
    {CNavigationDlg::kButtonCloseAll, kPanelAll, "关闭全部", 94, 116},
};

// Dialog units of the 8-point dialog font.
constexpr int DluX(int x) { return x * 3 / 2; }
constexpr int DluY(int y) { return y * 13 / 8; }

} // namespace

namespace {

QFont CaptionFont()
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(18);
    font.setBold(true);
    return font;
}

} // namespace

CNavigationDlg::CNavigationDlg(QWidget *parent) : QDialog(parent), m_fittedSizes(CaptionFont())
{
    setWindowTitle(QStringLiteral("Navigation"));
    // Owned by the main window (a dialog of it, not a window of its own): the
    // window manager keeps it in front of the main window however that is
    // raised, by a click or by a modal dialog of the main window.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(DluX(169), DluY(149));
    ApplySkinPalette(this);
    setAttribute(Qt::WA_OpaquePaintEvent); // the background picture covers it: no fill first
    for (const ButtonSpec &entry : kButtons) {
        auto *button = new CGdipButton(this);
        button->Create(QString::fromUtf8(entry.caption), QRect(DluX(entry.x), DluY(entry.y), 108, 32), this, entry.id);
        button->LoadStdImage(kImageStandard);
        button->LoadAltImage(entry.type == kPanelAll ? kImageStandard : kImagePressed);
        button->SetCaptionFont(m_fittedSizes.Font());
        button->EnableToggle(true);
        button->SetCaptionColor(0x101010);
        button->SetChecked(false);
        bindControl(entry.id, button);
        m_buttons[std::size_t(entry.type)] = button;
        const int type = entry.type;

        connect(button, &QAbstractButton::clicked, this, [this, type] {
            if (type == kPanelAll)
                OnCloseAll();
            else
                OnPanelButton(type);
        });
    }
    // Captions are fitted when the bar is shown: measuring them loads fonts.
}

CGdipButton *CNavigationDlg::Button(int type) const
{
    return type >= 0 && type < kButtonCount ? m_buttons[std::size_t(type)] : nullptr;
}

void CNavigationDlg::SetButtonState(int type, bool released)
{
    if (type >= 0 && type < kPanelCount) {
        m_buttons[std::size_t(type)]->SetChecked(!released);
        m_buttons[std::size_t(type)]->update();
    } else if (type == kPanelAll) {
        for (int t = 0; t < kPanelCount; ++t) {
            m_buttons[std::size_t(t)]->SetChecked(false);
            m_buttons[std::size_t(t)]->update();
        }
    }
}

void CNavigationDlg::SetButtonAvailable(int type, bool available)
{
    if (CGdipButton *button = Button(type)) {
        button->setEnabled(available);
        button->EnableButton(available);
    }
}

void CNavigationDlg::OnPanelButton(int type)
{
    const bool pressed = Button(type)->GetChecked();
    if (!m_ensureLogin || m_ensureLogin()) {
        if (m_host)
            m_host->ShowPanel(pressed, PanelType(type));
    } else {
        SetButtonState(type, true);
    }
}

void CNavigationDlg::OnCloseAll()
{
    SetButtonState(kPanelAll, true);
    if (!m_ensureLogin || m_ensureLogin()) {
        if (m_host)
            m_host->ShowPanel(Button(kPanelAll)->GetChecked(), kPanelAll);
    } else {
        SetButtonState(kPanelAll, true);
    }
}

void CNavigationDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId);
    m_bCaptionsFitted = false;
    if (isVisible())
        FitCaptions();
}

void CNavigationDlg::showEvent(QShowEvent *event)
{
    if (!m_bCaptionsFitted)
        FitCaptions();
    QDialog::showEvent(event);
}

void CNavigationDlg::FitCaptionsAhead()
{
    std::vector<CaptionSizes::Caption> captions;
    for (const CGdipButton *button : m_buttons)
        captions.emplace_back(button->text(), button->width());
    m_fittedSizes.MeasureAhead(std::move(captions));
}

void CNavigationDlg::FitCaptions()
{
    // The 18-pixel font, made smaller for a caption that would not fit on one line.
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        CGdipButton *button = m_buttons[i];
        std::pair fit(button->text(), button->width());
        if (m_fittedTo[i] == fit)
            continue;
        // Switching back and forth between languages finds each caption's size here.
        const int size = m_fittedSizes.SizeOf(fit);
        m_fittedTo[i] = std::move(fit);
        QFont font = m_fittedSizes.Font();
        font.setPixelSize(size);
        button->SetCaptionFont(font);
    }
    m_bCaptionsFitted = true;
}

void CNavigationDlg::closeEvent(QCloseEvent *event)
{
    // The operator's close box minimises the bar; the program's own end closes it.
    if (!event->spontaneous()) {
        event->accept();
        return;
    }
    event->ignore();
    OnClose();
}

void CNavigationDlg::OnClose() { showMinimized(); }

void CNavigationDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CNavigationDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage background = LoadPngResource(106);
    if (background.isNull())
        painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    else
        painter.drawImage(rect(), background);
}

} // namespace slate
