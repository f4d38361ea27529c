#include "shell/MessageBoxes.h"

#include "controls/DarkStyleSheets.h"
#include "device/files/CommandLog.h"
#include "device/files/SettingsFile.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QMetaObject>
#include <QScreen>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace slate {

namespace {
MessageResponder &responder()
{
    static MessageResponder r;
    return r;
}

// The box wraps its text at spaces only, so a run without one (a long file
// name or path) wider than a line of the box ran past its right edge: such a
// run may break between any two of its characters (a zero-width space).
QString BreakableAnywhere(const QString &text, const QFontMetrics &metrics, int widest)
{
    QString out;
    out.reserve(text.size());
    qsizetype runStart = 0;
    const auto endRun = [&](qsizetype end) {
        const QString run = text.mid(runStart, end - runStart);
        if (metrics.horizontalAdvance(run) <= widest) {
            out += run;
            return;
        }
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run);
        qsizetype from = 0;
        for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
            if (from > 0)
                out += QChar(0x200B);
            out += QStringView(run).sliced(from, at - from);
            from = at;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSpace())
            continue;
        endRun(i);
        out += text[i];
        runStart = i + 1;
    }
    endRun(text.size());
    return out;
}
} // namespace

void ShowMessageLater(QWidget *owner, const QString &text, const QString &caption)
{
    if (text.isEmpty() || !owner)
        return;
    QMetaObject::invokeMethod(
        owner, [owner, text, caption] { ShowMessage(owner, text, caption); }, Qt::QueuedConnection);
}

void AskLater(QWidget *owner, const QString &text, const QString &caption, std::function<void()> onYes)
{
    if (!owner)
        return;
    QMetaObject::invokeMethod(
        owner,
        [owner, text, caption, onYes = std::move(onYes)] {
            if (ShowMessage(owner, text, caption, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes && onYes)
                onYes();
        },
        Qt::QueuedConnection);
}

void DressMessageBox(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    box.setStyleSheet(DarkMessageBoxStyleSheet());
    // The box keeps to half the screen's width (at most 500 pixels) when its
    // text wraps.
    const QScreen *screen = box.screen();
    const int line = std::min(screen ? screen->availableGeometry().width() / 2 : 500, 500);
    box.setText(BreakableAnywhere(box.text(), QFontMetrics(box.font()), line));
    const struct {
        QMessageBox::StandardButton button;
        const char *english, *chinese, *russian;
    } names[] = {{QMessageBox::Ok, "OK", "确定", "ОК"},
                 {QMessageBox::Cancel, "Cancel", "取消", "Отмена"},
                 {QMessageBox::Yes, "Yes", "是", "Да"},
                 {QMessageBox::No, "No", "否", "Нет"}};
    for (const auto &name : names)
        if (QAbstractButton *b = box.button(name.button))
            b->setText(ByLanguage(name.english, name.chinese, name.russian));
    // A short text makes a narrow box, and the window manager then cuts its
    // title to "…" beside its icon and buttons: the box is kept wide enough
    // for both. The box sizes itself from its layout's minimum, so a spacer
    // across the layout's width is what holds it.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        // Without a caption the window manager shows the application's name.
        const QString title =
            box.windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : box.windowTitle();
        const int wanted = QFontMetrics(titleFont).horizontalAdvance(title) + kMessageBoxTitleRoom;
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                      1, grid->columnCount());
    }
}

QMessageBox::StandardButton ShowMessage(QWidget *owner, const QString &text, const QString &caption,
                                        QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                        bool topmost, QMessageBox::StandardButton defaultButton)
{
    if (responder())
        return responder()(MessageRequest{text, caption, buttons, icon, topmost, owner, defaultButton});
    QMessageBox box(icon, caption, text, buttons, owner);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    DressMessageBox(box);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (topmost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return QMessageBox::StandardButton(box.exec());
}

QMessageBox::StandardButton AnswerUnattended(const QString &text, QMessageBox::StandardButton answer)
{
    const char *taken = answer == QMessageBox::No       ? "No"
                        : answer == QMessageBox::Cancel ? "Cancel"
                        : answer == QMessageBox::Yes    ? "Yes"
                                                        : "OK";
    LogCommandText(QStringLiteral("Message not shown, nobody to answer (taken: %1): %2")
                       .arg(QLatin1String(taken), text.simplified()));
    return answer;
}

void SetMessageResponder(MessageResponder r)
{
    responder() = std::move(r);
}

} // namespace slate
