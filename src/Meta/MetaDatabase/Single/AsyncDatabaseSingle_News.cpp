// News, subscriptions and prepared missions.
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"
#include "Meta/MetaDatabase/Single/HoldGuard.h"
#include "Meta/MetaDatabase/Single/RecordQuery.h"
#include "common/Database/Database.h"
#include "common/Debug/Validate.h"

namespace nAsyncDatabaseProcedure {

namespace {

// By the character's id, or by the record's own.
tRecordQuery<tPreparedMissions>& PreparedMissionsQuery(tRecordQuery<tPreparedMissions>& query, const nDatabase::tID& id,
                                                       bool byCharacterID)
{
    // A character id may match several records, while a record's own id matches one at most.
    // Returns the caller's query, which has to outlive the returned reference.
    return byCharacterID ? query.Equal(&tPreparedMissions::GetCharacterID, id) : query.IDEqual(id);
}

}  // namespace

void tAsyncDatabaseSingle::GetAllNotifies(std::vector<tNotify>& notifies)
{
    tRecordQuery<tNotify> every;
    fDatabase->Select(every.Get(), notifies);
}

void tAsyncDatabaseSingle::GetNews(const nDatabase::tID& id, std::vector<tNewsStory>& news)
{
    tRecordQuery<tNewsStory> byID;
    // An invalid id adds no condition, so the query then matches all the news instead of none.
    if (id.IsValid())
        byID.IDEqual(id);
    fDatabase->Select(byID.Get(), news);
}

void tAsyncDatabaseSingle::GetNewsOlderThan(const tNewsStory::tDetailTime& time, std::vector<tNewsStory>& news)
{
    tRecordQuery<tNewsStory> older;
    // The comparison is strict: a story dated exactly at the given time is not returned.
    older.Less(&tNewsStory::GetDetailTime, time);
    // The stories come held but without waiting, ready to be passed to RemoveNewsStory.
    fDatabase->Query(older.Get(), news, false);
}

void tAsyncDatabaseSingle::GetPreparedMissions(const nDatabase::tID& id, bool byCharacterID,
                                               std::vector<tPreparedMissions>& missions, bool readOnly)
{
    // The caller's list may already have entries, so the check at the end counts from here. With 3
    // entries before and 4 after, this call found 1.
    const std::size_t first = missions.size();
    tRecordQuery<tPreparedMissions> query;
    PreparedMissionsQuery(query, id, byCharacterID);
    if (readOnly)
        fDatabase->Select(query.Get(), missions);
    else
        fDatabase->Query(query.Get(), missions, true);
    // A record's own id can match one record at most. By character id there is no such limit, so
    // the check is passed over.
    QV_VALIDATE_TEXT(byCharacterID || missions.size() - first <= 1, "byCharacterID || ( queryResult->size() <= 1 )");
}

void tAsyncDatabaseSingle::AddNotify(tNotify* notify)
{
    QV_VALIDATE_TEXT(notify != nullptr, "notify");
    if (notify != nullptr)
        fDatabase->Create(*notify);
}

void tAsyncDatabaseSingle::AddNewsStory(tNewsStory* news)
{
    QV_VALIDATE_TEXT(news != nullptr, "news");
    if (news != nullptr)
        fDatabase->Create(*news);
}

// The pointer must not be null, as it is dereferenced directly.
void tAsyncDatabaseSingle::AddPreparedMissions(tPreparedMissions* missions)
{
    fDatabase->Create(*missions);
}

void tAsyncDatabaseSingle::UpdatePreparedMissions(tPreparedMissions* missions)
{
    WriteBack(*missions);
}

void tAsyncDatabaseSingle::RemoveNewsStory(tNewsStory* newsStory)
{
    QV_VALIDATE_TEXT(newsStory != nullptr, "newsStory");
    if (newsStory != nullptr)
        Remove(*newsStory);
}

void tAsyncDatabaseSingle::RemovePreparedMissions(const nDatabase::tID& id, bool byCharacterID)
{
    // Without this test an invalid id would go into the query as a value to match, for example
    // against records whose character id is not set.
    if (!id.IsValid())
        return;
    std::vector<tPreparedMissions> missions;
    GetPreparedMissions(id, byCharacterID, missions, false);
    tHoldGuard guard(*fDatabase);
    // If a removal throws, the guard still ends the holds on the records not yet dealt with.
    guard.HoldAll(missions);
    for (tPreparedMissions& record : missions) {
        const nDatabase::tID id = record.GetID();  // the removal clears the copy's
        Remove(record);
        // Dropped after the removal and not before, so that the hold stays covered while the
        // removal can still fail.
        guard.Drop(id);
    }
}

// Two notifies count as the same when these five fields agree. The record's own id is not
// compared, so a new notify that has not been stored yet can be checked before it is added.
bool tAsyncDatabaseSingle::NotifyExists(const tNotify* notify)
{
    tRecordQuery<tNotify> same;
    same.Equal(&tNotify::GetCategory, notify->GetCategory())
        .Equal(&tNotify::GetNotifyEvent, notify->GetNotifyEvent())
        .Equal(&tNotify::GetExtraID, notify->GetExtraID())
        .Equal(&tNotify::GetNameToNotify, notify->GetNameToNotify())
        .Equal(&tNotify::GetDataID, notify->GetDataID());
    std::vector<tNotify> found;
    fDatabase->Select(same.Get(), found);
    return !found.empty();
}

bool tAsyncDatabaseSingle::PreparedMissionsExist(const nDatabase::tID& id, bool byCharacterID)
{
    tRecordQuery<tPreparedMissions> query;
    PreparedMissionsQuery(query, id, byCharacterID);
    // Counting gives the answer without copying or holding the records.
    return fDatabase->Count(query.Get()) > 0;
}

}  // namespace nAsyncDatabaseProcedure
