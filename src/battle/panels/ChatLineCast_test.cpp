// The battle's chat line over the sample cast: its edit follows the interface's chat text
// (the value "TacticalChatText"), and what is typed into it becomes that text.
#include "Vantor/UI/Core/UIEvent.h"
#include "Vantor/UI/Values/Connector.h"
#include "battle/panels/testing/PanelSurfaceKit.h"
#include "ui/UISceneHelpers.h"
#include "ui/VQXAppConnector.h"

#include <gtest/gtest.h>
#include <string>

namespace nChatLineCastTest {
namespace {

class ChatLineCastTest : public nPanelSurfaceKit::tPanelSurfaceKit {};

std::string Text(const tString& text)
{
    return text.mGetChars() != nullptr ? text.mGetChars() : "";
}

TEST_F(ChatLineCastTest, TheChatLinesEditShowsAndTakesTheInterfacesChatText)
{
    tValueI<tString> chat;
    AppConnector()->SetNamedObject(&chat, "TacticalChatText");
    chat.Set("/team ");
    ASSERT_TRUE(UIShowScene(tString("TacticalChat"), nullptr));
    tObjBase* edit = FindTemplateControl("TacticalChat", "TacticalChatTextName");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Text(edit->mGetTextRef()), "/team ");
    chat.Set("hello");
    EXPECT_EQ(Text(edit->mGetTextRef()), "hello");
    // Typed into the line (with the focus, as a click gives it): the interface's text follows.
    ActivateTemplateControl("TacticalChat", "TacticalChatTextName");
    ASSERT_TRUE(edit->mSetFocus(edit));
    for (const char key : std::string("!")) {
        tUIEvent event;
        event.mSetType(nUIEvent::kKey);
        event.mSetWord(1, key);
        EXPECT_TRUE(edit->mHandleEvent(event));
    }
    EXPECT_EQ(Text(chat.mGetText()), "hello!");
    UIHideScene(tString("TacticalChat"));
    AppConnector()->TakeNamedObject("TacticalChatText");
}

}  // namespace
}  // namespace nChatLineCastTest
