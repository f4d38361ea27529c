#pragma once

#include "controls/ControlIdMap.h"
#include "workarea/CaptionSizes.h"
#include "workarea/WorkAreaTypes.h"

#include <QDialog>

#include <array>
#include <functional>
#include <utility>

namespace slate {

class CGdipButton;
class COPInfoDlg;

// The small window of ten toggle buttons that open and close the work area's
// side panels; a button shows pressed while its panel is open. Opening a
// panel first asks for the login.
class CNavigationDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 32854,
        kButtonLayerInfo = 32862,
        kButtonOutputInfo = 32863,
        kButtonInputInfo = 32864,
        kButtonScenes = 32865,
        kButtonSceneSwitch = 32866,
        kButtonMultiPreview = 32867,
        kButtonNetworkInputs = 32868,
        kButtonCloseAll = 32869,
        kButtonLayerList = 32870,
        kButtonSources = 32871,
        kImageStandard = 32858,
        kImagePressed = 32859,
    };
    static constexpr int kButtonCount = 10;

    explicit CNavigationDlg(QWidget *parent = nullptr);

    void SetHost(COPInfoDlg *host) { m_host = host; }
    // The main window's login rule (true: logged in or no login needed).
    void SetLoginCheck(std::function<bool()> check) { m_ensureLogin = std::move(check); }

    // The button of a panel type (9: close all); null for other values.
    CGdipButton *Button(int type) const;
    // A panel reports itself: type 0-8 pressed = !released; 9 releases the nine.
    void SetButtonState(int type, bool released);
    // The network-input and multi-preview buttons follow the port reports.
    void SetButtonAvailable(int type, bool available);

    void OnPanelButton(int type);
    void OnCloseAll();
    // The close box: the bar is minimised, not closed.
    void OnClose();
    void ApplyLanguage();
    // Fits the captions as they are now on a thread of its own, for the
    // bar's show to find them fitted (the window thread meanwhile shows and
    // paints the main window).
    void FitCaptionsAhead();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void FitCaptions();

    std::array<CGdipButton *, kButtonCount> m_buttons{};
    COPInfoDlg *m_host = nullptr;
    std::function<bool()> m_ensureLogin;
    bool m_bCaptionsFitted = false;
    // What each button's caption was fitted to: a relabel that changes
    // nothing measures nothing again.
    std::array<std::pair<QString, int>, kButtonCount> m_fittedTo{};
    // The pixel size each caption took at each width, measured once a run.
    CaptionSizes m_fittedSizes;
};

} // namespace slate
