// fakesvc: the project's stand-ins of the outside online services on loopback, in one
// process. Prints "<service> port <n>" for each port it opened, then "ready"; reads script
// lines and "stats" from its input; ends with status 0 when its input closes or on SIGTERM.
#include "platform/Socket.h"
#include "tools/fakesvc/Standins.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Carries SIGTERM from the handler into the loop: the handler writes to end 1, and main's loop
// watches end 0.
int gSignalPipe[2] = {-1, -1};

// Runs in signal context, so it does nothing but write(), which is async-signal-safe. The result
// is ignored on purpose: the pipe is non-blocking, and a write that fails because it is full means
// unread bytes are already there to wake the loop.
void OnTerminate(int)
{
    const char byte = 1;
    (void)!::write(gSignalPipe[1], &byte, 1);
}

int Usage(const char* problem)
{
    std::fprintf(stderr,
                 "fakesvc: %s\nusage: fakesvc [--services name,name...] [--config file] [--address a.b.c.d]\n"
                 "services: presence search master campaigns directory firewall motd\n",
                 problem);
    return 2;
}

// Empty names are skipped: for "a,,b" at goes 0, 2, 3 and then 5, past the size of 4, which gives
// "a" and "b". An empty text gives an empty list, which mStart takes as every service.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at <= text.size()) {
        // find() returns npos, the largest size_t, when no comma is left; min() turns that into
        // the end of the text, so the last name needs no special case.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        if (comma > at)
            names.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return names;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> services;
    std::string configPath;
    uint32_t address = nFakeSvc::kLoopbackAddress;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Every option takes a value, so a last argument standing alone is refused before its name
        // is looked at.
        if (i + 1 >= argc)
            return Usage(("no value after " + argument).c_str());
        const std::string value = argv[++i];
        if (argument == "--services") {
            services = SplitList(value);
        } else if (argument == "--config") {
            configPath = value;
        } else if (argument == "--address") {
            address = nPlatform::ParseLooseIPv4(value);
            // The character check narrows what the loose parser may accept: a host name or a
            // hexadecimal form is refused whatever the parser makes of it.
            if (address == 0xFFFFFFFF || value.find_first_not_of("0123456789.") != std::string::npos)
                return Usage("the address is not a dotted IPv4 address");
        } else {
            return Usage(("unknown argument " + argument).c_str());
        }
    }
    nFakeSvc::tStandinConfig config;
    std::string error;
    if (!configPath.empty() && !nFakeSvc::ReadStandinConfig(configPath, config, error)) {
        std::fprintf(stderr, "fakesvc: %s\n", error.c_str());
        return 1;
    }
    // The pipe must exist before the handler is installed, otherwise an early signal would write
    // to descriptor -1.
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("fakesvc: pipe");
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    nFakeSvc::tStandinLoop loop(address);
    nFakeSvc::tStandins standins(loop);
    if (!standins.mStart(services, config, error)) {
        std::fprintf(stderr, "fakesvc: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& line : standins.mPortLines())
        std::cout << line << '\n';
    // The flush matters when the output is a pipe: a program that started this one waits for
    // "ready" and would otherwise see neither it nor the port lines.
    std::cout << "ready" << std::endl;

    bool running = true;
    std::string pending;
    loop.mWatch(gSignalPipe[0], [&] { running = false; });
    loop.mWatch(STDIN_FILENO, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            running = false;
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        // One read may hold several lines or part of one: after "stats\nscr" the command "stats"
        // runs and "scr" stays in pending until its line break arrives.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            for (const std::string& answer : standins.mCommand(pending.substr(0, end)))
                std::cout << answer << '\n';
            std::cout.flush();
            pending.erase(0, end + 1);
        }
        // A line longer than any command is dropped.
        if (pending.size() > 4096)
            pending.clear();
    });
    while (running)
        loop.mStep(1000);
    return 0;
}
