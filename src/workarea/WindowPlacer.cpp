#include "workarea/WindowPlacer.h"

#include "workarea/COPInfoDlg.h"
#include "workarea/PanelPlacement.h"
#include "workarea/WindowSystemPlace.h"

#include <QChildEvent>
#include <QEvent>
#include <QMargins>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace slate {

namespace {

QRect GlobalRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// The frame a window manager has finished drawing: while it is still framing
// the window the margins read as none, or as nonsense (a frame still 1x1
// around a large window gives negative ones).
std::optional<QMargins> DrawnFrameMargins(const QWidget *window)
{
    if (!window || !window->windowHandle())
        return std::nullopt;
    const QMargins margins = window->windowHandle()->frameMargins();
    if (margins.isNull() || margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return std::nullopt;
    return margins;
}

// The frame a window has, or will have once the window system decorates it:
// until then the main window's frame is the best guess.
QMargins FrameMarginsOf(const QWidget *window, const QWidget *mainWindow)
{
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (const auto margins = DrawnFrameMargins(window))
        return *margins;
    if (mainWindow && !mainWindow->windowFlags().testFlag(Qt::FramelessWindowHint))
        return DrawnFrameMargins(mainWindow).value_or(QMargins());
    return {};
}

// A window's frame in screen coordinates, from the place the program gave
// it: its frameGeometry() is read from the frame as it is at the moment,
// which while the window manager frames it may be a 1x1 window at its corner.
QRect FrameRectOf(const QWidget *window, const QWidget *mainWindow)
{
    return window->geometry().marginsAdded(FrameMarginsOf(window, mainWindow));
}

std::optional<PanelType> PanelTypeOf(const COPInfoDlg *host, const QWidget *window)
{
    if (!host)
        return std::nullopt;
    for (int type = 0; type < kPanelCount; ++type)
        if (host->BuiltPanel(PanelType(type)) == window)
            return PanelType(type);
    return std::nullopt;
}

} // namespace

WindowPlacer::WindowPlacer(const Parts &parts, QObject *parent)
    : QObject(parent), m_mainWindow(parts.mainWindow), m_menuBar(parts.menuBar), m_host(parts.host),
      m_navigationBar(parts.navigationBar)
{
    // Only the main window's own widgets are watched, each by a filter of its
    // own: events of other windows and of other threads never come here.
    if (!m_mainWindow)
        return;
    // A report reaches the toolkit even where it changes nothing a widget
    // hears of (the place the window last heard of), so each is seen here:
    // once the toolkit has taken it, the window's place is checked.
    m_reports = std::make_unique<WindowSystemReports>([this](WId id) {
        for (const Settling &entry : m_settling)
            if (entry.window && entry.window->internalWinId() == id)
                QMetaObject::invokeMethod(
                    this, [this, window = entry.window] { Verify(window); }, Qt::QueuedConnection);
    });
    Watch(m_mainWindow);
    for (QWidget *child : m_mainWindow->findChildren<QWidget *>())
        Watch(child);
}

WindowPlacer::~WindowPlacer() = default;

void WindowPlacer::Watch(QWidget *widget)
{
    // A window may be made of any widget later (a parent or flags changed),
    // so every widget below the main window is watched, not only windows.
    widget->installEventFilter(this);
}

bool WindowPlacer::IsOurs(const QWidget *window) const
{
    if (!window || !window->isWindow() || !m_mainWindow || window == m_mainWindow || window == m_navigationBar)
        return false;
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow: return false;
    default: break;
    }
    // Owned by the main window at any depth (isAncestorOf stops at windows).
    for (const QWidget *owner = window->parentWidget(); owner; owner = owner->parentWidget())
        if (owner == m_mainWindow)
            return true;
    return false;
}

