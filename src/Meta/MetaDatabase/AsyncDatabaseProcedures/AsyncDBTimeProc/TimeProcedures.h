#pragma once
// The database procedures of start-up, turns, battle results, news, subscriptions and
// campaign information; each has one step, whose code is its id.
//   0 tInit: the campaign information in place (built from the template when there is
//     none; the template's "Description" re-read; the settings maxima written), the
//     current turn, then the relay published. A backend that is not open publishes
//     nothing and tells the watchdog why.
//   2 tGetCurrentTurn, 3 tLockCurrentTurn (held until 4), 4 tUnlockCurrentTurn: the
//     campaign information, result left at 1.
//   59 tAddNotifier (2 for a subscription already stored), 60 tGetAllNotifies,
//   61 tAddNews (publishes the news added), 62 tGetNews (all news: the newest first, at
//     most "News/General/MaximumItemsAtOnce", 20 when missing), 63 tKillNews (one-way).
//   64 tGetCampaignInfo (2 without a record), 65 tStoreBattleResult (one-way; the
//     backend keeps nothing).
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBProcedure.h"

class tDataBaseHandler;

namespace nAsyncDatabaseProcedure {

class tInit : public tAsyncDatabaseProcedure {
public:
    static constexpr const char* kSource = "AsyncDatabaseProcedure_Init";
    static constexpr int kRelayLine = 30;

    tInit(tAsyncDatabase* database, tDataBaseHandler* relay);
    ~tInit() override;

private:
    void Run();

    tDataBaseHandler* fRelay;
};

class tGetCurrentTurn : public tAsyncDatabaseProcedure {
public:
    explicit tGetCurrentTurn(tAsyncDatabase* database);
    ~tGetCurrentTurn() override;
};

class tLockCurrentTurn : public tAsyncDatabaseProcedure {
public:
    explicit tLockCurrentTurn(tAsyncDatabase* database);
    ~tLockCurrentTurn() override;
};

class tUnlockCurrentTurn : public tAsyncDatabaseProcedure {
public:
    explicit tUnlockCurrentTurn(tAsyncDatabase* database);
    ~tUnlockCurrentTurn() override;
};

class tAddNotifier : public tAsyncDatabaseProcedure {
public:
    explicit tAddNotifier(tAsyncDatabase* database);
    ~tAddNotifier() override;
};

class tGetAllNotifies : public tAsyncDatabaseProcedure {
public:
    explicit tGetAllNotifies(tAsyncDatabase* database);
    ~tGetAllNotifies() override;
};

class tAddNews : public tAsyncDatabaseProcedure {
public:
    explicit tAddNews(tAsyncDatabase* database);
    ~tAddNews() override;
};

class tGetNews : public tAsyncDatabaseProcedure {
public:
    static constexpr uint32_t kAllNews = 0xFFFFFFFFu;
    static constexpr int32_t kDefaultMaximumItems = 20;

    explicit tGetNews(tAsyncDatabase* database);
    ~tGetNews() override;
};

class tKillNews : public tAsyncDatabaseProcedure {
public:
    explicit tKillNews(tAsyncDatabase* database);
    ~tKillNews() override;
};

class tGetCampaignInfo : public tAsyncDatabaseProcedure {
public:
    tGetCampaignInfo(tAsyncDatabase* database, tDataBaseHandler* relay);
    ~tGetCampaignInfo() override;

    // Kept; the step uses only the database.
    tDataBaseHandler* GetRelay() const { return fRelay; }

private:
    tDataBaseHandler* fRelay;
};

class tStoreBattleResult : public tAsyncDatabaseProcedure {
public:
    explicit tStoreBattleResult(tAsyncDatabase* database);
    ~tStoreBattleResult() override;
};

}  // namespace nAsyncDatabaseProcedure
