// The read-back's pause on the wire: the whole program (BuildProgram) reads
// the simulated processor's state back --reads times (20) by Configuration >
// Upload Data, while --load threads (as many as the machine has cores) keep
// every core busy. Between the program and the processor a relay takes the
// program's datagrams with the kernel's receive time stamps (SO_TIMESTAMPNS)
// and passes them on both ways; the probe prints, for each read-back, how
// long after the device-information request (0x0250) the read-all (0x0185)
// arrived, and the least, median and largest of them. The protocol wants 3 s
// at least. Run it in a network namespace of its own, offscreen:
//   QT_QPA_PLATFORM=offscreen unshare -n sh -c
//     'ip link set lo up && exec build/default/bench/ReadBackPauseProbe [--reads 20] [--load N]'
#include "QuietLink.h"

#include "device/AppServices.h"
#include "device/link/CFXSocket.h"
#include "device/protocol/CommandFrame.h"
#include "device/protocol/CommandIds.h"
#include "platform/ProgramFolder.h"
#include "program/ProgramBuild.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/MessageBoxes.h"
#include "shell/BusyDisplay.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/StateSync.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace slate;

namespace {

// The processor's address as the program sees it: the relay's.
constexpr const char *kRelayAddress = "127.0.0.2";
// The simulated processor behind the relay.
constexpr const char *kProcessorAddress = "127.0.0.3";

int BoundSocket(const char *address, std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &at.sin_addr);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0) {
        std::perror("relay socket");
        std::exit(1);
    }
    return fd;
}

std::uint16_t PortOf(int fd)
{
    sockaddr_in at{};
    socklen_t length = sizeof at;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&at), &length);
    return ntohs(at.sin_port);
}

// Passes datagrams between the program and the processor and notes when each
// of the program's 0x0250 and 0x0185 reached the relay, by the kernel's clock.
class TimestampingRelay {
public:
    struct Arrival {
        std::uint16_t id;
        double ms; // kernel receive time, CLOCK_REALTIME
    };

    explicit TimestampingRelay(std::uint16_t processorPort) : m_processorPort(processorPort)
    {
        m_programSide = BoundSocket(kRelayAddress, 0);
        m_processorSide = BoundSocket(kRelayAddress, 0);
        const int on = 1;
        ::setsockopt(m_programSide, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        m_thread = std::thread([this] { Run(); });
    }
    ~TimestampingRelay()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_programSide);
        ::close(m_processorSide);
    }
    std::uint16_t ProgramPort() const { return PortOf(m_programSide); }
    std::vector<Arrival> Arrivals() const
    {
        std::lock_guard lock(m_lock);
        return m_arrivals;
    }

private:
    void Run()
    {
        sockaddr_in processor{};
        processor.sin_family = AF_INET;
        processor.sin_port = htons(m_processorPort);
        ::inet_pton(AF_INET, kProcessorAddress, &processor.sin_addr);
        std::optional<sockaddr_in> program;
        std::vector<std::uint8_t> buffer(4096);
        pollfd fds[2] = {{m_programSide, POLLIN, 0}, {m_processorSide, POLLIN, 0}};
        while (!m_stop) {
            if (::poll(fds, 2, 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                sockaddr_in from{};
                iovec io{buffer.data(), buffer.size()};
                alignas(cmsghdr) char control[256];
                msghdr message{};
                message.msg_name = &from;
                message.msg_namelen = sizeof from;
                message.msg_iov = &io;
                message.msg_iovlen = 1;
                message.msg_control = control;
                message.msg_controllen = sizeof control;
                const ssize_t n = ::recvmsg(m_programSide, &message, 0);
                if (n > 0) {
                    program = from;
                    Note(buffer.data(), std::size_t(n), message);
                    ::sendto(m_processorSide, buffer.data(), std::size_t(n), 0,
                             reinterpret_cast<const sockaddr *>(&processor), sizeof processor);
                }
            }
            if (fds[1].revents & POLLIN) {
                const ssize_t n = ::recv(m_processorSide, buffer.data(), buffer.size(), 0);
                if (n > 0 && program)
                    ::sendto(m_programSide, buffer.data(), std::size_t(n), 0,
                             reinterpret_cast<const sockaddr *>(&*program), sizeof *program);
            }
        }
    }

    void Note(const std::uint8_t *bytes, std::size_t size, msghdr &message)
    {
        if (size != CommandFrame::kSize)
            return;
        const std::uint16_t id = std::uint16_t(bytes[4] | bytes[5] << 8);
        if (id != CMD_GET_DEVICE_INFO && id != CMD_READ_DATA)
            return;
        for (cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                timespec at{};
                std::memcpy(&at, CMSG_DATA(c), sizeof at);
                std::lock_guard lock(m_lock);
                m_arrivals.push_back({id, double(at.tv_sec) * 1000.0 + double(at.tv_nsec) / 1e6});
            }
        }
    }

    std::uint16_t m_processorPort;
    int m_programSide = -1;
    int m_processorSide = -1;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::vector<Arrival> m_arrivals;
    std::thread m_thread;
};

