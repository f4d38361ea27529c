// Qt starts a child process with clone(CLONE_VM | CLONE_VFORK), sharing the
// parent's memory until the exec. clang 14's thread checker handles that
// clone as a fork, in both processes on the one shared state, and stops on
// its own check (tsan_rtl.cpp "!thr->slot"). As the checker itself does for
// vfork, such a clone is made a fork-like one here: the child gets a copy of
// the memory and the checker's own handling of a fork, which it has long
// done right. Test programs only; later versions of the checker need none
// of this.
#if defined(__clang__) && __clang_major__ < 15 && defined(__has_feature)
#if __has_feature(thread_sanitizer)

#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int __interceptor_clone(int (*fn)(void *), void *stack, int flags, void *arg, int *parentTid, void *tls,
                                   pid_t *childTid);

extern "C" int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...) noexcept
{
    va_list more;
    va_start(more, arg);
    int *parentTid = va_arg(more, int *);
    void *tls = va_arg(more, void *);
    pid_t *childTid = va_arg(more, pid_t *);
    va_end(more);
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK))
        flags &= ~(CLONE_VM | CLONE_VFORK);
    return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
}

#endif
#endif
