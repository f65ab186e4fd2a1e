// Procedures 2 and 3: the map server's map data (the whole map or one hex) and the
// hex-changed notice, which asks for that hex again.
#include "Meta/MetaDatabase/CompressedPosition.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/MetaClientMap/AsyncClientMapProcedures/ClientMapProcedure.h"
#include "MetaClient/MetaClientMap/AsyncClientMapProcedures/ClientMapProcedures.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

#include <algorithm>
#include <cmath>

namespace nAsyncClientMapProcedures {

using namespace nStoredProcedureArguments;
using tClientHex = tMetaMapDataRequest::tResponse::tClientHex;

namespace {

// Replaces NaN and both infinities with 0, since the fractions come straight from a received
// record and go on into the panel and the overlay arithmetic.
float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0F;
}

// Turns an intensity of 0 to 1 into a whole number of 0 to 255, dropping the fraction: 0.5 gives
// 127.5 and so 127. The mask holds the result to one byte, so the shifts in ApplyClientHex cannot
// spill into a neighbouring byte.
uint32_t Intensity255(float intensity)
{
    return static_cast<uint32_t>(static_cast<int32_t>(intensity * 255.0F)) & 0xFF;
}

}  // namespace

// A logarithmic scale over two decades: t is the value as a percentage of the maximum, so 1% or
// less gives 0, 10% gives log10(10) / 2 = 0.5, and 100% or more gives 1.
float OverlayIntensity(float value, float maximum)
{
    const float t = value * (100.0F / maximum);
    // Negated so that NaN is caught together with zero and negative values before the logarithm is
    // taken.
    if (!(t > 0.0F))
        return 0.0F;
    return std::clamp(std::log10(t) / 2.0F, 0.0F, 1.0F);
}

// Both the whole-map loop and the single-hex answer end here, after OnData has checked them
// against the map's size. Asking for the redraw is left to OnData.
void ApplyClientHex(tMetaClientMapPanel& panel, const tClientHex& hex, int32_t column, int32_t row)
{
    const float victory = Finite(hex.GetVictoryFraction());
    const float economy = Finite(hex.GetEconomicFraction());
    // A speed that is not finite becomes 0 and so shows as the strongest impedance below.
    const float speed = Finite(hex.GetSpeedFraction());
    panel.SetHexData(hex.GetPoliticalControl(), column, row, hex.GetTerrain(), victory, economy, speed);

    const tHexPoint at(column, row);
    const nDatabase::tID none(0xFFFFFFFF);
    const uint32_t control = hex.GetPoliticalControl();
    // Built whether or not the hex has a planet, because the same value also tells the panel which
    // icon to take away once the planet is gone.
    const tMetaMapNormalIcon planet(tMetaMapNormalIcon::kPlanet, none, 1, at, tPoint16{-1, -1}, control);
    if (hex.HasPlanet())
        panel.AddIconIfAbsent(planet);
    else
        panel.RemoveIcon(planet);
    const tMetaMapNormalIcon starbase(tMetaMapNormalIcon::kStarbase, none, 2, at, tPoint16{-1, -1}, control);
    if (hex.HasStarbase())
        panel.AddIconIfAbsent(starbase);
    else
        panel.RemoveIcon(starbase);

    const uint32_t a = Intensity255(OverlayIntensity(victory, 1.0F));
    const uint32_t b = Intensity255(OverlayIntensity(economy, 1.0F));
    // Inverted, so slower hexes give more: speed 0 gives 255, speed 1 gives t = 50 and so 216, and
    // speed 2 or above gives 0.
    const uint32_t c = Intensity255(OverlayIntensity(2.0F - speed, 2.0F));
    struct tOverlay {
        uint32_t fFlags;
        uint32_t fKind;
        uint32_t fColour;
    };
    // Victory fills the second byte of the colour, economy the lowest, and impedance both: 216
    // (0xD8) becomes 0xD8D8.
    for (const tOverlay& o :
         {tOverlay{tMetaMapNormalIcon::kVictory, 15, a << 8}, tOverlay{tMetaMapNormalIcon::kEconomy, 16, b},
          tOverlay{tMetaMapNormalIcon::kImpedance, 17, c | (c << 8)}}) {
        tMetaMapNormalIcon overlay(o.fFlags, none, o.fKind, at, tPoint16{-1, -1}, control);
        // 0 stands for no colour.
        overlay.fOverlayColour = std::max<uint32_t>(1, o.fColour);
        panel.SetOverlay(overlay);
    }
}

