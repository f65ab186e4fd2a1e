/*
 * Builds news panels in two ways, directly for tests of the controller and through the creator for
 * tests of the procedures, and keeps them for deletion in TearDown. The news pool and the
 * character set outlive a single test, so SetUp empties the one and TearDown resets the other.
 */
#pragma once
// Test support: news panels over the bench and the recording UI, stories of chosen
// text, category, urgency and time, and the news pool's lines.
#include "Meta/MetaDatabase/NewsStory.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/MetaClientNews/MetaClientNewsPanel.h"
#include "MetaClient/MetaClientNews/MetaClientNewsPanelCreator.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "ui/MessagePool.h"

#include <string>
#include <vector>

namespace nMetaClientTest {

// The second text gets the prefix "de ", so a line shows which language it was drawn from.
inline tNewsStory Story(const std::string& text, uint8_t category, uint8_t urgency = 3, int32_t seconds = 100,
                        uint32_t counter = 0, uint32_t colour = 0xFFFFFF)
{
    tIdiom idiom;
    idiom.SetText(0, text);
    idiom.SetText(1, "de " + text);
    tNewsStory story(idiom, category, urgency, 1, colour);
    story.SetTime(seconds, counter);
    return story;
}

// A string without characters gives a null pointer, from which std::string must not be built.
inline std::string Narrowed(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

inline std::vector<std::string> PoolLines()
{
    std::vector<std::string> lines;
    for (int32_t i = 0; i < NewsPool().GetCount(); ++i)
        lines.push_back(Narrowed(NewsPool().GetLine(i).fText));
    return lines;
}

class NewsFixture : public MapPanelFixture {
protected:
    void SetUp() override
    {
        MapPanelFixture::SetUp();
        NewsPool().Reset();
    }
    void TearDown() override
    {
        // The panel is deleted here only when RequestDelete returns true; otherwise it is not this
        // loop's to delete.
        for (tMetaClientNewsPanel* panel : fNewsPanels)
            if (panel->RequestDelete(nullptr))
                delete panel;
        fNewsPanels.clear();
        ResetASCIICharacterSet();
        MapPanelFixture::TearDown();
    }
    // A panel not on the switch's books: its controller alone.
    tMetaClientNewsPanel& MakeNewsPanel()
    {
        auto* panel = new tMetaClientNewsPanel;
        fNewsPanels.push_back(panel);
        return *panel;
    }
    // A panel made by its creator: published and started.
    tMetaClientNewsPanel& MakeServedNewsPanel()
    {
        auto* panel = dynamic_cast<tMetaClientNewsPanel*>(tMetaClientNewsPanelCreator().CreateHandler());
        EXPECT_NE(panel, nullptr);
        fNewsPanels.push_back(panel);
        return *panel;
    }
    static void Choose(tMetaClientNewsPanel& panel, uint32_t code, int32_t value)
    {
        tGameEvent event;
        event.fType = code;
        // A negative value survives the trip through the unsigned word: -1 travels as 0xFFFFFFFF,
        // and the handler casts it back to -1.
        event.fData[0] = static_cast<uint32_t>(value);
        panel.HandleUIEvent(event);
    }

    std::vector<tMetaClientNewsPanel*> fNewsPanels;
};

}  // namespace nMetaClientTest
