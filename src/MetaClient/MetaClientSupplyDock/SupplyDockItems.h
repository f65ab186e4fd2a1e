#pragma once
// The kinds of stores a supply dock sells for one ship: shuttles, missiles (type, speed
// and reloads), the fighters of each bay, and marines, mines and spare parts. Each item
// edits the ship's snapshot in place, prices every change with the ship's item rates
// and shows itself as a small scene of number fields and buttons inside the dock's
// scene; the number fields are reached by the ids of the control table it is given.
// Every cost is held at 0 and above: giving stores up never pays back. Main thread.
#include "entity/persist/ShipSystemMask.h"
#include "values/Value.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct tControlTableEntry;
struct tGameEvent;

class tSupplyDockItem {
public:
    // A null snapshot is reported ("mask") and the item then does nothing.
    tSupplyDockItem(std::string scene, std::string parentScene, const tControlTableEntry* table, tShipSystemMask* mask,
                    const tStoresState::tItemRates& rates);
    virtual ~tSupplyDockItem() = default;
    tSupplyDockItem(const tSupplyDockItem&) = delete;
    tSupplyDockItem& operator=(const tSupplyDockItem&) = delete;

    virtual void Show();
    virtual void Hide();
    virtual void Redraw() {}
    virtual void Reset() {}
    virtual int32_t GetTotalCost() { return GetCost(); }
    // The command of a button of the item; the item's total cost afterwards.
    virtual int32_t HandleCommand(const tGameEvent& event);
    virtual int32_t GetMaximum() { return 0; }
    virtual int32_t GetCount() { return 0; }
    virtual double GetUnitCost() { return 0.0; }
    virtual int32_t GetCost() { return 0; }
    // False when the step is refused.
    virtual bool Adjust(int32_t /*delta*/) { return false; }
    virtual void SetCount(int32_t /*n*/) {}

    // The snapshot's stores into stores; the item's total cost.
    int32_t ApplyTo(tStoresState& stores);
    // The buttons of the item (command code, control name), bound while it is shown.
    virtual std::vector<std::pair<int32_t, std::string>> Buttons() const { return {}; }
    const std::string& GetScene() const { return fScene; }
    bool IsShown() const { return fShown; }

protected:
    // (count - start) x unit, truncated and held at 0.
    static int32_t CostOfChange(int32_t count, int32_t start, double unit);
    // Held within 0..the int range.
    static int32_t CappedSum(int64_t sum);
    // Shows the item's scene and binds its buttons.
    void ShowOwnScene();
    // A sub-scene of the item's scene, at its object named placeholder.
    void ShowInside(const char* scene, const char* placeholder) const;
    void SetField(int32_t id, int64_t value) const;
    void SetButtonEnabled(const char* control, bool enabled) const;

    std::string fScene;
    std::string fParentScene;
    const tControlTableEntry* fControlTable;
    tShipSystemMask* fMask;
    tStoresState::tItemRates fRates;
    bool fShown = false;
};

class tSupplyDockShuttles : public tSupplyDockItem {
public:
    static constexpr const char* kScene = "CC_AdminShuttles";
    enum : int32_t { kCurrent = 0x11010, kMax, kItemCost, kTotalCost, kMinus, kPlus };

    tSupplyDockShuttles(std::string parentScene, const tControlTableEntry* table, tShipSystemMask* mask,
                        const tStoresState::tItemRates& rates);

    void Redraw() override;
    void Reset() override;
    int32_t HandleCommand(const tGameEvent& event) override;
    int32_t GetMaximum() override;
    int32_t GetCount() override;
    double GetUnitCost() override;
    int32_t GetCost() override;
    bool Adjust(int32_t delta) override;
    void SetCount(int32_t n) override;
    std::vector<std::pair<int32_t, std::string>> Buttons() const override;

private:
    int32_t fStartCount = 0;
};

