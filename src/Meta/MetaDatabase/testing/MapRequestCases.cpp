// The map records of the set "requests".
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesStore.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescStore.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexTerrainRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapSizeRequest.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "Meta/MetaDatabase/testing/RequestCaseSupport.h"
#include "Meta/MetaDatabase/testing/RequestCases.h"

#include <memory>
#include <vector>

namespace nRecordTest {

namespace nMapCases {

using namespace nStoredProcedureArguments;
using tDataAnswer = tMetaMapDataRequest::tResponse;

// Copies the shared filled hex, then gives the copy its own id and position; the other fields keep
// the values from FilledMapHex. The id is 100 + row * 10 + column, so (2, 1) gets 112 and (4, 5)
// gets 154. Ids stay distinct only while columns are below 10: (10, 0) and (0, 1) would both get
// 110.
inline tMetaMapHex MapHexAt(int32_t column, int32_t row)
{
    const std::unique_ptr<nDatabase::tDatabaseObject> record = FilledMapHex();
    // The cast to a reference throws std::bad_cast if the record is of another type. The hex is
    // copied out because the record is freed on return.
    tMetaMapHex hex = dynamic_cast<const tMetaMapHex&>(*record);
    hex.Attach(nDatabase::tID(uint32_t(100 + row * 10 + column)));
    hex.SetPosition(tHexPoint(column, row));
    return hex;
}

// Shared by DescAnswer, DescStore and DescStored, so the store request and its answer carry the
// same description with id 2.
inline tMetaMapDesc Description()
{
    tMetaMapDesc description(40, 30, true);
    description.Attach(nDatabase::tID(2));
    return description;
}

// Cannot come from Bare, which passes only the return address and message id, because this request
// is also given a flag.
inline std::unique_ptr<tMetaMapDescRequest> DescRequest()
{
    return std::make_unique<tMetaMapDescRequest>(CaseReturnAddress(), kCaseReturnMessageID, true);
}

inline std::unique_ptr<tMetaMapDescRequest::tResponse> DescAnswer()
{
    return std::make_unique<tMetaMapDescRequest::tResponse>(Description());
}

// T must be constructible from a return address and a message id alone. The case table names
// instances of it directly, and HexesStore starts from one before adding its hexes.
template <class T>
std::unique_ptr<T> Bare()
{
    return std::make_unique<T>(CaseReturnAddress(), kCaseReturnMessageID);
}

// Ids 100 and 101, side by side in row 0. With two different entries, a list that is cut short or
// reordered no longer equals the one sent.
inline std::vector<tMetaMapHex> Hexes()
{
    return {MapHexAt(0, 0), MapHexAt(1, 0)};
}

inline std::unique_ptr<tAllMetaMapHexesRequest::tResponse> AllHexes()
{
    auto answer = std::make_unique<tAllMetaMapHexesRequest::tResponse>();
    answer->SetHexes(Hexes());
    return answer;
}

inline std::unique_ptr<tMetaMapDescStore> DescStore()
{
    return std::make_unique<tMetaMapDescStore>(CaseReturnAddress(), kCaseReturnMessageID, Description());
}

inline std::unique_ptr<tMetaMapDescStore::tMetaMapDescStoreResponse> DescStored()
{
    auto answer = std::make_unique<tMetaMapDescStore::tMetaMapDescStoreResponse>(Description());
    answer->SetResult(0);
    return answer;
}

inline std::unique_ptr<tAllMetaMapHexesStore> HexesStore()
{
    auto request = Bare<tAllMetaMapHexesStore>();
    // GetHexes gives access to the request's own list, so the assignment fills the request itself.
    request->GetHexes() = Hexes();
    return request;
}

// Carries a result but no hexes, unlike AllHexes.
inline std::unique_ptr<tAllMetaMapHexesStore::tAllMetaMapHexesStoreResponse> HexesStored()
{
    auto answer = std::make_unique<tAllMetaMapHexesStore::tAllMetaMapHexesStoreResponse>();
    answer->SetResult(0);
    return answer;
}

inline std::unique_ptr<tMetaMapHexRequest> HexRequest()
{
    return std::make_unique<tMetaMapHexRequest>(CaseReturnAddress(), kCaseReturnMessageID, tHexPoint(4, 5));
}

// Serves both the hex answer and the update answer: T needs a constructor from a hex and a
// SetResult. The hex at (4, 5), id 154, is the one HexRequest names and HexUpdate sends.
template <class T>
std::unique_ptr<T> HexAnswer()
{
    auto answer = std::make_unique<T>(MapHexAt(4, 5));
    answer->SetResult(0);
    return answer;
}

inline std::unique_ptr<tMetaMapHexUpdateRequest> HexUpdate()
{
    tMetaMapHex hex = MapHexAt(4, 5);
    // Set on a local copy, so the lock id 3 goes out with the update request only and does not
    // reach the hex in HexAnswer.
    hex.SetLockID(3);
    return std::make_unique<tMetaMapHexUpdateRequest>(CaseReturnAddress(), kCaseReturnMessageID, hex);
}

inline std::unique_ptr<tMetaMapSizeRequest::tResponse> Size()
{
    return std::make_unique<tMetaMapSizeRequest::tResponse>(20, 15);
}

inline std::unique_ptr<tMetaMapDataRequest> DataRequest()
{
    // make_unique deduces its argument types, so the casts make the constructor see int8_t values
    // rather than int.
    return std::make_unique<tMetaMapDataRequest>(CaseReturnAddress(), kCaseReturnMessageID, int8_t(-1), int8_t(-1));
}

// A 3 x 2 map with two hexes filled; speeds of whole hundredths read back as they were.
inline std::unique_ptr<tDataAnswer> WholeMap()
{
    auto answer = std::make_unique<tDataAnswer>(3, 2, true);
    // Positions count from zero, so (2, 1) is the last cell of the 3 x 2 map. The second hex, (0,
    // 1), lies earlier in the same row, so the hexes are not added in column order.
    answer->AddHex(MapHexAt(2, 1), 100, 100);
    tMetaMapHex slow = MapHexAt(0, 1);
    // Half a point is 50 whole hundredths and so keeps to the rule above; 0.125 would not.
    slow.SetCurrentSpeedPoints(0.5);
    answer->AddHex(slow, 100, 100);
    return answer;
}

// Has the size of WholeMap, but no hexes and the flag false. The table hands it to HeldCase for
// the whole map only; the one-hex case leaves that argument at its default.
inline std::unique_ptr<nDataStore::tStreamable> FreshWholeMap()
{
    return std::make_unique<tDataAnswer>(3, 2, false);
}

inline std::unique_ptr<tDataAnswer> OneHex()
{
    auto answer = std::make_unique<tDataAnswer>(true);
    answer->AddHex(MapHexAt(4, 5), 100, 100);
    return answer;
}

// Compares the map size, the number of hexes and three fractions of each hex, exactly and without
// a tolerance. Other hex fields are not looked at, so a new one needs its own check here.
inline bool SameHexFractions(const tDataAnswer& a, const tDataAnswer& b)
{
    // The equal count checked here is what keeps the index into b in range below.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetHexes().size() != b.GetHexes().size())
        return false;
    for (std::size_t i = 0; i < a.GetHexes().size(); ++i) {
        const tDataAnswer::tClientHex& x = a.GetHexes()[i];
        const tDataAnswer::tClientHex& y = b.GetHexes()[i];
        if (x.GetVictoryFraction() != y.GetVictoryFraction() || x.GetEconomicFraction() != y.GetEconomicFraction() ||
            x.GetSpeedFraction() != y.GetSpeedFraction())
            return false;
    }
    return true;
}

// The numbers 4 and 9 match the position of the hex in TerrainAnswer, whose id is 194.
inline std::unique_ptr<tMetaMapHexTerrainRequest> Terrain()
{
    return std::make_unique<tMetaMapHexTerrainRequest>(CaseReturnAddress(), kCaseReturnMessageID, 4, 9,
                                                       nDatabase::tID(7));
}

inline std::unique_ptr<tMetaMapHexTerrainRequest::tResponse> TerrainAnswer()
{
    auto answer = std::make_unique<tMetaMapHexTerrainRequest::tResponse>();
    answer->SetHex(MapHexAt(4, 9));
    tDistanceToEmpireBase near(2, 3);
    // 0.5 has an exact binary form, so no rounding enters. The second distance keeps the closeness
    // its constructor gives it.
    near.SetCloseness(0.5f);
    answer->SetDistances({near, tDistanceToEmpireBase(5, -1)});
    const std::unique_ptr<nDatabase::tDatabaseObject> tension = FilledTension();
    // The cast refers into the record, so the tension pointer must stay alive until this call is
    // done.
    answer->SetTension(dynamic_cast<const tPoliticalTensionMatrix&>(*tension));
    return answer;
}

}  // namespace nMapCases

// The makers live in a nested namespace because short names such as Size or Terrain are inline
// functions with external linkage and could clash elsewhere in nRecordTest. The using directive
// brings them into this function only.
std::vector<tValueCase> MapRequestCases()
{
    using namespace nMapCases;
    using tHexAnswer = tMetaMapHexRequest::tMetaMapHexResponse;
    using tHexUpdated = tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse;
    // Each request is followed by its answer. Makers are template arguments, so they must be plain
    // functions known at compile time. Only the two tDataAnswer entries use HeldCase, which is
    // given SameHexFractions to compare with.
    return {
        WrittenCase<tMetaMapDescRequest, &DescRequest>("MetaMapDescRequest"),
        WrittenCase<tMetaMapDescRequest::tResponse, &DescAnswer>("MetaMapDescResponse"),
        WrittenCase<tAllMetaMapHexesRequest, &Bare<tAllMetaMapHexesRequest>>("AllMetaMapHexesRequest"),
        WrittenCase<tAllMetaMapHexesRequest::tResponse, &AllHexes>("AllMetaMapHexesResponse"),
        WrittenCase<tMetaMapDescStore, &DescStore>("MetaMapDescStore"),
        WrittenCase<tMetaMapDescStore::tMetaMapDescStoreResponse, &DescStored>("MetaMapDescStoreResponse"),
        WrittenCase<tAllMetaMapHexesStore, &HexesStore>("AllMetaMapHexesStore"),
        WrittenCase<tAllMetaMapHexesStore::tAllMetaMapHexesStoreResponse, &HexesStored>("AllMetaMapHexesStoreResponse"),
        WrittenCase<tMetaMapHexRequest, &HexRequest>("MetaMapHexRequest"),
        WrittenCase<tHexAnswer, &HexAnswer<tHexAnswer>>("MetaMapHexResponse"),
        WrittenCase<tMetaMapHexUpdateRequest, &HexUpdate>("MetaMapHexUpdateRequest"),
        WrittenCase<tHexUpdated, &HexAnswer<tHexUpdated>>("MetaMapHexUpdateResponse"),
        WrittenCase<tMetaMapSizeRequest, &Bare<tMetaMapSizeRequest>>("MetaMapSizeRequest"),
        WrittenCase<tMetaMapSizeRequest::tResponse, &Size>("MetaMapSizeResponse"),
        WrittenCase<tMetaMapDataRequest, &DataRequest>("MetaMapDataRequest"),
        HeldCase<tDataAnswer, &WholeMap, &SameHexFractions, &FreshWholeMap>("MetaMapDataWholeMapResponse"),
        HeldCase<tDataAnswer, &OneHex, &SameHexFractions>("MetaMapDataOneHexResponse"),
        WrittenCase<tMetaMapHexTerrainRequest, &Terrain>("MetaMapHexTerrainRequest"),
        WrittenCase<tMetaMapHexTerrainRequest::tResponse, &TerrainAnswer>("MetaMapHexTerrainResponse"),
    };
}

}  // namespace nRecordTest
