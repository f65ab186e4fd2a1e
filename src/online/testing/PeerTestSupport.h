/*
 * Starts the peer program and talks to it over its standard input and output, one line per command
 * or answer. The constructor reads the announced ports up to "ready", and the lookups then work
 * from that stored map. Counts and ConnectTo each write a command and read its answer from the
 * same stream, so they must not overlap, and each answer has to be read to its end.
 */
#pragma once
// Test support: online_test_peer in another process, its ports by kind and its
// connection counts.
#include "online/WONAPI/NetAddress.h"
#include "platform/testing/ProcessTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace nOnlineTest {

class TestPeer {
public:
    TestPeer(const std::string& path, const std::vector<std::string>& arguments) : fProgram(path, arguments)
    {
        std::string line;
        // A line such as "echo port 40001" adds 40001 to the list for "echo". If the output ends
        // before "ready", the loop stops too and fReady stays false.
        while (fProgram.mReadLine(line) && line != "ready") {
            std::istringstream words(line);
            std::string kind, port;
            int number = 0;
            words >> kind >> port >> number;
            fPorts[kind].push_back(static_cast<uint16_t>(number));
        }
        fReady = line == "ready";
    }

    bool Ready() const { return fReady; }
    // Ports of a kind are indexed in the order the peer printed them. An unknown kind or an index
    // past the end gives 0.
    uint16_t Port(const std::string& kind, size_t index = 0) const
    {
        const auto found = fPorts.find(kind);
        return found == fPorts.end() || index >= found->second.size() ? 0 : found->second[index];
    }
    WONAPI::NetAddress Address(const std::string& kind, size_t index = 0) const
    {
        return WONAPI::NetAddress(0x7F000001u, Port(kind, index));
    }
    // Connections accepted on each port so far.
    std::map<uint16_t, int> Counts()
    {
        std::map<uint16_t, int> counts;
        if (!fProgram.mWriteLine("counts"))
            return counts;
        std::string line;
        // Reads through to "end counts"; a line left behind would be taken for the answer to the
        // next command.
        while (fProgram.mReadLine(line) && line != "end counts") {
            std::istringstream words(line);
            std::string word;
            int port = 0, count = 0;
            words >> word >> port >> count;
            counts[static_cast<uint16_t>(port)] = count;
        }
        return counts;
    }
    // Has the peer open links to a loopback port; the number it made.
    int ConnectTo(uint16_t port, int count)
    {
        if (!fProgram.mWriteLine("connect " + std::to_string(port) + " " + std::to_string(count)))
            return 0;
        std::string line;
        // The answer comes after all the peer's connection attempts, so this waits for them. The
        // number can be lower than count.
        if (!fProgram.mReadLine(line))
            return 0;
        std::istringstream words(line);
        std::string word;
        int made = 0;
        words >> word >> made;
        return made;
    }
    nPlatform::tSpawnedProgram& Program() { return fProgram; }

private:
    nPlatform::tSpawnedProgram fProgram;
    std::map<std::string, std::vector<uint16_t>> fPorts;
    bool fReady = false;
};

}  // namespace nOnlineTest
