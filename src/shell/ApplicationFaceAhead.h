#pragma once

#include <QString>

#include <future>
#include <thread>

namespace slate {

// Resolves the face the application font resolves to on a thread of its own
// (most of it the font database's first fill), then the face lists the first
// paint measures next (the menu bar's titles, the connection panel's fitted
// font). Made on the window thread once the application object has its
// platform, which is as early as a pre-routine of the application object:
// the fill then runs while that object makes the rest of itself. Ended before
// the application object; the destructor joins.
class ApplicationFaceAhead {
public:
    // `fontConfiguration` (LoadFontConfiguration, when given) is waited for
    // before the thread asks Qt for a font.
    explicit ApplicationFaceAhead(std::shared_future<void> fontConfiguration = {});
    ~ApplicationFaceAhead();
    ApplicationFaceAhead(const ApplicationFaceAhead &) = delete;
    ApplicationFaceAhead &operator=(const ApplicationFaceAhead &) = delete;

    // The application font it resolves, as QFont::toString at construction.
    const QString &Request() const { return m_request; }
    // ResolvedFontFace of that font; waits for the thread to have it.
    QString Face() const { return m_face.get(); }

private:
    QString m_request;
    std::shared_future<QString> m_face;
    std::thread m_thread;
};

} // namespace slate
