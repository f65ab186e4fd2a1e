/*
 * Keeps the news panel's stories and its sort and subscription menus, and writes the stories to be
 * shown into the news pool. New stories wait in fIncomingStories until MergeIncomingStories moves
 * them to fStories. Merging, sorting and toggling a subscription each end by rebuilding the pool
 * from fStories. fLock guards both story lists and is taken again in nested calls, so it has to be
 * re-entrant. BuildMenus must come first, since a story whose category has no subscription item is
 * not shown.
 */
#include "MetaClient/MetaClientNews/MetaClientNewsCtlrC.h"

#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientNews/MetaClientNewsPanel.h"
#include "MetaClient/PanelMgr.h"
#include "Vantor/UI/StaticText/TextRecord.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadState.h"
#include "ui/MessageBoxes.h"

#include <algorithm>
#include <array>

namespace {

// Must equal kNewsFlash of the client news procedures, the code under which the panel starts
// tNewsFlash.
constexpr uint32_t kNewsFlash = 3;
constexpr uint32_t kNewsCategory = 3;

struct tTexts {
    std::array<const char*, 3> fSort;
    // Categories 0, 2, 1 in menu order.
    std::array<const char*, 3> fSubscriptions;
    const char* fOn;
    const char* fOff;
};

constexpr tTexts kEnglish{{"Sorted By Time", "Sorted By Category", "Sorted By Urgency"},
                          {"Universal", "Personal", "Empire"},
                          " -- ON",
                          " -- OFF"};
constexpr tTexts kGerman{
    {"Zeit", "Kategorie", "Dringlichkeit"}, {"Universal", "Persönlich", "Imperium"}, " -- Ein", " -- Aus"};
// Pairs by index with fSubscriptions: "Universal" is category 0, "Personal" 2 and "Empire" 1.
// Reordering one list without the other would make a label switch the wrong category.
constexpr std::array<uint32_t, 3> kSubscriptionCategories{0, 2, 1};

// Reduces the character set to 0 or 1, since the result also serves as the index of a story's text
// in TextOf.
uint32_t Language()
{
    return GetASCIICharacterSet() != 0 ? 1 : 0;
}
const tTexts& Texts()
{
    return Language() != 0 ? kGerman : kEnglish;
}

}  // namespace

// State 0 means on and 1 means off, so a shown category reads "Universal -- ON". Another state
// gives the bare text.
std::string tMetaClientNewsCtlrC::tSubscription::GetLabel() const
{
    if (fState == 0)
        return fText + Texts().fOn;
    if (fState == 1)
        return fText + Texts().fOff;
    return fText;
}

tMetaClientNewsCtlrC::tMetaClientNewsCtlrC(tMetaClientNewsPanel* relay)
    : fRelay(relay),
      fLock(tThreadState::Instance()->GetValue())
{
    QV_VALIDATE_TEXT(relay != nullptr, "relay");
}

tMetaClientNewsCtlrC::~tMetaClientNewsCtlrC()
{
    tOptexLock lock(&fLock);
    if (!fMenuItems.empty())
        ClearMenus();
    DeleteStories(fStories);
    DeleteStories(fIncomingStories);
}

// Stores a copy for the next merge. When the waiting list is full the new story is dropped,
// whereas the merge makes room by dropping from the front of the list.
void tMetaClientNewsCtlrC::AddIncomingStory(const tNewsStory& story)
{
    tOptexLock lock(&fLock);
    if (fIncomingStories.size() >= kMaxIncoming) {
        nLog::GeneralStream << nLog::Warning << "MetaClient: " << kMaxIncoming
                            << " news stories wait already; a further one is dropped" << nLog::EndMessage;
        return;
    }
    fIncomingStories.push_back(std::make_unique<tNewsStory>(story));
}

// Appends the waiting stories in order of arrival without sorting again, and returns false without
// touching the lines when none wait.
bool tMetaClientNewsCtlrC::MergeIncomingStories()
{
    tOptexLock lock(&fLock);
    if (fIncomingStories.empty())
        return false;
    for (std::unique_ptr<tNewsStory>& story : fIncomingStories)
        fStories.push_back(std::move(story));
    // The moves above leave null pointers behind, which must go before the list is used again.
    fIncomingStories.clear();
    // Removes the excess from the front: with five stories too many, the first five of the present
    // order go, whatever sort made that order.
    if (fStories.size() > kMaxStories)
        fStories.erase(fStories.begin(), fStories.begin() + static_cast<std::ptrdiff_t>(fStories.size() - kMaxStories));
    RefillNewsLines();
    return true;
}

void tMetaClientNewsCtlrC::DeleteStories(tStories& list)
{
    tOptexLock lock(&fLock);
    list.clear();
}

