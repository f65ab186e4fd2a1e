/*
 * Gives a test its map panels over a server bench and recorded services, and takes them down in a
 * fixed order. SetUp installs the services, empties the main thread's queue, starts the bench and
 * fills in the local character. MakePanel sets up a panel directly, while the served variants go
 * through a creator and pump the bench. Both kinds are kept as raw pointers, which TearDown
 * releases while the bench is still up.
 */
#pragma once
// Test support: the campaign client's fixture with a bench, a local character alice
// (id 1, empire 3) at a chosen hex and map panels of a chosen size made over the
// recording UI, each with its hex table built and filled (owner by column, terrain 2).
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/MetaClientMap/MapControlView.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanelCreator.h"
#include "MetaClient/PanelMgrServices.h"
#include "MetaClient/testing/FakePanels.h"
#include "network/VQXPlayer.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it stands in the global namespace beside
// tHexPoint; failed comparisons then print a hex as (2, 1).
inline void PrintTo(const tHexPoint& hex, std::ostream* out)
{
    *out << "(" << hex.GetColumn() << ", " << hex.GetRow() << ")";
}

namespace nMetaClientTest {

// The later parts' services as the map panel uses them, recorded.
class tMapServices : public tFakeServices {
public:
    class tDialog : public nMetaClient::tMessageDialogHandle {
    public:
        // The dialog writes to the log of the services that made it, so its lines and theirs stand
        // in one order of calls. It must not outlive that log.
        explicit tDialog(std::vector<std::string>& log) : fLog(log) {}
        void SetText(const std::string& text) override { fLog.push_back("text " + text); }
        void SetTitle(const std::string& title) override { fLog.push_back("title " + title); }
        void Close() override { fLog.push_back("close"); }

    private:
        std::vector<std::string>& fLog;
    };

    bool IsMissionPanelBusy(tMetaClientPanel*) override { return fBusy; }
    bool HasMissions(tMetaClientPanel*) override { return fMissionsOffered; }
    void ChooseMission(tMetaClientPanel*, int32_t slot, bool accept) override
    {
        // Slot 2 accepted is noted as "choose 2 accept"; the panel passed in is not noted.
        fDialogLog.push_back("choose " + std::to_string(slot) + (accept ? " accept" : " decline"));
    }
    std::unique_ptr<nMetaClient::tMessageDialogHandle> MakeMessageDialog(const std::string& text,
                                                                         const std::string& title) override
    {
        fDialogLog.push_back("dialog " + title + ": " + text);
        return std::make_unique<tDialog>(fDialogLog);
    }
    void ShowGlobalMessage(const std::string& text, int32_t tab, bool remember) override
    {
        // Text "hi" on tab 1 gives "global 1 remember hi" when it is to be remembered and "global
        // 1 hi" when not.
        fDialogLog.push_back("global " + std::to_string(tab) + (remember ? " remember " : " ") + text);
    }

    bool fBusy = false;
    std::vector<std::string> fDialogLog;
};

// A map control that notes the panel's calls.
class tRecordingMapControl : public nMetaClient::tMapControlView {
public:
    void ShowMap(int32_t zoom) override { fCalls.push_back("show " + std::to_string(zoom)); }
    void HideMap() override { fCalls.push_back("hide"); }
    // The event itself is not noted, so a test can count events but not tell them apart.
    void HandleUIEvent(tGameEvent) override { fCalls.push_back("event"); }
    void RequestRedraw() override { fCalls.push_back("redraw"); }
    void ZoomIn() override { fCalls.push_back("zoom in"); }
    std::vector<std::string> fCalls;
};

// The base is a parameter so that the same set-up can serve another kind of test, such as one with
// values from testing::TestWithParam.
template <class tBase = testing::Test>
class MapPanelFixtureOn : public PanelMgrFixtureOn<tBase> {
protected:
    void SetUp() override
    {
        PanelMgrFixtureOn<tBase>::SetUp();
        nMetaClient::SetPanelMgrServices(&fMapServices);
        // The queue is shared by the whole process; work left by an earlier test must not run in
        // this one.
        nMetaClient::ResetMainThreadQueue();
        fBench = std::make_unique<nServerTest::tServerTestBench>();
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        character->SetID(nDatabase::tID(1));
        character->SetPoliticalControl(3);
    }
    void TearDown() override
    {
        // A true answer from RequestDelete leaves the deletion to the caller; on false the handler
        // must not be deleted here.
        for (nSwitch::tDataHandler* handler : fServedHandlers)
            if (handler->RequestDelete(nullptr))
                delete handler;
        fServedHandlers.clear();
        for (tMetaClientMapPanel* panel : fPanels)
            if (panel->RequestDelete(nullptr))
                delete panel;
        fPanels.clear();
        fBench->ShutDown();
        fBench.reset();
        // The base goes last, the reverse of SetUp, since the panels and the bench were built on
        // top of it.
        PanelMgrFixtureOn<tBase>::TearDown();
    }

