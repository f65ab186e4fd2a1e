/*
 * Packs hexes into the compact client form and streams them, as a whole map or as a single hex. On
 * the sending side AddHex turns a tMetaMapHex into a tClientHex and puts it in fHexes, which
 * WriteBody sends with the flag and, for one hex, the position. ReadBody restores the same fields
 * in the same order, and GetHex or GetOneHex then hands out the elements. Whole-map access goes
 * through IndexOf, which relies on the width and height given at construction.
 */
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"

#include "Meta/MetaDatabase/RecordForm.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"

namespace nStoredProcedureArguments {

namespace {

using tResponse = tMetaMapDataRequest::tResponse;

constexpr int32_t kMax8BitNum = 255;
constexpr float kHundredth = 100.0f;

// Both ends are included: 0 and 255 pass, -1 and 256 do not. The test takes the wide signed value
// because narrowing first would hide an overflow.
bool IsByte(int32_t points)
{
    return 0 <= points && points <= kMax8BitNum;
}

}  // namespace

tResponse::tClientHex::tClientHex(const tMetaMapHex& hex, int32_t maxEconomyValue, int32_t maxVictoryValue)
    : tStreamable(kVersion)
{
    fPoliticalControl = static_cast<uint8_t>(hex.GetPoliticalControl());
    fTerrain = hex.GetTerrainType();
    fPlanet = hex.GetPlanetType() != 0;
    fStarbase = hex.GetStarbaseType() != 0;
    const tReportSite& maxima = tMetaMapDataRequest::kMaximaSite;
    QV_VALIDATE_TEXT_AT(maxEconomyValue == kMaxPointValue && maxVictoryValue == kMaxPointValue,
                        "maxEconomyValue == kMaxPointValue && maxVictoryValue == kMaxPointValue", maxima.fSource,
                        maxima.fLine);
    const double speed = hex.GetCurrentSpeedPoints();
    const auto victory = static_cast<int32_t>(hex.GetCurrentVictoryPoints());
    const auto economic = static_cast<int32_t>(hex.GetCurrentEconomicPoints());
    const tReportSite& victorySite = tMetaMapDataRequest::kVictoryPointsSite;
    const tReportSite& economicSite = tMetaMapDataRequest::kEconomicPointsSite;
    QV_VALIDATE_TEXT_AT(IsByte(victory),
                        "0 <= hex.GetCurrentVictoryPoints() && hex.GetCurrentVictoryPoints() <= (int8u)kMax8BitNum",
                        victorySite.fSource, victorySite.fLine);
    QV_VALIDATE_TEXT_AT(IsByte(economic),
                        "0 <= hex.GetCurrentEconomicPoints() && hex.GetCurrentEconomicPoints() <= (int8u)kMax8BitNum",
                        economicSite.fSource, economicSite.fLine);
    // The check above only reports, so the cast still runs and keeps the low byte: 300 becomes 44.
    fVictoryPoints = static_cast<uint8_t>(victory);
    fEconomicPoints = static_cast<uint8_t>(economic);
    // Speed goes out in hundredths: 1.25 is packed as 125, while 3.0 gives 300 and wraps to 44.
    fSpeed = static_cast<uint8_t>(nRecordForm::TruncToInt32(speed * 100.0));
    DeriveFractions();
    // Must follow DeriveFractions, which sets this field from the byte. For a speed of 3.0 the
    // sender keeps 3.0 here, while the reader derives 0.44 from the byte 44.
    fSpeedFraction = static_cast<float>(speed);
}

void tResponse::tClientHex::WriteBody(nDataStore::tOutput& output) const
{
    WriteFields(output, fPoliticalControl, fTerrain, fPlanet, fStarbase, fVictoryPoints, fEconomicPoints, fSpeed);
}

// The field order must match WriteBody. The fractions are not streamed, so they are rebuilt from
// the bytes just read.
void tResponse::tClientHex::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fPoliticalControl, fTerrain, fPlanet, fStarbase, fVictoryPoints, fEconomicPoints, fSpeed);
    DeriveFractions();
}

