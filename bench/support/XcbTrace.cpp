// A measuring tool, loaded with LD_PRELOAD into a window program on xcb:
// writes one line per X request sent, per wait for a reply and per flush to
// the file SLATE_XCB_TRACE names, with CLOCK_MONOTONIC times in ns (the
// clock Python's time.monotonic reads), so bench/xcb_startup.py can count
// what a start-up asks of the X server and how long the program waits for it.
//   R <t> <tid> <extension|-> <opcode> <void> [callers]   a request
//   W <t> <ns> <tid> [callers]                              a wait for a reply
//   F <t> <ns> <tid>                                        a flush
//   E <t> <tid> <type>                                      an event read
// With SLATE_XCB_TRACE_STACKS=1 the requests carry their callers too.
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// -2 means the environment has not been read yet, -1 means no trace is written (SLATE_XCB_TRACE
// unset or the open failed), and any other value is the open descriptor.
int g_fd = -2;
bool g_stacks = false;

// Reads both variables together on its first call, so g_stacks holds its value only after TraceFd
// has run. Request calls TraceFd before it reads g_stacks, and in the same condition.
int TraceFd()
{
    if (g_fd == -2) {
        const char *path = std::getenv("SLATE_XCB_TRACE");
        // O_APPEND adds to an existing trace rather than truncating it, and each write lands at
        // the file's current end. O_CLOEXEC keeps the descriptor out of programs this process
        // execs.
        g_fd = path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
        const char *stacks = std::getenv("SLATE_XCB_TRACE_STACKS");
        g_stacks = stacks && *stacks == '1';
    }
    return g_fd;
}

// Monotonic nanoseconds: 2 s and 5 ns reads 2000000005.
long long Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

long Tid() { return (long)syscall(SYS_gettid); }

// Frames 0 and 1 (Callers itself and Waited or Request) are skipped, and so are frames with no
// symbol name, so at most 10 names follow.
std::string Callers()
{
    void *frames[12];
    const int n = backtrace(frames, 12);
    std::string out;
    for (int i = 2; i < n; ++i) {
        Dl_info info{};
        if (!dladdr(frames[i], &info) || !info.dli_sname)
            continue;
        int status = 0;
        char *name = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        // A name that does not demangle, such as a C function's, is kept as the raw symbol.
        std::string shown = status == 0 && name ? name : info.dli_sname;
        std::free(name);
        // The argument list is cut off and spaces become '_', so each caller is one
        // space-separated field: "foo<unsigned int>(int)" gives "foo<unsigned_int>".
        if (const std::size_t paren = shown.find('('); paren != std::string::npos)
            shown.resize(paren);
        for (char &c : shown)
            if (c == ' ')
                c = '_';
        out += ' ';
        out += shown;
    }
    return out;
}

// One write per line, newline included. A short or failed write loses that line silently.
void Line(const std::string &text)
{
    const int fd = TraceFd();
    if (fd >= 0) {
        const std::string line = text + '\n';
        ssize_t ignored = ::write(fd, line.data(), line.size());
        (void)ignored;
    }
}

// RTLD_NEXT finds the definition after this library in the search order, which is the real libxcb
// entry point these wrappers stand in front of.
template <typename F>
F Next(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// libxcb's own entry points call one another: a request is written once, by
// the outermost.
thread_local int t_depth = 0;

// Raises this thread's t_depth for as long as the real call runs. A send entry point that libxcb
// calls from inside another then sees a depth above zero and writes nothing. Other threads are
// unaffected.
struct Depth {
    Depth() { ++t_depth; }
    ~Depth() { --t_depth; }
    Depth(const Depth &) = delete;
    Depth &operator=(const Depth &) = delete;
};

// A wait for a reply that began at `start`, with who waited.
void Waited(long long start)
{
    if (TraceFd() < 0)
        return;
    char head[96];
    std::snprintf(head, sizeof head, "W %lld %lld %ld", start, Now() - start, Tid());
    Line(head + Callers());
}

// isvoid is logged as 0 or 1; the opcode is the extension's minor opcode when ext is set.
void Request(const xcb_protocol_request_t *request, bool withStacks)
{
    // Only the outermost send is written, and only while a trace file is open.
    if (t_depth > 0 || TraceFd() < 0)
        return;
    char head[160];
    std::snprintf(head, sizeof head, "R %lld %ld %s %u %d", Now(), Tid(),
                  request->ext ? request->ext->name : "-", unsigned(request->opcode), int(request->isvoid));
    Line(head + (withStacks && g_stacks ? Callers() : std::string()));
}

} // namespace

