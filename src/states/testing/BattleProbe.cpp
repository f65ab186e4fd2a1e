// Test support: the game program with a probe of the battle screen, linked into the test
// copy Quorvane2BattleProbe only. Its one frame call prints a line at each change of the
// current game state ("state NAME"), once when the battle screen takes input (the battle
// runs: "battle running"), at each change of the state manager's pause depth
// ("pause N"), and, through the battle screen's dispatch observer, each event the screen
// dispatches: "cmd 0xCODE KEY X Y" (code in hex, then the event's key word and place).
//
// At its start it prints "pid N", its process id. On the battle screen's second frame
// (its first Update has run and that frame was drawn, the second Update has not run) it
// prints "stopped" and stops itself (SIGSTOP), so that a test reads the frame drawn after
// the first Update before it sends SIGCONT.
//
// While the battle runs it prints, at each change: "camera I lock L eye X Y Z" (the
// camera manager's camera, lock and eye, whole units), "ship speed S heading H steers G"
// (the player's ship's flown speed, whole, its heading and the heading its helm steers
// for, in 64ths of a turn), "target T" (its
// target's id), "target shields T S0 S1 S2 S3 S4 S5" (the strengths of the target's six
// shields, whole), "alert A" (its systems' alert level), "shields N" (how many of its
// shields stand), "fire ready R" (1 while a selected weapon is ready, its target in arc
// and range), "layout NAME slide S" (the battle
// interface's layout and slide state, with " moving" after it while the panels slide),
// "time TEXT" (its game-time text), "view L T R B"
// (the 3D view's rectangle as the interface leaves it), "panel N" (the current duty
// panel's number, -1 for none), "bay K0 K1 K2 K3 K4" (the player's bay's shuttles of
// each conversion kind, plain first), "conversions" followed by " KIND:PROGRESS" for
// each entry the bay lists (a cancelled one answers 0), "parties P" (the ship's own
// boarding parties), "map zoom Z" (the 2D map's zoom level while it is shown), "viewport L T R B" (the
// battle screen's viewport, as a panel may narrow it), "ships T:CLASS ..." (every ship of
// the battle by its team and class, in order); and each
// second the rectangles of
// the player's target as its reticle frames it ("reticle ID X Y R": the projected centre
// and R, in window pixels, when it projects in front of the eye), the rectangles of
// the overlay's markers of entities off the screen ("marker ID LEFT TOP RIGHT BOTTOM"),
// the screen rectangles of the drawn entities ("rect ID LEFT TOP RIGHT BOTTOM") and the window
// points of two points on lines of the grid beside the look point ("grid X Y", one line
// each, -1 -1 for a point behind the eye).
//
// With QV_PROBE_MISSION=<title> the set-up menu's "Continue" sets the catalogue's mission
// of that title up instead of the quick battle, as the session battle program does (the
// local player on team 0 with one ship, then StartLocalGame with the entry's mission
// type): the battle with the mission's computer ships.
//
// What the duty panels set, at each change too: "duty 0xCODE" (the interface's last duty
// command), "defence P M..." (the ship's point defence and its beams' firing modes),
// "tractors N" (defensive tractor beams), "repairs N" (the engineering officer's queue),
// "erratic E", "priorities P0 P1 P2 P3 P4" and "desired speed S" (whole).
//
// What the schematics and area 6 show, at each change: "area6 SCENE" (the area-6 panel's
// scene, "none" without a panel), "powerup S" (the own schematic's power-up step),
// "level L mode M" (the target schematic's information level and mode) and "weapons
// selected S online O" (the player's weapons selected and on line), and "weapon1 at X Y"
// (the middle of the own schematic's first mount's button, in window pixels; printed
// again after each power-up step's line); and each second "gauge NAME L T R B fill FL FT
// FR FB" (the first gauge the area-6 panel shows, its leftmost: the value it watches, its
// rectangle and the part its value fills, in window pixels).
//
// What the area-6 panels do, at each change too: "facings U0 U1 U2 U3 U4 U5" (1 for each
// of the six facings, fore first and clockwise, whose shield is up), "weapon1 online O
// mode M" (the first mount's weapon), "rotations N direction D" (the tractor rotations,
// id 27, the battle's services queued and the last one's direction, -1 before any; the
// probe binds the program's services with that count while the battle runs), "shuttles
// out N" (the bay's shuttles out), "at NAME X Y" (the middle of the named control, in
// window pixels, for the controls the program tests click: the facing selector's fore
// item, the shields' raise and lower buttons, the tractor's rotate left, the bay's first
// and fifth slots and launch, the own schematic's fore facing, tractor and shuttle bay,
// and the disruptor panel's second choice) and "chosen facings C1 C2 C3 C4 C5 C6" (the
// shields panel's facing selector's items 1 to 6 chosen, while it is shown).
//
// At each change of the player's target's shield-hit flash: "shield flash T F" (the
// facing it lights last, -1 while it lights none).
//
// The upper message log is the program's own log with its lines counted: each line it
// takes prints "log N TEXT" (N counts the lines from the start, TEXT as ASCII).
//
// Every frame of the running battle, from its first, prints "frame N NETTIME HASH": the
// battle's frame count from 0, the network control's time (milliseconds) and the world's
// hash with motion (16 hex digits); when the battle stops running, "refused N" gives the
// number of messages the session dropped. With QV_PROBE_ROUNDS=1 the program's real
// timer steps 25 ms a frame from the first frame on, so that two runs take the same
// steps. With QV_PROBE_FORGE=<frame> a machine that is not the host forges, at that
// battle frame, three messages every machine drops ("forged 3"): a game speed change
// as if it were the host, a target change for a ship the host drives, and a host change
// naming itself the new host while the transport reported none.
#include "Vantor/UI/Values/VisNotifiee.h"
#include "app/FrameCallList.h"
#include "app/GameEvent.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "app/PauseClock.h"
#include "battle/panels/Area6Panel.h"
#include "battle/panels/SchematicPanels.h"
#include "battle/panels/SchematicShadows.h"
#include "battle/screen/BattlePanelRegistry.h"
#include "battle/screen/CameraMgr.h"
#include "battle/screen/PointDefence.h"
#include "battle/screen/StateTactical.h"
#include "battle/screen/TacticalInterface.h"
#include "battle/screen/TacticalRenderPass.h"
#include "battle/screen/TacticalRenderServices.h"
#include "battle/screen/TargetRedicle.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipHitDisplay.h"
#include "entity/ship/ShuttleConversionOrders.h"
#include "fx/hud/ScrollText.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "network/session/testing/SessionBattleSetUp.h"
#include "platform/Clock.h"
#include "platform/testing/ProcessTestSupport.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "states/FrontEndServices.h"
#include "states/battle/ProgramBattleServices.h"
#include "ui/ButtonGroups.h"
#include "ui/Gauge.h"
#include "ui/MapControl.h"
#include "ui/Toggles.h"
#include "ui/UISceneHelpers.h"
#include "ui/UIStage.h"
#include "ui/VQXAppConnector.h"
#include "weapons/BaseWeapon.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace nBattleProbe {

