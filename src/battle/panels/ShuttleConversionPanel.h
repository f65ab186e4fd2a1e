#pragma once
// The shuttle conversion panel of control area 3 (panel 11), kept across duties and
// updated every frame. The shuttle page ("A3_ShuttleConversion") orders conversions of
// plain shuttles into suicide shuttles, sensor decoys, scatter packs and assault
// shuttles, shows each running one as an entry with a gauge and a cancel button, stacked
// in the page's four slots in that order, and the plain shuttles left ("A3_AvailShut").
// The fighter page ("A3_FIGHTERS") shows up to four squadrons being rearmed.
//
// Orders and cancels go only to the ship driven here, at most one order of a kind at a
// time and one in each update period; they reach the other machines through the bay's
// counts. Codes other than the panel's own are ignored (no helm or turn commands).
// Main thread only.
#include "battle/panels/Area3Panel.h"
#include "battle/panels/ShuttleConversionEntries.h"

#include <array>
#include <cstdint>
#include <memory>

class tShuttleBaySystem;

class tShuttleConversionPanel : public tArea3Panel {
public:
    static constexpr uint32_t kFighterButton = 0x10089;
    static constexpr uint32_t kShuttleButton = 0x1008A;
    static constexpr uint32_t kFirstConvert = 0x1008B;
    static constexpr uint32_t kFirstCancel = 0x1008F;
    // The text of the plain shuttles left.
    static constexpr int32_t kAvailableShuttles = 0x1008A;
    static constexpr int32_t kConnectionForAssault = 8;
    static constexpr int32_t kSlots = 4;
    // The conversions in their codes' and slots' order: suicide, sensor decoy, scatter
    // pack, assault.
    static constexpr std::array<int32_t, kSlots> kKinds = {1, 3, 2, 4};

    struct tSlot {
        int32_t fTop = 0;
        int32_t fLeft = 0;
        bool operator==(const tSlot&) const = default;
    };
    // Ascending by top; equal tops keep their order.
    static void SortSlots(std::array<tSlot, kSlots>& slots);

    tShuttleConversionPanel();
    ~tShuttleConversionPanel() override;

    void Show() override;
    void HandleEvent(const tGameEvent& event) override;
    void Update() override;

    bool IsFighterPage() const { return fFighterPage; }
    // The entry of a conversion kind (1 to 4), or null.
    const tShuttleConversionEntry* GetEntry(int32_t kind) const;
    const tFighterRearmEntry* GetRearmEntry(int32_t slot) const;
    const std::array<tSlot, kSlots>& GetShuttleSlots() const { return fShuttleSlots; }
    const std::array<tSlot, kSlots>& GetFighterSlots() const { return fFighterSlots; }
    // The figures the page shows: the plain shuttles left (-1 before the first refresh)
    // and whether each conversion's button is enabled.
    int32_t GetShownShuttles() const { return fShownShuttles; }
    bool IsButtonEnabled(int32_t kind) const;
    // The kinds placed in the shuttle slots at the last refresh, from the top (0: free).
    const std::array<int32_t, kSlots>& GetPlacedKinds() const { return fPlaced; }

private:
    static int32_t IndexOfKind(int32_t kind);
    static const char* PageScene(bool fighterPage);
    void Order(int32_t kind);
    void CancelKind(int32_t kind);
    // Enables or disables each conversion's button; always: every button, else those
    // whose state changed.
    void UpdateButtons(bool always);
    void RefreshConversions();
    void RefreshRearm();
    void ComputeSlots();
    tShuttleBaySystem* BoundBay() const;

    tPanelThrottle fThrottle;
    std::array<std::unique_ptr<tShuttleConversionEntry>, kSlots> fEntries;
    bool fOrdered = false;
    std::array<std::unique_ptr<tFighterRearmEntry>, kSlots> fRearm;
    std::array<tSlot, kSlots> fShuttleSlots{};
    std::array<tSlot, kSlots> fFighterSlots{};
    bool fFighterPage = false;
    int32_t fShownShuttles = -1;
    std::array<bool, kSlots> fEnabled{};
    std::array<int32_t, kSlots> fPlaced{};
};
