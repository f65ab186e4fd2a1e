// The campaign selector over arbitrary merged answers of the master list: campaign
// records of any names, descriptions, versions, race lists and counts, at any address,
// listed in several rounds with picks of rows between them. The entries never pass the
// selector's bound and are all of this client's version; each row and detail text is
// bounded, and no '~' of a record reaches a text with font markers.
#include "FuzzSupport.h"
#include "app/GameStateMgr.h"
#include "states/campaign/CampaignSelector.h"
#include "states/campaign/testing/FakeJoinServices.h"
#include "states/testing/QuietScreenServices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tState_Namespace_CampaignSelector::tState_CampaignSelector;

// The u16 is reduced to a length of 0 to 2999, so a name can far exceed the 64 characters a row
// may have.
std::string ListingText(nFuzz::tReader& in)
{
    const std::vector<uint8_t> bytes = in.Bytes(in.U16() % 3000);
    return std::string(bytes.begin(), bytes.end());
}

// Bit 0 of the kind byte gives the record the selector's own version, and bit 1 keeps its races
// small. The fields are read in a fixed order, so changing it gives saved inputs another meaning.
nCampaignScreens::tListedCampaign ReadAnswer(nFuzz::tReader& in)
{
    nCampaignScreens::tListedCampaign answer;
    const uint8_t kind = in.U8();
    answer.fInfo.SetCampaignName(ListingText(in));
    answer.fInfo.SetDescription(ListingText(in));
    answer.fInfo.SetValidClientVersion((kind & 1) != 0 ? std::string(tState_CampaignSelector::kClientVersion)
                                                       : in.Text(16));
    const uint16_t races = in.U16() % 200;
    // The remainder keeps the sign, so with bit 1 set the races run from -23 to 23: 0xFFFFFFFF
    // becomes -1. The loop also ends with the input, whatever count was announced.
    for (uint16_t i = 0; i < races && !in.Empty(); ++i)
        answer.fInfo.GetRaceList().push_back(static_cast<int32_t>(in.U32()) % ((kind & 2) != 0 ? 24 : 0x7FFFFFFF));
    answer.fInfo.SetPlayersCurrent(static_cast<int32_t>(in.U32()));
    answer.fInfo.SetPlayersMax(static_cast<int32_t>(in.U32()));
    answer.fInfo.SetPlayersLoggedOnCurrent(static_cast<int32_t>(in.U32()));
    answer.fInfo.SetPlayersLoggedOnMax(static_cast<int32_t>(in.U32()));
    answer.fIp = in.U32();
    answer.fPort = in.U16();
    return answer;
}

// The marker count must match exactly, so a missing marker fails just as a '~' from a record does.
void CheckOutsideText(const std::string& text, std::size_t limit, std::size_t markers, const char* what)
{
    if (text.size() > limit)
        nFuzz::Fail(what);
    std::size_t tildes = 0;
    for (char c : text)
        tildes += c == '~';
    if (tildes != markers)
        nFuzz::Fail("a '~' of a record reached a text");
    nFuzz::Observe(text);
}

}  // namespace

// Each round loads the fake services with answers, updates the screen, may pick a row, then checks
// what the screen shows. The screen is entered once before the rounds, so its entries and
// selection can carry over from one round to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader in(data, size);
    nScreenTest::tQuietScreens screens;
    nCampaignScreensTest::tFakeJoinServices services;
    services.fEmpires = {"Vehlani Concord", "Draketh Hegemony", "Sevrani Choir", "Pardaxi Bastion", "Vessori Tide"};
    nCampaignScreens::SetCampaignJoinServices(&services);
    tState_CampaignSelector& screen = tState_CampaignSelector::Instance();
    screen.Enter();
    for (int32_t round = 0; round < 6 && !in.Empty(); ++round) {
        // Bit 0x80 asks for a long list, 0x40 sets fListing and 0x20 adds a pick. The same byte
        // gives the count: 0x85 is 133, so 520 + 33 = 553 answers, while 0x45 is 69 and gives 9.
        const uint8_t kind = in.U8();
        // A long list repeats one answer; the others are read one by one.
        const std::size_t count = (kind & 0x80) != 0 ? 520 + kind % 100 : kind % 12;
        services.fAnswers.clear();
        for (std::size_t i = 0; i < count && (i == 0 || (kind & 0x80) == 0) && !in.Empty(); ++i)
            services.fAnswers.push_back(ReadAnswer(in));
        // The empty test matters because front() needs an element.
        if ((kind & 0x80) != 0 && !services.fAnswers.empty())
            services.fAnswers.resize(count, services.fAnswers.front());
        services.fListing = (kind & 0x40) != 0;
        screen.Update();
        if ((kind & 0x20) != 0) {
            tGameEvent pick;
            pick.fType = tState_CampaignSelector::kListPick;
            // The selection is set before the event is queued, and at 0 to 15 it may lie past the
            // rows of a short list.
            screens.fControls.fSelection[tState_CampaignSelector::kServerList] = in.U8() % 16;
            tGameStateMgr::QueueEvent(pick);
            screen.Update();
        }
        screen.FillLists();
        if (screen.mEntries().size() > tState_CampaignSelector::kMaxServers)
            nFuzz::Fail("more servers kept than the bound");
        for (const auto& entry : screen.mEntries())
            if (entry.fInfo.GetValidClientVersion() != tState_CampaignSelector::kClientVersion)
                nFuzz::Fail("a server of another version listed");
        // A list that was never filled has no key, and at() would throw, so an empty vector stands
        // in for it.
        const auto rows = screens.fControls.fLists;
        for (const std::string& row : rows.count(tState_CampaignSelector::kServerList) != 0
                                          ? rows.at(tState_CampaignSelector::kServerList)
                                          : std::vector<std::string>())
            CheckOutsideText(row, 64, 0, "a server name past its bound");
        // With an entry selected the text holds exactly two '~' markers, without one none, so a
        // third could only come from a record.
        CheckOutsideText(screen.mValueText("GameDetailsTitle"), 64 + 11, screen.mSelected() >= 0 ? 2 : 0,
                         "a title past its bound");
        CheckOutsideText(screen.mValueText("GameDetails"), 4096, screen.mSelected() >= 0 ? 2 : 0,
                         "details past their bound");
    }
    screen.Exit();
    tGameEvent left;
    // Events still queued would otherwise reach the next input run in the same process.
    while (tGameStateMgr::GetNextEvent(left)) {}
    // The services object is local to this call, so the pointer to it is cleared before it is
    // destroyed.
    nCampaignScreens::SetCampaignJoinServices(nullptr);
    return 0;
}