namespace {

using tState_Namespace_Tactical::tState_Tactical;

// The stepped real timer of QV_PROBE_ROUNDS=1, in microseconds.
int64_t gSteppedMicros = 1;

int64_t SteppedMicros()
{
    return gSteppedMicros;
}

// The battle frame of QV_PROBE_FORGE, or -1.
int32_t ForgeFrame()
{
    const char* text = std::getenv("QV_PROBE_FORGE");
    if (text == nullptr || *text == '\0')
        return -1;
    char* end = nullptr;
    const long frame = std::strtol(text, &end, 10);
    return *end == '\0' && frame >= 0 && frame < 1000000 ? static_cast<int32_t>(frame) : -1;
}

void PrintLine(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The set-up menu's "Continue".
constexpr uint32_t kContinue = 0x10005;
constexpr const char* kShipClass = "CA-V";

// The mission of the title set up in a local session; false, with the reason printed,
// when it cannot be.
bool StartMission(const std::string& title)
{
    if (!FrontEndSession().mStartLocalSession()) {
        PrintLine("probe: no local session");
        return false;
    }
    std::string error;
    if (!nSessionBattle::StartCatalogueMission(title, kShipClass, error)) {
        PrintLine("probe: " + error);
        return false;
    }
    return true;
}

// Takes a queued "Continue" out of the event ring (the other events stay, in order).
bool TakeContinue()
{
    std::vector<tGameEvent> events;
    bool found = false;
    for (tGameEvent event; tGameStateMgr::GetNextEvent(event);) {
        if (event.fType == kContinue && !found)
            found = true;
        else
            events.push_back(event);
    }
    for (const tGameEvent& event : events)
        tGameStateMgr::QueueEvent(event);
    return found;
}

// The program's battle services with a count of the tractor rotations they queue.
class tCountingServices final : public tProgramBattleServices {
public:
    void mQueueMessage(const tState_Namespace_Tactical::tBattleNetMessage& message) override
    {
        if (message.fId == static_cast<int32_t>(tNetMsgId::kRotateTractor)) {
            ++fRotations;
            fDirection = message.fFields.empty() ? -1 : message.fFields[0];
        }
        tProgramBattleServices::mQueueMessage(message);
    }

    int32_t fRotations = 0;
    int32_t fDirection = -1;
};

// The controls whose places the probe prints.
constexpr const char* kPlacedControls[] = {
    "ShieldItem3",   "ShieldRaise",         "ShieldLower",         "TractorRotateLeft",   "Shuttle1",     "Shuttle5",
    "ShuttleLaunch", "PlayerSchem.Shield1", "PlayerSchem.Tractor", "PlayerSchem.Shuttle", "DisruptRadio2"};

// The upper log that keeps the text of its newest line and counts its lines.
class tProbeLog final : public tScrollText_VQX {
public:
    void mAddLine(const char* text, const uint32_t* colour) override
    {
        if (text != nullptr)
            mNote(std::string(text));
        tScrollText_VQX::mAddLine(text, colour);
    }
    void mAddLine(const char16_t* text, const uint32_t* colour) override
    {
        if (text != nullptr) {
            std::string narrow;
            for (const char16_t* c = text; *c != 0; ++c)
                narrow += *c < 0x80 ? static_cast<char>(*c) : '?';
            mNote(narrow);
        }
        tScrollText_VQX::mAddLine(text, colour);
    }
    // "log N TEXT" of the newest line; empty before the first.
    const std::string& mNewest() const { return fNewest; }

private:
    void mNote(const std::string& text) { fNewest = "log " + std::to_string(++fCount) + " " + text; }
    int32_t fCount = 0;
    std::string fNewest;
};

class tBattleProbe final : public tFrameCall, public tState_Namespace_Tactical::tDispatchObserver {
public:
    tBattleProbe()
    {
        tFrameCallList::Instance()->Add(this);
        fLogBefore = gScrollTextTop;
        gScrollTextTop = &fLog;
        const char* mission = std::getenv("QV_PROBE_MISSION");
        fMission = mission != nullptr ? mission : "";
        const char* rounds = std::getenv("QV_PROBE_ROUNDS");
        fStepped = rounds != nullptr && std::string(rounds) == "1";
        fForgeFrame = ForgeFrame();
        PrintLine("pid " + std::to_string(nPlatform::ThisProcessId()));
    }

    ~tBattleProbe()
    {
        if (&tState_Namespace_Tactical::BattleScreenServices() == &fServices)
            tState_Namespace_Tactical::SetBattleScreenServices(nullptr);
        if (gScrollTextTop == &fLog)
            gScrollTextTop = fLogBefore;
    }
    tBattleProbe(const tBattleProbe&) = delete;
    tBattleProbe& operator=(const tBattleProbe&) = delete;

    void mOnFrame() override
    {
        if (fStepped) {
            if (!fTimerStepped) {
                fTimerStepped = true;
                ResetRealTimer(SteppedMicros);
            }
            gSteppedMicros += nSessionBattle::kFrameMillis * 1000;
        }
        const tGameState* current = tGameStateMgr::GetCurrentState();
        const std::string name = current != nullptr ? current->GetName() : "";
        if (name != fState) {
            fState = name;
            PrintLine("state " + name);
        }
        // The battle screen's first Update has run and its frame was drawn.
        fTacticalFrames = name == "tactical" ? fTacticalFrames + 1 : 0;
        if (fTacticalFrames == 2 && !fCoverSeen) {
            fCoverSeen = true;
            PrintLine("stopped");
            nPlatform::StopThisProcess();
        }
        if (name == "CS_setup" && !fMission.empty() && TakeContinue())
            StartMission(fMission);
        const int32_t depth = tGameStateMgr::PauseDepth();
        if (depth != fPauseDepth) {
            fPauseDepth = depth;
            PrintLine("pause " + std::to_string(depth));
        }
        tState_Tactical& screen = tState_Tactical::Instance();
        if (tGameStateMgr::GetCurrentState() != &screen)
            return;
        screen.SetDispatchObserver(this);
        const bool running = screen.IsActive() && tState_Namespace_Tactical::BattleScreenServices().mIsGameRunning();
        if (running && !fRunning) {
            PrintLine("battle running");
            fBattleFrame = 0;
        }
        if (!running && fRunning)
            PrintLine("refused " + std::to_string(GameSession().Refused()));
        fRunning = running;
        if (running) {
            mPrintFrame();
            mPrintBattle(screen);
        }
    }

    void mDispatched(const tGameEvent& event, int32_t) override
    {
        char line[96];
        std::snprintf(line, sizeof line, "cmd 0x%" PRIX32 " %d %d %d", event.fType, static_cast<int>(event.fKey),
                      static_cast<int>(event.fX), static_cast<int>(event.fY));
        PrintLine(line);
    }

private:
    void mPrintFrame()
    {
        char line[96];
        std::snprintf(line, sizeof line, "frame %d %" PRIu32 " %016" PRIX64, static_cast<int>(fBattleFrame),
                      NetControl().GetNetTime(), WorldStateHash(EntityMgr(), kWorldHashMotion));
        PrintLine(line);
        if (fBattleFrame == fForgeFrame)
            mForge();
        ++fBattleFrame;
    }

    // What a guest may not send, each dropped on every machine by its sender rule.
    static void mForge()
    {
        tNetControl& net = NetControl();
        const int32_t host = net.GetHostPlayerId();
        const int32_t local = net.GetLocalPlayerId();
        if (net.GetSessionState() == 0 || local <= 0 || local == host)
            return;
        tNetMsg_kSetGameSpeed speed;
        speed.fSpeed = 2.0f;
        net.QueueMsg(speed, tNetMsgId::kSetGameSpeed, -1, -1.0);
        int32_t forged = 1;
        const tEntityMgr& world = EntityMgr();
        for (tEntity* entity = world.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
            if (tEntityMgr::AsShip(entity) != nullptr && entity->fIsAlive && world.OwnerOfId(entity->fID) == host) {
                tNetMsg_kSelectTarget target;
                target.fTarget = world.GetPlayerShipID();
                net.QueueMsg(target, tNetMsgId::kSelectTarget, entity->fID, -1.0);
                ++forged;
                break;
            }
        }
        tNetMsg_kChangeHost change;
        change.fOldHost = host;
        change.fNewHost = local;
        net.QueueMsg(change, tNetMsgId::kChangeHost, -1, -1.0);
        PrintLine("forged " + std::to_string(forged + 1));
    }

    // A line when its text differs from the one printed last under the same key.
    void mPrintChanged(size_t key, const std::string& line)
    {
        if (fLast.size() <= key)
            fLast.resize(key + 1);
        if (fLast[key] != line)
            PrintLine(fLast[key] = line);
    }

    void mPrintBattle(tState_Tactical& screen)
    {
        using namespace tState_Namespace_Tactical;
        mPrintDuties(screen);
        mPrintSchematics();
        mPrintArea6();
        tCameraMgr& cameras = BattleRenderServices().mCamera();
        const tVector3& eye = cameras.GetEyePosition();
        mPrintChanged(0, "camera " + std::to_string(cameras.GetCameraIndex()) + " lock " +
                             std::to_string(cameras.IsLocked() ? 1 : 0) + " eye " + Whole(eye.fX) + " " +
                             Whole(eye.fY) + " " + Whole(eye.fZ));
        tEntity* player = EntityMgr().GetPlayerShip();
        tEntityShip* ship = player != nullptr ? player->AsShipObject() : nullptr;
        if (ship != nullptr) {
            const tEntityControlShip* helm = ship->GetHelm();
            mPrintChanged(1, "ship speed " + Whole(ship->GetSpeed()) + " heading " +
                                 std::to_string(ship->GetHeading() / 128) + " steers " +
                                 std::to_string(helm != nullptr ? helm->GetTargetHeading() / 128 : -1));
            mPrintChanged(2, "target " + std::to_string(ship->GetTargetID()));
            mPrintTargetShields(*ship);
            mPrintShieldFlash(*ship);
            if (tShipSystems* systems = ship->GetSystems()) {
                mPrintChanged(kFireReadyLine,
                              std::string("fire ready ") + (systems->AnyWeaponReady(false) ? "1" : "0"));
                mPrintChanged(3, "alert " + std::to_string(systems->GetAlertState()));
                if (const tShieldGroup* shields = systems->GetShieldGroup())
                    mPrintChanged(kShieldsLine, "shields " + std::to_string(shields->CountShieldsUp()));
                if (const tShuttleBaySystem* bay = systems->GetShuttleBay())
                    mPrintBay(*bay);
                if (const tBridgeGroupSystem* bridges = systems->GetBridgeGroup())
                    mPrintChanged(10, "parties " + std::to_string(bridges->GetBoardingParties(true)));
            }
        }
        if (const tTacticalInterface* ui = screen.mInterface()) {
            const char* layout = ui->GetLayoutName().mGetChars();
            const char* time = ui->GameTimeText().mGetText().mGetChars();
            const tWindowRect& view = ui->GetViewRect();
            mPrintChanged(4, std::string("layout ") + (layout != nullptr ? layout : "") + " slide " +
                                 std::to_string(ui->GetSlideState()) + (ui->IsSliding() ? " moving" : ""));
            mPrintChanged(5, std::string("time ") + (time != nullptr ? time : ""));
            mPrintChanged(6, "view " + std::to_string(view.fLeft) + " " + std::to_string(view.fTop) + " " +
                                 std::to_string(view.fRight) + " " + std::to_string(view.fBottom));
            const tBattlePanel* panel = ui->GetCurrentPanel();
            const tWindowRect& viewport = screen.GetViewport();
            mPrintChanged(12, "viewport " + std::to_string(viewport.fLeft) + " " + std::to_string(viewport.fTop) + " " +
                                  std::to_string(viewport.fRight) + " " + std::to_string(viewport.fBottom));
            if (const t2DMapControl* map = t2DMapControl::Current())
                mPrintChanged(11, "map zoom " + std::to_string(map->mGetZoom()));
            mPrintChanged(7, "panel " + std::to_string(panel != nullptr ? panel->PanelNumber() : -1));
        }
        mPrintChanged(13, Ships());
        if (!fLog.mNewest().empty())
            mPrintChanged(kLogLine, fLog.mNewest());
        const double now = static_cast<double>(nPlatform::MonotonicMicros()) / 1e6;
        if (now < fNextRects)
            return;
        fNextRects = now + 1.0;
        if (ship != nullptr)
            mPrintReticle(*ship);
        PrintArea6Gauge();
        // The markers first: the rectangles run straight into the grid points.
        for (const tScreenRectEntry& entry : screen.mMarkerRects())
            PrintLine("marker " + std::to_string(entry.fEntityId) + " " + std::to_string(entry.fLeft) + " " +
                      std::to_string(entry.fTop) + " " + std::to_string(entry.fRight) + " " +
                      std::to_string(entry.fBottom));
        for (const tScreenRectEntry& entry : screen.mEntityRects())
            PrintLine("rect " + std::to_string(entry.fEntityId) + " " + std::to_string(entry.fLeft) + " " +
                      std::to_string(entry.fTop) + " " + std::to_string(entry.fRight) + " " +
                      std::to_string(entry.fBottom));
        tVector3 look;
        if (!cameras.GetLookPoint(look))
            return;
        // Two points half a cell apart on the grid's lines across x next to the look point.
        const tGridLayout& grid = screen.mRender().fGrid.Layout();
        if (grid.fCells == 0)
            return;
        const float across = std::floor(look.fX / grid.fCellWidth) * grid.fCellWidth;
        const float along = std::floor(look.fY / grid.fCellHeight) * grid.fCellHeight + grid.fCellHeight * 0.5f;
        for (const float dx : {0.0f, grid.fCellWidth}) {
            float x = -1.0f, y = -1.0f;
            WindowPoint(tVector3(across + dx, along, 0.0f), x, y);
            PrintLine("grid " + Whole(x) + " " + Whole(y));
        }
    }

    // The bay's shuttles by kind and its conversions with their progress.
    void mPrintBay(const tShuttleBaySystem& bay)
    {
        std::string counts = "bay";
        for (int32_t kind = tShuttleConversionBase::kToAdmin; kind <= tShuttleConversionBase::kToAssault; ++kind)
            counts += " " + std::to_string(bay.CountShuttlesOfKind(kind));
        mPrintChanged(8, counts);
        std::string conversions = "conversions";
        for (int16_t n = 0; n < static_cast<int16_t>(bay.GetConversionCount()); ++n) {
            const tShuttleConversionBase* entry = bay.GetConversion(n);
            const auto* order = dynamic_cast<const tShuttleConversion*>(entry);
            const int32_t progress = order == nullptr ? -1 : order->IsPaused() ? 0 : order->GetProgress();
            conversions += " " + std::to_string(entry->GetKind()) + ":" + std::to_string(progress);
        }
        mPrintChanged(9, conversions);
    }

    // What the duty panels change of the player's ship: its point defence and its beams'
    // firing modes, its defensive tractor beams, the repair queue's length, the helm's
    // erratic manoeuvres, the five energy groups' priorities and the desired speed.
    void mPrintDuties(tState_Tactical& screen)
    {
        if (const tState_Namespace_Tactical::tTacticalInterface* ui = screen.mInterface()) {
            char duty[32];
            std::snprintf(duty, sizeof duty, "duty 0x%" PRIX32, ui->GetLastPanelCommand());
            mPrintChanged(kDutyLine, duty);
        }
        tEntity* player = ::EntityMgr().GetPlayerShip();
        tEntityShip* ship = player != nullptr ? player->AsShipObject() : nullptr;
        tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
        if (set == nullptr)
            return;
        tShipSystems& systems = *set;
        std::string beams = "defence " + std::to_string(tState_Namespace_Tactical::IsPointDefenceOn(*ship) ? 1 : 0);
        for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index)
            if (const tBaseWeapon* weapon = systems.GetWeapon(index); weapon != nullptr && weapon->IsLumenarKind())
                beams += " " + std::to_string(weapon->GetFiringMode());
        mPrintChanged(kDutyLine + 1, beams);
        if (tTractorSystem* tractor = systems.GetTractor())
            mPrintChanged(kDutyLine + 2, "tractors " + Whole(tractor->SeekerBeamsWanted().GetFloatValue()));
        if (const tEngineeringOfficerSystem* engineer = systems.GetEngineeringOfficer())
            mPrintChanged(kDutyLine + 3, "repairs " + std::to_string(engineer->GetQueueLength()));
        if (const tHelmOfficerSystem* helm = systems.GetHelmOfficer())
            mPrintChanged(kDutyLine + 4, std::string("erratic ") + (helm->IsErraticManeuvers() ? "1" : "0"));
        std::string priorities = "priorities";
        for (int32_t group = 0; group < 5; ++group)
            priorities += " " + std::to_string(systems.GetPriority(group));
        mPrintChanged(kDutyLine + 5, priorities);
        if (const tMinMaxFloat* desired = systems.DesiredSpeedValue())
            mPrintChanged(kDutyLine + 6, "desired speed " + Whole(desired->GetFloatValue()));
    }

    // The area-6 panel's scene, the schematics' power-up step and information level, and
    // the player's weapons selected and on line.
    void mPrintSchematics()
    {
        const tArea6Panel* panel = CurrentArea6Panel();
        const char* scene = panel != nullptr ? panel->GetSceneName() : nullptr;
        mPrintChanged(kSchematicLine, std::string("area6 ") + (scene != nullptr ? scene : "none"));
        if (const tArea5Schematic* own = Area5Schematic())
            if (const auto* shadow = dynamic_cast<const tShadowPlayer*>(own->Shadow())) {
                const std::string step = "powerup " + std::to_string(shadow->PowerUpStep());
                const bool stepped = fLast.size() <= kSchematicLine + 1 || fLast[kSchematicLine + 1] != step;
                mPrintChanged(kSchematicLine + 1, step);
                if (stepped && fLast.size() > kSchematicLine + 4)
                    fLast[kSchematicLine + 4].clear();
                const tObjBase* button = shadow->WeaponsPanel() != nullptr
                                             ? shadow->WeaponsPanel()->FindButton(tString("PlayerSchem.Weapon1"))
                                             : nullptr;
                if (button != nullptr) {
                    const tRect16 at = button->mGetBounds();
                    mPrintChanged(kSchematicLine + 4, "weapon1 at " + std::to_string((at.fLeft + at.fRight) / 2) + " " +
                                                          std::to_string((at.fTop + at.fBottom) / 2));
                }
            }
        if (const tArea7Schematic* other = Area7Schematic())
            if (const auto* shadow = dynamic_cast<const tShadowTarget*>(other->Shadow()))
                mPrintChanged(kSchematicLine + 2,
                              "level " + std::to_string(shadow->Level()) + " mode " + std::to_string(other->GetMode()));
        tEntity* player = ::EntityMgr().GetPlayerShip();
        tEntityShip* ship = player != nullptr ? player->AsShipObject() : nullptr;
        tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
        if (set == nullptr)
            return;
        int32_t selected = 0, online = 0;
        for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index)
            if (const tBaseWeapon* weapon = set->GetWeapon(index)) {
                selected += weapon->IsSelected() ? 1 : 0;
                online += weapon->IsOnLine() ? 1 : 0;
            }
        mPrintChanged(kSchematicLine + 3,
                      "weapons selected " + std::to_string(selected) + " online " + std::to_string(online));
    }

