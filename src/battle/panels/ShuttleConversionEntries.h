#pragma once
// The entries of the shuttle conversion panel, each a scene of the "A3_PANEL" template
// shown inside a page scene with a gauge: a running conversion ("A3_ShuttleConversion<n>"
// by kind) and a squadron being rearmed ("FighterDispatch<n>" by slot). The panel owns
// them outside the scene tree; each shows, moves and hides its own scene. A missing
// scene or gauge skips its step; the figures shown are kept either way.
//
// A conversion entry keeps the bay's key of its order and looks the order up at each
// refresh, so an order the bay completed and deleted is never read. Main thread only.
#include <cstdint>
#include <string>

class tGauge;
class tObjBase;
class tShuttleBaySystem;
struct tRearmRecord;

namespace nShuttleConversionEntries {
// Entry scenes move here when they go.
inline constexpr int32_t kOffScreen = 32000;
}  // namespace nShuttleConversionEntries

class tShuttleConversionEntry {
public:
    tShuttleConversionEntry(int32_t key, int32_t kind, const std::string& parentScene, int32_t left, int32_t top);
    ~tShuttleConversionEntry();
    tShuttleConversionEntry(const tShuttleConversionEntry&) = delete;
    tShuttleConversionEntry& operator=(const tShuttleConversionEntry&) = delete;

    // Shows the order's progress; true when the entry is finished: cancelled, its order
    // gone from the bay (or no bay) or done.
    bool Refresh(const tShuttleBaySystem* bay);
    // Marks the entry cancelled; the order gives back what it took, once, and leaves the
    // bay. Null: the entry is only marked (the ship is not driven here).
    void Cancel(tShuttleBaySystem* bay);
    // Relative to the parent scene.
    void MoveTo(int32_t left, int32_t top);

    int32_t GetKey() const { return fKey; }
    int32_t GetKind() const { return fKind; }
    int32_t GetLeft() const { return fLeft; }
    int32_t GetTop() const { return fTop; }
    bool IsCancelled() const { return fCancelled; }
    int32_t GetShownProgress() const { return fShown; }
    tGauge* GetGauge() const { return fGauge; }
    const std::string& GetSceneName() const { return fSceneName; }

private:
    int32_t fKey;
    int32_t fKind;
    std::string fSceneName;
    tObjBase* fParent = nullptr;
    tObjBase* fScene = nullptr;
    tGauge* fGauge = nullptr;
    bool fCancelled = false;
    int32_t fLeft = 0;
    int32_t fTop = 0;
    int32_t fShown = 0;
};

class tFighterRearmEntry {
public:
    // The gauge shows d of c while a <= c, else b of a (a to d: the record's reload time
    // and progress, rearm time and progress).
    static float MaximumOf(const tRearmRecord& record);
    static float ValueOf(const tRearmRecord& record);

    tFighterRearmEntry(const tRearmRecord& record, const std::string& parentScene, int32_t slotNumber, int32_t left,
                       int32_t top);
    ~tFighterRearmEntry();
    tFighterRearmEntry(const tFighterRearmEntry&) = delete;
    tFighterRearmEntry& operator=(const tFighterRearmEntry&) = delete;

    // The value from the record; the maximum stays.
    void Update(const tRearmRecord& record);
    // An absolute position.
    void MoveTo(int32_t left, int32_t top);

    float GetShownMaximum() const { return fMaximum; }
    float GetShownValue() const { return fValue; }
    int32_t GetLeft() const { return fLeft; }
    int32_t GetTop() const { return fTop; }

private:
    std::string fSceneName;
    tObjBase* fScene = nullptr;
    tGauge* fGauge = nullptr;
    float fMaximum = 0.0f;
    float fValue = 0.0f;
    int32_t fLeft = 0;
    int32_t fTop = 0;
};
