/*
 * Joins the lists of the areas into one, in a fixed order that must hold, because the record node
 * sends a case under its index as the message code.
 */
#include "Meta/MetaDatabase/testing/RequestCases.h"

#include "Meta/MetaDatabase/testing/RequestCaseSupport.h"

namespace nRecordTest {

std::vector<tValueCase> RequestCases()
{
    std::vector<tValueCase> cases;
    AppendCases(cases, TimeRequestCases());
    AppendCases(cases, CharacterRequestCases());
    AppendCases(cases, MapRequestCases());
    AppendCases(cases, MoveRequestCases());
    AppendCases(cases, MissionRequestCases());
    AppendCases(cases, ShipRequestCases());
    AppendCases(cases, ServiceRequestCases());
    return cases;
}

}  // namespace nRecordTest
