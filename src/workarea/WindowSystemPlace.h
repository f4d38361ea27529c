#pragma once

#include <QAbstractNativeEventFilter>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

namespace slate {

// Where the window system has a shown top-level window's client area now
// (screen coordinates), asked of the X server itself rather than read from
// the reports the toolkit keeps; nothing on other window systems or for a
// window not yet made.
std::optional<QPoint> WindowSystemPlace(const QWidget *window);

// Tells, as each comes, which window a report of the X server on a window's
// place or size was for; the toolkit handles the report after it.
class WindowSystemReports : public QAbstractNativeEventFilter {
public:
    explicit WindowSystemReports(std::function<void(WId)> reported);
    ~WindowSystemReports() override;
    WindowSystemReports(const WindowSystemReports &) = delete;
    WindowSystemReports &operator=(const WindowSystemReports &) = delete;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override;

private:
    std::function<void(WId)> m_reported;
};

} // namespace slate
