#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>
#include <utility>
#include <vector>

class QEvent;
class QWidget;

namespace slate {

class COPInfoDlg;
class WindowSystemReports;

// Places the main window's own windows as they are shown: a work-area panel
// where its type has its place in the work area, any other window where it
// was (centred over its owner the first time); each inside the usable area
// of the main window's screen and clear of the menu bar, the navigation bar
// and the band below the work area, made smaller where it does not fit
// unless its size is fixed.
class WindowPlacer : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QWidget *mainWindow = nullptr;
        QWidget *menuBar = nullptr;
        COPInfoDlg *host = nullptr;
        QWidget *navigationBar = nullptr;
    };

    // Watches the main window's widgets, and those added to them later, for
    // the windows among them being shown.
    WindowPlacer(const Parts &parts, QObject *parent);
    ~WindowPlacer() override;

    // Places one of the main window's windows now; others are left alone.
    void Place(QWidget *window);
    // The rectangle (frame, screen coordinates) the window would take.
    QRect PlaceFor(QWidget *window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool IsOurs(const QWidget *window) const;
    void Watch(QWidget *widget);
    // A window just placed is watched while shown: the program moving it
    // again changes the place asked for; a report of the window system, as
    // the toolkit takes it, or its first exposure has its place checked
    // against the server's (Verify). A hide ends the watch, and so does a
    // report, after the exposure, of a place the window really has elsewhere
    // (the operator moved it).
    struct Settling {
        QPointer<QWidget> window;
        QRect asked;
        bool exposed = false;
        bool askedAgain = false;
    };
    void Settle(QWidget *window);
    void Unsettle(const QWidget *window);
    void Settled(QWidget *window, const QEvent &event);
    void Verify(QWidget *window);
    void AskAgain(QWidget *window, const QRect &wanted);
    bool MovedByOperator(const QWidget *window) const;
    bool OwnedByPanel(const QWidget *window) const;
    // The work area moved or changed its size (the main window maximised,
    // restored, moved or laid out again): the shown panels still where the
    // program put them, and the shown windows of panels, are placed again.
    void FollowWorkArea();

    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_menuBar;
    QPointer<COPInfoDlg> m_host;
    QPointer<QWidget> m_navigationBar;
    std::vector<Settling> m_settling;
    std::unique_ptr<WindowSystemReports> m_reports;
    // Where each work-area panel was last put (its client rectangle), and
    // whether that was its home or the place the operator had given it.
    struct PanelPlace {
        QPointer<QWidget> window;
        QRect placed;
        bool home = true;
    };
    std::vector<PanelPlace> m_panelPlaces;
    QRect m_workArea;
    bool m_followPending = false;
};

} // namespace slate
