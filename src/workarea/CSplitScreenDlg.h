#pragma once

#include "workarea/SplitPickerLayout.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>

namespace slate {

// The split-pattern picker: twelve pattern pictures with a check picture at
// the left of each; a click on either checks the pattern and hands its index
// to the canvas (also when it was checked already). Hidden, not destroyed,
// by Enter, Escape and the close box; the checked pattern survives.
class CSplitScreenDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { kDialogId = 32878 };

    struct PatternCell {
        QRect rect;
        int checked = 0;
        std::uint8_t available = 1; // drawn and accepted either way
    };

    // chosen receives the index 0..11 (the canvas's SetSplitType).
    explicit CSplitScreenDlg(QWidget *owner, std::function<void(int)> chosen);

    int CheckedPattern() const;
    const PatternCell &Cell(int k) const { return m_cells[std::size_t(k)]; }
    // Whether each pattern suits the selected screens.
    void SetAvailable(const std::array<bool, kSplitPatternCount> &available);
    // A click at a client point, as the mouse gives it.
    void OnLButtonDown(const QPoint &point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Layout();
    QSize CheckSize() const { return m_imgUnchecked.size(); }

    std::function<void(int)> m_chosen;
    QImage m_imgUnchecked;
    QImage m_imgChecked;
    std::array<QImage, kSplitPatternCount> m_imgPatterns;
    std::array<PatternCell, kSplitPatternCount> m_cells{};
    SplitPickerLayout m_layout;
};

} // namespace slate