QRect WindowPlacer::PlaceFor(QWidget *window) const
{
    const QMargins margins = FrameMarginsOf(window, m_mainWindow);
    const QSize frameSize = window->size().grownBy(margins);
    QScreen *screen = m_mainWindow->screen();
    QRect bounds = screen ? screen->availableGeometry() : QRect();
    QRect wanted;
    const auto type = PanelTypeOf(m_host, window);
    // A panel the operator moved or sized since it was placed keeps that
    // place; one left where it was put goes home (the work area may have moved).
    const bool home = type && !MovedByOperator(window);
    if (type) {
        const QRect area = GlobalRect(m_host);
        wanted = home ? PanelHomeRect(*type, area, window->size()) : QRect(window->pos(), frameSize);
        // Every panel stays between the work area's top and bottom, so the
        // band below (the view tabs, the connect button, the status lamps)
        // stays in sight (the side panels scroll there); the panels along its
        // bottom stay inside it, beside the bar where it is in the way.
        if (bounds.isValid()) {
            bounds.setTop(std::max(bounds.top(), area.top()));
            bounds.setBottom(std::min(bounds.bottom(), area.bottom()));
        }
        if ((*type == kPanelLayerList || *type == kPanelScenes || *type == kPanelSceneSwitch) && bounds.isValid())
            bounds = bounds.intersected(area);
    } else if (!window->testAttribute(Qt::WA_Moved)) {
        // First shown: centred over the window it belongs to.
        const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : m_mainWindow.data();
        wanted = QRect(QPoint(), frameSize);
        wanted.moveCenter(FrameRectOf(owner, m_mainWindow).center());
    } else {
        wanted = QRect(window->pos(), frameSize);
    }

    // A window of a work-area panel (the input signal window of the input
    // list) stays between the work area's top and bottom as its panel does.
    if (!type && m_host && bounds.isValid() && OwnedByPanel(window)) {
        const QRect area = GlobalRect(m_host);
        bounds.setTop(std::max(bounds.top(), area.top()));
        bounds.setBottom(std::min(bounds.bottom(), area.bottom()));
    }
    const QSize minimum = window->minimumSize().grownBy(margins);
    const bool fixed = window->minimumSize() == window->maximumSize();
    // Never smaller than its layout needs, even where its home is.
    if (!fixed)
        wanted.setSize(wanted.size().expandedTo(minimum));
    if (!bounds.isValid())
        bounds = wanted;
    std::array<QRect, 3> obstacles{};
    if (m_menuBar && m_menuBar->isVisible())
        obstacles[0] = GlobalRect(m_menuBar);
    if (m_navigationBar && m_navigationBar->isVisible() && !m_navigationBar->isMinimized())
        obstacles[1] = FrameRectOf(m_navigationBar, m_mainWindow);
    // The band below the work area, as wide as the main window.
    if (m_host && m_mainWindow->isVisible()) {
        const QRect main = GlobalRect(m_mainWindow);
        obstacles[2] = QRect(QPoint(main.left(), GlobalRect(m_host).bottom() + 1), main.bottomRight());
    }
    const auto holds = [&](const QRect &placed) {
        return fixed ? placed.size() == wanted.size()
                     : placed.width() >= minimum.width() && placed.height() >= minimum.height();
    };
    if (QRect placed = FitClearOf(wanted, bounds, obstacles, minimum); holds(placed)) {
        // A panel over the whole work area that scrolls below the width of
        // its layout takes what room the screen has beside the bar, up to it.
        if (home && !fixed && (*type == kPanelMultiPreview || *type == kPanelNetworkInputs || *type == kPanelInputInfo))
            placed = WidenClearOf(placed, window->sizeHint().grownBy(margins).width(), bounds, obstacles);
        return placed;
    }
    // Taller than the work area: over the band rather than over the menu bar.
    if (const QRect placed = FitClearOf(wanted, bounds, std::span(obstacles).first(2), minimum); holds(placed))
        return placed;
    // No clear place holds it: never smaller than its layout needs, moved
    // onto the screen as far as it goes.
    QRect moved(wanted.topLeft(), fixed ? wanted.size() : wanted.size().boundedTo(bounds.size()).expandedTo(minimum));
    moved.moveLeft(std::clamp(moved.left(), bounds.left(), std::max(bounds.left(), bounds.right() + 1 - moved.width())));
    moved.moveTop(std::clamp(moved.top(), bounds.top(), std::max(bounds.top(), bounds.bottom() + 1 - moved.height())));
    return moved;
}

