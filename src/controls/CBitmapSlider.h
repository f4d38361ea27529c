#pragma once

#include "controls/SliderGeometry.h"

#include <QImage>
#include <QWidget>

namespace slate {

class CSmartEdit_bmpSlider;

// A horizontal slider drawn from a channel picture and a thumb picture over a
// background picture. Every position change goes to its linked edit, which
// shows the value and tells the owner.
class CBitmapSlider : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kChannelImageId = 32886;
    static constexpr int kThumbImageId = 32887;

    explicit CBitmapSlider(QWidget *parent = nullptr);

    // Load the channel (140 x 25) and thumb (28 x 35) pictures; each load sizes
    // the slider to the larger width and height of the pictures so far.
    bool LoadChannelImage(const char *resourceType = "PNG");
    bool LoadThumbImage(const char *resourceType = "PNG");
    void SetBackgroundBitmap(int pngResourceId);
    void SetBuddyEdit(CSmartEdit_bmpSlider *edit) { m_edit = edit; }
    CSmartEdit_bmpSlider *BuddyEdit() const { return m_edit; }

    void SetRange(int minimum, int maximum);
    void SetPos(int position); // limited to the range; repaints, tells nobody
    int GetPos() const { return m_position; }
    int GetRangeMin() const { return m_minimum; }
    int GetRangeMax() const { return m_maximum; }
    void SetPageSize(int page) { m_page = page; }
    int GetPageSize() const { return m_page; }
    void SetMargin(int left, int right);
    void Enable(bool enable) { m_enabled = enable; }

    int ThumbCentreX() const;
    const SliderGeometry &Geometry() const { return m_geometry; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void resizeToImages();
    void moveTo(int x);
    void changeBy(int position, bool notify);
    void tellEdit(bool notify);

    CSmartEdit_bmpSlider *m_edit = nullptr;
    int m_maximum = 100;
    int m_minimum = 0;
    int m_position = 0;
    int m_page = 20;
    int m_grabOffset = 0;
    bool m_dragging = false;
    bool m_enabled = true;
    SliderGeometry m_geometry;
    QImage m_channel;
    QImage m_thumb;
    QImage m_background;
};

} // namespace slate
