#pragma once
// The map as the client draws it: the client asks the map server (procedure 3) for one
// hex by its column and row (bytes read back signed) or, with -1 and -1, for the whole
// map. The answer carries compact hexes (control, terrain, planet, starbase, victory,
// economic and speed points as bytes), the whole-map flag and, for one hex, its column
// and row; it carries no result word. Width and height are not on the wire: the
// receiver of a whole-map answer builds it with the map's size before reading.
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tMetaMapDataRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tMetaMapDataRequest, ".?AVtMetaMapDataRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr int8_t kWholeMap = -1;
    // Where the answer's checks report.
    static constexpr tReportSite kMaximaSite{"MetaMapDataRequest", 35};
    static constexpr tReportSite kVictoryPointsSite{"MetaMapDataRequest", 42};
    static constexpr tReportSite kEconomicPointsSite{"MetaMapDataRequest", 43};
    static constexpr tReportSite kOneHexSite{"MetaMapDataRequest", 206};
    static constexpr tReportSite kBoundsSite{"MetaMapDataRequest", 218};

    class tResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tResponse, ".?AVtResponse@tMetaMapDataRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        // One hex packed for the client. In memory also the victory and economic points
        // and the speed as fractions (a hundredth of each byte); on the sending side the
        // speed fraction is the hex's speed points until the record is read back.
        class tClientHex : public nDataStore::tStreamable {
            QV_CLASS_KEY(tClientHex, ".?AVtClientHex@tResponse@tMetaMapDataRequest@nStoredProcedureArguments@@")

            static constexpr uint8_t kVersion = 0;
            static constexpr uint32_t kLeastBodySize = 1 + 4 + 1 + 1 + 1 + 1 + 1;
            // The maxima of the map server's point settings the packing is made for.
            static constexpr int32_t kMaxPointValue = 100;

            tClientHex() : tStreamable(kVersion) {}
            // Reports maxima other than kMaxPointValue and points outside 0 to 255, and
            // packs their low bytes all the same; the speed is its hundredths (saturated,
            // NaN as 0) modulo 256.
            tClientHex(const tMetaMapHex& hex, int32_t maxEconomyValue, int32_t maxVictoryValue);

            void WriteBody(nDataStore::tOutput& output) const override;
            void ReadBody(nDataStore::tInput& input) override;

            uint8_t GetPoliticalControl() const { return fPoliticalControl; }
            uint32_t GetTerrain() const { return fTerrain; }
            bool HasPlanet() const { return fPlanet; }
            bool HasStarbase() const { return fStarbase; }
            uint8_t GetVictoryPoints() const { return fVictoryPoints; }
            uint8_t GetEconomicPoints() const { return fEconomicPoints; }
            uint8_t GetSpeed() const { return fSpeed; }
            float GetVictoryFraction() const { return fVictoryFraction; }
            float GetEconomicFraction() const { return fEconomicFraction; }
            float GetSpeedFraction() const { return fSpeedFraction; }

        private:
            void DeriveFractions();

            uint8_t fPoliticalControl = 0;
            uint32_t fTerrain = 0;
            bool fPlanet = false;
            bool fStarbase = false;
            uint8_t fVictoryPoints = 0;
            uint8_t fEconomicPoints = 0;
            uint8_t fSpeed = 0;
            float fVictoryFraction = 0.0f;
            float fEconomicFraction = 0.0f;
            float fSpeedFraction = 0.0f;
        };

        // A one-hex answer without its hex.
        tResponse() : tResponse(false) {}
        // The whole map; allocate sizes the list to width x height default hexes.
        tResponse(uint32_t width, uint32_t height, bool allocate);
        // One hex (width and height 1); allocate puts one default hex in the list.
        explicit tResponse(bool allocate);

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        // Packs the hex into its place: on a whole-map answer the element at row x width
        // + column (throws "X/Y position not in bounds" outside the map), on a one-hex
        // answer element 0, keeping the hex's column and row.
        void AddHex(const tMetaMapHex& hex, int32_t maxEconomyValue, int32_t maxVictoryValue);
        // The element at row x width + column of a whole-map answer; throws outside it.
        const tClientHex& GetHex(uint32_t column, uint32_t row) const;
        // The one hex with its column and row (both required: a missing one is reported).
        // Throws when the answer holds no hex.
        const tClientHex& GetOneHex(uint8_t* column, uint8_t* row) const;
        bool IsWholeMap() const { return fWholeMap; }
        uint32_t GetWidth() const { return fWidth; }
        uint32_t GetHeight() const { return fHeight; }
        const std::vector<tClientHex>& GetHexes() const { return fHexes; }
        std::vector<tClientHex>& GetHexes() { return fHexes; }

    private:
        std::size_t IndexOf(uint32_t column, uint32_t row) const;

        std::vector<tClientHex> fHexes;
        bool fWholeMap = false;
        uint8_t fColumn = 0;
        uint8_t fRow = 0;
        uint32_t fWidth = 1;
        uint32_t fHeight = 1;
    };

    tMetaMapDataRequest() = default;
    tMetaMapDataRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, int8_t column,
                        int8_t row)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fColumn(column),
          fRow(row)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fColumn, fRow);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fColumn, fRow);
    }

    int8_t GetColumn() const { return fColumn; }
    int8_t GetRow() const { return fRow; }
    void SetColumn(int8_t column) { fColumn = column; }
    void SetRow(int8_t row) { fRow = row; }
    // -1 in both asks for the whole map.
    bool IsWholeMap() const { return fColumn == kWholeMap && fRow == kWholeMap; }

private:
    int8_t fColumn = 0;
    int8_t fRow = 0;
};

}  // namespace nStoredProcedureArguments