void WindowPlacer::Place(QWidget *window)
{
    if (!IsOurs(window))
        return;
    const bool home = !MovedByOperator(window);
    const QRect frame = PlaceFor(window);
    const QMargins margins = FrameMarginsOf(window, m_mainWindow);
    // The client's place is given, not the frame's: a frame not yet drawn
    // counts as none in a move, and the window manager then pushed the
    // decorated window up over the menu bar to keep it on the screen.
    QSize client = window->size();
    if (window->minimumSize() != window->maximumSize())
        client = frame.size().shrunkBy(margins).expandedTo(window->minimumSize());
    const QRect placed(frame.topLeft() + QPoint(margins.left(), margins.top()), client);
    window->setGeometry(placed);
    Settle(window);
    if (PanelTypeOf(m_host, window)) {
        std::erase_if(m_panelPlaces, [window](const auto &entry) { return !entry.window || entry.window == window; });
        m_panelPlaces.push_back({window, window->geometry(), home});
    }
    // Where it could not stay clear of the navigation bar, the bar stays in front.
    if (m_navigationBar && m_navigationBar->isVisible() && frame.intersects(FrameRectOf(m_navigationBar, m_mainWindow)))
        QMetaObject::invokeMethod(m_navigationBar.data(), &QWidget::raise, Qt::QueuedConnection);
}

void WindowPlacer::FollowWorkArea()
{
    m_followPending = false;
    if (!m_host || !m_mainWindow || !m_mainWindow->isVisible() || m_mainWindow->isMinimized())
        return;
    const QRect area = GlobalRect(m_host);
    if (area == m_workArea)
        return;
    m_workArea = area;
    std::vector<QPointer<QWidget>> windows;
    for (const PanelPlace &place : m_panelPlaces)
        if (place.window && place.window->isVisible() && !MovedByOperator(place.window))
            windows.emplace_back(place.window);
    // A window of a panel (the input signal window) keeps its place, inside
    // the work area's new top and bottom.
    for (QWidget *owned : m_mainWindow->findChildren<QWidget *>())
        if (owned->isWindow() && owned->isVisible() && !PanelTypeOf(m_host, owned) && IsOurs(owned)
            && OwnedByPanel(owned))
            windows.emplace_back(owned);
    for (const QPointer<QWidget> &window : windows)
        if (window && !window->isMinimized())
            Place(window);
}

bool WindowPlacer::OwnedByPanel(const QWidget *window) const
{
    for (const QWidget *owner = window->parentWidget(); owner; owner = owner->parentWidget())
        if (PanelTypeOf(m_host, owner->window()))
            return true;
    return false;
}

bool WindowPlacer::MovedByOperator(const QWidget *window) const
{
    const auto it = std::find_if(m_panelPlaces.begin(), m_panelPlaces.end(),
                                 [window](const PanelPlace &entry) { return entry.window == window; });
    return it != m_panelPlaces.end() && (!it->home || window->geometry() != it->placed);
}

void WindowPlacer::Settle(QWidget *window)
{
    Unsettle(window);
    // Its exposure tells the window manager has framed it; one placed again
    // while on the screen (following the work area) was framed already, and
    // no exposure comes.
    QWindow *handle = window->windowHandle();
    m_settling.push_back({window, window->geometry(), handle && handle->isExposed()});
    if (handle)
        handle->installEventFilter(this);
}

void WindowPlacer::Unsettle(const QWidget *window)
{
    std::erase_if(m_settling, [window](const Settling &entry) { return !entry.window || entry.window == window; });
}

void WindowPlacer::Settled(QWidget *window, const QEvent &event)
{
    const auto it = std::find_if(m_settling.begin(), m_settling.end(),
                                 [window](const Settling &entry) { return entry.window == window; });
    if (it == m_settling.end())
        return;
    if (event.spontaneous()) {
        Verify(window);
        return;
    }
    // The program moved or sized it again. A size changes only the size
    // asked for: the place may be a stale report's. Once shown, a move by the
    // program is watched at its new place but leaves the panel's recorded
    // place alone (it counts as moved from there, as by the operator).
    if (event.type() == QEvent::Move)
        it->asked.moveTopLeft(window->geometry().topLeft());
    else
        it->asked.setSize(window->size());
    if (!it->exposed)
        for (PanelPlace &place : m_panelPlaces)
            if (place.window == window)
                place.placed = it->asked;
}

