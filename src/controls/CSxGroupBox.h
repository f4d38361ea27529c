#pragma once

#include "controls/SkinColors.h"

#include <QFont>
#include <QWidget>

namespace slate {

// The self-painted group box: a frame in a chosen colour and line width whose top
// line is interrupted by the title, padded with a space on each side.
class CSxGroupBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    enum Alignment { AlignLeft = 0x100, AlignRight = 0x200, AlignCenter = 0x300 };
    static constexpr int kTitleOffset = 8;

    explicit CSxGroupBox(QWidget *parent = nullptr);

    // Alignment from a dialog template's button style (bits 0x300).
    void AttachStyle(unsigned templateStyle);
    void SetAlignment(Alignment alignment);
    Alignment GetAlignment() const { return m_alignment; }

    void SetBorderColor(COLORREF frame, COLORREF light);
    void SetDisabledBorderColor(COLORREF frame, COLORREF light);
    void SetTextColor(COLORREF colour);
    void SetFont(const QFont &font);
    void SetLineWidth(int width);
    void ApplyDarkStyle();

    QString text() const { return m_title; }
    void setText(const QString &title);

    // Where the title interrupts the top line: [x, d) and the line's y.
    struct TitleSpan
    {
        int x;
        int d;
        int lineY;
    };
    TitleSpan titleSpan() const;
    // The strip the top line and the title are drawn in, across the box.
    QRect titleBand() const;
    QFont titleFont() const { return m_titleFont; }
    COLORREF frameColor() const { return isEnabled() ? m_frame : m_disabledFrame; }
    int lineWidth() const { return m_lineWidth; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    COLORREF m_frame;
    COLORREF m_light;
    COLORREF m_disabledFrame;
    COLORREF m_disabledLight;
    int m_lineWidth = 1;
    COLORREF m_titleColour = 0;
    QFont m_titleFont;
    QString m_title;
    // The shown title's width in the title font, measured once per title
    // and font rather than at every paint; -1 when not measured yet.
    mutable int m_titleWidth = -1;
    Alignment m_alignment = AlignLeft;
    int m_titleRise = 0;
};

} // namespace slate
