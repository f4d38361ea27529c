#pragma once

#include <QLineEdit>

#include <cstdint>

namespace slate {

class CBitmapSlider;

// Character classes of the slider's edit: a typed character passes when its
// classes share a bit with the accepted mask (every control character passes).
enum SmartEditClass : std::uint16_t {
    SES_NUMBERS = 0x01,   // unsigned integers
    SES_LETTERS = 0x02,
    SES_FLOATINGPT = 0x04,
    SES_OTHERCHARS = 0x08,
    SES_SIGNED = 0x10,    // with SES_NUMBERS: signed integers
    SES_UNDERSCORE = 0x20,
    SES_HEXADECIMAL = 0x40,
    SES_ALL = 0xFFFF,
};
std::uint16_t SmartEditClassOf(QChar c);

// The small edit beside a picture slider: shows the slider's value, accepts only
// the characters of its number format, and keeps slider and text in step.
// A slider move reports smartEditChanged(slider id); typed text never does, the
// owner applies it itself with SyncSliderFromText.
class CSmartEdit_bmpSlider : public QLineEdit
{
    Q_OBJECT
public:
    explicit CSmartEdit_bmpSlider(QWidget *parent = nullptr);

    // Finds the slider among window's direct children by its control id.
    bool SetSlider(QWidget *window, int sliderId);
    void SetRange(int minimum, int maximum, int steps);
    void SetRealRange(double minimum, double maximum, int steps);
    bool LinkSlider();
    void SetCharMask(std::uint16_t mask) { m_accepted = mask; }
    bool SetValue(int value);
    bool SetValueReal(double value);
    void SyncSliderFromText();
    bool OnSliderPos(int position, bool notify);

    int GetValue() const { return m_value; }
    double GetRealValue() const { return m_realValue; }
    bool IsRealMode() const { return m_realMode; }
    CBitmapSlider *Slider() const { return m_slider; }

    static constexpr int kUnset = int(0x80000000u);

signals:
    // WM_SMARTEDIT_CHANGED: the linked slider was moved by the operator.
    void smartEditChanged(int sliderId);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString textFor(int position) const;

    std::uint16_t m_accepted = SES_ALL;
    CBitmapSlider *m_slider = nullptr;
    int m_sliderId = 0;
    int m_steps = 1;
    bool m_realMode = false;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_value = kUnset;
    int m_range = 0;
    double m_realMinimum = 0;
    double m_realMaximum = 0;
    double m_realValue = 0;
    double m_realRange = 0;
};

} // namespace slate
