#include "platform/testing/PrivateDisplayTestSupport.h"

#include "platform/SdlVideo.h"

#include <X11/Xlib.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nTesting {
namespace {

// The server of this process; stopped when the process ends normally, and by the
// kernel's parent-death signal when it does not.
class tPrivateServer {
public:
    tPrivateServer(int timeoutSeconds) { mStart(timeoutSeconds); }
    ~tPrivateServer()
    {
        if (fServer > 0) {
            ::kill(fServer, SIGTERM);
            int status = 0;
            while (::waitpid(fServer, &status, 0) < 0 && errno == EINTR) {}
        }
    }
    tPrivateServer(const tPrivateServer&) = delete;
    tPrivateServer& operator=(const tPrivateServer&) = delete;

    std::string fName;
    std::string fError;

private:
    void mStart(int timeoutSeconds);
    // Reads the display number the server writes once it is ready.
    void mReadNumber(int fd, int timeoutSeconds);
    void mQuietFocus();

    pid_t fServer = -1;
};

void tPrivateServer::mStart(int timeoutSeconds)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        fError = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const std::string fd = std::to_string(ready[1]);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
        ::fcntl(ready[1], F_SETFD, 0);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // No reset when the last client leaves: the focus set below would go with it, and
        // a connection made during the reset fails.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    if (child < 0) {
        fError = std::string("fork: ") + std::strerror(errno);
    } else {
        fServer = child;
        mReadNumber(ready[0], timeoutSeconds);
    }
    ::close(ready[0]);
}

void tPrivateServer::mReadNumber(int fd, int timeoutSeconds)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            fError = "Xvfb did not say it was ready";
            return;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char c;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            fError = "Xvfb ended before it was ready (is it installed?)";
            return;
        }
        if (c == '\n')
            break;
        number += c;
    }
    if (number.empty()) {
        fError = "Xvfb gave no display number";
        return;
    }
    fName = ":" + number;
    mQuietFocus();
}

void tPrivateServer::mQuietFocus()
{
    // No focus on the display and the pointer in its far corner, where no window opens:
    // no window of the test gains the focus unless the test gives it.
    Display* display = XOpenDisplay(fName.c_str());
    if (!display)
        return;
    const int screen = DefaultScreen(display);
    XWarpPointer(display, None, RootWindow(display, screen), 0, 0, 0, 0, DisplayWidth(display, screen) - 1,
                 DisplayHeight(display, screen) - 1);
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}

std::mutex gOwnDisplayGuard;
// The own display's name once it is up.
std::string gOwnDisplayName;

// The display the run gave the first test process, passed on to the processes it starts:
// only a process still on that display moves (a test that names another display, or
// none, means it).
constexpr const char* kSharedVariable = "QV_TEST_SHARED_DISPLAY";

const bool kOwnDisplayAtVideoStart = [] {
    const char* display = std::getenv("DISPLAY");
    if (display && *display && !std::getenv(kSharedVariable))
        ::setenv(kSharedVariable, display, 0);
    // Right before the window system first starts.
    nPlatform::SetVideoStartHandler([] { TakeOwnDisplayIfAsked(); });
    return true;
}();

}  // namespace

bool UsePrivateDisplay(std::string* error, int timeoutSeconds)
{
    const std::lock_guard<std::mutex> lock(gOwnDisplayGuard);
    static tPrivateServer server(timeoutSeconds);
    if (server.fName.empty()) {
        if (error)
            *error = server.fError;
        return false;
    }
    gOwnDisplayName = server.fName;
    ::setenv("DISPLAY", server.fName.c_str(), 1);
    return true;
}

std::string SecondPrivateDisplay(std::string* error, int timeoutSeconds)
{
    const std::lock_guard<std::mutex> lock(gOwnDisplayGuard);
    static tPrivateServer server(timeoutSeconds);
    if (server.fName.empty() && error)
        *error = server.fError;
    return server.fName;
}

bool OwnDisplayAsked()
{
    const char* asked = std::getenv("QV_TEST_OWN_DISPLAY");
    const char* display = std::getenv("DISPLAY");
    const char* shared = std::getenv(kSharedVariable);
    return asked && std::strcmp(asked, "1") == 0 && display && *display && shared && std::strcmp(display, shared) == 0;
}

bool OnPrivateDisplay()
{
    const std::lock_guard<std::mutex> lock(gOwnDisplayGuard);
    const char* display = std::getenv("DISPLAY");
    return !gOwnDisplayName.empty() && display && gOwnDisplayName == display;
}

bool TakeOwnDisplayIfAsked()
{
    if (OnPrivateDisplay())
        return true;
    if (!OwnDisplayAsked() || nPlatform::IsSdlVideoStarted())
        return false;
    std::string why;
    if (UsePrivateDisplay(&why))
        return true;
    std::fprintf(stderr, "no display of its own, on the shared one: %s\n", why.c_str());
    return false;
}

}  // namespace nTesting
