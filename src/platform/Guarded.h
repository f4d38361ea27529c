#pragma once

#include <mutex>
#include <utility>

namespace slate::platform {

// A value that several threads read and write (the program's folder, the
// current project file, ...), behind a lock of its own. Readers get a copy.
template <class T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T initial) : value_(std::move(initial)) {}
    Guarded(const Guarded &) = delete;
    Guarded &operator=(const Guarded &) = delete;

    T get() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value)
    {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    // Runs edit on the value under the lock (a value made on first use).
    template <class Edit>
    auto with(Edit edit)
    {
        std::lock_guard lock(mutex_);
        return edit(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

} // namespace slate::platform