    // The first gauge the area-6 panel shows (its leftmost, the first charge stage), when
    // it shows one.
    static void PrintArea6Gauge()
    {
        const tArea6Panel* panel = CurrentArea6Panel();
        const char* scene = panel != nullptr ? panel->GetSceneName() : nullptr;
        const tGauge* first = nullptr;
        if (scene != nullptr)
            FindShownGauges(FindTemplateControl(tString(scene), tString()), [&first](const tGauge& gauge) {
                const tRect16 at = gauge.mGetBounds();
                if (first == nullptr || at.fLeft < first->mGetBounds().fLeft ||
                    (at.fLeft == first->mGetBounds().fLeft && at.fTop < first->mGetBounds().fTop))
                    first = &gauge;
            });
        if (first != nullptr)
            PrintLine(std::string("gauge ") + first->mGetName().mGetChars() + " " + Rect(first->mGetBounds()) +
                      " fill " + Rect(first->mFillRect()));
    }
    // Each shown gauge below the shown object, depth first.
    template <typename tVisit>
    static void FindShownGauges(const tObjBase* object, const tVisit& visit)
    {
        if (object == nullptr || !object->mIsShown())
            return;
        if (const auto* gauge = dynamic_cast<const tGauge*>(object))
            visit(*gauge);
        for (const tObjBase* child = object->mGetFirstChild(); child != nullptr; child = child->mGetNext())
            FindShownGauges(child, visit);
    }
    static std::string Rect(const tRect16& at)
    {
        return std::to_string(at.fLeft) + " " + std::to_string(at.fTop) + " " + std::to_string(at.fRight) + " " +
               std::to_string(at.fBottom);
    }

