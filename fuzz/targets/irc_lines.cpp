// An IRC server's bytes through the client: a connection without a socket, joined to two
// channels, takes the input in pieces whose sizes the first byte picks; counting handlers
// see every call. Nothing reads past a line, and no line over the limit reaches a handler.
#include "FuzzSupport.h"
#include "platform/IrcConnection.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace nPlatform;

void Check(const std::string& text)
{
    if (text.size() >= tIrcConnection::kLineLimit)
        std::abort();
    nFuzz::Observe(static_cast<uint64_t>(text.size()));
}
void Private(tIrcConnection*, const std::string& user, const std::string& text, int type, void*)
{
    Check(user);
    Check(text);
    nFuzz::Observe(static_cast<uint64_t>(type));
}
void Raw(tIrcConnection*, const std::string& line, void*)
{
    Check(line);
}
void Message(tIrcConnection*, const std::string& channel, const std::string& user, const std::string& text, int type,
             void*)
{
    Check(channel);
    Check(user);
    Check(text);
    nFuzz::Observe(static_cast<uint64_t>(type));
}
void Kicked(tIrcConnection*, const std::string&, const std::string& user, const std::string& by, const std::string&,
            void*)
{
    Check(user);
    Check(by);
}
void Joined(tIrcConnection*, const std::string&, const std::string& user, void*)
{
    Check(user);
}
void Parted(tIrcConnection*, const std::string&, const std::string& user, const std::string&, void*)
{
    Check(user);
}
void Nick(tIrcConnection*, const std::string&, const std::string& from, const std::string& to, void*)
{
    Check(from);
    Check(to);
}
void Topic(tIrcConnection*, const std::string&, const std::string& topic, void*)
{
    Check(topic);
}
void Mode(tIrcConnection*, const std::string&, const std::string& mode, void*)
{
    Check(mode);
}
void UserMode(tIrcConnection*, const std::string&, const std::string& user, const std::string&, void*)
{
    Check(user);
}
void List(tIrcConnection*, const std::string& channel, void*)
{
    Check(channel);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    const size_t piece = 1 + reader.U8();
    tIrcGlobalHandlers global;
    global.fPrivateMessage = Private;
    global.fRaw = Raw;
    tIrcConnection* connection = tIrcConnection::CreateUnconnected("Me", global, nullptr);
    tIrcChannelHandlers handlers{Message, Kicked, Joined, Parted, Nick, Topic, Mode, UserMode, List};
    // Joins need a socket to send on: the channels are entered through the server's JOINs.
    (void)connection->Join("#General", "", handlers, nullptr, nullptr);
    const std::string joins = ":Me!u@h JOIN #General\r\n";
    connection->TakeBytes(joins.data(), joins.size());
    while (!reader.Empty()) {
        const std::vector<uint8_t> bytes = reader.Bytes(std::min(piece, size));
        connection->TakeBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    tIrcConnection::Disconnect(connection);
    return 0;
}
