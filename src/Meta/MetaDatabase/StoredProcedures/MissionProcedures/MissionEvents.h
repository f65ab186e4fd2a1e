#pragma once
// The one-way events around the missions: a match asked for a character (mission
// server procedure 2), a forfeit (procedure 4), the clearing of a character's prepared
// missions (procedure 5), and the end of a campaign or the fall of an empire shown by
// the client (client procedure 7).
//
// Bodies: match: the character's id nested, the reason (u32). Forfeit: the character's
// id, the hex nested ((-1, -1) from a client). Clear: the character's id. Display: the
// event type (u32: 2 retired, 4 died, 8 an empire fell), the empire (u32, -1 none).
#include "Meta/Servers/Values/HexPoint.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tMissionMatchEvent : public nDataStore::tStreamable {
    QV_CLASS_KEY(tMissionMatchEvent, ".?AVtMissionMatchEvent@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;
    // Why a match is asked for.
    enum tReason : uint32_t {
        kLogon = 0,
        kMove = 1,
        kTurnBreak = 2,
        kMissionComplete = 3,
        kMissionForfeit = 4,
        kGoalComplete = 5,
        kGoalInvalid = 6,
        kGoalExpired = 7,
    };

    tMissionMatchEvent() : tStreamable(kVersion) {}
    tMissionMatchEvent(const nDatabase::tID& characterID, uint32_t reason)
        : tStreamable(kVersion),
          fCharacterID(characterID),
          fReason(reason)
    {
    }
    ~tMissionMatchEvent() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    uint32_t GetReason() const { return fReason; }

private:
    nDatabase::tID fCharacterID;
    uint32_t fReason = kLogon;
};

class tForfeitEvent : public nDataStore::tStreamable {
    QV_CLASS_KEY(tForfeitEvent, ".?AVtForfeitEvent@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tForfeitEvent() : tStreamable(kVersion) {}
    tForfeitEvent(const nDatabase::tID& characterID, int32_t column, int32_t row)
        : tStreamable(kVersion),
          fCharID(characterID),
          fHex(column, row)
    {
    }
    ~tForfeitEvent() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const nDatabase::tID& GetCharID() const { return fCharID; }
    const tHexPoint& GetHex() const { return fHex; }
    void SetHex(const tHexPoint& hex) { fHex = hex; }

private:
    nDatabase::tID fCharID;
    tHexPoint fHex;
};

class tClearMissionEvent : public nDataStore::tStreamable {
    QV_CLASS_KEY(tClearMissionEvent, ".?AVtClearMissionEvent@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tClearMissionEvent() : tStreamable(kVersion) {}
    explicit tClearMissionEvent(const nDatabase::tID& characterID) : tStreamable(kVersion), fCharacterID(characterID) {}
    ~tClearMissionEvent() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }

private:
    nDatabase::tID fCharacterID;
};

class tDisplayCampaignEvent : public nDataStore::tStreamable {
    QV_CLASS_KEY(tDisplayCampaignEvent, ".?AVtDisplayCampaignEvent@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr uint32_t kRetired = 2;
    static constexpr uint32_t kDied = 4;
    static constexpr uint32_t kEmpireFell = 8;
    static constexpr uint32_t kNoEmpire = 0xFFFFFFFFu;

    tDisplayCampaignEvent() : tStreamable(kVersion) {}
    tDisplayCampaignEvent(uint32_t eventType, uint32_t empire)
        : tStreamable(kVersion),
          fEventType(eventType),
          fEmpire(empire)
    {
    }
    ~tDisplayCampaignEvent() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    uint32_t GetEventType() const { return fEventType; }
    uint32_t GetEmpire() const { return fEmpire; }

private:
    uint32_t fEventType = 0;
    uint32_t fEmpire = kNoEmpire;
};

}  // namespace nStoredProcedureArguments
