#pragma once
// For the tests and the record node: the set "requests", one filled record of every
// request, answer and one-way class of the campaign, read into a fresh one and compared
// by the bytes both write under output flags 3 (version bytes and check words too) and,
// for what a record keeps without writing it, by its getters. One source per area, all
// compiled once in the library meta_db_testing.
#include "Meta/MetaDatabase/testing/ValueCase.h"

#include <vector>

namespace nRecordTest {

// The cases of each area.
std::vector<tValueCase> TimeRequestCases();
std::vector<tValueCase> CharacterRequestCases();
std::vector<tValueCase> MapRequestCases();
std::vector<tValueCase> MoveRequestCases();
std::vector<tValueCase> MissionRequestCases();
std::vector<tValueCase> ShipRequestCases();
std::vector<tValueCase> ServiceRequestCases();

// Every area's cases, in the order of the areas.
std::vector<tValueCase> RequestCases();

}  // namespace nRecordTest
