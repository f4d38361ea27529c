#pragma once

#include "controls/ControlIdMap.h"
#include "overlays/BackgroundPanelModel.h"
#include "overlays/PanelTimers.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <map>

class QTimer;

namespace slate {

class CButtonST;
class CGdipButton;
class CMyEdit;

// The background and logo panel: the rows of the current page, their
// pictures and swatches, and the buttons under them. The decisions are the
// model's; this window draws them and passes clicks on.
class CBasePhotoDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 124,
        kLoadBackground = 1234,
        kSetBackground = 1315,
        kReadLogo = 32935,
        kPage1 = 32876,
        kPage2 = 32873,
        kPage3 = 33092,
        kPage4 = 33093,
        kPage5 = 33089,
    };
    // Name field and the five buttons of each row.
    static const std::array<std::array<int, 6>, kBackgroundRowsPerPage> kRowIds;
    static const std::array<int, kBackgroundPages> kPageIds;

    // hooks: what the panel needs of the program; the window fills in the
    // ones it provides itself (drawing, messages, the file and colour
    // choosers) unless they are given.
    CBasePhotoDlg(OutputTable &outputs, BackgroundPanelHooks hooks, QWidget *owner = nullptr);

    BackgroundPanelModel &Model() { return *m_model; }
    // Shows the panel in a mode, its rows refreshed, over the main window.
    void Open(BackgroundPanelModel::Mode mode);
    void ApplyLanguage();
    // The texts the model speaks with (messages, upload progress), which
    // follow every switch; the window's own follow at its next show.
    void ApplyModelLanguage();
    // Its controls are built at the first show.
    void setVisible(bool visible) override;
    void RefreshFromModel();

    CGdipButton *RowButton(int row, int button) const;
    CMyEdit *NameField(int row) const;
    QRect ThumbnailRect(int row, int button) const;
    QRect CheckRect(int row, int button) const;
    QRect SwatchRect(int row, bool besideFive) const;
    bool IsTimerActive(int id) const { return m_timers.IsActive(id); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void EnsureControls();
    void BuildControls();

    bool m_built = false;
    std::unique_ptr<BackgroundPanelModel> m_model;
    PanelTimers m_timers{this, [this](int id) { m_model->OnTimer(id); }};
    QImage m_background;
    QImage m_emptyMark; // "checkout.png": a slot not marked for "Set Background"
    QImage m_tickMark;  // "checkin.png": a slot marked
    QFont m_font;
    QString m_selectionTitle;
    QString m_settingTitle;
};

} // namespace slate
