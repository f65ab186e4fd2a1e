#pragma once
// For the tests and the record node: the set "requests", one filled record of every
// request, answer and one-way class of the campaign, read into a fresh one and compared
// by the bytes both write under output flags 3 (version bytes and check words too) and,
// for what a record keeps without writing it, by its getters. One header per area.
#include "Meta/MetaDatabase/testing/CharacterRequestCases.h"
#include "Meta/MetaDatabase/testing/MapRequestCases.h"
#include "Meta/MetaDatabase/testing/MissionRequestCases.h"
#include "Meta/MetaDatabase/testing/MoveRequestCases.h"
#include "Meta/MetaDatabase/testing/RequestCaseSupport.h"
#include "Meta/MetaDatabase/testing/ServiceRequestCases.h"
#include "Meta/MetaDatabase/testing/ShipRequestCases.h"
#include "Meta/MetaDatabase/testing/TimeRequestCases.h"

#include <vector>

namespace nRecordTest {

// Every area's cases, in the order of the areas.
inline std::vector<tValueCase> RequestCases()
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
