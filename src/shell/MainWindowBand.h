#pragma once

#include <QObject>
#include <QFont>
#include <QRect>

#include <array>

class QWidget;

namespace slate {

class CGdipButton;
class ControlIdMap;
class StatusArea;

// The main window's bottom band: the view tabs, the lock button, and the
// place of the status area beside them. Its buttons are the window's
// children, bound into the window's control ids (the language file names
// them by those ids).
class MainWindowBand : public QObject {
    Q_OBJECT
public:
    enum : int {
        kTabOutput = 1052,
        kTabLayer = 1001,
        kTabInput = 1002,
        kTabScenes = 1135,
        kTabSwitch = 1170,
        kLockButton = 1173,
    };

    MainWindowBand(QWidget *window, ControlIdMap &ids);

    // Checks one tab and gives it the accent caption colour.
    void SelectTab(int tabId);
    // The lock button unchecked locks the layers on the canvas.
    bool LayersLocked() const;
    void SetLockToolTip(const QString &text);
    void ApplyFonts(bool english);
    // Lays the band along the bottom of client and places the status area
    // beside it; returns the work area left above the band.
    QRect Layout(const QRect &client, bool maximised, StatusArea &status);

signals:
    void outputTabClicked();
    void layerTabClicked();
    void lockClicked();

private:
    std::array<CGdipButton *, 5> m_tabs{};
    CGdipButton *m_lock = nullptr;
    QFont m_font;
};

} // namespace slate
