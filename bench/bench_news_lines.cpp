// The news controller's sort of 500 stories and its writing of their lines into the
// news pool (ApplySort of "Sorted By Urgency", which sorts and refills), against adding
// the same 500 texts to the pool with AddNewsLine. Goal: at most 1.5 times the adds and
// under 2 ms.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MetaClientNews/MetaClientNewsPanel.h"
#include "MetaClient/PanelMgr.h"
#include "Ratio.h"
#include "network/VQXPlayer.h"
#include "ui/MessageBoxes.h"
#include "ui/MessagePool.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStories = 500;

void BM_NewsLines(benchmark::State& state)
{
    nServerTest::tServerTestBench bench;
    auto* character = new tClientCharacter;
    character->SetLogonName("alice");
    ProgramPlayer().SetCharacter(character);
    {
        auto panel = std::make_unique<tMetaClientNewsPanel>();
        tMetaClientNewsCtlrC& ctlr = *panel->GetController();
        std::vector<tString> texts;
        uint32_t seed = 2024;
        for (int i = 0; i < kStories; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const std::string text = "Story " + std::to_string(seed % 997) + " of the campaign's news";
            tIdiom idiom;
            idiom.SetText(0, text);
            tNewsStory story(idiom, static_cast<uint8_t>(seed % 3), static_cast<uint8_t>((seed >> 8) % 6), 1, 0xFFFFFF);
            story.SetTime(static_cast<int32_t>(seed >> 12), seed);
            ctlr.AddIncomingStory(story);
            texts.emplace_back(text);
        }
        panel->Open();
        uint32_t flip = 0;
        nBench::Ratio(
            state,
            // Time, then urgency: each pass sorts a list the other sort left.
            [&] { ctlr.ApplySort(static_cast<int32_t>(2 * (flip++ % 2))); },
            [&] {
                NewsPool().Reset();
                for (const tString& text : texts)
                    AddNewsLine(text, 0x7FFF);
            },
            "sort_and_lines_over_adds");
        panel->Close();
        tMetaClientNewsPanel* made = panel.release();
        if (made->RequestDelete(nullptr))
            delete made;
    }
    tPanelMgr::ResetInstance();
    ProgramPlayer().SetCharacter(nullptr);
    bench.ShutDown();
}
BENCHMARK(BM_NewsLines)->Unit(benchmark::kMicrosecond);

}  // namespace
