#pragma once

#include "controls/ControlIdMap.h"
#include "controls/StretchedPicture.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <map>

namespace slate {

class CButtonST;

// The panel over the work area while no processor is connected: a picture
// and the two ways to connect. Shown and hidden by the main window's link
// indicator; it can be dragged by its title strip.
class CConnectionDlg : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    enum : int { kDialogId = 32851, kPicture = 33097, kButtonNetwork = 32861, kButtonCom = 32872 };
    static constexpr int kTitleStripHeight = 26;

    explicit CConnectionDlg(QWidget *parent);

    // The buttons' font and the panel's picture, made once for the process
    // (a start-up thread may make them while the window is built).
    static QFont ButtonFont();
    static const QImage &Picture();

    void OnNetworkConnection();
    void OnComConnection();
    // After a relabel: a button whose text is wider than its template size
    // grows about its centre, so no language's caption is cut.
    void FitButtonsToTexts();
    // Centred over the work area, where it comes back at each change of the link.
    void PlaceOver(const QRect &workArea, bool linkUp);
    void OnLinkChanged(bool linkUp);
    // The caption-less panels are dragged by the top 26 pixels.
    static bool HitTestTitleStrip(const QPoint &clientPos) { return clientPos.y() >= 0 && clientPos.y() < kTitleStripHeight; }

signals:
    // Both connections (login check, then the dialog) are the main window's.
    void networkConnectionRequested();
    void comConnectionRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_background;
    // The background at the panel's size, scaled on a thread while the
    // window is built: the first paint copies it.
    StretchedPicture m_stretchedBackground;
    QImage m_picture;
    QRect m_pictureRect;
    QRect m_home;
    std::map<int, QRect> m_templateRects; // the buttons' template places
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace slate
