#pragma once
// The AI as the minds of a headless battle (nBattle::tBattleMinds): each peer gets its
// own AI manager, with the battle's two teams at war; once all ships stand, each
// driver hands its ships to the AI, and from the fifth second on orders each captain to
// attack the other side's ship across from it (the other side's ships by id, the first
// when it has fewer) till it is dead. The captains' real helm flies their ship through
// the driver's own move and speed messages, and their offensive officer fires its
// weapons (the weapons' own creation messages), unless the minds are made with the helm
// alone. Made with duties (a fleet battle), each captain also gets the program's duty
// officers (tAIDutyOfficerMaker, no shuttle conversions), and the lines count the panel
// operations of each duty officer class over the side's ships' captains, those of ships
// destroyed included. Test programs only.
#include "ai/captain/AIOfficerMaker.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/CombatCrew.h"
#include "ai/officers/DutyOfficerMaker.h"
#include "entity/testing/Battle.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nAI {
class tFleetGroup;
}

namespace nAITest {

class tAIBattleMinds : public nBattle::tBattleMinds {
public:
    // The priority of the drivers' attack order.
    static constexpr int32_t kAttackPriority = 10;

    // With fight off the captains fly but do not fire; duties give them duty officers.
    explicit tAIBattleMinds(bool fight = true, bool duties = false);
    ~tAIBattleMinds() override;

    void Attach(int32_t side, nEntityTest::tPeer& peer) override;
    void ShipMade(int32_t side, nEntityTest::tPeer& peer, tEntity& ship) override;
    void AfterFrame(int32_t side, nEntityTest::tPeer& peer, int32_t frame) override;
    std::vector<std::string> Lines(int32_t side) const override;

    nAI::tAIManager* Manager(int32_t side) const;
    // Ends the managers (their captains and admirals with them) while the peers stand.
    void Release();
    // Declared after the battle, it releases the minds before the battle ends.
    struct tReleaseFirst {
        tAIBattleMinds& fMinds;
        ~tReleaseFirst() { fMinds.Release(); }
    };

private:
    struct tSide {
        nEntityTest::tPeer* fPeer = nullptr;
        std::unique_ptr<nAI::tAIManager> fAI;
        // The side's ships, the first first, and the other side's, by id.
        std::vector<int32_t> fShips;
        std::vector<int32_t> fOthers;
        bool fOrdered = false;
        int32_t fOrders = 0;
        // The most of the side's ships its fleet held at once (its craft not counted),
        // the most of them with a captain here, and of the other side's ships.
        int32_t fFleetMembers = 0;
        int32_t fShipCaptains = 0;
        int32_t fOtherCaptains = 0;
        // The panel operations of each captain's duty officers by slot, by ship.
        std::map<int32_t, std::array<int32_t, nAI::kOfficerSlots>> fOperations;
    };
    // The side's fleet, where its team has one.
    const nAI::tFleetGroup* FleetOf(const tSide& side) const;

    nAI::tAIHelmCrew fHelmCrew;
    nAI::tAICombatCrew fCombatCrew;
    nAI::tAIDutyOfficerMaker fDutyOfficers;
    const nAI::tAICrewMaker* fCrew;
    bool fDuties;
    std::array<tSide, 2> fSides;
};

}  // namespace nAITest