// For each read-back, from its first 0x0250 to the 0x0185 after it.
std::vector<double> PausesOnTheWire(const std::vector<TimestampingRelay::Arrival> &arrivals)
{
    std::vector<double> pauses;
    constexpr double kNone = -1.0;
    double info = kNone;
    for (const auto &a : arrivals) {
        if (a.id == CMD_GET_DEVICE_INFO && info == kNone)
            info = a.ms;
        else if (a.id == CMD_READ_DATA && info != kNone) {
            pauses.push_back(a.ms - info);
            info = kNone;
        }
    }
    return pauses;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int reads = 20;
    int load = int(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reads") == 0 && i + 1 < argc)
            reads = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc)
            load = std::max(0, std::atoi(argv[++i]));
    }

    // Every core busy for the whole run.
    std::atomic<bool> stopLoad{false};
    std::vector<std::thread> burners;
    for (int i = 0; i < load; ++i)
        burners.emplace_back([&stopLoad] {
            volatile std::uint64_t spin = 0;
            while (!stopLoad.load(std::memory_order_relaxed))
                spin = spin + 1;
        });

    QTemporaryDir folder;
    platform::setProgramFolder(folder.path() + QLatin1Char('/'));
    COrrin_SlateApp::PrepareServices();
    // The confirmation of Upload Data is answered as the operator does.
    SetMessageResponder([](const MessageRequest &) { return QMessageBox::Ok; });

    sim::ProcessorModel model(sim::SmallWallState());
    sim::ProcessorSimulator processor(kProcessorAddress, 0);
    model.Install(processor);
    sim::SimState powered = processor.State();
    powered.deviceState[2] = 1;
    processor.SetState(powered);
    processor.AnswerDeviceStatePolls();
    if (!processor.Start()) {
        std::fprintf(stderr, "ReadBackPauseProbe: no simulated processor on %s\n", kProcessorAddress);
        return 1;
    }
    TimestampingRelay relay(processor.Port());

    LinkSettings settings = bench::QuietLink();
    settings.processorPort = relay.ProgramPort();
    AppServices services(settings);
    const BuiltProgram program = BuildProgram(services);
    COrrin_SlateDlg &window = *program.window;
    window.SetLoginPrompt([] { return true; });
    window.show();
    CFXSocket &link = services.link();
    if (!link.StartCommandChannel(QStringLiteral("127.0.0.1")) || !link.SetPeerIp(QString::fromLatin1(kRelayAddress))) {
        std::fprintf(stderr, "ReadBackPauseProbe: no command channel\n");
        return 1;
    }
    // The processor's first answer brings the link up and starts the first read-back.
    link.SetConnected(true);

    int started = 1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ReadBackSequence &readBack = window.Sync().ReadBack();
        const bool idle = model.ReadAllRequests() >= started && !readBack.Reading() &&
                          !readBack.WaitingForDeviceInfo() && !window.Busy().IsShown();
        if (!idle)
            return;
        if (started < reads) {
            ++started;
            window.Menu().Trigger(MainMenu::kUploadData);
            return;
        }
        watch.stop();
        stopLoad = true;
        for (auto &t : burners)
            t.join();
        std::vector<double> pauses = PausesOnTheWire(relay.Arrivals());
        for (std::size_t i = 0; i < pauses.size(); ++i)
            std::printf("read-back %2zu: 0x0185 %.3f ms after 0x0250\n", i + 1, pauses[i]);
        std::sort(pauses.begin(), pauses.end());
        const auto under = std::count_if(pauses.begin(), pauses.end(), [](double p) { return p < 3000.0; });
        if (!pauses.empty())
            std::printf("%zu read-backs beside %d busy threads: least %.3f ms, median %.3f ms, largest %.3f ms; "
                        "%ld under 3000 ms\n",
                        pauses.size(), load, pauses.front(), pauses[pauses.size() / 2], pauses.back(), long(under));
        std::fflush(stdout);
        std::_Exit(under == 0 && int(pauses.size()) == reads ? 0 : 2);
    });
    watch.start(50);
    return app.exec();
}
