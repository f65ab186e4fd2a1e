// The map selection (39), the mission map (59) and a dropped-in player (80) with
// arbitrary bodies and names from arbitrary senders through the session's dispatch into
// the battle set-up of a host on the null connection, whose mission description holds
// maps of arbitrary names and sizes, and whose game information holds computer teams of
// arbitrary numbers, races and ship classes set up by the front end (announced by the
// mission map). Nothing may crash or read past a body, the only image a mission is given
// to open is one of the data tree (a path below "assets/" without a way up, a drive or
// an absolute form), and no team is announced twice.
#include "FuzzSupport.h"
#include "NullHostSession.h"
#include "missions/GameInfo.h"
#include "missions/LobbySetup.h"
#include "missions/records/MissionDescription.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/BattleSetUp.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr uint8_t kIds[] = {tNetMsgId::kSelectMap, tNetMsgId::kCreateMissionMap, tNetMsgId::kSendMapInfo};

// The frame of the id with either arbitrary body bytes or a selection of arbitrary names.
std::vector<uint8_t> Frame(nFuzz::tReader& reader, uint8_t id, double stamp)
{
    tNetMsg_Header header;
    header.fTimeStamp = stamp;
    header.fMessageId = static_cast<int8_t>(id);
    header.fTarget = -1;
    std::vector<uint8_t> frame(kNetMaxFrameWithLength);
    int32_t written = 0;
    if ((reader.U8() & 1) != 0) {
        tNetMsg_kSelectMap selection;
        selection.fPlayerIndex = static_cast<int16_t>(reader.U16());
        selection.fImageName = tString(reader.Text().c_str());
        selection.fMapName = tString(reader.Text().c_str());
        written = NetWriteFrame(header, selection, frame);
    } else {
        written = NetWriteFrame(header, nullptr, nullptr, frame);
        const std::vector<uint8_t> body = reader.Bytes(reader.U8());
        frame.resize(static_cast<std::size_t>(written));
        frame.insert(frame.end(), body.begin(), body.end());
        const auto length = static_cast<uint16_t>(frame.size() - 2);
        frame[0] = static_cast<uint8_t>(length);
        frame[1] = static_cast<uint8_t>(length >> 8);
        return frame;
    }
    frame.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return frame;
}

// The mission-script manager as the announcement of the computer teams asks it: the
// selected description, and a count of the teams marked scripted.
class tAnnouncedTeams final : public tScriptTeamHost {
public:
    explicit tAnnouncedTeams(const tMissionDescription& description) : fDescription(description) {}
    const tMissionDescription* SelectedDescription() override { return &fDescription; }
    void SetTeamScripted(int32_t, int32_t) override { ++fScripted; }
    int32_t LookupClassType(const tString&) override { return -1; }

    const tMissionDescription& fDescription;
    uint32_t fScripted = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    nFuzz::tNullHostSession host;
    tSteppingNetClock& clock = host.fClock;
    tNetControl& net = host.fNet;
    tGameInfo info;
    tSessionParts sessionParts = host.Parts();
    sessionParts.fGameInfo = &info;
    tGameSession session(std::move(sessionParts));

    tMissionDescription description;
    for (uint8_t maps = reader.U8() % 3; maps > 0; --maps) {
        tMissionMapDescription map;
        map.fName = reader.Text(16);
        map.fHeight = static_cast<int16_t>(reader.U16());
        map.fWidth = static_cast<int16_t>(reader.U16());
        for (uint8_t objects = reader.U8() % 4; objects > 0; --objects)
            map.fObjects.emplace_back(reader.U8() % 22, static_cast<int16_t>(reader.U16()),
                                      static_cast<int16_t>(reader.U16()), false, reader.U8() % 40, 0, "");
        description.fMaps.push_back(map);
    }
    // The computer teams and their ships, as the front end's set-up adds them.
    info.SetNet(&net);
    tAnnouncedTeams announced(description);
    info.SetScriptTeamHost(&announced);
    const uint8_t teams = reader.U8() % 3;
    for (uint8_t n = 0; n < teams; ++n) {
        auto entry = std::make_unique<tLobbyTeamEntry>();
        entry->fTeam = static_cast<int8_t>(reader.U8());
        entry->fRace = static_cast<int8_t>(reader.U8());
        const uint8_t slots = reader.U8();
        for (std::size_t slot = 0; slot < entry->fShips.size(); ++slot)
            if ((slots >> slot & 1) != 0) {
                entry->fShips[slot].fInUse = 1;
                entry->fShips[slot].fClassName = tString(reader.Text(16).c_str());
            }
        info.ScriptTeams().push_back(std::move(entry));
    }
    tBattleSetUpParts parts;
    parts.fSession = &session;
    parts.fNet = &net;
    parts.fEntities = &host.fManager;
    parts.fClock = &host.fGameClock;
    parts.fGameInfo = &info;
    parts.fDescription = [&description] { return &description; };
    parts.fMissionType = [] { return 2; };
    uint64_t reports = 0;
    parts.fSeams.fReport = [&reports](const std::string& line) { reports += line.size(); };
    tBattleSetUp setUp(std::move(parts));
    session.SetSetUp(&setUp);

    for (int32_t round = 0; round < 8 && !reader.Empty(); ++round) {
        const uint8_t id = kIds[reader.U8() % std::size(kIds)];
        const std::vector<uint8_t> frame = Frame(reader, id, clock.mMillis());
        host.fNull.mDeliver(net.mLocalPlayer(), reader.U8() % 8, frame.data(), static_cast<uint32_t>(frame.size()),
                            clock.mMillis());
        clock.mStep(reader.U8());
        session.DispatchNetMessages();
        if (const tMissionHandle* mission = info.GetMission()) {
            const std::string& image = mission->Data().ImageName();
            std::string path;
            if (!image.empty() && (!tBattleSetUp::MapImagePath(image, path) || path != image))
                nFuzz::Fail("a mission was given an image outside the data tree");
            nFuzz::Observe(image);
        }
    }
    if (announced.fScripted > teams)
        nFuzz::Fail("a computer team was announced twice");
    nFuzz::Observe(reports + session.Refused() + session.SetUpSeed() + announced.fScripted);
    return 0;
}