    // Both places are written under one lock. A call without a home also overwrites an earlier
    // home with (-1, -1).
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
        // The width and height are set before the hex table is built, and the table is built
        // before SetHexData fills it.
        panel->BuildHexSprites();
        // Owners repeat after 20 columns: columns 3 and 23 both get 3, the local character's
        // empire.
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column)
                panel->SetHexData(static_cast<uint8_t>(column % 20), column, row, 2, 0.0F, 0.0F, 1.0F);
        panel->SetViewRect(tMetaClientMapPanel::ViewRect());
        return *panel;
    }

    static tMetaMapNormalIcon Icon(uint32_t flags, uint32_t id, const tHexPoint& hex, uint32_t object = 0)
    {
        // The flags are compared whole, so a starbase flag combined with another one takes 1, not
        // 2.
        tMetaMapNormalIcon icon(flags, nDatabase::tID(id), flags == tMetaMapNormalIcon::kStarbase ? 2 : 1, hex,
                                tPoint16{-1, -1}, 3);
        icon.fObjectID = nDatabase::tID(object);
        return icon;
    }

    // A panel made by its creator, published and registered, of that size; its start-up
    // waits for a map server that never answers unless the test fakes one.
    tMetaClientMapPanel& MakeServedPanel(int32_t width, int32_t height)
    {
        auto* panel = dynamic_cast<tMetaClientMapPanel*>(tMetaClientMapPanelCreator().CreateHandler());
        EXPECT_NE(panel, nullptr);
        fPanels.push_back(panel);
        // This pumps the bench only; the main thread's queue waits for PumpAll or PumpUntil.
        // Unlike MakePanel, the cells are not filled here.
        fBench->Pump();
        panel->SetMapWidth(width);
        panel->SetMapHeight(height);
        panel->BuildHexSprites();
        panel->SetViewRect(tMetaClientMapPanel::ViewRect());
        return *panel;
    }
    // A panel made by its creator (published and registered, its start-up pumped),
    // deleted at the end of the test.
    template <class tPanel, class tCreator>
    tPanel& ServedPanel()
    {
        auto* panel = dynamic_cast<tPanel*>(tCreator().CreateHandler());
        EXPECT_NE(panel, nullptr);
        // Kept by base type, so that one list can hold panels of different classes.
        fServedHandlers.push_back(panel);
        PumpAll();
        return *panel;
    }
    // Pumps the pool and runs the main thread's queue until done.
    void PumpUntil(const std::function<bool()>& done, const char* what)
    {
        fBench->WaitFor(
            [&] {
                // The queue runs before each check, because the condition may depend on work that
                // the pool has posted to the main thread.
                nMetaClient::RunMainThreadQueue();
                return done();
            },
            what);
    }
    void PumpAll()
    {
        // The pool goes first, so that what it posts is run in the same call.
        fBench->Pump();
        nMetaClient::RunMainThreadQueue();
    }

    tMapServices fMapServices;
    std::unique_ptr<nServerTest::tServerTestBench> fBench;
    std::vector<tMetaClientMapPanel*> fPanels;
    std::vector<nSwitch::tDataHandler*> fServedHandlers;
};

using MapPanelFixture = MapPanelFixtureOn<>;

}  // namespace nMetaClientTest
