// Input bytes as messages and menu events to the campaign client's news panel on the
// bench's switch: each step a kind byte, then either a message (a sender: this process,
// a server link, the clients alice and mallory; a code 0 to 3; a body of raw bytes, a
// news-added event or a news answer of stories filled from the input), a menu event
// (any code of the six or another, any word), the tab shown or hidden, or a poll.
// Nothing may crash, a client's packet is refused and adds no story, no menu holds
// more than its three entries, and the story caps hold.
#include "ClientLogOn.h"
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MetaClientNews/MetaClientNewsPanel.h"
#include "MetaClient/MetaClientNews/MetaClientNewsPanelCreator.h"
#include "MetaClient/PanelMgr.h"
#include "common/Log/Log.h"
#include "network/VQXPlayer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;

struct tBench {
    tBench()
    {
        nFuzz::LogOnAlice(tHexPoint(1, 1));
        fPanel = dynamic_cast<tMetaClientNewsPanel*>(tMetaClientNewsPanelCreator().CreateHandler());
        if (fPanel == nullptr)
            std::abort();
        fBench.Pump();
    }
    nServerTest::tServerTestBench fBench;
    tMetaClientNewsPanel* fPanel = nullptr;
};

tBench& Bench()
{
    static tBench* bench = new tBench;
    return *bench;
}

std::string Body(nFuzz::tReader& reader)
{
    using nServerTest::BytesOfRecord;
    switch (reader.U8() % 3) {
    case 1:
        return BytesOfRecord(tNotifyEvent(reader.U32(), reader.U8(), reader.U32()));
    case 2: {
        tGetNewsRequest::tGetNewsResponse response;
        response.SetResult(reader.U8() % 2);
        const size_t count = reader.U16() % 1200;
        for (size_t i = 0; i < count && !reader.Empty(); ++i) {
            tIdiom idiom;
            if ((reader.U8() & 1) != 0)
                idiom.SetText(reader.U8() % 3, reader.Text(12));
            tNewsStory story;
            story.SetIdiom(idiom);
            story.SetCategory(reader.U8() % 4);
            story.SetUrgency(reader.U8() % 7);
            story.SetTime(static_cast<int32_t>(reader.U32()), reader.U32());
            story.SetColor(reader.U32());
            response.GetNewsStories().push_back(story);
        }
        return BytesOfRecord(response);
    }
    default:
        return reader.Text(64);
    }
}

void Check(tMetaClientNewsPanel& panel)
{
    tMetaClientNewsCtlrC& ctlr = *panel.GetController();
    if (ctlr.GetStoryTexts().size() > tMetaClientNewsCtlrC::kMaxStories)
        nFuzz::Fail("more stories kept than the cap");
    if (ctlr.GetIncomingCount() > tMetaClientNewsCtlrC::kMaxIncoming)
        nFuzz::Fail("more stories waiting than the cap");
    const size_t items = ctlr.GetMenuItems().size();
    if (items != 0 && items != 6)
        nFuzz::Fail("the menus do not hold their six items");
    for (size_t n = 0; n < 2; ++n)
        if (panel.GetPanelMgr().GetMenuTextLists()[n].size() > 3)
            nFuzz::Fail("a news menu holds more than its entries");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tBench& bench = Bench();
    tMetaClientNewsPanel& panel = *bench.fPanel;
    nFuzz::tReader reader(data, size);
    while (!reader.Empty()) {
        switch (reader.U8() % 5) {
        case 0: {
            const uint8_t sender = reader.U8() % 4;
            const uint32_t procedure = reader.U8() % 3;
            const uint32_t id = (procedure << 16) | (reader.U8() % 4);
            const std::string body = Body(reader);
            const uint64_t refused = panel.RefusedCount();
            const size_t waiting = panel.GetController()->GetIncomingCount();
            nDataStore::tBuffer buffer = nSwitchTest::BufferOf(body);
            panel.HandleMessage(id, body.empty() ? nullptr : &buffer, nServerTest::BenchOrigin(sender));
            bench.fBench.Pump();
            if (sender >= 2 &&
                (panel.RefusedCount() != refused + 1 || panel.GetController()->GetIncomingCount() != waiting))
                nFuzz::Fail("a client's packet was taken");
            break;
        }
        case 1: {
            tGameEvent event;
            const uint8_t pick = reader.U8();
            event.fType = pick < 240 ? tMetaClientNewsPanel::kSortChosen + pick % 7 : reader.U32();
            event.fData[0] = reader.U32();
            panel.HandleUIEvent(event);
            break;
        }
        case 2:
            if (panel.IsOpen())
                panel.Close();
            else
                panel.Open();
            break;
        case 3:
            panel.Poll();
            break;
        default:
            panel.GetController()->ScrollToNewest();
            break;
        }
        Check(panel);
    }
    return 0;
}
