#pragma once
// Test support: the campaign client's fixture with a bench, a local character alice
// (id 1, empire 3) at a chosen hex and map panels of a chosen size made over the
// recording UI, each with its hex table built and filled (owner by column, terrain 2).
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "MetaClient/testing/FakePanels.h"
#include "network/VQXPlayer.h"

#include <memory>
#include <ostream>

inline void PrintTo(const tHexPoint& hex, std::ostream* out) { *out << "(" << hex.GetColumn() << ", " << hex.GetRow() << ")"; }

namespace nMetaClientTest {

class MapPanelFixture : public PanelMgrFixture {
protected:
    void SetUp() override
    {
        PanelMgrFixture::SetUp();
        fBench = std::make_unique<nServerTest::tServerTestBench>();
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        character->SetID(nDatabase::tID(1));
        character->SetPoliticalControl(3);
    }
    void TearDown() override
    {
        for (tMetaClientMapPanel* panel : fPanels)
            if (panel->RequestDelete(nullptr))
                delete panel;
        fPanels.clear();
        fBench->ShutDown();
        fBench.reset();
        PanelMgrFixture::TearDown();
    }

    static void PlaceCharacter(const tHexPoint& hex, const tHexPoint& home = tHexPoint(-1, -1))
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        character->SetLocation(hex);
        character->SetHomeWorldLocation(home);
    }

    tMetaClientMapPanel& MakePanel(int32_t width, int32_t height)
    {
        auto* panel = new tMetaClientMapPanel;
        fPanels.push_back(panel);
        panel->SetMapWidth(width);
        panel->SetMapHeight(height);
        panel->BuildHexSprites();
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column)
                panel->SetHexData(static_cast<uint8_t>(column % 20), column, row, 2, 0.0F, 0.0F, 1.0F);
        panel->SetViewRect(tMetaClientMapPanel::ViewRect());
        return *panel;
    }

    static tMetaMapNormalIcon Icon(uint32_t flags, uint32_t id, const tHexPoint& hex, uint32_t object = 0)
    {
        tMetaMapNormalIcon icon(flags, nDatabase::tID(id), flags == tMetaMapNormalIcon::kStarbase ? 2 : 1, hex,
                                tPoint16{-1, -1}, 3);
        icon.fObjectID = nDatabase::tID(object);
        return icon;
    }

    std::unique_ptr<nServerTest::tServerTestBench> fBench;
    std::vector<tMetaClientMapPanel*> fPanels;
};

}  // namespace nMetaClientTest
