#pragma once
// Test support: the map the map's stand-in answers from, a small grid of hexes held by
// one empire, without bases, and the nine empires' tension matrix, all at 0.0 until set
// (the matrix travels as a row per empire and an entry per empire, in order, so it is
// kept whole). On the stand-in's relay it answers a
// hex (10, and 11 for update; result 2 off the grid), writes a hex update (12), gives
// the matrix (19), takes a battle's outcome (23, result 0) and the nearest base of an
// empire (25, the closest hex of the grid with a base the empire holds; result 1 and
// (-1, -1) when it holds none); what it is sent stays in the relay's received records.
// Its state lives as long as the last answer that uses it.
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetNearestBaseRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/Servers/testing/ServerTestBench.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace nServerHostTest {

class tMapGrid {
public:
    static constexpr uint32_t kNotOnGrid = 2;
    static constexpr uint32_t kNoBase = 1;

    tMapGrid(int32_t columns, int32_t rows, uint32_t owner) : fState(std::make_shared<tState>())
    {
        for (int32_t race = 0; race < kEmpires; ++race) {
            auto& row = fState->fMatrix.GetRows().emplace_back(race);
            for (int32_t other = 0; other < kEmpires; ++other)
                row.GetEntries().emplace_back(other, 0, 0.0f);
        }
        uint32_t id = 1000;
        for (int32_t column = 0; column < columns; ++column)
            for (int32_t row = 0; row < rows; ++row) {
                tMetaMapHex& hex = fState->fHexes[{column, row}];
                hex.SetID(nDatabase::tID(id++));
                hex.SetPosition(tHexPoint(column, row));
                hex.SetPoliticalControl(owner);
            }
    }

    // Answers the map's codes on the relay from this grid.
    void Answer(nServerTest::tFakeRelay& map) const
    {
        using namespace nStoredProcedureArguments;
        const std::shared_ptr<tState> state = fState;
        map.AnswerWith(kHex, HexAnswer(state));
        map.AnswerWith(kHexForUpdate, HexAnswer(state));
        nServerTest::AnswerRequest<tMetaMapHexUpdateRequest>(
            map, kUpdateHex, [state](const tMetaMapHexUpdateRequest& request) {
                tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse response;
                if (request.GetHexUpdateVector().empty())
                    return response;
                request.GetHexUpdateVector().front().CopyTo(&response.GetHex());
                std::scoped_lock lock(state->fMutex);
                state->fHexes[Key(response.GetHex().GetPosition())] = response.GetHex();
                return response;
            });
        nServerTest::AnswerRequest<tGetPoliticalTensionMatrixRequest>(
            map, kTensionMatrix, [state](const tGetPoliticalTensionMatrixRequest&) {
                tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse response;
                std::scoped_lock lock(state->fMutex);
                response.GetMatrix() = state->fMatrix;
                return response;
            });
        map.AnswerResult(kProcessBattle, 0);
        map.AnswerWith(kNearestBase,
                       [state](const nSwitch::tRequestWithResponse&, const nServerTest::tReceived& received) {
                           tGetNearestBaseRequest request;
                           if (nServerTest::ReadRecord(received.fBytes, request))
                               request.Respond(state->NearestBase(request.GetEmpire(), request.GetPosition()));
                       });
    }

    void SetHex(const tMetaMapHex& hex) const
    {
        std::scoped_lock lock(fState->fMutex);
        fState->fHexes[Key(hex.GetPosition())] = hex;
    }
    // The hex at the point; a default one off the grid.
    tMetaMapHex Hex(const tHexPoint& point) const { return fState->Find(point).value_or(tMetaMapHex()); }
    // The tension of the race towards the other race (both empires, 0 to 8).
    void SetTension(int32_t race, int32_t other, int32_t value, float ratio) const
    {
        std::scoped_lock lock(fState->fMutex);
        fState->fMatrix.GetRows().at(static_cast<size_t>(race)).GetEntries().at(static_cast<size_t>(other)) =
            tPoliticalTensionMatrix::tPoliticalTensionVector::tPoliticalTension(other, value, ratio);
    }

    static constexpr int32_t kEmpires = 9;

    static constexpr uint16_t kHex = 10;
    static constexpr uint16_t kHexForUpdate = 11;
    static constexpr uint16_t kUpdateHex = 12;
    static constexpr uint16_t kBaseTransition = 14;
    static constexpr uint16_t kTensionMatrix = 19;
    static constexpr uint16_t kProcessBattle = 23;
    static constexpr uint16_t kNearestBase = 25;

private:
    using tKey = std::pair<int32_t, int32_t>;
    static tKey Key(const tHexPoint& point) { return {point.GetColumn(), point.GetRow()}; }

    struct tState {
        std::optional<tMetaMapHex> Find(const tHexPoint& point) const
        {
            std::scoped_lock lock(fMutex);
            const auto found = fHexes.find(Key(point));
            return found == fHexes.end() ? std::nullopt : std::optional<tMetaMapHex>(found->second);
        }
        nStoredProcedureArguments::tGetNearestBaseRequest::tGetNearestBaseResponse
        NearestBase(uint32_t empire, const tHexPoint& from) const
        {
            nStoredProcedureArguments::tGetNearestBaseRequest::tGetNearestBaseResponse response;
            response.SetPosition(tHexPoint(-1, -1));
            response.SetResult(kNoBase);
            int64_t nearest = -1;
            std::scoped_lock lock(fMutex);
            for (const auto& [key, hex] : fHexes) {
                if (hex.GetStarbaseType() == 0 || hex.GetPoliticalControl() != empire)
                    continue;
                const int64_t dx = key.first - from.GetColumn();
                const int64_t dy = key.second - from.GetRow();
                const int64_t distance = dx * dx + dy * dy;
                if (nearest < 0 || distance < nearest) {
                    nearest = distance;
                    response.SetPosition(hex.GetPosition());
                    response.SetResult(0);
                }
            }
            return response;
        }

        mutable std::mutex fMutex;
        std::map<tKey, tMetaMapHex> fHexes;
        tPoliticalTensionMatrix fMatrix;
    };

    // A hex answer: the hex, or result kNotOnGrid off the grid.
    static nServerTest::tFakeRelay::tAnswer HexAnswer(const std::shared_ptr<tState>& state)
    {
        using nStoredProcedureArguments::tMetaMapHexRequest;
        return [state](const nSwitch::tRequestWithResponse&, const nServerTest::tReceived& received) {
            tMetaMapHexRequest request;
            if (!nServerTest::ReadRecord(received.fBytes, request))
                return;
            tMetaMapHexRequest::tMetaMapHexResponse response;
            const std::optional<tMetaMapHex> hex = state->Find(request.GetPosition());
            response.SetResult(hex ? 0 : kNotOnGrid);
            if (hex)
                response.GetHex() = *hex;
            request.Respond(response);
        };
    }

    std::shared_ptr<tState> fState;
};

}  // namespace nServerHostTest
