// The scene and control names the chat panel, the player list and the help list show and
// look up, against the sample tree's cast: the chat bar with its text field and the
// button that opens the big chat window, that window with its list and the button that
// closes it, and the frame scene holding the lists the control table names for the chat
// (a box drawing the chat pool) and for the side bar (a select list, the kind the panels'
// list calls find); and the chat boxes the refreshes find by name are the shown scenes'.
#include "MetaClient/MetaClientChat/MetaClientChatPanel.h"
#include "MetaClient/MetaClientHelpList/MetaClientHelpListPanel.h"
#include "MetaClient/MetaClientPlayerList/MetaClientPlayerListPanel.h"
#include "MetaClient/PanelMgr.h"
#include "QvTestPaths.h"
#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/GroupAssets.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace nPanelCastNamesTest {

using nCastTest::Narrow;

class PanelCastNamesTest : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        const std::filesystem::path sample(QV_SAMPLE_DATA_DIR);
        for (const char* file : {"ux5.txt", "assets/sprites/sprites.x5"}) {
            std::filesystem::create_directories(std::filesystem::path(At("prog/" + std::string(file))).parent_path());
            std::filesystem::copy_file(sample / file, At("prog/" + std::string(file)),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        ASSERT_TRUE(fCasts.mOpen("./Assets/Sprites/sprites.x5"));
    }

    // The asset of that name below the scene (at any depth), or null.
    const tAsset* Below(uint32_t id, const std::string& name, int depth = 0)
    {
        const auto* group = dynamic_cast<const tVisGroupAsset*>(fCasts.mGetCast(id));
        if (group == nullptr || depth > 4)
            return nullptr;
        for (const tGroupCell& cell : group->fCells) {
            const uint32_t member = fCasts.mResolveId(id, cell.fMember);
            const tAsset* asset = fCasts.mGetCast(member);
            if (asset != nullptr && Narrow(asset->fName) == name)
                return asset;
            if (const tAsset* found = Below(member, name, depth + 1))
                return found;
        }
        return nullptr;
    }
    const tAsset* Control(const std::string& scene, const std::string& control)
    {
        const uint32_t id = fCasts.mFindByName(scene.c_str());
        return id != 0 ? Below(id, control) : nullptr;
    }
    // The name the control table gives the id, or "".
    static std::string NameOf(const tControlTableEntry* table, int32_t id)
    {
        for (; table != nullptr && table->fName != nullptr; ++table)
            if (table->fId == id)
                return table->fName;
        return {};
    }
};

TEST_F(PanelCastNamesTest, EveryNameThePanelsShowOrLookUpIsInTheCastWithTheKindOfControlTheyNeed)
{
    using tChat = tMetaClientChatPanel;
    tPanelMgr manager;
    const tControlTableEntry* table = manager.GetControlTable();
    const std::string chatList = NameOf(table, static_cast<int32_t>(tChat::kChatList));
    const std::string sideList = NameOf(table, tMetaClientPlayerListPanel::kListBox);
    EXPECT_EQ(chatList, tChat::kSmallList);
    EXPECT_EQ(sideList, NameOf(table, tMetaClientHelpListPanel::kListBox));
    const std::set<std::string> chatBoxes = {"sessionChatmsgbox", "sessionChatmsgbox2"};
    struct tCase {
        std::string fScene;
        std::string fControl;
        std::set<std::string> fClasses;
    };
    const tCase cases[] = {
        {tChat::kBarScene, tChat::kTextField, {}},      {tChat::kBarScene, tChat::kMaxButton, {}},
        {tChat::kBigScene, tChat::kBigList, chatBoxes}, {tChat::kBigScene, tChat::kMinButton, {}},
        {tPanelMgr::kFrameScene, chatList, chatBoxes},  {tPanelMgr::kFrameScene, sideList, {"selectListbox"}},
    };
    for (const tCase& named : cases) {
        SCOPED_TRACE(named.fScene + " " + named.fControl);
        const tAsset* control = Control(named.fScene, named.fControl);
        ASSERT_NE(control, nullptr);
        if (!named.fClasses.empty())
            EXPECT_EQ(named.fClasses.count(Narrow(control->fClassName)), 1u) << Narrow(control->fClassName);
    }
}

// The chat boxes are refreshed by name, which finds one asset of that name; the frame
// scene holds a second box of the big window's name, and the one found must be the big
// window's, else the big window would never show a line.
TEST_F(PanelCastNamesTest, TheChatBoxesFoundByNameAreTheOnesOfTheScenesThePanelShows)
{
    using tChat = tMetaClientChatPanel;
    const std::pair<std::string, std::string> boxes[] = {{tChat::kBigScene, tChat::kBigList},
                                                         {tPanelMgr::kFrameScene, tChat::kSmallList}};
    for (const auto& [scene, box] : boxes) {
        SCOPED_TRACE(scene + " " + box);
        const tAsset* shown = Control(scene, box);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(fCasts.mGetCast(fCasts.mFindByName(box.c_str())), shown);
    }
}

}  // namespace nPanelCastNamesTest
