/*
 * Builds the main window's bottom band of five tab buttons and a lock toggle as children of the
 * window, each bound to its control id. Tab clicks become signals or a local selection. At each
 * resize, Layout moves the buttons and the status area along the bottom edge of the client
 * rectangle. SelectTab finds a tab by matching ids against the order in which the constructor
 * filled m_tabs, so the two lists must stay in step.
 */
#include "shell/MainWindowBand.h"

#include "controls/CGdipButton.h"
#include "controls/ControlIdMap.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "shell/StatusArea.h"

#include <algorithm>

namespace slate {

namespace {

constexpr int kTabWidth = 189;
// Layout keeps every tab at this height when it moves them; the lock button uses 30 of its own.
constexpr int kTabHeight = 30;

} // namespace

MainWindowBand::MainWindowBand(QWidget *window, ControlIdMap &ids) : QObject(window)
{
    struct Tab {
        int id;
        const char *caption;
        int left;
    };
    // Side by side at their full 189-pixel width; the input tab shares the
    // layer tab's place and stays hidden, like the two scene tabs.
    const Tab tabs[] = {{kTabOutput, "OUTPUT SETTING", 0},
                        {kTabLayer, "LAYER SETTING", 190},
                        {kTabInput, "INPUT SETTING", 190},
                        {kTabScenes, "SCENES SETTING", 380},
                        {kTabSwitch, "SCENES SWITCH", 570}};
    // m_tabs is filled in the order of the tabs array, which SelectTab's kIds repeats index for
    // index.
    std::size_t slot = 0;
    for (const Tab &tab : tabs) {
        auto *button = new CGdipButton(window);
        button->Create(QString::fromLatin1(tab.caption), QRect(tab.left, 564, kTabWidth, kTabHeight), window, tab.id);
        button->LoadStdImage(109);
        button->LoadAltImage(108);
        button->EnableRadio(true);
        button->SetCaptionColor(skin::kText);
        ids.bindControl(tab.id, button);
        m_tabs[slot++] = button;
        // Output and layer clicks are only signalled, and the window decides whether to switch.
        // Input, scenes and switch clicks select their tab here at once.
        connect(button, &QAbstractButton::clicked, this, [this, id = tab.id] {
            if (id == kTabOutput)
                emit outputTabClicked();
            else if (id == kTabLayer)
                emit layerTabClicked();
            else
                SelectTab(id);
        });
        if (tab.id != kTabOutput && tab.id != kTabLayer)
            button->hide();
    }
    // The output tab starts checked with the accent caption.
    SelectTab(kTabOutput);

    m_lock = new CGdipButton(window);
    m_lock->Create(QString(), QRect(970, 564, 36, 36), window, kLockButton);
    m_lock->LoadStdImage(32879);
    m_lock->LoadAltImage(32880);
    m_lock->EnableToggle(true);
    // Checked at start, so LayersLocked() starts false.
    m_lock->SetChecked(true);
    m_lock->SetCaptionColor(skin::kText);
    m_lock->SetToolTipText(QStringLiteral("Lock Layers"));
    ids.bindControl(kLockButton, m_lock);
    connect(m_lock, &QAbstractButton::clicked, this, &MainWindowBand::lockClicked);
}

void MainWindowBand::SelectTab(int tabId)
{
    // An id missing from this list leaves clicked null, so every caption takes the plain text
    // colour.
    static constexpr int kIds[] = {kTabOutput, kTabLayer, kTabInput, kTabScenes, kTabSwitch};
    CGdipButton *clicked = nullptr;
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
        if (kIds[i] == tabId)
            clicked = m_tabs[i];
    CheckOnlyButton({m_tabs[0], m_tabs[1], m_tabs[2], m_tabs[3], m_tabs[4]}, clicked);
    for (CGdipButton *tab : m_tabs)
        tab->SetCaptionColor(tab == clicked ? skin::kAccent : skin::kText);
}

// The toggle is inverted: checked means unlocked.
bool MainWindowBand::LayersLocked() const { return !m_lock->GetChecked(); }

void MainWindowBand::SetLockToolTip(const QString &text) { m_lock->SetToolTipText(text); }

void MainWindowBand::ApplyFonts(bool english)
{
    m_font = english ? SkinFont(18, QFont::Bold, kArialFamily) : SkinFont(22, QFont::Bold, QStringLiteral("微软雅黑"));
    for (CGdipButton *tab : m_tabs)
        tab->SetCaptionFont(m_font);
    m_lock->SetCaptionFont(m_font);
}

QRect MainWindowBand::Layout(const QRect &client, bool maximised, StatusArea &status)
{
    // The restored layout holds at any size, not only the start-up size.
    const int band = maximised ? 30 : 50;
    // For example, client bottom 599 with maximised true gives band 30 and top 570; tabs keep
    // their x and only move vertically.
    const int top = client.bottom() + 1 - band;
    for (CGdipButton *tab : m_tabs)
        tab->setGeometry(tab->x(), top, tab->width(), kTabHeight);
    // Anchored 206 pixels in from the right edge: a client right of 1023 puts the lock at x 818.
    m_lock->setGeometry(client.right() + 1 - 206, top, 36, 30);

    // The status area ends 30 pixels short of the right edge. While restored, it also stays at
    // least 30 pixels right of the lock.
    int left = client.right() + 1 - 30 - status.LabelWidth();
    if (!maximised)
        left = std::max(left, m_lock->geometry().right() + 1 + 30);
    // Long label texts (Russian) keep the lamps inside the window; the lock
    // button moves left with them.
    constexpr int kRightMargin = 4;
    const int lampsFit = client.right() + 1 - kRightMargin - status.WidthFromLabels();
    if (left > lampsFit) {
        left = lampsFit;
        // The lock only ever moves left, so its right edge stays at least 30 pixels before the
        // status area.
        const int lockRight = std::min(m_lock->geometry().right(), left - 30 - 1);
        m_lock->move(lockRight + 1 - m_lock->width(), top);
    }
    status.Place(left, top);
    // The work area loses the band plus a 3-pixel gap: 33 rows when maximised, 53 when restored.
    return client.adjusted(0, 0, 0, -(band + 3));
}

} // namespace slate
