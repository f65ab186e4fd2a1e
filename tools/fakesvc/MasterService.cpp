/*
 * Serves server lists over TCP and collects the servers for them over UDP, with both sides proving
 * themselves by the same challenge and game key. A heartbeat creates or renews an entry in
 * fServers, the server's answer validates it, and mListed picks the valid and recent ones when a
 * list client asks. A list client has its challenge in the connection's state and must answer it
 * before its list request counts.
 */
#include "MasterService.h"

#include "KeyValueText.h"
#include "online/WONAPI/Scramble.h"

#include <charconv>

namespace nFakeSvc {

namespace {

struct tListState : tConnectionState {
    std::string fChallenge;
    bool fValidated = false;
};

}  // namespace

int tMasterService::mOpen(tStandinLoop& loop, uint16_t listPort, uint16_t heartbeatPort)
{
    // The heartbeat port is opened only once the list port is, and the first failure is returned.
    const int result = loop.mListen(*this, listPort, fListPort);
    if (result != 0)
        return result;
    return loop.mOpenDatagram(*this, heartbeatPort, fSocket, fHeartbeatPort);
}

bool tMasterService::mValidates(const std::string& challenge, const std::string& answer) const
{
    // Without a game key nothing validates.
    return !fGameKey.empty() && !challenge.empty() && answer == WONAPI::ScrambledAnswer(challenge, fGameKey);
}

void tMasterService::mAccepted(tStandinLoop&, tConnection& connection)
{
    auto state = std::make_unique<tListState>();
    // The challenge is kept with the connection, because the answer can be checked only against
    // the one that was sent.
    state->fChallenge = RandomLetters(6);
    connection.mSend("\\basic\\\\secure\\" + state->fChallenge);
    connection.fState = std::move(state);
}

void tMasterService::mReceived(tStandinLoop& loop, tConnection& connection)
{
    auto* state = static_cast<tListState*>(connection.fState.get());
    std::string message;
    // One read may bring several messages or part of one. Since "validate" is looked at before
    // "list", a single message may carry both.
    while (TakeMessage(connection.fIn, message)) {
        std::string answer;
        if (FindValue(message, "validate", answer)) {
            state->fValidated = mValidates(state->fChallenge, answer);
            if (!state->fValidated) {
                ++fRefusedLists;
                connection.fIn.clear();
                connection.mFinish();
                return;
            }
        }
        if (HasKey(message, "list")) {
            // A refused client gets no bytes at all, while a valid one gets at least "\final\", so
            // an empty list can be told from a refusal.
            if (!state->fValidated) {
                ++fRefusedLists;
            } else {
                ++fLists;
                std::string records;
                for (const auto& [address, port] : mListed(loop.mNow())) {
                    const uint8_t record[6] = {static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
                                               static_cast<uint8_t>(address >> 8),  static_cast<uint8_t>(address),
                                               static_cast<uint8_t>(port >> 8),     static_cast<uint8_t>(port)};
                    records.append(reinterpret_cast<const char*>(record), sizeof record);
                }
                connection.mSend(records + std::string(kFinal));
            }
            connection.fIn.clear();
            connection.mFinish();
            return;
        }
    }
}

void tMasterService::mDatagram(tStandinLoop& loop, int socket, const std::string& data, uint32_t address, uint16_t port)
{
    std::string value;
    if (FindValue(data, "heartbeat", value)) {
        uint16_t reported = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), reported);
        // The whole value has to be a number from 1 to 65535: "6500x" stops early, 70000 is out of
        // range and an empty value is no number.
        if (error != std::errc() || end != value.data() + value.size() || reported == 0)
            return;
        // Only the sender's own address is asked, whatever the heartbeat says.
        tServer& server = fServers[{address, reported}];
        server.fLastHeartbeat = loop.mNow();
        // A new heartbeat replaces the challenge, so an answer to an earlier one no longer
        // validates. fValidated stays as it was, which keeps a listed server in the list until its
        // new answer is read.
        server.fChallenge = RandomLetters(6);
        loop.mSendTo(socket, address, reported, "\\status\\\\secure\\" + server.fChallenge);
        return;
    }
    // The answer has to come from the address and port the heartbeat was filed under; data from
    // anyone else is dropped.
    const auto found = fServers.find({address, port});
    if (found == fServers.end() || !FindValue(data, "validate", value))
        return;
    // A wrong answer also takes a server that was listed before out of the list.
    found->second.fValidated = mValidates(found->second.fChallenge, value);
}

std::vector<std::pair<uint32_t, uint16_t>> tMasterService::mListed(uint64_t now) const
{
    std::vector<std::pair<uint32_t, uint16_t>> listed;
    for (const auto& [key, server] : fServers)
        if (server.fValidated && now - server.fLastHeartbeat <= kListedMs)
            listed.push_back(key);
    return listed;
}

std::string tMasterService::mStats() const
{
    // The servers figure counts all entries, including those not validated or no longer listed.
    return "master lists " + std::to_string(fLists) + " refused " + std::to_string(fRefusedLists) + " servers " +
           std::to_string(fServers.size());
}

}  // namespace nFakeSvc
