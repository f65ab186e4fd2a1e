#pragma once
// Test support of the game widgets: widget services that record the messages and
// script events the widgets send and answer with the session, ship and clock figures
// the test sets; a cast fixture that writes the test's assets; and an engine clock part
// whose time the test sets.
#include "Vantor/Base/Clock/ClockPart.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "sound/SndMgr.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/UIStageStrings.h"
#include "ui/WidgetServices.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nWidgetTest {

struct tQueuedMsg {
    uint8_t fId = 0;
    int32_t fTarget = 0;
    double fDelay = 0.0;
    // The message's floats in field order (speed; or turning and firing).
    float fFirst = 0.0f;
    float fSecond = 0.0f;
};

class tRecordingWidgetServices {
public:
    tRecordingWidgetServices() { Bind(); }
    ~tRecordingWidgetServices() { ResetWidgetServices(); }

    void Bind()
    {
        tWidgetServices& s = WidgetServices();
        s.fSessionState = [this] { return fSessionState; };
        s.fPlayerShipId = [this] { return fPlayerShip; };
        s.fGameSpeedStep = [this] { return fSpeedStep; };
        s.fTurnRate = [this] { return fTurnRate; };
        s.fChargeRate = [this] { return fChargeRate; };
        s.fQueueMsg = [this](const void* body, const tNetField*, uint8_t id, int32_t target, double delay) {
            tQueuedMsg msg{id, target, delay};
            if (id == tNetMsgId::kAdjustSpeedAbs)
                msg.fFirst = static_cast<const tNetMsg_kAdjustSpeed*>(body)->fSpeed;
            else if (id == tNetMsgId::kSetGameSpeed)
                msg.fFirst = static_cast<const tNetMsg_kSetGameSpeed*>(body)->fSpeed;
            else if (id == tNetMsgId::kSetTurnAndFireSpeed) {
                msg.fFirst = static_cast<const tNetMsg_kSetTurningAndFiringSpeed*>(body)->fTurnRate;
                msg.fSecond = static_cast<const tNetMsg_kSetTurningAndFiringSpeed*>(body)->fChargeRate;
            }
            fQueued.push_back(msg);
        };
        s.fPostScriptEvent = [this](uint32_t event, const std::array<int32_t, 10>& values) {
            fEvents.emplace_back(event, values);
        };
        s.fSetPlayerCloak = [this](bool engage) {
            if (!fHasCloak)
                return false;
            fCloakCalls.push_back(engage);
            return true;
        };
    }

    int32_t fSessionState = 0;
    int32_t fPlayerShip = -1;
    int32_t fSpeedStep = 1;
    float fTurnRate = 1.0f;
    float fChargeRate = 1.0f;
    bool fHasCloak = false;
    std::vector<tQueuedMsg> fQueued;
    std::vector<std::pair<uint32_t, std::array<int32_t, 10>>> fEvents;
    std::vector<bool> fCloakCalls;
};

class tRecordingVolumes : public tSndMgr_None {
public:
    void mSetGlobalVolume(int32_t percent) override { fSound.push_back(percent); }
    void mSetMusicVolume(int32_t percent) override { fMusic.push_back(percent); }
    void mSetVoiceVolume(int32_t percent) override { fVoice.push_back(percent); }
    std::vector<int32_t> fSound, fMusic, fVoice;
};

// Time stands still unless the test moves it.
class tTestClockPart : public tClockPart {
public:
    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override { return true; }
    void mStart() override {}
    void mStop() override {}
    double mGetTime() override { return fTime; }
    void mAddTimer(int32_t, uint32_t, tTimerResponse*) override { throw TimerException(); }
    void mRemoveTimer(tTimerResponse*) override {}
    void mAddTimerWithResolution(int32_t, uint32_t, tTimerResponse*, uint32_t) override { throw TimerException(); }
    double fTime = 1000000.0;
};

// An isolated part registry running only the test clock.
class tRunningTestClock {
public:
    tRunningTestClock()
    {
        fClock = std::make_unique<tTestClockPart>();
        tPart::mSelectAll();
        tPart::mStartAll();
    }
    ~tRunningTestClock()
    {
        tPart::mStopAll();
        fClock.reset();
    }
    tTestClockPart& operator*() { return *fClock; }
    tTestClockPart* operator->() { return fClock.get(); }

private:
    tPart::tRegistrySandbox fSandbox;
    std::unique_ptr<tTestClockPart> fClock;
};

// A scene of the cast: a group of the widget class (empty: a plain group) with its cells.
inline std::unique_ptr<tAsset> SceneAsset(const char* name, const char* className, std::vector<tGroupCell> cells = {})
{
    auto group = std::make_unique<tVisGroupAsset>(3, 1);
    group->fName = name;
    group->fClassName = className;
    group->fCells = std::move(cells);
    return group;
}

// A cast of the test's assets: asset n (from 0) has the global id n + 1. The fixture's
// part registry runs the test clock; the UI string table is written and loaded from
// the test's text.
class WidgetTest : public nGlueTest::GlueTest {
protected:
    void TearDown() override
    {
        ClearUIStageStrings();
        nGlueTest::GlueTest::TearDown();
    }
    void LoadStrings(const std::u16string& table)
    {
        MakeFolder("work/assets/strings");
        const std::vector<uint8_t> bytes = nTestFiles::Utf16Bytes(table);
        MakeFile(std::string("work/") + kUIStageStringsPath, std::string(bytes.begin(), bytes.end()));
        const std::string saved = GetCRTFileRoot();
        SetCRTFileRootForTesting(At("work"));
        const bool loaded = LoadUIStageStrings();
        SetCRTFileRootForTesting(saved);
        ASSERT_TRUE(loaded);
    }
    // n images of 2 x 2 pixels.
    static void AddImages(tCastWriter& writer, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            writer.mAddItem(std::make_unique<tBmpAsset>(1, 1), nCastTest::Sprite2x2());
    }
    void OpenWriter(tCastWriter& writer)
    {
        Put("widgets.x5", writer.mCastBytes());
        ASSERT_TRUE(gCastMgr.mOpen("widgets.x5"));
    }

    void OpenAssets(std::vector<std::unique_ptr<tAsset>> assets)
    {
        tCastWriter writer;
        for (auto& asset : assets)
            writer.mAdd(std::move(asset));
        Put("widgets.x5", writer.mCastBytes());
        ASSERT_TRUE(gCastMgr.mOpen("widgets.x5"));
    }
    static std::unique_ptr<tAsset> Slider(int16_t across, int16_t down, const char* connection = "")
    {
        auto slider = std::make_unique<tSliderAsset>(11, 1);
        slider->fPoint.fX = across;
        slider->fPoint.fY = down;
        slider->fText = connection;
        return slider;
    }
    static std::unique_ptr<tAsset> GaugeRect(uint16_t width, uint16_t height, const char* connection = "")
    {
        auto rect = std::make_unique<tGenericRectAsset>(25, 1);
        rect->fWidth = width;
        rect->fHeight = height;
        rect->fText = connection;
        return rect;
    }

    tTestClockPart fClock;  // registered before the fixture starts the parts
    tRecordingWidgetServices fServices;
};

}  // namespace nWidgetTest
