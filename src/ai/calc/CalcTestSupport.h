#pragma once
// Test support of the AI calculations: a calculation scripted by a body function, its
// init data, and a fixture with the cooperative-thread part on a test clock and a
// calculation manager of its own. Not used by the programs.
#include "Vantor/Base/Thread/CoopThreadTestSupport.h"
#include "ai/calc/AICalculation.h"
#include "ai/calc/CalculationData.h"
#include "ai/calc/CalculationMgr.h"

#include <functional>
#include <utility>

namespace nAITest {

class tScriptCalc : public nAI::tAICalculation {
public:
    using tBody = std::function<void(tScriptCalc&)>;
    tScriptCalc(int8_t slot, tBody setUp, tBody compute)
        : tAICalculation(7, slot),
          fSetUp(std::move(setUp)),
          fCompute(std::move(compute))
    {
    }
    using tAICalculation::PostFinal;

protected:
    void SetUp() override
    {
        if (fSetUp)
            fSetUp(*this);
    }
    void Compute() override
    {
        if (fCompute)
            fCompute(*this);
    }

private:
    tBody fSetUp, fCompute;
};

class tScriptData : public nAI::tCalculationInitData {
public:
    explicit tScriptData(tScriptCalc::tBody setUp = {}, tScriptCalc::tBody compute = {})
        : tCalculationInitData(7),
          fSetUp(std::move(setUp)),
          fCompute(std::move(compute))
    {
    }
    nAI::tAICalculation* CreateCalculation(int8_t slot) const override
    {
        return new tScriptCalc(slot, fSetUp, fCompute);
    }

private:
    tScriptCalc::tBody fSetUp, fCompute;
};

class CalcFixture : public nCoopTest::CoopFixture {
protected:
    // The calculations go while the coroutines are still there.
    void TearDown() override
    {
        fCalcs.StopAll();
        CoopFixture::TearDown();
    }
    // The main coroutine rests once.
    void Rest() { fCoop.mRest(); }
    // The clock moves on by micros, then the main coroutine rests.
    void Away(double micros)
    {
        fClock.fTime += micros;
        fCoop.mRest();
    }

    nAI::tCalculationMgr fCalcs;
};

}  // namespace nAITest
