#pragma once
// The player relay's procedures, one per kind of character event: each asks the
// character server (or, for the supply dock, the ship server) with the return id
// (procedure id << 16) | its second state and stores the answer in the player record
// through its locked accessors. Every one is server-facing; each step that sends checks
// the address first (reported, nothing sent, the procedure ends).
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterMedalsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterOpenBidShipIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterPrestigeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterRankRequest.h"
#include "switch/AsyncProcedure.h"

#include <cstdint>

class tPlayerRelayC;

namespace nAsyncClientPlayerProcedures {

// The relay's codes: each procedure's first state; its second is the code after it.
enum : uint16_t {
    kCharacterChange = 2,
    kPlayerTeleported = 3,
    kGetSupplyDockInfo = 4,
    kCharacterPrestigeChanged = 5,
    kCharacterBidsChanged = 6,
    kCharacterRankChanged = 7,
    kCharacterMedalsChanged = 8,
};

// The servers' procedures asked.
enum : uint32_t {
    kServerGetClientCharacter = 8,
    kServerGetCharacterPosition = 16,
    kServerGetCharacterPrestige = 18,
    kServerGetCharacterOpenBids = 19,
    kServerGetCharacterRank = 20,
    kServerGetCharacterMedals = 21,
    kShipServerGetSupplyDockInfo = 5,
};

constexpr const char* kMoreThanOneText = "Got more then one character for the player update";
constexpr const char* kNoPositionText = "Did not get character position";

// Code 2: the whole character (the character server's 8); one character with the
// player's ID replaces the record, and event 13 is published.
class tCharacterChange : public nSwitch::tAsyncProcedure {
public:
    tCharacterChange();
};

// Code 3 (events 3 and 4): the position (16); the hex, location and destination are
// stored, and event 13 is published; a hex at -1 stores nothing.
class tPlayerTeleported : public nSwitch::tAsyncProcedure {
public:
    tPlayerTeleported();
};

// Code 4 (at start, events 5 and 6, the supply dock panel): the supply dock
// information of the ship server (5) fills the ship cache and the player record's
// copy, and event 14 is published.
class tGetSupplyDockInfo : public nSwitch::tAsyncProcedure {
public:
    tGetSupplyDockInfo();
};

// What a procedure of the ask-and-store family says and asks.
struct tAskInfo {
    uint16_t fCode;
    const char* fLogText;
    uint32_t fServerCode;
    const char* fFailureText;
    const char* fSource;
    int fAddressLine;
};

// The ask-and-store family: the character server's answer of one value, stored when
// its result is success (0), else only the failure text is logged.
template <class tRequest, class tResponse>
class tAskAndStore : public nSwitch::tAsyncProcedure {
public:
    explicit tAskAndStore(const tAskInfo& info);

protected:
    virtual void Store(const tResponse& response) = 0;

private:
    tAskInfo fInfo;
};

using tPrestigeRequest = nStoredProcedureArguments::tGetCharacterPrestigeRequest;
using tBidsRequest = nStoredProcedureArguments::tGetCharacterOpenBidShipIDsRequest;
using tRankRequest = nStoredProcedureArguments::tGetCharacterRankRequest;
using tMedalsRequest = nStoredProcedureArguments::tGetCharacterMedalsRequest;

// Code 5: the current prestige, then event 13.
class tCharacterPrestigeChanged
    : public tAskAndStore<tPrestigeRequest, tPrestigeRequest::tGetCharacterPrestigeResponse> {
public:
    tCharacterPrestigeChanged();

private:
    void Store(const tPrestigeRequest::tGetCharacterPrestigeResponse& response) override;
};

// Code 6: the open bids, asked and not kept (nothing on the client reads them).
class tCharacterBidsChanged : public tAskAndStore<tBidsRequest, tBidsRequest::tGetCharacterOpenBidShipIDsResponse> {
public:
    tCharacterBidsChanged();

private:
    void Store(const tBidsRequest::tGetCharacterOpenBidShipIDsResponse& response) override;
};

// Code 7: the rank.
class tCharacterRankChanged : public tAskAndStore<tRankRequest, tRankRequest::tGetCharacterRankResponse> {
public:
    tCharacterRankChanged();

private:
    void Store(const tRankRequest::tGetCharacterRankResponse& response) override;
};

// Code 8: the medal word, written under the character's lock.
class tCharacterMedalsChanged : public tAskAndStore<tMedalsRequest, tMedalsRequest::tGetCharacterMedalsResponse> {
public:
    tCharacterMedalsChanged();

private:
    void Store(const tMedalsRequest::tGetCharacterMedalsResponse& response) override;
};

// Codes 2, 3, 5, 6, 7, 8 and 4, in that order.
void RegisterCreators(tPlayerRelayC& relay);

}  // namespace nAsyncClientPlayerProcedures