class tSupplyDockMissiles : public tSupplyDockItem {
public:
    static constexpr const char* kScene = "CC_Missiles_0";
    enum : int32_t {
        kCurrent = 0x11037,
        kMax,
        kItemCost,
        kTotalCost,
        kMinus,
        kPlus,
        kTypeLeft,
        kTypeRight,
        kSpeedLeft,
        kSpeedRight,
        kReloadsLeft,
        kReloadsRight,
    };
    static constexpr const char* kTypeValue = "Missile_Type";
    static constexpr const char* kSpeedValue = "Missile_Speed";
    static constexpr const char* kReloadsValue = "Missile_Reloads";

    // The era's highest missile speed: 0 early, 1 middle, 2 late.
    tSupplyDockMissiles(std::string parentScene, const tControlTableEntry* table, tShipSystemMask* mask,
                        const tStoresState::tItemRates& rates, int32_t maxSpeed);
    ~tSupplyDockMissiles() override;

    void Redraw() override;
    void Reset() override;
    int32_t HandleCommand(const tGameEvent& event) override;
    int32_t GetMaximum() override;
    int32_t GetCount() override;
    double GetUnitCost() override;
    int32_t GetCost() override;
    bool Adjust(int32_t delta) override;
    void SetCount(int32_t n) override;
    std::vector<std::pair<int32_t, std::string>> Buttons() const override;

private:
    tStoresState::tMissileInfo* Info();
    int32_t fMaxSpeed;
    tStoresState::tMissileInfo fStartInfo;
    // The type, the speed and the reloads less one, as the scene's value buttons show them.
    tValue<int32_t> fType;
    tValue<int32_t> fSpeed;
    tValue<int32_t> fReloads;
};

class tSupplyDockFighters : public tSupplyDockItem {
public:
    static constexpr const char* kScene = "CC_Fighters";
    static constexpr int32_t kBays = tStoresState::kFighterBayCount;
    static constexpr const char* kNotFound = "ShipNotFound!";
    enum : int32_t {
        kCurrent = 0x11017,
        kUnitCost = 0x1101B,
        kBayCost = 0x1101F,
        kType = 0x11023,
        kMinus = 0x11027,
        kPlus = 0x1102B,
        kLeft = 0x1102F,
        kRight = 0x11033,
    };

    tSupplyDockFighters(std::string parentScene, const tControlTableEntry* table, tShipSystemMask* mask,
                        const tStoresState::tItemRates& rates);

    void Show() override;
    void Hide() override;
    void Redraw() override;
    int32_t GetTotalCost() override;
    int32_t HandleCommand(const tGameEvent& event) override;
    std::vector<std::pair<int32_t, std::string>> Buttons() const override;

    bool HasBay(int32_t bay) const;
    int32_t GetBayCapacity(int32_t bay) const;
    int32_t GetBayCount(int32_t bay) const;
    std::string GetBayClass(int32_t bay) const;
    // The class's cost at the fighter rate; 0 when the list lacks the class.
    double GetFighterUnitCost(const std::string& className) const;
    int32_t GetBayCost(int32_t bay) const;

private:
    void StepClass(int32_t bay, int direction);
    std::array<int32_t, kBays> fStartCost{};
};

class tSupplyDockMisc : public tSupplyDockItem {
public:
    static constexpr const char* kScene = "CC_Misc";
    static constexpr int32_t kKinds = 3;
    // Per kind k the ids kFirst + 6k onwards: count, maximum, unit cost, cost, minus, plus.
    static constexpr int32_t kFirst = 0x11046;

    tSupplyDockMisc(std::string parentScene, const tControlTableEntry* table, tShipSystemMask* mask,
                    const tStoresState::tItemRates& rates);

    void Show() override;
    void Hide() override;
    void Redraw() override;
    void Reset() override;
    int32_t GetTotalCost() override;
    int32_t HandleCommand(const tGameEvent& event) override;
    std::vector<std::pair<int32_t, std::string>> Buttons() const override;

    int32_t GetKindCount(int32_t kind) const;
    int32_t GetKindMaximum(int32_t kind) const;
    int32_t GetKindCost(int32_t kind) const;

private:
    std::array<int32_t, kKinds> fStartCount{};
};
