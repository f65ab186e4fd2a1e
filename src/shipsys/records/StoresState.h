#pragma once
// A ship's stores between battles: the missiles of its drone racks, its shuttles, its
// transporter hold, its per-kind stock, the health and arc of each weapon mount and
// its fighter bays; beside it the supply dock's price factors.
#include "common/DataStore/Streamable.h"
#include "common/DataStore/TransporterHoldItem.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class tStoresState : public nDataStore::tStreamable {
    QV_CLASS_KEY(tStoresState, ".?AVtStoresState@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr int kMountCount = 25;
    static constexpr int kShuttleKindCount = 4;
    static constexpr int kStockKindCount = 3;
    static constexpr int kFighterBayCount = 4;

    // A fighter type of the supply dock: its name and its cost.
    class tFighterInfo : public nDataStore::tStreamable {
        QV_CLASS_KEY(tFighterInfo, ".?AVtFighterInfo@tStoresState@@")

        static constexpr uint8_t kVersion = 0;
        // An empty name and the value.
        static constexpr uint32_t kLeastBodySize = 8;

        tFighterInfo() : tStreamable(kVersion) {}
        tFighterInfo(std::string name, uint32_t value) : tStreamable(kVersion), fName(std::move(name)), fValue(value) {}

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        std::string fName;
        uint32_t fValue = 0;
    };

    // The supply dock's price factors and fighter types, set by the campaign's economy.
    class tItemRates : public nDataStore::tStreamable {
        QV_CLASS_KEY(tItemRates, ".?AVtItemRates@tStoresState@@")

        static constexpr uint8_t kVersion = 0;
        static constexpr int kRateCount = 4;
        static constexpr int kKindRateCount = kStockKindCount;
        // The rates by index.
        enum tRate : int { kUnset, kMissiles, kFighters, kShuttles };

        tItemRates() : tStreamable(kVersion) {}

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        // Outside 0..3 (0..2 for the kind rates) a rate reads 0.0 and is not set.
        double GetRate(int index) const;
        void SetRate(int index, double value);
        double GetKindRate(int index) const;
        void SetKindRate(int index, double value);

        // From the entry of that name: direction -1 the previous one (the last before the
        // first), 1 the next (the first after the last), 0 itself; its name and value are
        // given back. False, and nothing given, when no entry has that name.
        bool StepFighterType(std::string& name, uint32_t& value, int direction) const;
        // The value of the named entry times the fighter rate, truncated.
        bool ScaledFighterCost(const std::string& name, uint32_t& value) const;

        std::array<double, kRateCount> fRates{1.0, 1.0, 1.0, 1.0};
        std::array<double, kKindRateCount> fKindRates{2.0, 4.0, 4.0};
        std::vector<tFighterInfo> fFighterTypes;
    };

    // The missiles of the drone racks, per mount and in totals; each form says whether
    // it is current. A missile of ammo type 3 takes two spaces of a rack, any other one;
    // a mount holds its load (reload multiple + 1) times.
    class tMissileInfo : public nDataStore::tStreamable {
        QV_CLASS_KEY(tMissileInfo, ".?AVtMissileInfo@tStoresState@@")

        static constexpr uint8_t kVersion = 0;
        static constexpr uint32_t kBodySize = 14 + 8 * kMountCount;

        tMissileInfo() : tStreamable(kVersion) {}

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        static int MissileSpaceOf(int ammoType) { return ammoType == 3 ? 2 : 1; }
        static uint8_t NormaliseAmmoType(int ammoType) { return ammoType == 3 ? 3 : 0; }
        static uint8_t NormaliseSpeedClass(int speed) { return speed >= 0 && speed <= 2 ? uint8_t(speed) : 0; }
        static uint16_t NormaliseReloadMultiple(int n) { return n >= 1 && n <= 4 ? uint16_t(n) : 1; }

        // Each normalises its field first.
        uint8_t GetAmmoType();
        uint8_t GetSpeedClass();
        uint16_t GetReloadMultiple();
        // Makes the totals current first.
        uint16_t GetTotalRacks();

        int32_t LoadedMissiles() const;
        int32_t StoredMissiles() const;
        int32_t TotalMissiles() const { return LoadedMissiles() + StoredMissiles(); }
        int32_t MissileCapacity() const;
        // What the racks hold loaded once.
        int32_t FullLoadCount() const;

        // n may be negative; answers the amount applied within 0..capacity.
        int32_t AddMissiles(int32_t n);
        // Stores n anew, one rack's worth per mount and pass; answers the number placed.
        int32_t DistributeMissiles(int32_t n);
        // Clears the load and refills it with up to count missiles within the racks'
        // capacities; the count it then holds.
        int32_t Rebuild(int32_t count) { return DistributeMissiles(count); }
        // The missiles one rack holds loaded, on average over the racks (at least 1).
        int32_t AverageRackLoad();
        // The stock one average rack load down (direction below 0) or up, within
        // 0..capacity; answers the amount applied.
        int32_t StepByRackAverage(int direction);
        // Ignored for a type other than 0 and 3, and for the current type.
        void SetAmmoType(int ammoType);
        void SetSpeedClass(int speed);
        // Ignored outside 1..4; the missiles held are distributed again.
        void SetReloadMultiple(int n);
        void MoveLoadedToStore();
        double MissileReloadCostFactor(const tItemRates& rates) const;
        double MissileReloadCost(const tItemRates& rates) const;

        void MakeTotalsCurrent();
        void MakePerMountCurrent();
        void SwitchToPerMount();
        void SwitchToTotals();

        bool fTotalsCurrent = false;
        bool fPerMountCurrent = false;
        uint8_t fAmmoType = 0;
        uint8_t fSpeedClass = 0;
        uint16_t fReloadMultiple = 0;
        uint16_t fTotalRacks = 0;
        uint16_t fTotalCapacity = 0;
        uint16_t fTotalLoaded = 0;
        uint16_t fTotalStored = 0;
        std::array<uint16_t, kMountCount> fLoaded{};
        std::array<uint16_t, kMountCount> fStored{};
        std::array<uint16_t, kMountCount> fRacks{};
        // In spaces; 0: no drone rack at that mount.
        std::array<uint16_t, kMountCount> fRackCapacity{};

    private:
        // What mount i holds, in missiles, with the reload multiple given.
        int64_t MountCapacity(int i, int multiple) const;
        int64_t SumOfMounts(const std::array<uint16_t, kMountCount>& counts) const;
    };

    // One kind of shuttle craft: the stock as built, the most the bay may hold, the count.
    struct tShuttleStock {
        int8_t fBase = 0;
        int8_t fMaximum = 0;
        int8_t fCount = 0;
    };
    // The shuttle triples.
    enum tShuttleKind : int { kPlainShuttles, kSuicideShuttles, kWildWeasels, kScatterPacks };
    // The per-kind stock.
    enum tStockKind : int { kBoardingParties, kTransporterBombs, kSpareParts };

    tStoresState() : tStreamable(kVersion) {}

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;
    // Every shuttle triple and stock kind within its maximum, none negative, not all 0.
    virtual bool IsValid() const;

    tMissileInfo& GetMissileInfo() { return fMissiles; }
    const tMissileInfo& GetMissileInfo() const { return fMissiles; }

    tMissileInfo fMissiles;
    std::array<tShuttleStock, kShuttleKindCount> fShuttles{};
    std::vector<tTransporterHoldItem> fTransporterHold;
    std::array<int8_t, kStockKindCount> fStockMaximum{};
    std::array<int8_t, kStockKindCount> fStockBase{};
    std::array<int8_t, kStockKindCount> fStockCount{};
    // -1: no weapon at that mount; else 1000 x boxes begun / box count.
    std::array<int16_t, kMountCount> fWeaponHealth = MountsOf(-1);
    std::array<int16_t, kMountCount> fWeaponArc{};
    std::array<int8_t, kFighterBayCount> fCountC{};
    std::array<int8_t, kFighterBayCount> fCountB{};
    // Ready plus out.
    std::array<int8_t, kFighterBayCount> fFighters{};
    std::array<int8_t, kFighterBayCount> fGrade{};
    std::array<std::string, kFighterBayCount> fFighterType;
    // Carried and streamed, read by nothing of the game.
    std::array<std::string, kFighterBayCount> fSecondText;

private:
    static constexpr std::array<int16_t, kMountCount> MountsOf(int16_t value)
    {
        std::array<int16_t, kMountCount> mounts{};
        mounts.fill(value);
        return mounts;
    }
};