    // The player's shields by facing, its first weapon, the tractor rotations sent, the
    // bay's shuttles out and the places of the controls the tests click.
    void mPrintArea6()
    {
        if (&tState_Namespace_Tactical::BattleScreenServices() != &fServices)
            tState_Namespace_Tactical::SetBattleScreenServices(&fServices);
        mPrintChanged(kArea6Line + 2, "rotations " + std::to_string(fServices.fRotations) + " direction " +
                                          std::to_string(fServices.fDirection));
        size_t key = kArea6Line + 4;
        for (const char* name : kPlacedControls) {
            const tObjBase* control = PlacedControl(name);
            if (control != nullptr && control->mIsShown()) {
                const tRect16 at = control->mGetBounds();
                mPrintChanged(key, std::string("at ") + name + " " + std::to_string((at.fLeft + at.fRight) / 2) + " " +
                                       std::to_string((at.fTop + at.fBottom) / 2));
            }
            ++key;
        }
        if (const auto* selector = dynamic_cast<const tMultiSelGroup*>(
                GetGameUIStage() != nullptr ? GetGameUIStage()->mFindControl("ShieldSelector", "") : nullptr);
            selector != nullptr && selector->mIsShown()) {
            std::string chosen = "chosen facings";
            for (int32_t item = 1; item <= 6; ++item)
                chosen += selector->IsItemOn(item) ? " 1" : " 0";
            mPrintChanged(key, chosen);
        }
        tEntity* player = ::EntityMgr().GetPlayerShip();
        tEntityShip* ship = player != nullptr ? player->AsShipObject() : nullptr;
        tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
        if (set == nullptr)
            return;
        std::string facings = "facings";
        for (tShieldSystem* shield : {set->GetForeShield(), set->GetRightForeShield(), set->GetRightAftShield(),
                                      set->GetAftShield(), set->GetLeftAftShield(), set->GetLeftForeShield()})
            facings += shield != nullptr && shield->IsUp() ? " 1" : " 0";
        mPrintChanged(kArea6Line, facings);
        if (const tBaseWeapon* weapon = set->GetWeapon(tShipSystems::kFirstWeaponIndex))
            mPrintChanged(kArea6Line + 1, std::string("weapon1 online ") + (weapon->IsOnLine() ? "1" : "0") + " mode " +
                                              std::to_string(weapon->GetMode()));
        if (const tShuttleBaySystem* bay = set->GetShuttleBay())
            mPrintChanged(kArea6Line + 3, "shuttles out " + std::to_string(bay->CountShuttlesOut()));
    }

