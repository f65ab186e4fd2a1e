#pragma once
// One fought campaign battle for the campaign's history: when it began and ended
// (seconds since 1970), the host, the number of participants, the battle's hex before
// and after it, and the mission's results. The score server builds it.
//
// Body, one layout after the base: BeginTime, EndTime (u32 each), the host's id
// nested, NumParticipants (u32), both hexes and the results nested. Table "Battles";
// the times are written as local date and time texts (UTC where the local conversion
// fails), X and Y are the results' hex; there are no assignments.
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/MissionCompleteResults.h"
#include "common/Database/DatabaseObject.h"

#include <cstdint>
#include <ostream>
#include <string>

class tBattles : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tBattles, ".?AVtBattles@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr const char* kTableName = "Battles";
    static constexpr const char* kFieldNames =
        " ( ID, Locked, LockID, BeginTime, EndTime, X, Y, HostID, NumParticipants, HexBeforeDV, HexBeforeRace, "
        "HexAfterDV, HexAfterRace ) ";

    // Times and participants 0, no host, two empty hexes, no results.
    tBattles();
    tBattles(const tBattles& other);
    tBattles& operator=(const tBattles& other);
    ~tBattles() override;

    void SetBeginTime(uint32_t time) { fBeginTime = time; }
    void SetEndTime(uint32_t time) { fEndTime = time; }
    void SetHostID(nDatabase::tID host) { fHostID = host; }
    void SetNumParticipants(int32_t count) { fNumParticipants = count; }
    void SetHexBefore(const tMetaMapHex& hex) { fHexBefore = hex; }
    void SetHexAfter(const tMetaMapHex& hex) { fHexAfter = hex; }
    void SetResults(const tMissionCompleteResults& results) { fResults = results; }
    nDatabase::tID GetHostID() const { return fHostID; }
    int32_t GetNumParticipants() const { return fNumParticipants; }
    tMetaMapHex& GetHexBefore() { return fHexBefore; }
    const tMetaMapHex& GetHexBefore() const { return fHexBefore; }
    tMetaMapHex& GetHexAfter() { return fHexAfter; }
    const tMetaMapHex& GetHexAfter() const { return fHexAfter; }
    tMissionCompleteResults& GetResults() { return fResults; }
    const tMissionCompleteResults& GetResults() const { return fResults; }
    // For the tests and the history's readers; the record itself only streams them.
    uint32_t GetBeginTime() const { return fBeginTime; }
    uint32_t GetEndTime() const { return fEndTime; }

    // "YYYY-MM-DD hh:mm:ss" of the time in local time (UTC where that fails).
    static std::string TimeText(uint32_t time);

    // The base's values, the battle's and " )", whatever last.
    void WriteSQLValues(std::ostream& stream, bool last) const override;
    // Nothing.
    void WriteSQLAssignments(std::ostream* stream, bool last) const override;
    const char* GetSQLTableName() const override { return kTableName; }
    const char* GetSQLFieldNames() const override { return kFieldNames; }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    uint32_t fBeginTime = 0;
    uint32_t fEndTime = 0;
    nDatabase::tID fHostID;
    int32_t fNumParticipants = 0;
    tMetaMapHex fHexBefore{false};
    tMetaMapHex fHexAfter{false};
    tMissionCompleteResults fResults;
};
