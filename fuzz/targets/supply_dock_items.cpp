// Arbitrary bytes as a ship's snapshot (SnapshotInput.h: the stores body read by its
// record's reader, the sample stores when it does not read), its item rates (the first
// 56 bytes of the officers' part as seven doubles, NaN and infinities among them, then a
// count of fighter classes with their values) and, from the rest, a sequence of commands
// through a supply dock line: kind choices, every item button and a reset. No cost is
// ever below 0 and the edited stores stay within their maximums.
#include "FuzzSupport.h"
#include "MetaClient/MetaClientSupplyDock/SupplyDockShipInfo.h"
#include "MetaClient/MetaClientSupplyDock/testing/SupplyDockFixture.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "SnapshotInput.h"
#include "app/GameEvent.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/Debug/Exception.h"
#include "missions/GameInfo.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

bool ReadStores(tStoresState& stores, const nFuzz::tSnapshotBytes& bytes)
{
    nDataStore::tBuffer buffer;
    buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    nDataStore::tInput input(&buffer);
    try {
        stores.ReadBody(input);
    } catch (const nException::tBaseException&) {
        return false;
    }
    return stores.IsValid();
}

// The rates from the front of the bytes; at answers where the commands begin.
tStoresState::tItemRates ReadRates(const nFuzz::tSnapshotBytes& bytes, std::size_t& at)
{
    tStoresState::tItemRates rates = nSupplyDockTest::Rates();
    at = 0;
    for (int index = 0; index < tStoresState::tItemRates::kRateCount + tStoresState::tItemRates::kKindRateCount;
         ++index) {
        if (bytes.size() - at < sizeof(double))
            return rates;
        double value = 0.0;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        at += sizeof value;
        if (index < tStoresState::tItemRates::kRateCount)
            rates.SetRate(index, value);
        else
            rates.SetKindRate(index - tStoresState::tItemRates::kRateCount, value);
    }
    if (at < bytes.size()) {
        const int classes = bytes[at++] % 4;
        rates.fFighterTypes.clear();
        for (int i = 0; i < classes && at < bytes.size(); ++i)
            rates.fFighterTypes.emplace_back(std::string(1, char('A' + i)), uint32_t(bytes[at++]) << 24);
    }
    return rates;
}

void CheckStores(const tStoresState& stores)
{
    for (const tStoresState::tShuttleStock& stock : stores.fShuttles)
        if (stock.fCount > stock.fMaximum && stock.fCount > 0)
            __builtin_trap();
    for (int kind = 0; kind < tStoresState::kStockKindCount; ++kind)
        if (stores.fStockCount[kind] < 0 || stores.fStockCount[kind] > std::max<int>(stores.fStockMaximum[kind], 0))
            __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const nFuzz::tSnapshotInput input = nFuzz::SplitSnapshotInput(data, size);
    nMetaClientTest::tRecordingClientUI ui;
    nMetaClient::SetClientUI(&ui);
    GameInfo().SetDifficulty(input.fHead % 3);

    tStoresState stores;
    if (!ReadStores(stores, input.fStores))
        stores = nSupplyDockTest::ShipStores();
    std::size_t at = 0;
    const tStoresState::tItemRates rates = ReadRates(input.fOfficers, at);
    const tDamageState damage;
    const tOfficerList officers;
    auto line = std::make_unique<tSupplyDockShipInfo>("MPSpacedock", nullptr, "MetaSpacedockRadio", input.fHead % 4,
                                                      damage, stores, officers, "Fuzz", "Class", 0, rates, 0, 1u);
    line->Activate(input.fHead >> 4);
    for (; at < input.fOfficers.size(); ++at) {
        const uint8_t command = input.fOfficers[at];
        if (command >= 0xF0) {
            line->SelectItem(command - 0xF4);
        } else if (command == 0xEF) {
            line->ResetSelectedItem();
        } else {
            tGameEvent event;
            event.fType = 0x11010u + command % 0x50u;
            if (line->HandleCommand(event) < 0)
                __builtin_trap();
        }
        if (line->GetTotalCost() < 0)
            __builtin_trap();
    }
    tStoresState edited;
    if (line->ApplyTo(edited) < 0)
        __builtin_trap();
    CheckStores(edited);
    nFuzz::Observe(uint64_t(line->GetTotalCost()));
    line.reset();
    nMetaClient::SetClientUI(nullptr);
    return 0;
}
