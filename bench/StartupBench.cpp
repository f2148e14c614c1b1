// How long the program takes from launch to its login dialog on the screen, and how much memory it holds
// then. Starts its own virtual display (Xvfb), launches the program given on the command line again and
// again with a fresh settings folder, waits for its first top-level window to be mapped, lets it paint,
// reads the process's resident memory from /proc and ends it. The first launch warms the disk cache and
// is not counted.
//
//   startup_bench PROGRAM [RUNS]
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Launch {
    double seconds = 0;  // launch to the first window mapped
    long rssKiB = 0;     // resident memory once the window has painted
};

// Starts Xvfb on a display it chooses itself; gives its number, or -1.
int StartDisplay(pid_t& server) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    server = fork();
    if (server == 0) {
        close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string number;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    return number.empty() ? -1 : std::atoi(number.c_str());
}

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

// Waits for a top-level window to be mapped on `display`, at most `limit`.
bool WaitForMap(Display* display, std::chrono::milliseconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect)
                return true;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 5);
    }
    return false;
}

std::optional<Launch> LaunchOnce(const std::string& program, Display* display, const std::string& displayName,
                                 const std::filesystem::path& home) {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    std::filesystem::permissions(home, std::filesystem::perms::owner_all);  // as a runtime folder must be
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("DISPLAY", displayName.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const bool mapped = WaitForMap(display, std::chrono::seconds(30));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    usleep(500 * 1000);  // the dialog paints
    const long rss = ResidentKiB(child);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (!mapped || rss <= 0)
        return std::nullopt;
    return Launch{seconds, rss};
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: startup_bench PROGRAM [RUNS]\n";
        return 2;
    }
    const std::string program = std::filesystem::absolute(argv[1]).string();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    pid_t server = -1;
    const int number = StartDisplay(server);
    if (number < 0) {
        std::cerr << "startup_bench: Xvfb did not start\n";
        return 1;
    }
    const std::string displayName = ":" + std::to_string(number);
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display) {
        std::cerr << "startup_bench: cannot open display " << displayName << '\n';
        kill(server, SIGTERM);
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const std::filesystem::path home = std::filesystem::temp_directory_path() / "brevora-startup-bench";
    std::vector<double> seconds;
    std::vector<long> rss;
    int status = 0;
    for (int run = 0; run <= runs; ++run) {
        const std::optional<Launch> launch = LaunchOnce(program, display, displayName, home);
        if (!launch) {
            std::cerr << "startup_bench: the program showed no window\n";
            status = 1;
            break;
        }
        if (run == 0)
            continue;  // warm-up
        std::printf("run %d: %.3f s to the login dialog, %.1f MB resident\n", run, launch->seconds,
                    static_cast<double>(launch->rssKiB) / 1024.0);
        seconds.push_back(launch->seconds);
        rss.push_back(launch->rssKiB);
    }
    if (status == 0)
        std::printf("median of %d: %.3f s, %.1f MB\n", runs, Median(seconds),
                    static_cast<double>(Median(rss)) / 1024.0);

    XCloseDisplay(display);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    std::filesystem::remove_all(home);
    return status;
}
