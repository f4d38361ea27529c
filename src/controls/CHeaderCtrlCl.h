#pragma once

#include "controls/SkinColors.h"

#include <QHeaderView>
#include <QStringList>

namespace slate {

// The skinned list's header: each column a vertical gradient that darkens by a
// step per pixel row, with a bold caption aligned like its column.
class CHeaderCtrlCl : public QHeaderView
{
    Q_OBJECT
public:
    explicit CHeaderCtrlCl(QWidget *parent = nullptr);

    void AddColumn(const QString &heading, QChar format);
    QString Heading(int column) const { return m_headings.value(column); }
    // A new title for a column, painted from then on (a language switch).
    void SetHeading(int column, const QString &heading);
    // One character per column: '0' left, '1' centre, '2' right.
    const QString &Format() const { return m_format; }
    // Alignment of a column from the format string; past its end: centred.
    Qt::Alignment ColumnAlignment(int column) const;

    void SetStartColor(int r, int g, int b) { m_r = r, m_g = g, m_b = b; viewport()->update(); }
    void SetStep(int step) { m_step = step; viewport()->update(); }
    void SetHeightScale(float scale);
    void SetFontHW(int height, int width);
    // The font the titles are painted in, for fitting columns to them.
    QFont HeadingFont() const;
    void SetTextColor(COLORREF colour) { m_textColour = colour; viewport()->update(); }

    // The colour of pixel row `row` of a column: start - step x row per channel, not below 0.
    QColor RowColor(int row) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    void paintGradient(QPainter *painter, int left, int right, int top, int bottom) const;

    QStringList m_headings;
    QString m_format;
    int m_r = 171;
    int m_g = 199;
    int m_b = 235;
    int m_step = 8;
    float m_heightScale = 1.0f;
    // The tallest height hinted since the font or the scale was set.
    mutable int m_tallest = 0;
    int m_fontHeight = 18;
    int m_fontWidth = 0;
    COLORREF m_textColour = 0;
};

} // namespace slate
