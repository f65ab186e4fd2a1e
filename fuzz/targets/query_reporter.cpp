// Queries through the reporter's answer path: the input is cut at NUL bytes into queries
// of at most 255 bytes (what a receive takes), each answered by a reporter whose texts
// come from the first query; every packet stays below 1,400 bytes and ends with its id.
#include "FuzzSupport.h"
#include "online/serverlist/gqueryreporting.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string gText;

void Text(char* buffer, int size, void*)
{
    std::strncpy(buffer, gText.c_str(), static_cast<size_t>(size) - 1);
}

void Check(const char* packet, size_t length, void*)
{
    if (length >= kQueryReporterPacketSize || std::string(packet, length).find("\\queryid\\") == std::string::npos)
        std::abort();
    nFuzz::Observe(static_cast<uint64_t>(length));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    QueryReporter reporter;
    reporter.secretKey = "qv2kx7";
    reporter.basicCallback = Text;
    reporter.infoCallback = Text;
    reporter.rulesCallback = Text;
    reporter.playersCallback = Text;
    size_t at = 0;
    bool first = true;
    while (at <= input.size()) {
        const size_t end = std::min(input.find('\0', at), input.size());
        const std::string piece = input.substr(at, end - at);
        if (first) {
            gText = piece;  // the callbacks' text, up to 1,399 bytes
            first = false;
        } else {
            QueryReporterAnswer(&reporter, piece.substr(0, kQueryReporterReceiveSize).c_str(), Check, nullptr);
        }
        at = end + 1;
    }
    return 0;
}
