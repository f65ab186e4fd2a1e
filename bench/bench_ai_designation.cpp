// The target designation's worst case (3 priority units and 6 units a side, step limit
// 50), run as the mission start-up runs it: a calculation on its coroutine, the main
// thread resting and dispatching until the result is in. Baseline in the same run: a
// plain recursive search over the same unit tables with the same fight rules, giving
// the same scores, that keeps no nodes, has no checkpoints and runs on the main thread.
//
// Counters: ratio (ours over the baseline, wall time to the result), work_ratio (the
// time the calculation held the processor over the baseline: without the waits of the
// coroutine's 100-a-second pacing), nodes, longest_slice_us (the longest time the main
// thread waited in one rest), the calculation's turns and the times per run.
#include "Ratio.h"
#include "Vantor/Base/Clock/Clock.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/Thread/wCoopThreadPart.h"
#include "ai/calc/CalculationMgr.h"
#include "ai/designation/DesignateTargetsCalc.h"
#include "ai/designation/DesignationFight.h"
#include "ai/designation/DesignationFixtures.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using tClock = std::chrono::steady_clock;
namespace nFight = nAI::nDesignationFight;

// fSide is the side that made the choice this score belongs to. The two scores are the damage
// dealt by side 0 and side 1 at the end of the fight, passed up unchanged from the chosen child.
struct tScore {
    int32_t fSide = 0;
    float fScore0 = 0.0f;
    float fScore1 = 0.0f;
};

// The plain search: the node tree is walked, not kept; every node's minimax choice is
// made as its children come in.
class tPlainSearch {
public:
    // The input is copied, because Run lowers the counts in it.
    explicit tPlainSearch(const nAI::tAIUnitData& input) : fData(input) {}

    // Per root of side 0: its scores and those of side 1's answer.
    std::vector<std::pair<tScore, tScore>> Run()
    {
        // Starting from empty lists lets Run be repeated on one object; lowering the counts a
        // second time changes nothing.
        fNodes = 0;
        fChain.clear();
        fRoots.clear();
        for (int32_t side = 0; side < 2; ++side)
            fData.fPriorityCount[side] = std::min(fData.fPriorityCount[side], 3);
        // A side's threats share a limit of 6 with the other side's priority units: with 3 of
        // those, at most 3 threats remain. The priority counts must be cut first, since this limit
        // is taken from them.
        fData.fThreatCount[1] = std::min(fData.fThreatCount[1], 6 - fData.fPriorityCount[0]);
        fData.fThreatCount[0] = std::min(fData.fThreatCount[0], 6 - fData.fPriorityCount[1]);
        tList priority[2], threats[2];
        for (int32_t side = 0; side < 2; ++side) {
            for (int32_t i = 0; i < fData.fPriorityCount[side]; ++i)
                priority[side].push_back(fData.fPriority[side][i]);
            for (int32_t i = 0; i < fData.fThreatCount[side]; ++i)
                threats[side].push_back(fData.fThreats[side][i].fUnitIndex);
        }
        const nFight::tUnits units(fData.fUnits.begin(), fData.fUnits.begin() + fData.fUnitCount);
        tPairs pairs;
        std::vector<tScore> roots;
        Step(0, 0, 1, priority[0], threats[0], priority[1], threats[1], units, pairs, roots, true);
        return fRoots;
    }
    int32_t Nodes() const { return fNodes; }

private:
    using tList = std::vector<int32_t>;
    using tPairs = std::vector<std::pair<int32_t, int32_t>>;

