#pragma once

#include "controls/ControlIdMap.h"
#include "workarea/ScreenPanel.h"
#include "workarea/WorkAreaMessages.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>
#include <vector>

class QLabel;

namespace slate {

class CBezierDlg;
class CDropButton;
class CGdipButton;
class CMyEdit;

// The screen properties panel: one screen's port, resolution, output window,
// place on the wall and seams on the left, the edge blending of its output
// and the gamma-curve editor on the right. A thin window over ScreenPanel;
// every step of the logic is followed by Refresh(). The logic is LazyScreenPanel's,
// which builds this window on first use.
class CBOXDialog : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 107,
        kGroupScreen = 1014,
        kLabelPort = 1088,
        kListPort = 32836,
        kGroupResolution = 1012,
        kListResolution = 32921,
        kLabelCustomWidth = 32922,
        kLabelCustomHeight = 32923,
        kEditRefresh = 1018,
        kGroupWindow = 1032,
        kLabelWindowLeft = 1139,
        kLabelWindowTop = 1141,
        kLabelWindowWidth = 1140,
        kLabelWindowHeight = 1142,
        kButtonResetWindow = 32924,
        kGroupMosaic = 1049,
        kLabelMosaicLeft = 1050,
        kLabelMosaicTop = 1051,
        kLabelMosaicWidth = 32919,
        kLabelMosaicHeight = 32920,
        kGroupSeams = 32929,
        kLabelTopSeam = 32925,
        kLabelBottomSeam = 32926,
        kLabelLeftSeam = 32927,
        kLabelRightSeam = 32928,
        kButtonResetSeams = 1085,
        kButtonOk = 1003,
        kButtonModify = 1045,
        // The blending side.
        kButtonH1 = 32881,
        kButtonH2 = 32882,
        kButtonV1 = 32883,
        kButtonV2 = 32884,
        kLabelEnable = 32890,
        kButtonForward = 32875,
        kButtonBackward = 32878,
        kLabelGamma = 32885,
        kListGamma = 32891,
        kLabelHStart = 32886,
        kLabelHWidth = 32888,
        kLabelVStart = 32887,
        kLabelVWidth = 32889,
        kLabelUserTables = 32903,
        kLabelTableOff = 32897,
        kLabelTable1 = 32899,
        kLabelTable2 = 32898,
        kLabelTable3 = 32900,
        kLabelTable4 = 32901,
        kButtonTable1 = 32893,
        kButtonTable4 = 32896,
        kButtonSetData = 32902,
        kButtonTables = 32892,
    };
    static constexpr QRect kPreviewArea{QPoint(542, 35), QPoint(767, 153)};
    static constexpr QPoint kGammaEditorAt{400, 155};

    // Draws and edits the given logic, which outlives it.
    explicit CBOXDialog(ScreenPanel &panel, QWidget *parent = nullptr);
    ~CBOXDialog() override;

    ScreenPanel &Panel() { return m_panel; }
    CBezierDlg *GammaEditor() const { return m_gamma; }
    void SetMessageAsker(MessageAsker ask) { m_ask = std::move(ask); }

    // "New Screen": mode 0, the start values, "OK" shown.
    void ShowNewScreen();
    // "Screen Property": mode 1 with the screen on that port, "Modify" shown;
    // nothing when the port has no screen.
    void ShowScreenProperty(PortId port);

    void LoadMessageTexts();
    // Group titles, the direction buttons by axis, and the seam controls by
    // the project's layout mode (hidden for 0, shown for 2).
    void ApplyLanguage(int layoutMode);

    // The controls shown again from the logic.
    void Refresh();

    // The rectangles of the check pictures: Enable, then the five user tables.
    QRect EnableCheckRect() const;
    QRect UserTableCheckRect(int position) const;

    void OnAddScreen();
    void OnModify();
    void OnEditCommit(int controlId);
    void OnDropListSelect(int controlId, int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Fonts fitted and pictures decoded when the panel is first shown or
    // measured: most sessions never open it.
    void EnsureLook() const;
    QLabel *AddLabel(int id, const QString &text, const QRect &rect, bool arial16);
    CMyEdit *AddEdit(int id, const QRect &rect);
    CGdipButton *AddButton(int id, const QString &text, const QRect &rect, int picture, int checkedPicture);
    void BuildScreenSide();
    void BuildEdgeSide();
    void RefreshPortList();
    void RefreshEdgeSide();
    void Tell(const QString &text, const QString &caption);
    void ShowOutcome(ScreenPanel::Outcome outcome);
    void DrawBlendPreview(QPainter &p);
    QRect CheckRectAfter(int labelId) const;

    ScreenPanel &m_panel;
    MessageAsker m_ask;
    CBezierDlg *m_gamma = nullptr;
    CDropButton *m_portList = nullptr;
    CDropButton *m_resolutionList = nullptr;
    CDropButton *m_gammaList = nullptr;
    mutable QImage m_background;
    mutable QImage m_checkOn;
    mutable QImage m_checkOff;
    mutable std::vector<std::function<void()>> m_lookSteps;
    mutable bool m_lookApplied = false;
    bool m_refreshing = false;
};

} // namespace slate
