/*
 * Builds a fixed-size tool window that stays on top, with one word-wrapped, centred, plain-text
 * label in the skin's text colour. ShowText replaces the label's text, then shows and raises the
 * window; Text reads the text back.
 */
#include "shell/CMessageBox.h"

#include "controls/SkinColors.h"
#include "controls/SkinResources.h"
#include "shell/DialogUnits.h"

#include <QLabel>
#include <QPainter>

namespace slate {

CMessageBox::CMessageBox(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setFixedSize(DluX(225), DluY(75));
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setGeometry(DluRect(25, 10, 168, 42));
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::WindowText, ColorFromRef(skin::kText));
    m_text->setPalette(pal);
    bindControl(kText, m_text);
}

void CMessageBox::ShowText(const QString &text)
{
    m_text->setText(text);
    show();
    raise();
}

QString CMessageBox::Text() const
{
    return m_text->text();
}

void CMessageBox::paintEvent(QPaintEvent *)
{
    // Loaded on the first paint and kept for the process. If it fails to load, only the flat
    // background colour shows.
    static const QImage picture = LoadPngResource(106);
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    if (!picture.isNull())
        painter.drawImage(QPoint(0, 0), picture);
}

} // namespace slate
