#pragma once
// The news panel's controller: the stories the panel knows, in display order, the
// stories received and not yet merged, and the entries of the panel manager's two news
// menus (the sort menu 0 and the subscription menu 1, sort entries first). It sorts
// and filters the stories and writes the visible ones into the news pool.
//
// Threads: the switch's procedures only add incoming stories (under the lock); the
// main thread merges them, sorts, fills the menus and writes the lines. The menu items
// are touched on the main thread only. At most kMaxStories are kept (the oldest go at a
// merge) and kMaxIncoming wait unmerged (further ones are dropped with a Warning), so a
// long campaign with the news tab closed does not grow without bound. Menu values that
// name no item, or an item of the other menu, are ignored.
#include "Meta/MetaDatabase/NewsStory.h"
#include "common/Thread/Optex.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tMetaClientNewsPanel;

class tMetaClientNewsCtlrC {
public:
    static constexpr size_t kMaxStories = 1000;
    static constexpr size_t kMaxIncoming = 1000;
    static constexpr int32_t kVisibleLines = 19;
    static constexpr uint32_t kSortMenu = 0;
    static constexpr uint32_t kSubscriptionMenu = 1;
    static constexpr size_t kSortEntries = 3;

    class tMenuItem {
    public:
        tMenuItem(uint32_t menu, std::string text) : fMenu(menu), fText(std::move(text)) {}
        virtual ~tMenuItem() = default;
        virtual std::string GetLabel() const { return fText; }

        uint32_t fMenu;
        std::string fText;
    };

    // Shows (state 0) or hides (1) the stories of its category.
    class tSubscription : public tMenuItem {
    public:
        tSubscription(std::string text, uint32_t category)
            : tMenuItem(kSubscriptionMenu, std::move(text)),
              fCategory(category)
        {
        }
        // The text and " -- ON" or " -- OFF" (German " -- Ein", " -- Aus"); the bare
        // text for another state.
        std::string GetLabel() const override;

        uint32_t fState = 0;
        uint32_t fCategory;
    };

    explicit tMetaClientNewsCtlrC(tMetaClientNewsPanel* relay);
    tMetaClientNewsCtlrC(const tMetaClientNewsCtlrC&) = delete;
    tMetaClientNewsCtlrC& operator=(const tMetaClientNewsCtlrC&) = delete;
    virtual ~tMetaClientNewsCtlrC();

    // Any thread.
    void AddIncomingStory(const tNewsStory& story);
    // Main thread: appends the waiting stories in arrival order and writes the lines;
    // false when none waited.
    bool MergeIncomingStories();
    // Forgets the stories and sends the panel a news flash for all of them.
    void ResetAndRequestAll();

    // Main thread: the menus.
    void BuildMenus();
    void FillMenu(uint32_t menu);
    void FillMenus();
    void ClearMenus();
    void ApplySort(int32_t index);
    void ToggleSubscription(int32_t index);

    bool IsShown(const tNewsStory& story) const;
    void RefillNewsLines();
    void ScrollToNewest();

    // A colour word (red in the low byte) as 15 bits, red highest.
    static int16_t ToDisplayColour(uint32_t colour);
    static bool CompareByTime(const tNewsStory& a, const tNewsStory& b);
    static bool CompareByCategory(const tNewsStory& a, const tNewsStory& b);
    static bool CompareByUrgency(const tNewsStory& a, const tNewsStory& b);
    // The story's text in the current language; empty for a story without one.
    static const std::string& TextOf(const tNewsStory& story);
    // The first line the news list shows so that its last lines are the newest.
    static int32_t NewestTop(int32_t lineCount);

    // Copies for tests and the probe.
    std::vector<std::string> GetStoryTexts() const;
    size_t GetIncomingCount() const;
    const std::vector<std::unique_ptr<tMenuItem>>& GetMenuItems() const { return fMenuItems; }

private:
    using tStories = std::vector<std::unique_ptr<tNewsStory>>;
    void DeleteStories(tStories& list);

    tMetaClientNewsPanel* fRelay;
    mutable tOptex fLock;
    tStories fStories;
    tStories fIncomingStories;
    std::vector<std::unique_ptr<tMenuItem>> fMenuItems;
};