// Sends the panel a news-added event for all news, so a full load takes the same path as a single
// new story. Stories still waiting are kept, and the pool's lines stay until the next refill.
void tMetaClientNewsCtlrC::ResetAndRequestAll()
{
    tOptexLock lock(&fLock);
    DeleteStories(fStories);
    const tRefPtr<nSwitch::tAddress> own = fRelay != nullptr ? fRelay->GetAddress() : tRefPtr<nSwitch::tAddress>();
    QV_VALIDATE_TEXT(own, "fMyAddress");
    if (fRelay != nullptr && own)
        fRelay->GetSwitchAccess().SendIfAddressed(
            own, kNewsFlash,
            nStoredProcedureArguments::tNotifyEvent(kNewsCategory, 0,
                                                    nStoredProcedureArguments::tGetNewsRequest::kAllNews));
}

// Puts the sort items first and the subscriptions after them, the order that the index arithmetic
// in ApplySort and ToggleSubscription needs. It appends, so ClearMenus has to come before a second
// build. The closing sort also fills the news lines.
void tMetaClientNewsCtlrC::BuildMenus()
{
    const tTexts& texts = Texts();
    for (const char* text : texts.fSort)
        fMenuItems.push_back(std::make_unique<tMenuItem>(kSortMenu, text));
    for (size_t i = 0; i < texts.fSubscriptions.size(); ++i)
        fMenuItems.push_back(std::make_unique<tSubscription>(texts.fSubscriptions[i], kSubscriptionCategories[i]));
    FillMenus();
    ApplySort(fRelay != nullptr ? fRelay->GetPanelMgr().GetMenuValues()[kSortMenu].GetSelected() : 0);
}

void tMetaClientNewsCtlrC::FillMenu(uint32_t menu)
{
    if (fRelay == nullptr)
        return;
    std::vector<tString>& list = fRelay->GetPanelMgr().GetMenuTextLists()[menu];
    list.clear();
    for (const std::unique_ptr<tMenuItem>& item : fMenuItems)
        if (item->fMenu == menu)
            list.emplace_back(item->GetLabel());
}

// The lists are refilled before the menus are told, so that they read the new labels.
void tMetaClientNewsCtlrC::FillMenus()
{
    FillMenu(kSortMenu);
    FillMenu(kSubscriptionMenu);
    if (fRelay != nullptr)
        for (size_t n = 0; n < 3; ++n)
            fRelay->GetPanelMgr().GetMenuValues()[n].NotifyListChanged();
}

void tMetaClientNewsCtlrC::ClearMenus()
{
    fMenuItems.clear();
    if (fRelay == nullptr)
        return;
    tPanelMgr& manager = fRelay->GetPanelMgr();
    for (std::vector<tString>& list : manager.GetMenuTextLists())
        list.clear();
    for (size_t n = 0; n < 3; ++n)
        manager.GetMenuValues()[n].NotifyListChanged();
}

// The index counts from the start of fMenuItems, where the sort items stand. The comparison is
// found by the item's label in the current language; if none matches, the order stays and the
// lines are still rebuilt.
void tMetaClientNewsCtlrC::ApplySort(int32_t index)
{
    // A value outside the items, or one naming a subscription, is not a sort.
    if (index < 0 || static_cast<size_t>(index) >= fMenuItems.size() ||
        fMenuItems[static_cast<size_t>(index)]->fMenu != kSortMenu)
        return;
    const std::string label = fMenuItems[static_cast<size_t>(index)]->GetLabel();
    const tTexts& texts = Texts();
    bool (*compare)(const tNewsStory&, const tNewsStory&) = nullptr;
    if (label == texts.fSort[0])
        compare = CompareByTime;
    else if (label == texts.fSort[1])
        compare = CompareByCategory;
    else if (label == texts.fSort[2])
        compare = CompareByUrgency;
    if (compare != nullptr) {
        tOptexLock lock(&fLock);
        std::sort(fStories.begin(), fStories.end(),
                  [compare](const std::unique_ptr<tNewsStory>& a, const std::unique_ptr<tNewsStory>& b) {
                      return compare(*a, *b);
                  });
    }
    RefillNewsLines();
}

void tMetaClientNewsCtlrC::ToggleSubscription(int32_t index)
{
    // The offset is added on the left instead of subtracted from the size, which would wrap round
    // for a list shorter than kSortEntries.
    if (index < 0 || static_cast<size_t>(index) + kSortEntries >= fMenuItems.size())
        return;
    auto* subscription = dynamic_cast<tSubscription*>(fMenuItems[static_cast<size_t>(index) + kSortEntries].get());
    if (subscription == nullptr)
        return;
    if (subscription->fState == 0) {
        subscription->fState = 1;
        FillMenus();
    } else if (subscription->fState == 1) {
        subscription->fState = 0;
        FillMenus();
    }
    // The refill comes first, because the scroll position is worked out from the pool's new line
    // count.
    RefillNewsLines();
    ScrollToNewest();
}

