#pragma once
// Test support of the UI glue: a cast of named members written by the cast writer, a
// game stage whose scenes are plain groups (and whose screen size the test sets), a
// fake race naming, a recording sound manager and a command sink that records codes.
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Group/VisGroup.h"
#include "sound/SndMgr.h"
#include "ui/RaceNaming.h"
#include "ui/UICommands.h"
#include "ui/UIStage.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nGlueTest {

// Letters of races 0 to 15 (the game's come from its race enumeration).
class tFakeRaceNaming : public tRaceNaming {
public:
    int32_t mLocalRace() const override { return fRace; }
    char mRaceLetter(int32_t race) const override
    {
        static const char kLetters[] = "SVKHQLMTOXNPRWYZ";
        return race >= 0 && race < 16 ? kLetters[race] : 0;
    }
    std::string mHullTypeAbbreviation(int32_t) const override { return {}; }
    int32_t fRace = -1;
};

class tRecordingSndMgr : public tSndMgr_None {
public:
    uint32_t mPlay(int32_t soundId, int32_t entityId) override
    {
        fPlayed.emplace_back(soundId, entityId);
        return 1;
    }
    std::vector<std::pair<int32_t, int32_t>> fPlayed;
};

inline std::vector<uint32_t>& RecordedCommands()
{
    static std::vector<uint32_t> codes;
    return codes;
}

// The recorded commands with their data words, in order.
inline std::vector<std::pair<uint32_t, tUICommandData>>& RecordedCommandData()
{
    static std::vector<std::pair<uint32_t, tUICommandData>> commands;
    return commands;
}

inline bool RecordCommand(uint32_t code, const tUICommandData& data)
{
    RecordedCommands().push_back(code);
    RecordedCommandData().emplace_back(code, data);
    return true;
}

// Scenes (group kinds) are made as plain groups; everything else as the framework does.
class tTestUIStage : public tUIStage {
public:
    void mGetScreenSize(int32_t& width, int32_t& height) const override
    {
        width = fWidth;
        height = fHeight;
    }
    tObjBase* mCreateHook(uint32_t assetId) override
    {
        const tAsset* asset = gCastMgr.mGetCast(assetId);
        // A group of a widget class is the factory's.
        return asset != nullptr && asset->mIsGroupKind() && asset->fClassName.mLength() == 0 ? new tVisGroup : nullptr;
    }
    int32_t fWidth = 800;
    int32_t fHeight = 600;
};

// A member of the test cast: name, whether it is a scene (a group) or a control, a
// scene's placement list (members by their 1-based place in the cast) and a control's
// size.
struct tMember {
    const char* fName;
    bool fScene;
    std::vector<tGroupCell> fCells = {};
    uint16_t fWidth = 0;
    uint16_t fHeight = 0;
};

class GlueTest : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        SetRaceNaming(&fRaces);
        SetUICommandSink(RecordCommand);
        RecordedCommands().clear();
        RecordedCommandData().clear();
    }
    void TearDown() override
    {
        DeleteChildren(&fStage);
        fStage.mDeletePending();
        gCastMgr.mClose();
        SetRaceNaming(nullptr);
        SetUICommandSink(nullptr);
        CastTest::TearDown();
    }
    // Writes and opens the cast; member n has the global id n + 1.
    void OpenCast(const std::vector<tMember>& members)
    {
        tCastWriter writer;
        for (const tMember& member : members) {
            std::unique_ptr<tAsset> asset;
            if (member.fScene) {
                auto group = std::make_unique<tVisGroupAsset>(3, 1);
                group->fCells = member.fCells;
                asset = std::move(group);
            } else {
                auto bound = std::make_unique<tBoundAsset>(13, 1);
                bound->fWidth = member.fWidth;
                bound->fHeight = member.fHeight;
                asset = std::move(bound);
            }
            asset->fName = member.fName;
            writer.mAdd(std::move(asset));
        }
        Put("glue.x5", writer.mCastBytes());
        ASSERT_TRUE(gCastMgr.mOpen("glue.x5"));
    }
    // An object of the member's id under the parent.
    template <class T = tVisObject>
    T* Add(tObjBase* parent, uint32_t id)
    {
        auto* object = new T;
        object->mSetAssetId(static_cast<int32_t>(id));
        parent->mAddChild(object);
        return object;
    }

    tFakeRaceNaming fRaces;
    tTestUIStage fStage;
};

}  // namespace nGlueTest
