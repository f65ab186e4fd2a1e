#pragma once
// The door through which mission scripts read and change a ship's tactical stores in
// battle, and the at-mark triggers that report when a store reaches an amount. Every
// order runs where the ship is driven: at once when that is this machine, otherwise as
// a message to the owner's machine, which runs it on arrival. Answers and trigger
// reports go to the host as messages (102 amounts and reports, 103 capacities).
//
// Stores by category, read current (mode 0) or capacity (mode 1), in one record form:
// 0 and 1 the drones of every drone rack, 2 the engineering officer's repair count, 3
// friendly boarding parties (capacity: the bridge group's maximum), 4 the weapons
// officer's transporter bombs, 5 the nuclear space mine (read only), 6 one item of the
// transporter hold (written as a change). A category outside 0 to 6 reads kind -1, item
// 0, amount 0 and writes nothing; a hold item outside 0 to 28 reads amount 0 and
// writes nothing; a store whose system the ship lacks reads 0. Negative amounts and
// thresholds that are not finite are refused. HandleMessage always answers false, so
// the ship offers the message on to its base handling.
#include "entity/specs/ShipEnums.h"
#include "network/msg/NetMsgId.h"

#include <cstdint>
#include <span>
#include <vector>

class tEntityShip;
class tShipServices;
class tShipSystems;
struct tNetMsg_Header;

struct tStoresTrigger {
    int32_t fCategory = -1;
    int32_t fItem = 0;
    int32_t fThreshold = 0;
    // 0 fires at or below the threshold, 1 at or above it.
    uint8_t fDirection = 1;
};

struct tStoreItem {
    int32_t fKind = -1;
    int32_t fItem = 0;
    int32_t fAmount = 0;
};

class tTacticalStoresManager {
public:
    static constexpr int32_t kCurrent = 0;
    static constexpr int32_t kCapacity = 1;
    static constexpr int32_t kLastCategory = 6;
    static constexpr int32_t kHoldCategory = 6;
    static constexpr int32_t kRepairCountCategory = 2;
    static constexpr int32_t kLastHoldItem = 28;
    static constexpr int32_t kHoldCapacity = 255;
    // The race whose ships can carry the nuclear space mine.
    static constexpr int32_t kNuclearRace = kRaceSevrani;

    explicit tTacticalStoresManager(tShipSystems& set);
    virtual ~tTacticalStoresManager();
    tTacticalStoresManager(const tTacticalStoresManager&) = delete;
    tTacticalStoresManager& operator=(const tTacticalStoresManager&) = delete;

    void SetShip(tEntityShip* ship) { fShip = ship; }
    tEntityShip* GetShip() const { return fShip; }
    // -1 until an operation first needs it.
    int32_t GetShipID() const { return fShipID; }

    // Orders of the script host.
    void RemoveItemFromStores(int32_t category, int32_t item, int32_t amount);
    void AddItemToStores(int32_t category, int32_t item, int32_t amount);
    void SetItemInStores(int32_t category, int32_t item, int32_t amount);
    void GetItemAmountFromStores(int32_t category, int32_t item, int32_t tag);
    void GetItemCapacityFromStores(int32_t category, int32_t item, int32_t tag);
    // The threshold is truncated and kept to its low 8 bits; direction true fires at
    // or above it.
    void GetItemAmountFromStoresAtMark(int32_t category, int32_t item, float threshold, bool direction);
    void ClearPreviousStoresTrigger(int32_t category, int32_t item);

    // Runs ids 94 to 100 where the ship is driven; answers false.
    bool HandleMessage(const tNetMsg_Header& header, std::span<const uint8_t> data);
    // The first trigger whose condition holds reports and goes; one a step.
    void UpdateTriggers();

    tStoreItem ReadStores(int32_t category, int32_t item, int32_t mode);
    void WriteStores(int32_t category, int32_t item, int32_t amount, int32_t mode);
    const std::vector<tStoresTrigger>& GetTriggers() const { return fTriggers; }

private:
    tShipServices& Services() const;
    int32_t ShipID();
    bool IsDrivenHere() const;

    // The local effects of the orders.
    void RemoveLocal(int32_t category, int32_t item, int32_t amount);
    void AddLocal(int32_t category, int32_t item, int32_t amount);
    void SetLocal(int32_t category, int32_t item, int32_t amount);
    void AnswerLocal(int32_t category, int32_t item, int32_t tag, int32_t mode);
    void AtMarkLocal(int32_t category, int32_t threshold, bool direction);
    void ClearLocal(int32_t category);
    void Answer(uint8_t id, const tStoreItem& record, int32_t tag);
    // The repair count moved by delta, not below 0; false without the officer.
    void ChangeRepairCount(int64_t delta);

    // The drone stores.
    void ReadDrones(tStoreItem& record, int32_t mode);
    void WriteDrones(int32_t amount, int32_t mode);

    tShipSystems& fSet;
    int32_t fShipID = -1;
    tEntityShip* fShip = nullptr;
    std::vector<tStoresTrigger> fTriggers;
};