// The first subscription with the story's category decides; a category without one is hidden.
bool tMetaClientNewsCtlrC::IsShown(const tNewsStory& story) const
{
    for (const std::unique_ptr<tMenuItem>& item : fMenuItems)
        if (const auto* subscription = dynamic_cast<const tSubscription*>(item.get()))
            if (subscription->fCategory == story.GetCategory())
                return subscription->fState == 0;
    return false;
}

void tMetaClientNewsCtlrC::RefillNewsLines()
{
    tOptexLock lock(&fLock);
    NewsPool().Reset();
    // The box is measured once: it stays as it is while the lines are made.
    const tMessagePool::tMeasure box = NewsBoxMeasure();
    // The line's colour word holds the 15-bit value as a pixel of its own (the flag of
    // a direct colour set); without it the box would read the low byte as a palette index.
    // Whether each category is shown, as IsShown tells it, found once for the lines.
    std::array<bool, 256> shown{};
    // Lets the first subscription of a category win, matching IsShown's early return. Categories
    // never found stay false and their stories are left out.
    std::array<bool, 256> found{};
    for (const std::unique_ptr<tMenuItem>& item : fMenuItems)
        if (const auto* subscription = dynamic_cast<const tSubscription*>(item.get()))
            if (subscription->fCategory < shown.size() && !found[subscription->fCategory]) {
                found[subscription->fCategory] = true;
                shown[subscription->fCategory] = subscription->fState == 0;
            }
    for (const std::unique_ptr<tNewsStory>& story : fStories)
        if (shown[story->GetCategory()])
            NewsPool().AddLine(tString(TextOf(*story)),
                               tTextRecord::kDirectBlack | static_cast<uint16_t>(ToDisplayColour(story->GetColor())),
                               box);
}

// The first line to show so that the last one is at the bottom: 0 while all lines fit, and 4 with
// four lines more than kVisibleLines.
int32_t tMetaClientNewsCtlrC::NewestTop(int32_t lineCount)
{
    return std::max(0, lineCount - kVisibleLines);
}

void tMetaClientNewsCtlrC::ScrollToNewest()
{
    nMetaClient::ClientUI().mSetNewsTop(NewestTop(NewsPool().GetCount()));
}

// Packs a colour with red in its low byte into five bits each, red highest. Each part is scaled
// with rounding down: 255 gives 31 and 128 gives 15, so 0x0000FF becomes 0x7C00 and white 0x7FFF.
int16_t tMetaClientNewsCtlrC::ToDisplayColour(uint32_t colour)
{
    const uint32_t r = colour & 0xFF;
    const uint32_t g = (colour >> 8) & 0xFF;
    const uint32_t b = (colour >> 16) & 0xFF;
    return static_cast<int16_t>((r * 31 / 255) << 10 | (g * 31 / 255) << 5 | (b * 31 / 255));
}

// Returns a reference, so the empty text is static; the other case refers into the story and lasts
// no longer than it does.
const std::string& tMetaClientNewsCtlrC::TextOf(const tNewsStory& story)
{
    static const std::string kNone;
    // A story read from the switch may carry no text at all.
    if (story.GetIdiom().GetTexts().empty())
        return kNone;
    return story.GetText(Language());
}

// Oldest first, which puts the newest at the end where ScrollToNewest goes. Equal times fall back
// to descending text, and equal texts give false both ways, as std::sort requires.
bool tMetaClientNewsCtlrC::CompareByTime(const tNewsStory& a, const tNewsStory& b)
{
    // The stamps are copies: each is taken once.
    const tNewsStory::tDetailTime first = a.GetDetailTime();
    const tNewsStory::tDetailTime second = b.GetDetailTime();
    if (first == second)
        return TextOf(a) > TextOf(b);
    return first < second;
}

// Higher categories come first, so 2 stands before 1 and 1 before 0; within one the text descends.
bool tMetaClientNewsCtlrC::CompareByCategory(const tNewsStory& a, const tNewsStory& b)
{
    if (a.GetCategory() != b.GetCategory())
        return a.GetCategory() > b.GetCategory();
    return TextOf(a) > TextOf(b);
}

// The highest urgency comes first, with the same descending text for ties.
bool tMetaClientNewsCtlrC::CompareByUrgency(const tNewsStory& a, const tNewsStory& b)
{
    if (a.GetUrgency() != b.GetUrgency())
        return a.GetUrgency() > b.GetUrgency();
    return TextOf(a) > TextOf(b);
}

// Copies the texts under the lock, so the caller can read them while stories are merged or
// deleted.
std::vector<std::string> tMetaClientNewsCtlrC::GetStoryTexts() const
{
    tOptexLock lock(&fLock);
    std::vector<std::string> texts;
    for (const std::unique_ptr<tNewsStory>& story : fStories)
        texts.push_back(TextOf(*story));
    return texts;
}

size_t tMetaClientNewsCtlrC::GetIncomingCount() const
{
    tOptexLock lock(&fLock);
    return fIncomingStories.size();
}
