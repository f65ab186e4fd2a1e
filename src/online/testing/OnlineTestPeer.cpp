// The peer program of the online library's loopback tests. It serves on loopback ports
// that it prints, one line each ("echo port N", "answer port N", "silent port N",
// "close port N", "badframe port N"), then "ready":
//   echo     sends back every byte it receives;
//   answer   sends one canned reply (a frame of --reply-bytes body bytes) per framed
//            request it receives;
//   silent   accepts and never answers;
//   close    accepts and closes at once;
//   badframe sends a length prefix equal to the field size (an empty message).
// Arguments: --field N (the length-field size, 1, 2 or 4; default 4), --echo K, --answer K,
// --silent K, --close K, --badframe K (how many ports of each kind; default 1 each), and
// --reply-bytes N (default 8). On standard input: "counts" prints "count PORT N" for every
// port (connections accepted) and "end counts"; "connect PORT K" opens K links to that
// loopback port and prints "connected K". It ends when its input closes or on SIGTERM.
#include "platform/NetSocket.h"
#include "platform/Socket.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using nPlatform::tNetSocket;

// The first five kinds are listening ports. kOutgoing marks links the peer opened itself for a
// "connect" command and has no entry in the counts of main, so no listener gets it.
enum class eKind { kEcho, kAnswer, kSilent, kClose, kBadFrame, kOutgoing };

const char* KindName(eKind kind)
{
    switch (kind) {
    case eKind::kEcho:
        return "echo";
    case eKind::kAnswer:
        return "answer";
    case eKind::kSilent:
        return "silent";
    case eKind::kClose:
        return "close";
    case eKind::kBadFrame:
        return "badframe";
    case eKind::kOutgoing:
        return "outgoing";
    }
    return "?";
}

// fAccepted also counts connections that were closed at once, so it can exceed the number of links
// still held.
struct tListener {
    eKind fKind;
    tNetSocket fSocket;
    uint16_t fPort = 0;
    int fAccepted = 0;
};

// fIn collects the bytes of requests not yet whole and is filled on answer links only. fOut holds
// bytes still to be sent, and the poll asks for writability as long as it isn't empty.
struct tLink {
    eKind fKind;
    tNetSocket fSocket;
    std::vector<uint8_t> fIn;
    std::vector<uint8_t> fOut;
};

// Shared by the reader thread and the main loop; fLock guards both other fields.
struct tInput {
    std::mutex fLock;
    std::vector<std::string> fLines;
    bool fEnded = false;
};

