#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

namespace slate {

// The status area at the right of the bottom band: the temperature picture,
// the "Connection Status:" and "System Status:" labels and their lamps. A
// lamp that is not green blinks red; the electrical lamp turns green again
// when no electrical report has come for a while.
class StatusArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 300;
    static constexpr int kElectricalQuietMs = 8000;
    static constexpr int kRowHeight = 15;

    explicit StatusArea(QWidget *parent);

    QLabel *StatusLabel() const { return m_labelStatus; }
    QLabel *ConnectionLabel() const { return m_labelConnection; }
    // The two status pictures ("temp_OK.png" and "temp_Error.png").
    void LoadPictures(const QString &okPath, const QString &errorPath);

    // Both labels are as wide as the longer text, so the lamps line up.
    int LabelWidth() const;
    // From the labels' left edge to the lamps' right edge.
    int WidthFromLabels() const;
    // From the area's left edge (the picture) to the labels.
    int WidthBeforeLabels() const;
    // Places the area so that its labels start at labelsLeft, first row at top
    // (parent coordinates).
    void Place(int labelsLeft, int top);

    void SetLinkUp(bool up);
    bool IsLinkUp() const { return m_linkUp; }
    void SetElectricalOk(bool ok);
    bool IsElectricalOk() const { return m_electricalOk; }
    void SetTemperatureOk(bool ok);
    bool IsTemperatureOk() const { return m_temperatureOk; }

    // An electrical report came: the quiet time starts again.
    void RestartElectricalTimer();
    bool IsElectricalTimerActive() const;
    void SetElectricalQuietMs(int ms) { m_electricalQuietMs = ms; }
    // Stops every timer of the area for good (shutdown).
    void Stop();
    // A red lamp blinks on its timer while the area shows; a green one has none.
    bool IsLinkBlinkTimerActive() const;
    bool IsStatusBlinkTimerActive() const;
    // Whether the red lamp is lit in the current phase of its blink.
    bool IsLinkLampLit() const { return m_linkBlink; }

    // What lies under the area, painted by the parent with the painter in the
    // parent's coordinates. Kept as a picture of the area (drawn again when
    // the area moves or resizes), so a lamp's blink repaints the area alone,
    // never the window beneath it. Without it the area is see-through.
    void SetBackdrop(std::function<void(QPainter &painter)> paintUnder);

    QRect LinkLampRect() const;
    QRect StatusLampRect() const;
    QRect TempImageRect() const;

signals:
    // A left click on the link lamp or its label.
    void linkClicked();
    // A left click on the temperature picture, the status lamp or its label.
    void statusClicked();
    // No electrical report came for the quiet time: the faults are over.
    void electricalQuiet();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QTimer *makeTimer(int periodMs);
    void UpdateBlinkTimers();
    static QRect LampBeside(const QLabel *label);
    int PictureWidth() const;

    QLabel *m_labelStatus;
    QLabel *m_labelConnection;
    QTimer *m_linkBlinkTimer;
    QTimer *m_statusBlinkTimer;
    QTimer *m_electricalTimer;
    QImage m_imgTempOk;
    QImage m_imgTempError;
    std::function<void(QPainter &painter)> m_paintUnder;
    QImage m_backdrop; // null: to be drawn at the next paint
    int m_electricalQuietMs = kElectricalQuietMs;
    bool m_linkUp = false;
    bool m_electricalOk = true;
    bool m_temperatureOk = true;
    bool m_linkBlink = false;
    bool m_statusBlink = false;
    bool m_stopped = false;
};

} // namespace slate