    // The named control: the own schematic's buttons in its bound panels, the bay's slots
    // in its slots radio, the others anywhere on the stage.
    static const tObjBase* PlacedControl(const char* name)
    {
        tUIStage* stage = GetGameUIStage();
        if (stage == nullptr)
            return nullptr;
        const tString wanted(name);
        // The bay's slots are found by their names in the slots radio, as the bay panel
        // finds them.
        std::vector<const tObjBase*> groups = {stage->mFindControl(tString("mShuttleSlots"), tString(""))};
        if (!std::string(name).starts_with("PlayerSchem.")) {
            if (const tObjBase* found = FindSceneObjectByName(stage, name); found != nullptr && found->mIsShown())
                return found;
        } else if (const tArea5Schematic* own = Area5Schematic(); own != nullptr && own->Shadow() != nullptr) {
            const tShadowBase& shadow = *own->Shadow();
            groups = {shadow.ShieldsPanel(), shadow.SystemsPanel(), shadow.WeaponsPanel()};
        }
        for (const tObjBase* group : groups)
            for (tObjBase* child = group != nullptr ? group->mGetFirstChild() : nullptr; child != nullptr;
                 child = child->mGetNext())
                if (const auto* bound = dynamic_cast<const tVisNotifiee*>(child);
                    bound != nullptr && bound->mGetName() == wanted)
                    return child;
        return nullptr;
    }