    // Chooses a target for each unit of own, one per level of depth, and turns each full set of
    // choices into one node whose score is added to children. Three units with three live targets
    // each give 3 x 3 x 3 = 27 nodes. Both sides and later rounds of the fight go through this
    // same function.
    void Step(int32_t side, size_t depth, int32_t steps, const tList& own, const tList& ownThreats, const tList& other,
              const tList& otherThreats, const nFight::tUnits& units, tPairs& pairs, std::vector<tScore>& children,
              bool root)
    {
        // A side without units passes the choice to the other. When both are empty nothing is
        // added, which also ends the swapping.
        if (own.empty()) {
            if (!other.empty())
                Step(1 - side, 0, steps, other, otherThreats, own, ownThreats, units, pairs, children, root);
            return;
        }
        if (depth < own.size()) {
            for (int32_t threat : ownThreats) {
                // Units already out can't be targeted. If no live target is left, this branch
                // makes no node and children gets no entry from it.
                if (units[threat].fOut != 0)
                    continue;
                pairs.emplace_back(own[depth], threat);
                Step(side, depth + 1, steps, own, ownThreats, other, otherThreats, units, pairs, children, root);
                pairs.pop_back();
            }
            return;
        }
        ++fNodes;
        // The chain points to the caller's list rather than copying it. That list stays alive and
        // unchanged until this call returns, and the entry is popped before then.
        fChain.push_back(&pairs);
        tScore score{side, 0.0f, 0.0f};
        std::vector<tScore> mine;
        // Side 1 answers before any fighting, so it chooses against the same unit states that side
        // 0 saw. The fight runs once both have chosen, or at once if side 1 has no units.
        if (side == 0 && !other.empty()) {
            tPairs answer;
            Step(1, 0, steps, other, otherThreats, own, ownThreats, units, answer, mine, false);
        } else {
            // The fight changes its units, so it gets a copy; sibling choices must start from the
            // same state.
            nFight::tUnits fight = units;
            for (nAI::tAIUnit& unit : fight)
                unit.fTarget = -1;
            // The attacker counts are one shared buffer, and the previous node's fight has left
            // its values there.
            std::fill(fAttackers.begin(), fAttackers.end(), 0);
            // Walks from the newest choices back to the oldest, so this round's pairs are assigned
            // before those of earlier rounds.
            for (auto link = fChain.rbegin(); link != fChain.rend(); ++link)
                for (const auto& [attacker, target] : **link)
                    nFight::Assign(fight, fAttackers, attacker, target);
            std::vector<int32_t> survivors[2];
            const bool over = nFight::Fight(fight, fAttackers, survivors, steps, fData.fStepLimit);
            if (!over) {
                // own and other depend on whose turn it is, so the threat lists are put back in
                // the order of side 0 and side 1 for the next round.
                const tList& threats0 = side == 0 ? ownThreats : otherThreats;
                const tList& threats1 = side == 0 ? otherThreats : ownThreats;
                tPairs next;
                // An undecided fight goes on from the state it reached: the survivors choose
                // again, side 0 first, in a fresh list of pairs.
                Step(0, 0, steps, survivors[0], threats0, survivors[1], threats1, fight, next, mine, false);
            } else {
                // A finished fight is a leaf, scored by adding up the damage each unit dealt for
                // its side.
                for (const nAI::tAIUnit& unit : fight)
                    (unit.fSide == 1 ? score.fScore1 : score.fScore0) += unit.fDamageDealt;
            }
        }
        fChain.pop_back();
        if (!mine.empty()) {
            // Side 0 takes the child with the largest lead of score 0 over score 1, side 1 the
            // smallest: of leads 4 and 7, side 0 picks 7 and side 1 picks 4. The strict
            // comparisons keep the first child on a tie.
            const tScore* best = &mine.front();
            for (const tScore& child : mine) {
                const float difference = child.fScore0 - child.fScore1;
                if (child.fSide == 0 ? difference > best->fScore0 - best->fScore1
                                     : difference < best->fScore0 - best->fScore1)
                    best = &child;
            }
            score.fScore0 = best->fScore0;
            score.fScore1 = best->fScore1;
        }
        // For a first-round node the best reply of side 1 is kept too, judged by its own lead.
        // Without children it stays at zero scores.
        if (root) {
            tScore answer{1, 0.0f, 0.0f};
            const tScore* chosen = nullptr;
            for (const tScore& child : mine)
                if (chosen == nullptr || child.fScore1 - child.fScore0 > chosen->fScore1 - chosen->fScore0)
                    chosen = &child;
            if (chosen != nullptr)
                answer = *chosen;
            fRoots.push_back({score, answer});
        }
        children.push_back(score);
    }

    nAI::tAIUnitData fData;
    int32_t fNodes = 0;
    std::vector<const tPairs*> fChain;
    // One slot for each possible unit index, allocated once and reused for every fight.
    nFight::tAttackers fAttackers = nFight::tAttackers(nAI::tAIUnitData::kMaxUnits, 0);
    std::vector<std::pair<tScore, tScore>> fRoots;
};

// The process's parts for the run: the platform clock and coroutines.
class tCoopWorld {
public:
    tCoopWorld()
    {
        // The parts are members and so already exist when the body starts them; the destructor
        // stops them before they are destroyed.
        tPart::mSelectAll();
        tPart::mStartAll();
    }
    ~tCoopWorld() { tPart::mStopAll(); }