extern "C" {

unsigned int xcb_send_request(xcb_connection_t *c, int flags, struct iovec *vector, const xcb_protocol_request_t *req)
{
    // Resolved once, on the first call, as a function-local static.
    static auto next = Next<unsigned int (*)(xcb_connection_t *, int, struct iovec *, const xcb_protocol_request_t *)>(
        "xcb_send_request");
    // The request is written before the Depth guard exists, so the outermost call logs at depth 0
    // and everything nested inside it is suppressed.
    Request(req, true);
    const Depth depth;
    return next(c, flags, vector, req);
}

uint64_t xcb_send_request64(xcb_connection_t *c, int flags, struct iovec *vector, const xcb_protocol_request_t *req)
{
    static auto next =
        Next<uint64_t (*)(xcb_connection_t *, int, struct iovec *, const xcb_protocol_request_t *)>("xcb_send_request64");
    Request(req, true);
    const Depth depth;
    return next(c, flags, vector, req);
}

unsigned int xcb_send_request_with_fds(xcb_connection_t *c, int flags, struct iovec *vector,
                                       const xcb_protocol_request_t *req, unsigned int num_fds, int *fds)
{
    static auto next = Next<unsigned int (*)(xcb_connection_t *, int, struct iovec *, const xcb_protocol_request_t *,
                                             unsigned int, int *)>("xcb_send_request_with_fds");
    Request(req, true);
    const Depth depth;
    return next(c, flags, vector, req, num_fds, fds);
}

uint64_t xcb_send_request_with_fds64(xcb_connection_t *c, int flags, struct iovec *vector,
                                     const xcb_protocol_request_t *req, unsigned int num_fds, int *fds)
{
    static auto next = Next<uint64_t (*)(xcb_connection_t *, int, struct iovec *, const xcb_protocol_request_t *,
                                         unsigned int, int *)>("xcb_send_request_with_fds64");
    Request(req, true);
    const Depth depth;
    return next(c, flags, vector, req, num_fds, fds);
}

void *xcb_wait_for_reply(xcb_connection_t *c, unsigned int request, xcb_generic_error_t **e)
{
    static auto next = Next<void *(*)(xcb_connection_t *, unsigned int, xcb_generic_error_t **)>("xcb_wait_for_reply");
    // The clock brackets the real call, so the W line's duration is the whole time blocked for the
    // reply.
    const long long start = Now();
    void *reply = next(c, request, e);
    Waited(start);
    return reply;
}

void *xcb_wait_for_reply64(xcb_connection_t *c, uint64_t request, xcb_generic_error_t **e)
{
    static auto next = Next<void *(*)(xcb_connection_t *, uint64_t, xcb_generic_error_t **)>("xcb_wait_for_reply64");
    const long long start = Now();
    void *reply = next(c, request, e);
    Waited(start);
    return reply;
}

xcb_generic_error_t *xcb_request_check(xcb_connection_t *c, xcb_void_cookie_t cookie)
{
    // A check of a void request may block until the server answers, so it writes the same W line
    // as a reply wait.
    static auto next = Next<xcb_generic_error_t *(*)(xcb_connection_t *, xcb_void_cookie_t)>("xcb_request_check");
    const long long start = Now();
    xcb_generic_error_t *error = next(c, cookie);
    if (TraceFd() >= 0) {
        char head[96];
        std::snprintf(head, sizeof head, "W %lld %lld %ld", start, Now() - start, Tid());
        Line(head + Callers());
    }
    return error;
}

// Masking with 0x7f clears the bit that marks an event sent by another client: 0x8c and 0x0c both
// log as 12. A poll that found nothing returns null and writes no line.
static void Event(const xcb_generic_event_t *event)
{
    if (!event || TraceFd() < 0)
        return;
    char head[96];
    std::snprintf(head, sizeof head, "E %lld %ld %u", Now(), Tid(), unsigned(event->response_type & 0x7f));
    Line(head);
}

xcb_generic_event_t *xcb_wait_for_event(xcb_connection_t *c)
{
    static auto next = Next<xcb_generic_event_t *(*)(xcb_connection_t *)>("xcb_wait_for_event");
    xcb_generic_event_t *event = next(c);
    Event(event);
    return event;
}

xcb_generic_event_t *xcb_poll_for_event(xcb_connection_t *c)
{
    static auto next = Next<xcb_generic_event_t *(*)(xcb_connection_t *)>("xcb_poll_for_event");
    xcb_generic_event_t *event = next(c);
    Event(event);
    return event;
}

xcb_generic_event_t *xcb_poll_for_queued_event(xcb_connection_t *c)
{
    static auto next = Next<xcb_generic_event_t *(*)(xcb_connection_t *)>("xcb_poll_for_queued_event");
    xcb_generic_event_t *event = next(c);
    Event(event);
    return event;
}

int xcb_flush(xcb_connection_t *c)
{
    static auto next = Next<int (*)(xcb_connection_t *)>("xcb_flush");
    // The duration is the time taken to write out the buffered requests.
    const long long start = Now();
    const int result = next(c);
    if (TraceFd() >= 0) {
        char head[96];
        std::snprintf(head, sizeof head, "F %lld %lld %ld", start, Now() - start, Tid());
        Line(head);
    }
    return result;
}

} // extern "C"
