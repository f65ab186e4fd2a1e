/*
 * Streams a ship's stores and checks their counts. The body is a fixed sequence without field
 * names: missiles, shuttles, transporter hold, weapon mounts, stock, fighter bays. WriteBody and
 * ReadBody must therefore change together. Nested records go through the stream's own framing, the
 * rest is written field by field.
 */
#include "shipsys/records/StoresState.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "shipsys/records/RecordList.h"

void tStoresState::WriteBody(nDataStore::tOutput& output) const
{
    nDataStore::WriteStreamable(output, fMissiles);
    // Shuttles go out as base, maximum, count, but the stock below as maximum, base, count. The
    // casts keep the bits of the signed counts, so -1 is written as 0xFF.
    for (const tShuttleStock& stock : fShuttles)
        output.WriteByte(uint8_t(stock.fBase)).WriteByte(uint8_t(stock.fMaximum)).WriteByte(uint8_t(stock.fCount));
    nShipRecords::WriteRecordList(output, fTransporterHold);
    for (int i = 0; i < kMountCount; ++i)
        output.WriteU16(fWeaponHealth[i]).WriteU16(fWeaponArc[i]);
    for (int k = 0; k < kStockKindCount; ++k)
        output.WriteByte(uint8_t(fStockMaximum[k]))
            .WriteByte(uint8_t(fStockBase[k]))
            .WriteByte(uint8_t(fStockCount[k]));
    for (int b = 0; b < kFighterBayCount; ++b) {
        output.WriteByte(uint8_t(fFighters[b])).WriteByte(uint8_t(fCountB[b])).WriteByte(uint8_t(fCountC[b]));
        output.WriteByte(uint8_t(fGrade[b])).WriteString(fFighterType[b]).WriteString(fSecondText[b]);
    }
}

void tStoresState::ReadBody(nDataStore::tInput& input)
{
    nDataStore::ReadStreamable(input, fMissiles);
    for (tShuttleStock& stock : fShuttles) {
        stock.fBase = input.ReadByte();
        stock.fMaximum = input.ReadByte();
        stock.fCount = input.ReadByte();
    }
    nShipRecords::ReadRecordList(input, fTransporterHold, tTransporterHoldItem::kBodySize);
    for (int i = 0; i < kMountCount; ++i)
        input.ReadU16(fWeaponHealth[i]).ReadU16(fWeaponArc[i]);
    for (int k = 0; k < kStockKindCount; ++k) {
        fStockMaximum[k] = input.ReadByte();
        fStockBase[k] = input.ReadByte();
        fStockCount[k] = input.ReadByte();
    }
    for (int b = 0; b < kFighterBayCount; ++b) {
        // fCountB comes before fCountC in the stream, the reverse of their declaration.
        fFighters[b] = input.ReadByte();
        fCountB[b] = input.ReadByte();
        fCountC[b] = input.ReadByte();
        fGrade[b] = input.ReadByte();
        input.ReadString(fFighterType[b]).ReadString(fSecondText[b]);
    }
}

bool tStoresState::IsValid() const
{
    // The sum tells a filled record from a default one, whose shuttles and stock are all 0.
    // Missiles, hold, weapons and fighter bays have no say here.
    int32_t sum = 0;
    for (const tShuttleStock& stock : fShuttles) {
        if (stock.fMaximum < stock.fCount || stock.fMaximum < stock.fBase || stock.fBase < 0 || stock.fMaximum < 0 ||
            stock.fCount < 0)
            return false;
        sum += stock.fBase + stock.fMaximum + stock.fCount;
    }
    for (int k = 0; k < kStockKindCount; ++k) {
        if (fStockMaximum[k] < fStockBase[k] || fStockMaximum[k] < fStockCount[k])
            return false;
        sum += fStockMaximum[k] + fStockBase[k] + fStockCount[k];
    }
    return sum != 0;
}
