#pragma once
// One ship class of the campaign's ship table: what a new ship of the class is made
// from (race, names, class type, point values, special role, years, crews, stores and
// damage boxes). The adjusted point value is the table's own, for choosing rows; it
// is copied but not streamed.
#include "common/DataStore/Streamable.h"
#include "shipsys/records/DamageState.h"
#include "shipsys/records/StoresState.h"

#include <cstdint>
#include <string>

class tSpecEntry : public nDataStore::tStreamable {
    QV_CLASS_KEY(tSpecEntry, ".?AVtSpecEntry@@")

    static constexpr uint8_t kVersion = 0;

    tSpecEntry() : tStreamable(kVersion) {}
    tSpecEntry(const tSpecEntry& other) = default;
    tSpecEntry& operator=(const tSpecEntry& other) = default;
    ~tSpecEntry() override;

    // The fields in their order, the adjusted point value left out, then the damage
    // and the stores nested.
    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    int32_t fRace = 15;
    std::string fHullType;
    std::string fClassName;
    int32_t fClassType = 7;
    int32_t fBPV = 0;
    int32_t fEPV = 0;
    int32_t fAdjustedBPV = 0;
    int32_t fSpecFlag = 1;
    int32_t fSpecialRole = -1;
    int32_t fYearFirstAvailable = 0;
    int32_t fYearLastAvailable = 999;
    int32_t fSizeClass = 3;
    int32_t fTurnMode = 4;
    float fMoveCost = 0.0f;
    int32_t fBoardingPartiesBase = 0;
    int32_t fBoardingPartiesMax = 0;
    int32_t fRegularCrew = 0;
    int32_t fDeckCrews = 0;
    int32_t fTotalCrew = 0;
    int32_t fMinCrew = 0;
    int32_t fTBombsBase = 0;
    int32_t fTBombsMax = 0;
    int32_t fNuclearMinesBase = 0;
    int32_t fNuclearMinesMax = 0;
    int32_t fADD6 = 0;
    int32_t fADD12 = 0;
    tDamageState fDamageState;
    tStoresState fStoresState;
};
