// Procedure 14: a base placed or removed. It turns the record into one victory-point
// change (13) for the base's hex with the base type's "Primary" amount and one for each
// of its six neighbours, on the map or not, with its "Secondary" amount (missing keys
// give 0). Nobody is answered.
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestBaseTransitionVictoryPointAdjustment.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestChangeHexAttribute.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/MapRelayS.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/Values/BaseTypeConverter.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "switch/SwitchAccess.h"

#include <string>

namespace nAsyncMapProcedures {

namespace {

using namespace nStoredProcedureArguments;

// Joins the key from the type's name and the wanted part, so a type named "X" asked for "Primary"
// reads Score/X/Transition/VictoryPoints/Primary.
int32_t TransitionAmount(uint32_t baseType, const char* which)
{
    int32_t amount = 0;
    tServerSettings::Instance()->GetInt("Score/" + tBaseTypeConverter::Instance().GetBaseTypeName(baseType) +
                                            "/Transition/VictoryPoints/" + which,
                                        &amount);
    return amount;
}

class tBaseTransition : public nSwitch::tAsyncProcedure {
public:
    explicit tBaseTransition(tMapRelayS* relay) : fRelay(relay)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        AddState(kBaseTransition, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tRequestBaseTransitionVictoryPointAdjustment record;
                     ReadProcedureRecord(data, record);
                     // The procedure ends before the changes go out. record is a local of this
                     // handler, but Change still reads fRelay, so the object has to live until the
                     // handler returns.
                     Finish();
                     const int32_t primary = TransitionAmount(record.GetBaseType(), "Primary");
                     const int32_t secondary = TransitionAmount(record.GetBaseType(), "Secondary");
                     Change(record, static_cast<uint32_t>(primary), record.GetHex());
                     // A scratch hex of which only the position is set, as the starting point for
                     // the neighbours. Unbounded limits mean that a base at the map's edge still
                     // gives positions off the map; procedure 13 throws those out with its IsOnMap
                     // check.
                     tMetaMapHex hex;
                     hex.SetPosition(record.GetHex());
                     for (const tHexPoint& neighbour :
                          hex.GetNeighbours(tMetaMapHex::kUnbounded, tMetaMapHex::kUnbounded))
                         Change(record, static_cast<uint32_t>(secondary), neighbour);
                 }));
        Next();
    }

private:
    // Each hex gets a message of its own to the map server's relay, so procedure 13 takes and
    // writes back each one separately.
    void Change(const tRequestBaseTransitionVictoryPointAdjustment& record, uint32_t amount, const tHexPoint& hex)
    {
        // The 3 and the 1 have to match kPoliticalAttribute and kPoliticalAction in
        // ChangeHexAttribute.cpp, or the change is logged there and dropped. The operation is
        // passed on as it came: 0 adds the amount, 1 subtracts it.
        const tRequestChangeHexAttribute change(
            3, record.GetOperation(), tRequestChangeHexAttribute::tPlayLoad(amount, 1, record.GetEmpire()), hex);
        nSwitch::tSwitchAccess::Get().Send(*fRelay->GetAddress(), static_cast<uint32_t>(kChangeHexAttribute), change);
    }

    // Not owned; the relay has to outlive the procedure.
    tMapRelayS* fRelay;
};

}  // namespace

tMade MakeBaseTransition(tMapRelayS* relay)
{
    return tMade(new tBaseTransition(relay));
}

}  // namespace nAsyncMapProcedures
