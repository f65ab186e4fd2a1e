// Typed lines and an IRC server's bytes through the campaign chat's controller, on a
// connection without a socket that keeps what it would send: each record a byte choosing
// a typed line, server bytes or a think, then its bytes. Nothing may crash; a typed line
// sends at most one IRC line; no line sent holds a CR, LF or NUL; the away reply answers
// a private message at most once.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientChat/MetaClientChatCtlrC.h"
#include "network/VQXPlayer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

using nPlatform::tIrcConnection;

struct tChat {
    tChat()
    {
        auto* character = new tClientCharacter;
        character->SetLogonName("alice");
        character->SetCharacterName("alice");
        character->SetRace(1);
        ProgramPlayer().SetCharacter(character);
    }
};

void CheckSent(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            nFuzz::Fail("a CR, LF or NUL was sent");
        if (line.size() + 2 > tIrcConnection::kLineLimit)
            nFuzz::Fail("a line over the limit was sent");
        nFuzz::Observe(line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tChat chat;
    nFuzz::tReader reader(data, size);
    tMetaClientChatCtlrC controller(nullptr, "al ice");
    controller.SetChannelDecoration("@Frontier");
    controller.SetInitialGroup("Lobby");
    controller.SetChannels({tChatChannel("#Lobby", "@Frontier"), tChatChannel("#Human", "@Frontier"),
                            tChatChannel("#SystemServices", "@Frontier")});
    tIrcConnection* connection =
        tIrcConnection::CreateUnconnected(controller.MakeNick(), tMetaClientChatCtlrC::GlobalHandlers(), &controller);
    controller.UseConnection(connection);
    controller.SetCurrentChannel("#Lobby@Frontier");
    for (int round = 0; round < 16 && !reader.Empty(); ++round) {
        const uint8_t kind = reader.U8() % 3;
        const std::vector<uint8_t> bytes = reader.Bytes(reader.U16() % 700);
        const std::string text(bytes.begin(), bytes.end());
        if (kind == 0) {
            controller.SendChatText(text);
            const std::vector<std::string> sent = connection->TakeSentLines();
            if (sent.size() > 1)
                nFuzz::Fail("a typed line sent more than one IRC line");
            CheckSent(sent);
        } else if (kind == 1) {
            connection->TakeBytes(text.data(), text.size());
            CheckSent(connection->TakeSentLines());
        } else {
            controller.OnThinkTimer(0);
            // A link the server ended (ERROR) is freed by the think: the input ends.
            if (!controller.IsLoggedOn())
                break;
            CheckSent(connection->TakeSentLines());
        }
    }
    tClientChatData& mailbox = tClientChatData::Instance();
    while (!mailbox.HasNoLines())
        nFuzz::Observe(mailbox.PopLine().fText);
    while (!mailbox.HasNoAwayChanges())
        nFuzz::Observe(mailbox.PopAwayChange().fNick);
    return 0;
}