// Lowest byte first: 300 in a field of 2 becomes 0x2C, 0x01.
void AppendLength(std::vector<uint8_t>& out, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The reverse of AppendLength. The caller must have checked that in holds at least size bytes, as
// nothing is checked here.
uint32_t ReadLength(const std::vector<uint8_t>& in, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= uint32_t{in[static_cast<size_t>(i)]} << (8 * i);
    return value;
}

// Answers every whole request; false when a frame is bad (the link is closed).
bool Answer(tLink& link, int field, uint32_t replyBytes)
{
    for (;;) {
        if (link.fIn.size() < static_cast<size_t>(field))
            return true;
        const uint32_t length = ReadLength(link.fIn, field);
        // The length counts its own field, so with a field of 4 a length of 4 is an empty message
        // and refused, and 5 is the smallest accepted. The upper limit of 16 MiB bounds what fIn
        // gathers for one request.
        if (length <= static_cast<uint32_t>(field) || length > (1u << 24))
            return false;
        // A partial request stays in fIn; the next receive appends to it and calls Answer again.
        if (link.fIn.size() < length)
            return true;
        // Only one frame is removed before the loop goes round, so two requests arriving in one
        // receive get two replies, in order.
        link.fIn.erase(link.fIn.begin(), link.fIn.begin() + length);
        // With the defaults the length is 4 + 8 = 12: the reply is 12, 0, 0, 0 and then the bytes
        // 0 to 7.
        AppendLength(link.fOut, static_cast<uint32_t>(field) + replyBytes, field);
        for (uint32_t i = 0; i < replyBytes; ++i)
            link.fOut.push_back(static_cast<uint8_t>(i));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int field = 4;
    uint32_t replyBytes = 8;
    // The map iterates in enum order, which fixes the order in which the ports are opened and
    // printed.
    std::map<eKind, int> counts = {
        {eKind::kEcho, 1}, {eKind::kAnswer, 1}, {eKind::kSilent, 1}, {eKind::kClose, 1}, {eKind::kBadFrame, 1}};
    // Arguments are taken in pairs, so a last name without a value is ignored, as is an unknown
    // name. A count that isn't a number reads as 0 and opens no port of that kind.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--field")
            field = value;
        else if (name == "--reply-bytes")
            replyBytes = static_cast<uint32_t>(value);
        else
            for (auto& [kind, count] : counts)
                if (name == std::string("--") + KindName(kind))
                    count = value;
    }

    std::vector<std::unique_ptr<tListener>> listeners;
    for (const auto& [kind, count] : counts) {
        for (int i = 0; i < count; ++i) {
            auto listener = std::make_unique<tListener>();
            listener->fKind = kind;
            if (listener->fSocket.Open(tNetSocket::eKind::kStream) != 0 || listener->fSocket.Bind(0, true) != 0 ||
                listener->fSocket.Listen(16) != 0) {
                std::cerr << "online_test_peer: cannot listen: " << nPlatform::NetSocketErrorText() << std::endl;
                return 2;
            }
            listener->fPort = listener->fSocket.LocalPort();
            // std::endl flushes; a parent reading through a pipe would otherwise wait for a line
            // still in the buffer.
            std::cout << KindName(kind) << " port " << listener->fPort << std::endl;
            listeners.push_back(std::move(listener));
        }
    }
    // Printed only once every port is listening, so a parent that waits for it can connect to each
    // of them.
    std::cout << "ready" << std::endl;

    nPlatform::tSocketPoller poller;
    tInput input;
    // std::getline blocks, so input gets its own thread. Wake ends the poll of the main loop
    // early; without it a command could wait out the full 1000 ms.
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::lock_guard<std::mutex> lock(input.fLock);
            input.fLines.push_back(line);
            poller.Wake();
        }
        std::lock_guard<std::mutex> lock(input.fLock);
        input.fEnded = true;
        poller.Wake();
    });

    std::vector<std::unique_ptr<tLink>> links;
    for (;;) {
        std::vector<std::string> lines;
        {
            std::lock_guard<std::mutex> lock(input.fLock);
            lines.swap(input.fLines);
            // The end of input counts only when no lines were taken along with it, so commands
            // read just before the end are still carried out.
            if (input.fEnded && lines.empty())
                break;
        }
        for (const std::string& line : lines) {
            std::istringstream words(line);
            std::string command;
            words >> command;
            if (command == "counts") {
                for (const auto& listener : listeners)
                    std::cout << "count " << listener->fPort << " " << listener->fAccepted << "\n";
                std::cout << "end counts" << std::endl;
            } else if (command == "connect") {
                int port = 0;
                int count = 0;
                words >> port >> count;
                int made = 0;
                for (int i = 0; i < count; ++i) {
                    auto link = std::make_unique<tLink>();
                    link->fKind = eKind::kOutgoing;
                    if (link->fSocket.Open(tNetSocket::eKind::kStream) != 0)
                        continue;
                    const int started = link->fSocket.Connect(0x7F000001, static_cast<uint16_t>(port));
                    // Starting from the result of Connect means an immediate success or failure
                    // needs no wait. Only a connect in progress is waited for, up to 10 seconds,
                    // and the ports aren't served meanwhile. A failed link is dropped and missing
                    // from the printed number.
                    int error = started;
                    if (started == nPlatform::kWsaInProgress)
                        link->fSocket.WaitConnected(10000, error);
                    if (error == 0) {
                        ++made;
                        links.push_back(std::move(link));
                    }
                }
                std::cout << "connected " << made << std::endl;
            }
        }

        // Listeners come first and links after them, both in vector order; the loops below find
        // their entry by that position.
        std::vector<nPlatform::tSocketPoller::tEntry> entries;
        for (const auto& listener : listeners) {
            nPlatform::tSocketPoller::tEntry entry;
            entry.fHandle = listener->fSocket.Handle();
            entries.push_back(entry);
        }
        for (const auto& link : links) {
            nPlatform::tSocketPoller::tEntry entry;
            entry.fHandle = link->fSocket.Handle();
            // An idle socket is nearly always writable, so asking without need would make the wait
            // return at once and the loop spin.
            entry.fWantWrite = !link->fOut.empty();
            entries.push_back(entry);
        }
        if (poller.Wait(entries, 1000) < 0)
            return 3;

        for (size_t i = 0; i < listeners.size(); ++i) {
            if (!entries[i].fReadable)
                continue;
            tListener& listener = *listeners[i];
            // One readable report can stand for several waiting connections, so accepting goes on
            // until Accept reports an error.
            for (;;) {
                auto link = std::make_unique<tLink>();
                link->fKind = listener.fKind;
                uint32_t address = 0;
                uint16_t port = 0;
                if (listener.fSocket.Accept(link->fSocket, address, port) != 0)
                    break;
                ++listener.fAccepted;
                // Counted above, but not kept: the link is destroyed at the end of this turn.
                if (listener.fKind == eKind::kClose)
                    continue;
                // With a field of 4 this queues 4, 0, 0, 0. The bytes go out in the next pass,
                // when the link has an entry.
                if (listener.fKind == eKind::kBadFrame)
                    AppendLength(link->fOut, static_cast<uint32_t>(field), field);
                links.push_back(std::move(link));
            }
        }
        std::vector<bool> closed(links.size(), false);
        const size_t base = listeners.size();
        // Links accepted in this pass have no entry yet. With 5 listeners and 2 polled links there
        // are 7 entries, so a new third link (5 + 2) stops the loop and waits for the next pass.
        for (size_t i = 0; i < links.size() && base + i < entries.size(); ++i) {
            tLink& link = *links[i];
            const auto& entry = entries[base + i];
            if (entry.fReadable || entry.fFailed) {
                uint8_t data[65536];
                size_t received = 0;
                const int result = link.fSocket.Receive(data, sizeof data, received);
                if (result != 0 && result != nPlatform::kWsaWouldBlock) {
                    closed[i] = true;
                    continue;
                }
                // Success with no bytes means the other side has closed its sending direction;
                // output still queued is dropped with the link.
                if (result == 0 && received == 0) {
                    closed[i] = true;
                    continue;
                }
                // The other kinds drop what they read, but must still read to notice that the peer
                // closed.
                if (link.fKind == eKind::kEcho) {
                    link.fOut.insert(link.fOut.end(), data, data + received);
                } else if (link.fKind == eKind::kAnswer) {
                    link.fIn.insert(link.fIn.end(), data, data + received);
                    // A bad frame closes the link before the send below, so replies queued in the
                    // same call are lost too.
                    if (!Answer(link, field, replyBytes)) {
                        closed[i] = true;
                        continue;
                    }
                }
            }
            if (!link.fOut.empty()) {
                size_t sent = 0;
                const int result = link.fSocket.Send(link.fOut.data(), link.fOut.size(), sent);
                if (result != 0 && result != nPlatform::kWsaWouldBlock) {
                    closed[i] = true;
                    continue;
                }
                // A send may take only part of the bytes, or none when it would block; the rest
                // stays for the next pass.
                link.fOut.erase(link.fOut.begin(), link.fOut.begin() + static_cast<std::ptrdiff_t>(sent));
            }
        }
        // Going backwards keeps the remaining indexes matched to closed: with 1 and 3 marked,
        // erasing 3 first leaves 1 in place.
        for (size_t i = links.size(); i-- > 0;) {
            if (closed[i])
                links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // The loop ends only after fEnded was seen, so the reader is about to return. It must be
    // joined before the poller and input it uses are destroyed.
    reader.join();
    return 0;
}
