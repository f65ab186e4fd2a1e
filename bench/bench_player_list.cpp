// The side bar's player list taking 2,000 characters in one Update (queued adds in no
// order, each placed by name into a real select list) against appending the same 2,000
// rows, already sorted, to the same list. Goal: at most 3 times the appends.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientPlayerList/MetaClientPlayerListPanel.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "Ratio.h"
#include "ui/ListBox.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCharacters = 2000;

// The recording UI with the list calls going to one real select list.
class tListClientUI : public nMetaClientTest::tRecordingClientUI {
public:
    // Keeps only a reference, so the list must outlive this object.
    explicit tListClientUI(tListBox_Select& list) : fList(list) {}
    // The list id is ignored here and in the calls below: whichever list the panel names, its rows
    // land in the one real list.
    bool mListExists(int32_t) override { return true; }
    void mListClear(int32_t) override { fList.mClear(); }
    void mListNotifySelection(int32_t) override {}
    void mListSetStyle(int32_t, int16_t style, uint32_t text, uint32_t selectedText,
                       uint32_t selectedBackground) override
    {
        // Starts from the default style, so whatever the call does not pass keeps the list's own
        // setting.
        tListRowStyle row = fList.mGetStyle(tListBox_Base::kDefaultStyle);
        row.fText = text;
        row.fSelectedText = selectedText;
        row.fSelectedBackground = selectedBackground;
        fList.mSetStyle(style, row);
    }
    void mListInsertRow(int32_t, int32_t row, const std::string& text, int16_t style, uint32_t data) override
    {
        const tString rowText(text);
        fList.mInsertItem(&rowText, style, data, row);
    }
    void mListSetRowStyle(int32_t, int32_t row, int16_t style) override { fList.mSetItemStyle(row, style); }
    void mListRemoveRow(int32_t, int32_t row) override { (void)fList.mRemoveAt(row); }

private:
    tListBox_Select& fList;
};

void BM_PlayerListAddsAgainstSortedAppends(benchmark::State& state)
{
    nServerTest::tServerTestBench bench;
    tClientChatData::Instance().Clear();
    tListBox_Select list;
    tListClientUI ui(list);
    nMetaClient::SetClientUI(&ui);
    std::vector<tClientCharacter> characters;
    // A fixed seed gives the same names in the same order on every run.
    uint32_t seed = 160;
    for (int i = 0; i < kCharacters; ++i) {
        // The unsigned arithmetic wraps at 32 bits. Multiplier and increment are both odd, so the
        // lowest bit flips at each step and the names below alternate between "pilot" and "Pilot",
        // which mixes upper and lower case in the sort.
        seed = seed * 1664525u + 1013904223u;
        tClientCharacter character;
        character.SetID(nDatabase::tID(static_cast<uint32_t>(i + 1)));
        character.SetCharacterName((seed & 1 ? "pilot" : "Pilot") + std::to_string(seed % 100000));
        // After the shift at most 4095 is left, so the cast cannot turn negative and the race is 0
        // to 9.
        character.SetRace(static_cast<int32_t>(seed >> 20) % 10);
        characters.push_back(character);
    }
    // The rows the list ends with, in their order, for the baseline.
    struct tRow {
        tString fText;
        int16_t fStyle;
        uint32_t fData;
    };
    std::vector<tRow> sorted;
    std::unique_ptr<tMetaClientPlayerListPanel> panel;
    auto prepare = [&] {
        if (panel != nullptr) {
            // The panel is released from the pointer before it is asked to go, and is deleted here
            // only if RequestDelete returns true.
            tMetaClientPlayerListPanel* made = panel.release();
            if (made->RequestDelete(nullptr))
                delete made;
        }
        panel = std::make_unique<tMetaClientPlayerListPanel>();
        panel->Show();
        // The characters are only handed over here; the Update that places them is left to the
        // caller, so that it can be timed alone.
        panel->AddCharacters(characters);
    };
    prepare();
    // One untimed pass fills the list, whose rows then serve as the baseline's sorted input.
    panel->Update();
    if (list.mGetCount() != kCharacters) {
        state.SkipWithError("the list does not hold a row per character");
        nMetaClient::SetClientUI(nullptr);
        return;
    }
    for (int32_t row = 0; row < list.mGetCount(); ++row)
        sorted.push_back(
            {*list.mGetItemText(row), static_cast<int16_t>(list.mGetItemStyle(row)), list.mGetItemData(row)});
    // A list of the same kind with the same styles.
    tListBox_Select plain;
    // The appended rows carry the style numbers of the first list, so those styles must exist in
    // this one too.
    for (int16_t style = 0; style < 2 * tMetaClientPlayerListPanel::kStyles; ++style)
        plain.mSetStyle(style, list.mGetStyle(style));
    auto update = [&] { panel->Update(); };
    auto append = [&] {
        // Row -1 appends at the end, so the baseline never searches for a place.
        for (const tRow& row : sorted)
            plain.mInsertItem(&row.fText, row.fStyle, row.fData, -1);
    };
    nBench::RatioPrepared(
        state,
        [&] {
            // Runs before the timed parts. Without the clear, the second pass would append to
            // 2,000 rows already there and the final count would be wrong.
            prepare();
            plain.mClear();
        },
        [&] { nBench::RunOurs(update); }, [&] { nBench::RunBaseline(append); }, "update_over_sorted_appends");
    // Also catches rows left over from an earlier pass, since prepare does not clear the first
    // list itself.
    if (list.mGetCount() != kCharacters || plain.mGetCount() != kCharacters)
        state.SkipWithError("a list lost rows");
    tMetaClientPlayerListPanel* made = panel.release();
    if (made->RequestDelete(nullptr))
        delete made;
    // The UI is a local object, so the global pointer is reset before it goes out of scope, but
    // only after the last panel has been dealt with.
    nMetaClient::SetClientUI(nullptr);
    tPanelMgr::ResetInstance();
    bench.ShutDown();
}
BENCHMARK(BM_PlayerListAddsAgainstSortedAppends)->Unit(benchmark::kMillisecond);

}  // namespace