    // The strengths of the target's six shields (fore, right fore, right aft, aft, left
    // aft, left fore; 0 for one that is down), whole, while the player's ship has a target
    // with shields.
    void mPrintTargetShields(tEntityShip& ship)
    {
        tEntity* target = EntityMgr().GetEntity(ship.GetTargetID());
        tEntityShip* targetShip = target != nullptr ? target->AsShipObject() : nullptr;
        tShipSystems* systems = targetShip != nullptr ? targetShip->GetSystems() : nullptr;
        const tShieldGroup* shields = systems != nullptr ? systems->GetShieldGroup() : nullptr;
        if (shields == nullptr)
            return;
        tShieldGroup::tStrengths strengths{};
        shields->GetShieldStrengths(strengths);
        std::string line = "target shields " + std::to_string(target->fID);
        for (const float strength : strengths)
            line += " " + Whole(strength);
        mPrintChanged(kTargetShieldsLine, line);
    }

    // The target's shield-hit flash: the facing it lights last, -1 while it lights none.
    void mPrintShieldFlash(tEntityShip& ship)
    {
        tEntityShip* target = tEntityShip::Of(EntityMgr().GetEntity(ship.GetTargetID()));
        const tShipHitDisplay* flash = target != nullptr ? target->GetHitDisplay() : nullptr;
        if (flash == nullptr)
            return;
        int32_t last = -1;
        for (int32_t facing = 0; facing < tShipHitDisplay::kFacings; ++facing)
            if (flash->fActive[facing] && (last < 0 || flash->fHitTime[facing] > flash->fHitTime[last]))
                last = facing;
        mPrintChanged(kShieldFlashLine, "shield flash " + std::to_string(target->fID) + " " + std::to_string(last));
    }

