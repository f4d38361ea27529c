/*
 * A fixed-size dialog that offers the split patterns as pictures, each beside a check mark.
 * SplitPickerLayout gives each pattern's cell and check rectangle from the client rectangle, and
 * the same layout both places the pictures and hit-tests clicks. A click checks one pattern,
 * unchecks the others and passes the index to the owner's callback. Painting composes background,
 * checks and patterns in an off-screen image and copies it in one draw.
 */
#include "workarea/CSplitScreenDlg.h"

#include "controls/SkinColors.h"
#include "controls/SkinResources.h"
#include "device/files/SettingsFile.h"
#include "platform/ProgramFolder.h"

#include <QMouseEvent>
#include <QPainter>

namespace slate {
namespace {

// Pattern pictures by index; the index, not the file, is what is stored.
const char *const kPatternFiles[kSplitPatternCount] = {
    "1.png", "2_1.png", "2_0.png", "4_2.png", "4_0.png", "4_1.png",
    "3_0.png", "3_1.png", "6_0.png", "6_1.png", "6_2.png", "6_3.png",
};

// The template's 403 x 274 dialog units.
constexpr QSize kClientSize(604, 445);

} // namespace

CSplitScreenDlg::CSplitScreenDlg(QWidget *owner, std::function<void(int)> chosen)
    : QDialog(owner), m_chosen(std::move(chosen))
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientSize);
    // An image that cannot be read stays empty and draws nothing.
    m_imgUnchecked = LoadPngFile(platform::programFile(QStringLiteral("Image/checkout.png")));
    m_imgChecked = LoadPngFile(platform::programFile(QStringLiteral("Image/checkin.png")));
    for (int k = 0; k < kSplitPatternCount; ++k)
        m_imgPatterns[std::size_t(k)] =
            LoadPngFile(platform::programFile(QStringLiteral("Image/MPIP/") + QLatin1String(kPatternFiles[k])));
    Layout();
    // Pattern 0 starts checked, so CheckedPattern gives 0 until a click picks another.
    m_cells[0].checked = 1;
}

void CSplitScreenDlg::Layout()
{
    // The cells are recomputed from the whole client rectangle, so a resize moves pictures and hit
    // areas together.
    m_layout = SplitPickerLayout(rect());
    for (int k = 0; k < kSplitPatternCount; ++k)
        m_cells[std::size_t(k)].rect = m_layout.Cell(k);
}

void CSplitScreenDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Layout();
}

int CSplitScreenDlg::CheckedPattern() const
{
    for (int k = 0; k < kSplitPatternCount; ++k)
        if (m_cells[std::size_t(k)].checked)
            return k;
    // -1 when no pattern is checked.
    return -1;
}

void CSplitScreenDlg::SetAvailable(const std::array<bool, kSplitPatternCount> &available)
{
    for (int k = 0; k < kSplitPatternCount; ++k)
        m_cells[std::size_t(k)].available = available[std::size_t(k)] ? 1 : 0;
}

void CSplitScreenDlg::OnLButtonDown(const QPoint &point)
{
    // A point outside every pattern gives a negative index, and the click changes nothing.
    const int k = m_layout.PatternAt(point, CheckSize());
    if (k < 0)
        return;
    // Only the check rectangles that change are repainted, not the whole dialog.
    for (int other = 0; other < kSplitPatternCount; ++other) {
        if (other != k && m_cells[std::size_t(other)].checked) {
            m_cells[std::size_t(other)].checked = 0;
            update(m_layout.CheckRect(other, CheckSize()));
        }
    }
    m_cells[std::size_t(k)].checked = 1;
    // The callback runs after the new pattern is checked, so it can read CheckedPattern; a null
    // callback is skipped.
    if (m_chosen)
        m_chosen(k);
    update(m_layout.CheckRect(k, CheckSize()));
}

void CSplitScreenDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    QDialog::mousePressEvent(event);
}

void CSplitScreenDlg::paintEvent(QPaintEvent *)
{
    // The background is loaded once for every dialog; if it fails, only the skin colour fill
    // shows.
    static const QImage background = LoadPngResource(106);
    QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&frame);
    p.fillRect(rect(), ColorFromRef(skin::kBackground));
    if (!background.isNull())
        p.drawImage(QPoint(0, 0), background, rect());
    for (int k = 0; k < kSplitPatternCount; ++k) {
        const QImage &check = m_cells[std::size_t(k)].checked ? m_imgChecked : m_imgUnchecked;
        if (!check.isNull())
            p.drawImage(m_layout.CheckRect(k, check.size()).topLeft(), check);
        const QImage &pattern = m_imgPatterns[std::size_t(k)];
        if (!pattern.isNull())
            p.drawImage(m_layout.Cell(k), pattern);
    }
    p.end();
    QPainter(this).drawImage(0, 0, frame);
}

void CSplitScreenDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The title is set on each show, so it is chosen from the language in effect at that time.
    setWindowTitle(ByLanguage(QStringLiteral("Split Mode"), QStringLiteral("分屏方式"), QStringLiteral("Тип разбиения")));
}

} // namespace slate