class tReceiveMapData : public tClientMapProcedure {
public:
    explicit tReceiveMapData(tMetaClientMapPanel* panel) : tClientMapProcedure(panel)
    {
        Add(kReceiveMapData, &tReceiveMapData::OnData);
        Next();
    }

private:
    void OnData(const nDataStore::tBuffer* data)
    {
        LogStart("MetaClient: kReceiveMapData");
        const int32_t width = fPanel->GetMapWidth();
        const int32_t height = fPanel->GetMapHeight();
        // The answer is sized from the panel's current width and height, so these must be set
        // before the whole map arrives. tInitialize keeps that order by asking for the map only at
        // its end, after OnMapSize.
        tMetaMapDataRequest::tResponse response(static_cast<uint32_t>(width), static_cast<uint32_t>(height), false);
        ReadProcedureRecord(data, response);
        Next();
        if (response.IsWholeMap()) {
            // Checked before the first hex is applied, so a wrong count leaves the panel as it
            // was. The factors are widened first so that the product is not computed in 32-bit
            // int.
            if (response.GetHexes().size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
                nLog::GeneralStream << nLog::Warning << "MetaClient: a whole-map answer of "
                                    << response.GetHexes().size() << " hexes for a " << width << " x " << height
                                    << " map is dropped" << nLog::EndMessage;
                return;
            }
            for (int32_t x = 0; x < width; ++x)
                for (int32_t y = 0; y < height; ++y)
                    ApplyClientHex(*fPanel, response.GetHex(static_cast<uint32_t>(x), static_cast<uint32_t>(y)), x, y);
        } else {
            uint8_t column = 0;
            uint8_t row = 0;
            const tClientHex& hex = response.GetOneHex(&column, &row);
            // Both are unsigned, so only the upper bounds need a test. While the panel's size is
            // still 0 x 0, every single hex is dropped here.
            if (column >= width || row >= height) {
                nLog::GeneralStream << nLog::Warning << "MetaClient: map data for hex (" << int(column) << ", "
                                    << int(row) << ") outside the " << width << " x " << height << " map is dropped"
                                    << nLog::EndMessage;
                return;
            }
            ApplyClientHex(*fPanel, hex, column, row);
        }
        // Asked once after all hexes are in, not per hex; dropped answers return earlier.
        fPanel->RequestRedraw();
    }
};

class tMapChange : public tClientMapProcedure {
public:
    explicit tMapChange(tMetaClientMapPanel* panel) : tClientMapProcedure(panel)
    {
        Add(kMapChange, &tMapChange::OnChange);
        Next();
    }

private:
    void OnChange(const nDataStore::tBuffer* data)
    {
        LogStart("MetaClient: kMapChange");
        tNotifyEvent event;
        ReadProcedureRecord(data, event);
        Next();
        // The event's extra ID holds the hex, with column and row packed into one number.
        const tCompressedPosition position(event.GetExtraID());
        const tHexPoint hex(static_cast<int32_t>(position.GetX()), static_cast<int32_t>(position.GetY()));
        // The request carries column and row as int8_t, so 127 is the highest that fits: 128 would
        // turn into -128. A change beyond that is dropped even on a larger map.
        if (!hex.IsInside(fPanel->GetMapWidth(), fPanel->GetMapHeight()) || hex.GetColumn() > 127 ||
            hex.GetRow() > 127) {
            nLog::GeneralStream << nLog::Warning << "MetaClient: a hex change at (" << hex.GetColumn() << ", "
                                << hex.GetRow() << ") outside the map is dropped" << nLog::EndMessage;
            return;
        }
        const tRefPtr<nSwitch::tAddress> map = tAddressMgr::Instance()->GetMapRelayAddress();
        QV_VALIDATE_TEXT_AT(map, "tAddressMgr::Instance()->GetMapRelayAddress()",
                            "MetaClient\\MetaClientMap\\AsyncClientMapProcedures\\AsyncClientMapProcedures_MapChange",
                            83);
        // The panel's own address and kReceiveMapData say where the answer goes, so the fresh hex
        // arrives through tReceiveMapData, not here.
        fPanel->GetSwitchAccess().SendIfAddressed(map, kMapDataRequest,
                                                  tMetaMapDataRequest(fPanel->GetAddress(), kReceiveMapData,
                                                                      static_cast<int8_t>(hex.GetColumn()),
                                                                      static_cast<int8_t>(hex.GetRow())));
    }
};

// RegisterCreators uses a maker's place in its table as the message code, and calls it with the
// panel's map lock held.
tRefPtr<nSwitch::tAsyncProcedure> MakeReceiveMapData(tMetaClientMapPanel* panel)
{
    return tRefPtr<nSwitch::tAsyncProcedure>(new tReceiveMapData(panel));
}

tRefPtr<nSwitch::tAsyncProcedure> MakeMapChange(tMetaClientMapPanel* panel)
{
    return tRefPtr<nSwitch::tAsyncProcedure>(new tMapChange(panel));
}

}  // namespace nAsyncClientMapProcedures