// A byte of 50 gives 0.5 and 255 gives 2.55, so a fraction can exceed 1.
void tResponse::tClientHex::DeriveFractions()
{
    fVictoryFraction = fVictoryPoints / kHundredth;
    fEconomicFraction = fEconomicPoints / kHundredth;
    fSpeedFraction = fSpeed / kHundredth;
}

tResponse::tResponse(uint32_t width, uint32_t height, bool allocate) : fWholeMap(true), fWidth(width), fHeight(height)
{
    // The product is formed in 64 bits, as 65536 x 65536 would wrap to 0 in 32. Without allocate
    // the list stays empty, and AddHex throws until it is sized.
    if (allocate)
        fHexes.resize(static_cast<std::size_t>(uint64_t(width) * height));
}

tResponse::tResponse(bool allocate)
{
    if (allocate)
        fHexes.resize(1);
}

void tResponse::WriteBody(nDataStore::tOutput& output) const
{
    WriteFields(output, fHexes, fWholeMap);
    // The flag is written before the position so that the reader knows whether two more bytes
    // follow.
    if (!fWholeMap)
        WriteFields(output, fColumn, fRow);
}

void tResponse::ReadBody(nDataStore::tInput& input)
{
    // The flag read here replaces the one set at construction, but width and height stay as built.
    ReadFields(input, fHexes, fWholeMap);
    if (!fWholeMap)
        ReadFields(input, fColumn, fRow);
}

std::size_t tResponse::IndexOf(uint32_t column, uint32_t row) const
{
    const uint64_t index = uint64_t(row) * fWidth + column;
    // The column needs its own test: in a map 10 wide, column 12 of row 0 would give index 12,
    // which is column 2 of row 1. The size test covers a list that is shorter than the map.
    if (column >= fWidth || row >= fHeight || index >= fHexes.size()) {
        const tReportSite& bounds = tMetaMapDataRequest::kBoundsSite;
        throw nException::tBaseException("X/Y position not in bounds", bounds.fSource, bounds.fLine);
    }
    return static_cast<std::size_t>(index);
}

void tResponse::AddHex(const tMetaMapHex& hex, int32_t maxEconomyValue, int32_t maxVictoryValue)
{
    tClientHex packed(hex, maxEconomyValue, maxVictoryValue);
    if (fWholeMap) {
        fHexes[IndexOf(static_cast<uint32_t>(hex.GetX()), static_cast<uint32_t>(hex.GetY()))] = packed;
        return;
    }
    fColumn = static_cast<uint8_t>(hex.GetX());
    fRow = static_cast<uint8_t>(hex.GetY());
    // Element 0 is reused, so a second call replaces the hex and the list does not grow.
    if (fHexes.empty())
        fHexes.push_back(packed);
    else
        fHexes[0] = packed;
}

const tResponse::tClientHex& tResponse::GetHex(uint32_t column, uint32_t row) const
{
    return fHexes[IndexOf(column, row)];
}

const tResponse::tClientHex& tResponse::GetOneHex(uint8_t* column, uint8_t* row) const
{
    const tReportSite& site = tMetaMapDataRequest::kOneHexSite;
    QV_VALIDATE_TEXT_AT(column != nullptr && row != nullptr, "x && y", site.fSource, site.fLine);
    // The check above reports a null pointer and goes on, so each pointer is tested again before
    // it is written through.
    if (column != nullptr)
        *column = fColumn;
    if (row != nullptr)
        *row = fRow;
    if (fHexes.empty()) {
        const tReportSite& bounds = tMetaMapDataRequest::kBoundsSite;
        throw nException::tBaseException("X/Y position not in bounds", bounds.fSource, bounds.fLine);
    }
    return fHexes.front();
}

}  // namespace nStoredProcedureArguments
