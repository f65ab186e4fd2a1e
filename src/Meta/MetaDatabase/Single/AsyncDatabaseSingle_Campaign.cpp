// The campaign information, the current turn, battles and bans.
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"
#include "Meta/MetaDatabase/Single/HoldGuard.h"
#include "Meta/MetaDatabase/Single/RecordQuery.h"
#include "Meta/MetaDatabase/Turn.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Database/Database.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

#include <algorithm>
#include <limits>
#include <string>

namespace nAsyncDatabaseProcedure {

namespace {

// The clock's settings that a new current time is built from; a missing key keeps
// the default time's value.
tCurrentTime ClockTime(int32_t turn, int32_t era, int64_t* startTurn)
{
    // The caller must pass an era below kEraCount, as it indexes eras unchecked. The start turn is
    // the era's start year times the turns per year, widened first so that the product cannot
    // overflow: year 100 with 10 turns a year gives turn 1000.
    const tCurrentTime defaults;
    const tServerSettings* settings = tServerSettings::Instance();
    int32_t turnsPerYear = int32_t(defaults.GetTurnsPerYear());
    int32_t milliSecondsPerTurn = int32_t(defaults.GetMilliSecondsPerTurn());
    int32_t baseYear = int32_t(defaults.GetBaseYear());
    int32_t eras[tCurrentTime::kEraCount];
    settings->GetInt("Time/Clock/TurnsPerYear", &turnsPerYear);
    settings->GetInt("Time/Clock/MilliSecondsPerTurn", &milliSecondsPerTurn);
    settings->GetInt("Time/Clock/StartingDate/BaseYear", &baseYear);
    for (uint32_t i = 0; i < tCurrentTime::kEraCount; ++i) {
        eras[i] = int32_t(defaults.GetEraStartYear(i));
        settings->GetInt("Time/Clock/StartingDate/" + std::to_string(i), &eras[i]);
    }
    *startTurn = int64_t(eras[era]) * turnsPerYear;
    return tCurrentTime(turn, uint32_t(turnsPerYear), uint32_t(milliSecondsPerTurn), uint32_t(baseYear),
                        uint32_t(eras[0]), uint32_t(eras[1]), uint32_t(eras[2]));
}

int32_t CheckedEra(int32_t era)
{
    QV_VALIDATE_TEXT(era >= 0 && era < int32_t(tCurrentTime::kEraCount), "CampaignEra < 3");
    // Keeps the result a usable index whatever the check above does: with three eras, 7 becomes 2
    // and -1 becomes 0.
    return std::clamp(era, 0, int32_t(tCurrentTime::kEraCount) - 1);
}

}  // namespace

void tAsyncDatabaseSingle::GetCurrentTurn(tCampaignInfo& info)
{
    // Releases what it still holds on every way out, so each record that is written back or
    // removed below must be dropped from it.
    tHoldGuard guard(*fDatabase);
    std::vector<tTurn> turns;
    tRecordQuery<tTurn> everyTurn;
    fDatabase->Query(everyTurn.Get(), turns, true);
    guard.HoldAll(turns);
    // If there are more, the first one counts and the guard releases the rest unchanged.
    QV_VALIDATE_TEXT(turns.size() <= 1, "resultSize <= 1");
    int32_t turn = tTurn::kNoTurn;
    if (!turns.empty()) {
        turn = turns.front().GetTurn();
        const nDatabase::tID id = turns.front().GetID();  // the removal clears the copy's
        Remove(turns.front());
        // The removal has already ended this hold; without the drop the guard would release it
        // again.
        guard.Drop(id);
    }

    std::vector<tCampaignInfo> infos;
    // A plain read is enough in the common case, where no turn is waiting and the clock is already
    // valid.
    GetCampaignInfo(infos, true);
    QV_VALIDATE_TEXT(!infos.empty(), "DBcampaignInfo");
    if (infos.empty())
        return;
    if (turn == tTurn::kNoTurn && infos.front().GetCurrentTime().IsValid()) {
        info = infos.front();
        return;
    }

    // The copies read above are not held and cannot be written back, so the record is read again
    // for update.
    infos.clear();
    GetCampaignInfo(infos, false);
    guard.HoldAll(infos);
    QV_VALIDATE_TEXT(!infos.empty(), "DBcampaignInfo");
    if (infos.empty())
        return;
    tCampaignInfo current = infos.front();
    int64_t startTurn = 0;
    // Built with turn 0 because the start turn is known only after this call.
    tCurrentTime time = ClockTime(0, CheckedEra(current.GetCampaignEra()), &startTurn);
    // With no stored turn the campaign begins at its era's start. The clamp turns a negative
    // product into 0 and caps a large one at the int32_t maximum.
    if (turn == tTurn::kNoTurn)
        turn = int32_t(std::clamp<int64_t>(startTurn, 0, std::numeric_limits<int32_t>::max()));
    time.SetTurn(uint32_t(turn));
    current.SetCurrentTime(time);
    UpdateCampaignInfo(&current);
    guard.Drop(current.GetID());
    // The update has ended the hold, so the copy handed out must not carry a lock id that looks
    // live.
    current.ClearLock();
    info = current;
}

void tAsyncDatabaseSingle::GetCampaignInfo(std::vector<tCampaignInfo>& infos, bool readOnly)
{
    tRecordQuery<tCampaignInfo> every;
    if (readOnly)
        fDatabase->Select(every.Get(), infos);
    else
        fDatabase->Query(every.Get(), infos, true);
}

void tAsyncDatabaseSingle::AddCampaignInfo(tCampaignInfo* info)
{
    QV_VALIDATE_TEXT(info != nullptr, "info");
    if (info != nullptr)
        fDatabase->Create(*info);
}

void tAsyncDatabaseSingle::UpdateCampaignInfo(tCampaignInfo* info)
{
    // The write comes first, so the listener hears of a record that the database already has.
    // GetCurrentTurn passes through here too, so the listener also hears of a clock it sets.
    WriteBack(*info);
    if (fCampaignInfoListener)
        fCampaignInfoListener(*info);
}

// The empty body is needed because a slot left pure would make the class abstract.
void tAsyncDatabaseSingle::StoreBattleResult(const tBattles*) {}

bool tAsyncDatabaseSingle::IsUserBanned(std::string, std::string, std::string)
{
    return false;
}

}  // namespace nAsyncDatabaseProcedure
