#pragma once

#include <QProxyStyle>

namespace slate {

// The platform's own style, except that a menu bar's overflow button asks for
// its icon when it is first shown, not when the bar is made: reading the
// icon's files offers them to every image plugin first (each one loaded for
// it), a start-up cost for a button that shows only when the titles do not
// fit. The icon it gets is the one the platform's style gives.
class ApplicationStyle : public QProxyStyle {
public:
    ApplicationStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

} // namespace slate