    // Starts the designation and rests until its result is in.
    nAI::tAIDesignateTargetsCalcResult Run(const nAI::tAIUnitData& data)
    {
        nAI::tAIDesignateTargetsCalcResult result;
        bool done = false;
        // The callback reaches the local result and flag through these pointers, so this frame
        // must last until the final callback has come; the loop below sees to that.
        struct tContext {
            nAI::tAIDesignateTargetsCalcResult* fResult;
            bool* fDone;
        } context{&result, &done};
        auto callback = [](void* c, int8_t, int32_t final, int32_t, nAI::tCalculationData* r) {
            auto* context = static_cast<tContext*>(c);
            // A result of another type, or none, leaves the stored result as it was. Only a final
            // value of 1 ends the wait.
            if (auto* got = dynamic_cast<nAI::tAIDesignateTargetsCalcResult*>(r))
                *context->fResult = *got;
            *context->fDone = final == 1;
        };
        const int8_t slot = fCalcs.StartCalculation(0, data, &context, callback);
        // With no slot, the result goes back empty instead of waiting for a callback that was
        // never set up.
        if (slot < 0)
            return result;
        tClientThread* client = fCalcs.GetCalculation(slot);
        while (!done) {
            // Looked up again on every pass, and handled as possibly null.
            const tCoopThread* record = fCoop.mFindByClient(client);
            // The switch time before the rest is kept, so that a change afterwards shows that the
            // calculation ran. Rests without such a change are pure waiting and stay out of the
            // sums.
            const double chosen = record != nullptr ? record->fSwitchTime : 0.0;
            const auto t0 = tClock::now();
            fCoop.mRest();
            // The calculation had its turn when it was handed control anew.
            if (record != nullptr && record->fSwitchTime != chosen) {
                const auto away = tClock::now() - t0;
                fLongest = std::max(fLongest, away);
                fHeld += away;
                ++fRests;
            }
            // The node count is taken before the results are dispatched, so the loop can't end on
            // a dispatched result with the count still unread.
            if (auto* calc = dynamic_cast<nAI::tAIDesignateTargetsCalc*>(fCalcs.GetCalculation(slot));
                calc != nullptr && calc->IsFinished())
                fNodes = calc->NodeCount();
            fCalcs.DispatchResults();
        }
        return result;
    }

    tClock::duration fLongest{}, fHeld{};
    int64_t fRests = 0;
    int32_t fNodes = 0;

private:
    // Declared first, so it is in place before the parts below are constructed and is destroyed
    // after them.
    tPart::tRegistrySandbox fSandbox;
    twClock fClock;
    twDebugPart fDebug;
    twCoopThreadPart fCoop;
    nAI::tCalculationMgr fCalcs;
};

bool SameScores(const nAI::tAIDesignateTargetsCalcResult& ours, const std::vector<std::pair<tScore, tScore>>& plain)
{
    // Both sides need one entry per root; the sizes are compared first so that the indexing below
    // stays in range.
    if (ours.fSides[0].size() != plain.size() || ours.fSides[1].size() != plain.size())
        return false;
    // Roots are matched by position, so both searches must list them in the same order. The floats
    // are compared exactly, which works because both follow the same fight rules.
    for (size_t i = 0; i < plain.size(); ++i)
        if (ours.fSides[0][i].fScore0 != plain[i].first.fScore0 || ours.fSides[0][i].fScore1 != plain[i].first.fScore1)
            return false;
    return true;
}

void BM_DesignationWorstCase(benchmark::State& state)
{
    const nAI::tAIUnitData data = nAITest::WorstCase();
    tCoopWorld world;
    tPlainSearch plain(data);
    const auto expected = plain.Run();
    // One untimed run of each comes first, because times are worth comparing only if both did the
    // same work. The node counts are compared as well, since equal scores alone don't show that.
    if (!SameScores(world.Run(data), expected)) {
        state.SkipWithError("the designation and the plain search differ");
        return;
    }
    if (world.fNodes != plain.Nodes()) {
        state.SkipWithError("the designation and the plain search made different nodes");
        return;
    }
    // Drops what the checking run added, so the counters cover only the measured iterations.
    world.fHeld = {};
    world.fRests = 0;
    world.fLongest = {};
    tClock::duration baselineTime{};
    int64_t runs = 0;
    nBench::Ratio(
        state, [&] { benchmark::DoNotOptimize(world.Run(data)); },
        [&] {
            // The baseline is timed here as well, because Ratio reports only the quotient and the
            // counters below need the time itself.
            const auto t0 = tClock::now();
            benchmark::DoNotOptimize(plain.Run());
            baselineTime += tClock::now() - t0;
            // Counts iterations, as the baseline runs once in each; the per-run averages divide by
            // it.
            ++runs;
        },
        "ratio");
    // Only turns of the calculation count here: 30 ms held against a 20 ms baseline gives 1.5,
    // however long the waits between the turns were.
    if (baselineTime.count() > 0)
        state.counters["work_ratio"] =
            static_cast<double>(world.fHeld.count()) / static_cast<double>(baselineTime.count());
    state.counters["nodes"] = world.fNodes;
    // This is the maximum over all measured runs, not an average.
    state.counters["longest_slice_us"] =
        static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(world.fLongest).count());
    state.counters["turns_per_run"] = runs > 0 ? static_cast<double>(world.fRests) / static_cast<double>(runs) : 0.0;
    state.counters["held_ms_per_run"] =
        runs > 0 ? std::chrono::duration<double, std::milli>(world.fHeld).count() / static_cast<double>(runs) : 0.0;
    state.counters["baseline_ms_per_run"] =
        runs > 0 ? std::chrono::duration<double, std::milli>(baselineTime).count() / static_cast<double>(runs) : 0.0;
}
BENCHMARK(BM_DesignationWorstCase)->Unit(benchmark::kMillisecond);

}  // namespace
