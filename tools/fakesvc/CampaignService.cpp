/*
 * Plays a number of campaign servers inside one service. Each has a socket, a port and a query
 * counter at the same index of three lists, and a datagram's socket gives the index. A query is
 * turned into packets by mAnswer and sent back to the address it came from, while mTick announces
 * each server to the master. The mode set by script is shared by all the servers and affects only
 * the answers.
 */
#include "CampaignService.h"

#include "KeyValueText.h"
#include "online/WONAPI/Scramble.h"

#include <algorithm>

namespace nFakeSvc {

int tCampaignService::mOpen(tStandinLoop& loop, int count)
{
    for (int i = 0; i < count; ++i) {
        int socket = -1;
        uint16_t port = 0;
        const int result = loop.mOpenDatagram(*this, 0, socket, port);
        if (result != 0)
            return result;
        // The three lists must grow together, since one index is used for all of them. When a
        // later open fails, its error code is returned and the servers opened so far stay in the
        // lists.
        fSockets.push_back(socket);
        fPorts.push_back(port);
        fQueryNumbers.push_back(1);
    }
    return 0;
}

std::vector<std::string> tCampaignService::mAnswer(std::size_t index, const std::string& query)
{
    // The counter starts at 1 and is raised before use, so the first answer carries query id 2:
    // "2.1" in one packet, or "2.1", "2.2" and "2.3" when split.
    const int number = ++fQueryNumbers[index];
    const std::string basic = "\\gamename\\" + fSettings.fGameName + "\\gamever\\" + fSettings.fGameVersion +
                              "\\location\\0\\serverver\\" + fSettings.fGameVersion + "\\validclientver\\" +
                              fSettings.fGameVersion;
    const std::string info = "\\hostname\\Campaign " + std::to_string(index + 1) + "\\hostport\\" +
                             std::to_string(fPorts[index]) +
                             "\\mapname\\Sector\\gametype\\campaign\\maxnumplayers\\64\\numplayers\\0"
                             "\\maxnumloggedonplayers\\64\\numloggedonplayers\\0\\gamemode\\openplaying"
                             "\\racelist\\\\password\\\\maxloggedonplayers\\64";
    std::string closing;
    std::string challenge;
    // A challenge longer than 128 characters, or an empty game key, leaves out the validate part;
    // the rest of the answer still goes out.
    if (FindValue(query, "secure", challenge) && challenge.size() <= 128 && !fSettings.fGameKey.empty())
        closing = "\\validate\\" + WONAPI::ScrambledAnswer(challenge, fSettings.fGameKey);
    closing += std::string(kFinal);
    std::vector<std::string> texts;
    if (fMode == eMode::kSplit)
        texts = {basic, info, closing};
    else
        texts = {basic + info + closing};
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] += "\\queryid\\" + std::to_string(number) + "." + std::to_string(i + 1);
    return texts;
}

void tCampaignService::mDatagram(tStandinLoop& loop, int socket, const std::string& data, uint32_t address,
                                 uint16_t port)
{
    const auto found = std::find(fSockets.begin(), fSockets.end(), socket);
    if (found == fSockets.end() || fMode == eMode::kSilent)
        return;
    if (!HasKey(data, "status") && !HasKey(data, "basic") && !HasKey(data, "info") && !HasKey(data, "secure"))
        return;
    ++fQueries;
    const auto packets = mAnswer(static_cast<std::size_t>(found - fSockets.begin()), data);
    // The answer is built once, so the second copy repeats the same query ids and the query counts
    // once.
    for (int copy = 0; copy < (fMode == eMode::kTwice ? 2 : 1); ++copy)
        for (const std::string& packet : packets)
            loop.mSendTo(socket, address, port, packet);
}

void tCampaignService::mTick(tStandinLoop& loop)
{
    if (fSettings.fMasterPort == 0)
        return;
    const uint64_t now = loop.mNow();
    // The flag lets the first tick send at once; without it a clock below 60000 would hold the
    // heartbeat back. Sent at 5000, the next goes out on the first tick from 65000 on. Silent
    // servers send heartbeats too.
    if (fHeartbeatSent && now - fLastHeartbeat < kHeartbeatMs)
        return;
    fHeartbeatSent = true;
    fLastHeartbeat = now;
    for (std::size_t i = 0; i < fSockets.size(); ++i)
        loop.mSendTo(fSockets[i], fSettings.fMasterAddress, fSettings.fMasterPort,
                     "\\heartbeat\\" + std::to_string(fPorts[i]) + "\\gamename\\" + fSettings.fGameName);
}

bool tCampaignService::mScript(tStandinLoop&, const std::vector<std::string>& words, std::string& answer)
{
    static const std::pair<const char*, eMode> kModes[] = {
        {"normal", eMode::kNormal}, {"silent", eMode::kSilent}, {"split", eMode::kSplit}, {"twice", eMode::kTwice}};
    for (const auto& [name, mode] : kModes) {
        // Exactly one known word is taken. Anything else leaves the mode as it was and answers
        // with the list of scripts.
        if (words.size() == 1 && words[0] == name) {
            fMode = mode;
            answer = std::string("campaigns ") + name;
            return true;
        }
    }
    answer = "campaigns scripts: normal, silent, split, twice";
    return false;
}

std::string tCampaignService::mStats() const
{
    return "campaigns servers " + std::to_string(fSockets.size()) + " queries " + std::to_string(fQueries);
}

}  // namespace nFakeSvc
