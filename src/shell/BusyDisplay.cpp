#include "shell/BusyDisplay.h"

#include "shell/CProgressDlg.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace slate {

namespace {

// The operator's question open now: a message box is asked by the program
// and answered by the operator, never the work a display stands for.
QMessageBox *OpenQuestion()
{
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

} // namespace

BusyDisplay::BusyDisplay(QWidget *window, std::function<void(bool)> guard)
    : m_window(window), m_guard(std::move(guard))
{
    m_showTimer.setSingleShot(true);
    m_showTimer.callOnTimeout([this] { ShowHeld(); });
}

CProgressDlg *BusyDisplay::Progress()
{
    if (!m_progress) {
        m_progress = new CProgressDlg(m_window);
        m_progress->hide();
        // The shown progress window keeps input from every other window of the
        // program; disabling the main window instead would restyle and repaint
        // each of its widgets twice per display.
        m_progress->setWindowModality(Qt::ApplicationModal);
        QObject::connect(m_progress, &CProgressDlg::stopRequested, m_progress, [this] { StopByOperator(); });
    }
    return m_progress;
}

void BusyDisplay::Guard(bool on)
{
    if (m_guard)
        m_guard(on);
}

std::vector<BusyDisplay::Holder>::iterator BusyDisplay::Find(BusyWait wait)
{
    return std::find_if(m_holders.begin(), m_holders.end(), [wait](const Holder &h) { return h.wait == wait; });
}

std::vector<BusyDisplay::Holder>::const_iterator BusyDisplay::Find(BusyWait wait) const
{
    return std::find_if(m_holders.begin(), m_holders.end(), [wait](const Holder &h) { return h.wait == wait; });
}

BusyDisplay::Holder &BusyDisplay::Hold(BusyWait wait, Place place)
{
    auto it = Find(wait);
    if (it != m_holders.end()) {
        if (place == Place::Under)
            return *it;
        std::rotate(it, it + 1, m_holders.end());
        return m_holders.back();
    }
    if (place == Place::Under)
        return *m_holders.insert(m_holders.begin(), Holder{wait, {}, {}, {}, false});
    return m_holders.emplace_back(Holder{wait, {}, {}, {}, false});
}

void BusyDisplay::Show(BusyWait wait, const QString &text, std::function<void()> stop)
{
    Put(Hold(wait, Place::Top), text, std::move(stop));
}

void BusyDisplay::Join(BusyWait wait, const QString &text, std::function<void()> stop)
{
    const bool shownForAnother = std::any_of(m_holders.begin(), m_holders.end(), [wait](const Holder &h) {
        return h.wait != wait && !h.delayed;
    });
    Put(Hold(wait, shownForAnother ? Place::Under : Place::Top), text, std::move(stop));
}

void BusyDisplay::Put(Holder &holder, const QString &text, std::function<void()> stop)
{
    holder.text = text;
    holder.bar.reset();
    holder.stop = std::move(stop);
    holder.delayed = false;
    // Each showing of a wait for the processor starts its time-out again.
    if (GuardedBusyWait(holder.wait)) {
        m_guarded = true;
        Guard(true);
    }
    Update();
}

void BusyDisplay::ShowProgressBar(BusyWait wait, const QString &text, int range, int pos)
{
    Holder &holder = Hold(wait, Place::Top);
    holder.text = text;
    holder.bar = std::make_pair(range, pos);
    holder.delayed = false;
    Update();
}

void BusyDisplay::ShowAfterDelay(BusyWait wait, const QString &text)
{
    // Shown already (or with a question open, which keeps input itself): no hold.
    const bool shown = std::any_of(m_holders.begin(), m_holders.end(), [](const Holder &h) { return !h.delayed; });
    Holder &holder = Hold(wait, Place::Top);
    holder.text = text;
    holder.bar.reset();
    holder.delayed = !shown && m_showDelay > std::chrono::milliseconds::zero() && !OpenQuestion();
    Update();
}

void BusyDisplay::ShowHeld()
{
    if (m_holders.empty())
        return;
    for (Holder &holder : m_holders)
        holder.delayed = false;
    Update();
}

void BusyDisplay::Update()
{
    if (m_holders.empty()) {
        Dismiss();
        return;
    }
    const bool guarded =
        std::any_of(m_holders.begin(), m_holders.end(), [](const Holder &h) { return GuardedBusyWait(h.wait); });
    if (guarded != m_guarded) {
        m_guarded = guarded;
        Guard(guarded);
    }
    if (std::all_of(m_holders.begin(), m_holders.end(), [](const Holder &h) { return h.delayed; })) {
        if (!m_hold.Active()) {
            m_hold.Begin();
            m_showTimer.start(m_showDelay);
        }
        return;
    }
    // Shown once, shown until the end: a wait that joins later never holds it back again.
    for (Holder &holder : m_holders)
        holder.delayed = false;
    m_showTimer.stop();
    m_hold.End();
    CProgressDlg *progress = Progress();
    const Holder &top = m_holders.back();
    progress->SetText(top.text);
    if (top.bar)
        progress->ShowBar(top.bar->first, top.bar->second);
    else
        progress->HideBar();
    progress->OfferStop(OffersStop());
    Reveal(TopmostBusyWait(top.wait));
}

void BusyDisplay::Reveal(bool topmost)
{
    CProgressDlg *progress = Progress();
    if (QMessageBox *question = OpenQuestion()) {
        // Shown over the question (or its flag changed, which shows it
        // again), the window would take the question's input until the
        // work ends.
        if (progress->isVisible())
            return;
        m_behindQuestion = true;
        m_topmostBehindQuestion = topmost;
        if (m_question != question) {
            m_question = question;
            QObject::connect(question, &QDialog::finished, &m_questionWatch, [this] { QuestionAnswered(); });
            QObject::connect(question, &QObject::destroyed, &m_questionWatch, [this] { QuestionAnswered(); });
        }
        return;
    }
    m_behindQuestion = false;
    // Changing the flag hides a shown window; it is shown again right after.
    if (IsTopmost() != topmost)
        progress->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    progress->show();
    progress->raise();
}

void BusyDisplay::QuestionAnswered()
{
    if (m_question)
        QObject::disconnect(m_question, nullptr, &m_questionWatch, nullptr);
    m_question = nullptr;
    // Ended meanwhile: nothing to show.
    if (m_behindQuestion)
        Reveal(m_topmostBehindQuestion);
}

void BusyDisplay::Dismiss()
{
    if (std::exchange(m_guarded, false))
        Guard(false);
    m_showTimer.stop();
    const bool behindQuestion = std::exchange(m_behindQuestion, false);
    if (m_hold.Active() || behindQuestion) {
        m_hold.End();
        // Never shown: nothing stands in front of the windows.
        if (!m_progress || !m_progress->isVisible()) {
            if (m_progress)
                m_progress->HideBar();
            return;
        }
    }
    // The bar goes too, so the next busy display without one shows none.
    if (m_progress) {
        m_progress->hide();
        m_progress->HideBar();
        m_progress->OfferStop(false);
    }
    if (m_window) {
        m_window->raise();
        // Its own windows (the navigation bar, the panels) stay in front of it.
        for (QWidget *owned : QApplication::topLevelWidgets()) {
            if (!owned->isVisible() || owned->isMinimized())
                continue;
            for (const QWidget *owner = owned->parentWidget(); owner; owner = owner->parentWidget())
                if (owner == m_window) {
                    owned->raise();
                    break;
                }
        }
    }
}

void BusyDisplay::ProcessorAnswered()
{
    if (m_guarded && IsShown())
        Guard(true);
}

template <class Ending> bool BusyDisplay::EndWhere(Ending ending)
{
    const auto ended = std::remove_if(m_holders.begin(), m_holders.end(),
                                      [&ending](const Holder &h) { return ending(h.wait); });
    if (ended == m_holders.end())
        return false;
    m_holders.erase(ended, m_holders.end());
    Update();
    return true;
}

void BusyDisplay::End(BusyWait wait)
{
    EndWhere([wait](BusyWait held) { return held == wait; });
}

void BusyDisplay::EndJobs()
{
    EndWhere(EndedByJobDone);
}

bool BusyDisplay::EndGuardedWaits()
{
    return EndWhere(GuardedBusyWait);
}

bool BusyDisplay::GuardExpired()
{
    if (!EndGuardedWaits())
        return false;
    ShowMessage(m_window, MainWindowTexts::NoAnswer(), MainWindowTexts::Tips());
    return true;
}

void BusyDisplay::StopByOperator()
{
    std::vector<std::pair<BusyWait, std::function<void()>>> stops;
    for (const Holder &holder : m_holders)
        if (holder.stop)
            stops.emplace_back(holder.wait, holder.stop);
    for (auto &[wait, stop] : stops) {
        stop();
        // Stopped is ended, whatever its owner made of it.
        End(wait);
    }
}

bool BusyDisplay::Holds(BusyWait wait) const
{
    return Find(wait) != m_holders.end();
}

bool BusyDisplay::IsShown() const
{
    return !m_holders.empty();
}

bool BusyDisplay::IsTopmost() const
{
    return m_progress && m_progress->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool BusyDisplay::WaitsForProcessor() const
{
    return m_guarded;
}

bool BusyDisplay::OffersStop() const
{
    return std::any_of(m_holders.begin(), m_holders.end(), [](const Holder &h) { return bool(h.stop); });
}

} // namespace slate
