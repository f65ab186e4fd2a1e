#pragma once
// The fewest body bytes of the landed records that the request records carry in lists
// and maps, for the count checks of the list and map readers: the record's base part
// alone for the records whose unknown versions read no more.
#include "Meta/MetaDatabase/AuctionItem.h"
#include "Meta/MetaDatabase/NewsStory.h"
#include "Meta/MetaDatabase/Notify.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "shipsys/records/StoresState.h"

#include <cstdint>

namespace nStoredProcedureArguments {

// Id and lock id.
inline constexpr uint32_t kRecordBaseSize = 8;

template <>
struct tLeastBody<tNewsStory> {
    static constexpr uint32_t kSize = kRecordBaseSize;
};
// The base, category, event, extra id and data id.
template <>
struct tLeastBody<tNotify> {
    static constexpr uint32_t kSize = kRecordBaseSize + 4 + 1 + 4 + 4;
};
// The base, the flag, an empty name, three ids and words, the rate, six more words.
template <>
struct tLeastBody<tAuctionItem> {
    static constexpr uint32_t kSize = kRecordBaseSize + 1 + 4 + 4 + 4 + 4 + 8 + 6 * 4;
};
// Seven rates and an empty list of fighter types.
template <>
struct tLeastBody<tStoresState::tItemRates> {
    static constexpr uint32_t kSize =
        (tStoresState::tItemRates::kRateCount + tStoresState::tItemRates::kKindRateCount) * 8 + 4;
};
// Shuttles, an empty hold, the mounts, the stock and the bays with empty texts.
template <>
struct tLeastBody<tStoresState> {
    static constexpr uint32_t kSize = tStoresState::kShuttleKindCount * 3 + 4 + tStoresState::kMountCount * 4 +
                                      tStoresState::kStockKindCount * 3 + tStoresState::kFighterBayCount * 12;
};

}  // namespace nStoredProcedureArguments