    // The target's centre and R as the player's empire's reticle finds them.
    static void mPrintReticle(tEntityShip& ship)
    {
        using namespace tState_Namespace_Tactical;
        const int32_t id = ship.GetTargetID();
        tEntity* target = EntityMgr().GetEntity(id);
        const tTargetRedicle& reticle = RedicleOfRace(BattleRenderServices().mPlayerRace(), false);
        tRedicleFrame frame;
        if (target != nullptr && ProjectRedicleTarget(target, reticle.fMaxRadius, frame))
            PrintLine("reticle " + std::to_string(id) + " " + Whole(frame.fCenter.fX) + " " + Whole(frame.fCenter.fY) +
                      " " + Whole(frame.fR));
    }

    static std::string Whole(float value) { return std::to_string(static_cast<long>(std::lround(value))); }

    // "ships" and each ship of the world as "TEAM:CLASS", sorted.
    static std::string Ships()
    {
        std::vector<std::string> ships;
        for (tEntity* entity = EntityMgr().FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
            if (const tEntityShip* ship = tEntityShip::Of(entity))
                ships.push_back(std::to_string(entity->GetTeam()) + ":" +
                                (ship->GetClassName() != nullptr ? ship->GetClassName() : "?"));
        std::sort(ships.begin(), ships.end());
        std::string line = "ships";
        for (const std::string& ship : ships)
            line += " " + ship;
        return line;
    }

    // The window point of a world point under the published screen-view matrix.
    static void WindowPoint(const tVector3& world, float& x, float& y)
    {
        float clip[4];
        tState_Namespace_Tactical::PublishedFrame().fScreenView.mTransformPoint4(clip, &world);
        if (!(clip[3] > 1e-6f))
            return;
        x = clip[0] / clip[3];
        y = clip[1] / clip[3];
    }

    // The keys of the duty panels' lines.
    static constexpr size_t kDutyLine = 20;
    // The key of the shields' line, after them.
    static constexpr size_t kShieldsLine = kDutyLine + 7;
    // The keys of the target's shields and of the selected weapons' readiness.
    static constexpr size_t kTargetShieldsLine = kShieldsLine + 1;
    static constexpr size_t kFireReadyLine = kShieldsLine + 2;
    // The keys of the schematics' lines, after them.
    static constexpr size_t kSchematicLine = kShieldsLine + 3;
    // The keys of the area-6 panels' lines, after them (the controls' places last).
    static constexpr size_t kArea6Line = kSchematicLine + 5;
    // The key of the target's shield-hit flash, after the area-6 panels' lines (their
    // four, the controls' places and the chosen facings).
    static constexpr size_t kShieldFlashLine = kArea6Line + 4 + std::size(kPlacedControls) + 1;
    // The key of the upper log's newest line, after the shield flash's.
    static constexpr size_t kLogLine = kShieldFlashLine + 1;
    tProbeLog fLog;
    tScrollText_Base* fLogBefore = nullptr;
    tCountingServices fServices;
    std::vector<std::string> fLast;
    double fNextRects = 0.0;
    std::string fMission;
    std::string fState;
    bool fCoverSeen = false;
    int32_t fTacticalFrames = 0;
    int32_t fPauseDepth = 0;
    bool fRunning = false;
    bool fStepped = false;
    bool fTimerStepped = false;
    int32_t fForgeFrame = -1;
    int32_t fBattleFrame = 0;
};

tBattleProbe gBattleProbe;

}  // namespace

}  // namespace nBattleProbe
