#pragma once

#include "controls/CGdiPlusBitmap.h"
#include "controls/SkinColors.h"

#include <QAbstractButton>
#include <QImage>

#include <initializer_list>
#include <memory>

namespace slate {

// The picture button: a PNG stretched over the button, a brighter copy while the
// mouse is over it, and for switches and tabs an alternate picture for the on
// state. Toggle mode flips checked on the left-button press (so the owner's
// clicked() already sees the new state); radio mode sets it.
class CGdipButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CGdipButton(QWidget *parent = nullptr);
    ~CGdipButton() override;

    // Places the button in parent's client pixels with that caption and id.
    bool Create(const QString &caption, const QRect &rect, QWidget *parent, int controlId);

    bool LoadStdImage(int pngResourceId);
    bool LoadAltImage(int pngResourceId);
    void EnableToggle(bool on);
    void EnableRadio(bool on);
    void SetChecked(bool checked);
    bool GetChecked() const { return m_checked; }
    void SetPressToggle(bool on);
    void EnableButton(bool enable); // false: the disabled look (input still arrives)
    bool IsDisabledLook() const { return m_disabledLook; }
    void SetCaptionColor(COLORREF colour);
    COLORREF CaptionColor() const { return m_captionColor; }
    void SetCaptionFont(const QFont &font);
    void SetToolTipText(const QString &text);

    bool IsHovering() const { return m_hovering; }
    bool IsShowingAlternate() const { return m_showingAlternate; }
    bool HasAlternate() const { return m_hasAlternate; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    const QImage &hoverPicture(bool alternate);
    const QImage *imageFor(bool alternate) const;
    void drawCaption(QPainter &p, bool pressed);

    bool m_hasAlternate = false;
    bool m_disabledLook = false;
    bool m_pressToggle = false;
    bool m_hovering = false;
    bool m_checked = false;
    bool m_radio = false;
    bool m_toggle = false;
    bool m_showingAlternate = false;
    std::unique_ptr<CGdiPlusBitmapResource> m_altImage;
    std::unique_ptr<CGdiPlusBitmapResource> m_stdImage;
    QImage m_stdHover; // built once at first use, like the other cached state pictures
    QImage m_altHover;
    COLORREF m_captionColor = skin::kImageCaption;
};

// The window side of a row of radio buttons: checks chosen and clears the others.
void CheckOnlyButton(std::initializer_list<CGdipButton *> group, const CGdipButton *chosen);

// The pictures' colour transforms: brighter (x1.05 + 5 %) for hover, and the greyscale weights.
QImage BrightenedImage(const QImage &source);
QImage GreyscaleImage(const QImage &source);

} // namespace slate
