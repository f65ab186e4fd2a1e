#pragma once
// The campaign map benchmarks' map panel: a 100 x 100 map with 3,000 icons, a third near
// the logged-on player at (50, 50): planets, characters, fleets and victory overlays, on
// the servers' test bench's switch.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "network/VQXPlayer.h"

#include <memory>

namespace nBench {

struct tMapBench {
    tMapBench()
    {
        auto* character = new tClientCharacter;
        character->SetLogonName("alice");
        character->SetID(nDatabase::tID(1));
        character->SetLocation(tHexPoint(50, 50));
        character->SetHomeWorldLocation(tHexPoint(50, 50));
        ProgramPlayer().SetCharacter(character);
        fPanel = std::make_unique<tMetaClientMapPanel>();
        fPanel->SetMapWidth(100);
        fPanel->SetMapHeight(100);
        fPanel->BuildHexSprites();
        for (int32_t row = 0; row < 100; ++row)
            for (int32_t column = 0; column < 100; ++column)
                fPanel->SetHexData(static_cast<uint8_t>(column % 20), column, row, 4, 0.5F, 0.5F, 1.0F);
        // 3,000 icons, a third near the player: planets, characters, fleets and overlays.
        const uint32_t kinds[] = {tMetaMapNormalIcon::kPlanet, tMetaMapNormalIcon::kCharacter,
                                  tMetaMapNormalIcon::kOwnFleet, tMetaMapNormalIcon::kOtherFleet};
        for (uint32_t i = 0; i < 3000; ++i) {
            const tHexPoint hex(i % 3 == 0 ? 48 + static_cast<int32_t>(i % 5) : static_cast<int32_t>(i % 100),
                                i % 3 == 0 ? 48 + static_cast<int32_t>(i % 7) : static_cast<int32_t>((i / 100) % 100));
            tMetaMapNormalIcon icon(kinds[i % 4], nDatabase::tID(i + 1), 1, hex, tPoint16{-1, -1}, i % 20);
            if (i % 4 >= 2)
                icon.fObjectID = nDatabase::tID(i + 10000);
            if (i % 8 == 7) {
                icon.fFlags = tMetaMapNormalIcon::kVictory;
                fPanel->SetOverlay(icon);
            } else {
                fPanel->AddOrUpdateIcon(icon);
            }
        }
        fPanel->CentreOn(tHexPoint(50, 50));
    }
    ~tMapBench()
    {
        fPanel.reset();
        ProgramPlayer().SetCharacter(nullptr);
    }
    nServerTest::tServerTestBench fSwitch;
    std::unique_ptr<tMetaClientMapPanel> fPanel;
};

}  // namespace nBench