void WindowPlacer::Verify(QWidget *window)
{
    const auto it = std::find_if(m_settling.begin(), m_settling.end(),
                                 [window](const Settling &entry) { return window && entry.window == window; });
    if (it == m_settling.end())
        return;
    const QRect asked = it->asked;
    // Where the program maps the window's points from (drop lists, caption
    // hits, boxes centred over it): the place the window last heard of,
    // which the widget's own geometry need not show.
    const QPoint known = window->mapToGlobal(QPoint(0, 0));
    const bool agreed = known == window->geometry().topLeft();
    // The toolkit reads a window's place when it handles a report, and a
    // report handled while the window manager was still framing the window
    // reads the frame at the screen's corner; no report follows when the
    // frame is then moved, however late the stale one came (after the first
    // paint too). Asked for its place once more, the window manager answers
    // after its framing: the toolkit takes the place at once and the answer
    // confirms it. Before the exposure that is done once at the first
    // differing report, so nothing placed meanwhile (a box centred over the
    // window) takes the corner.
    if (!it->exposed && !it->askedAgain && (known != asked.topLeft() || !agreed || window->size() != asked.size())) {
        it->askedAgain = true;
        AskAgain(window, asked);
        return;
    }
    const std::optional<QPoint> server = WindowSystemPlace(window);
    if (!server) {
        Unsettle(window); // no other word to take
        return;
    }
    if (*server == known && agreed) {
        // Framed, and really elsewhere than asked: the operator or the window
        // manager moved it, and its reports are right from now on.
        if (it->exposed && known != asked.topLeft())
            Unsettle(window);
        return;
    }
    // Where the server has the window as it was put, it is asked for again;
    // elsewhere it is still being framed or being moved, and a later report
    // or the exposure tells.
    if (*server == asked.topLeft())
        AskAgain(window, asked);
}

void WindowPlacer::AskAgain(QWidget *window, const QRect &wanted)
{
    // The size asked for too: a report read mid-framing can carry an old one.
    window->setGeometry(wanted);
    // The window's own idea may differ where the widget's does not.
    if (QWindow *handle = window->windowHandle(); handle && handle->geometry() != wanted)
        handle->setGeometry(wanted);
}

bool WindowPlacer::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType()) {
        // The window system's own window of a placed window.
        if (auto *handle = qobject_cast<QWindow *>(watched); handle && event->type() == QEvent::Expose
                                                             && handle->isExposed()) {
            const auto it = std::find_if(m_settling.begin(), m_settling.end(), [handle](const Settling &entry) {
                return entry.window && entry.window->windowHandle() == handle;
            });
            if (it != m_settling.end() && !it->exposed) {
                it->exposed = true;
                Verify(it->window);
            }
        }
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Windows made later (panels built at first use, dialogs) are watched too.
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
            Watch(static_cast<QWidget *>(child));
        break;
    case QEvent::Show:
        if (!event->spontaneous())
            Place(static_cast<QWidget *>(watched));
        break;
    case QEvent::Move:
    case QEvent::Resize:
        Settled(static_cast<QWidget *>(watched), *event);
        // Once the main window's layout has settled (a maximise moves and
        // sizes it in several steps), the panels follow the work area.
        if ((watched == m_mainWindow || watched == m_host) && !m_followPending) {
            m_followPending = true;
            QMetaObject::invokeMethod(this, &WindowPlacer::FollowWorkArea, Qt::QueuedConnection);
        }
        break;
    case QEvent::Hide:
        Unsettle(static_cast<QWidget *>(watched));
        // The window manager hands the front to the main window when one of
        // its windows (a modal dialog above all) goes: the bar comes back in front.
        if (!event->spontaneous() && m_navigationBar && m_navigationBar->isVisible()
            && IsOurs(static_cast<QWidget *>(watched)))
            QMetaObject::invokeMethod(m_navigationBar.data(), &QWidget::raise, Qt::QueuedConnection);
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace slate
