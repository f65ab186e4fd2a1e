/*
 * Turns menu events, polls and the tab's opening and closing into calls on the controller, which
 * holds the stories. Added stories wait there until Poll, Show or PostLocalStory has them merged.
 * Show builds the menu items and Hide clears them again. A chosen value is first stored in the
 * panel manager's menu, and the controller is then given what that menu holds.
 */
#include "MetaClient/MetaClientNews/MetaClientNewsPanel.h"

#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientNews/AsyncClientNewsProcedures/ClientNewsProcedures.h"
#include "MetaClient/MetaClientNews/MetaClientNewsPanelCreator.h"
#include "MetaClient/PanelMgr.h"

nSwitch::tDataHandler* tMetaClientNewsPanelCreator::MakeHandler()
{
    return new tMetaClientNewsPanel;
}

tMetaClientNewsPanel::tMetaClientNewsPanel() : fCtlr(std::make_unique<tMetaClientNewsCtlrC>(this)) {}

tMetaClientNewsPanel::~tMetaClientNewsPanel()
{
    tOptexLock lock(&fLock);
    fCtlr.reset();
}

bool tMetaClientNewsPanel::IsReady()
{
    tOptexLock lock(&fLock);
    Start();
    return false;
}

void tMetaClientNewsPanel::RegisterCreators()
{
    nAsyncClientNewsProcedures::RegisterCreators(*this);
}

void tMetaClientNewsPanel::NotifyMenus(std::initializer_list<size_t> menus)
{
    for (size_t n : menus)
        fPanelMgr->GetMenuValues()[n].NotifyListChanged();
}

void tMetaClientNewsPanel::HandleUIEvent(tGameEvent event)
{
    tOptexLock lock(&fLock);
    if (fCtlr == nullptr)
        return;
    auto& values = fPanelMgr->GetMenuValues();
    const auto value = static_cast<int32_t>(event.fData[0]);
    switch (event.fType) {
    case kSortChosen:
        values[0].SetSelected(value);
        NotifyMenus({1, 2});
        fCtlr->ApplySort(values[0].GetSelected());
        break;
    case kSubscriptionChosen:
        NotifyMenus({0});
        values[1].SetSelected(value);
        NotifyMenus({2});
        fCtlr->ToggleSubscription(values[1].GetSelected());
        break;
    case kMenuTwoChosen:
        // The third menu only stores its value; the controller has no items for it.
        NotifyMenus({0, 1});
        values[2].SetSelected(value);
        break;
    case kSortOpened:
        NotifyMenus({1, 2});
        break;
    case kSubscriptionOpened:
        NotifyMenus({0, 2});
        break;
    case kMenuTwoOpened:
        NotifyMenus({0, 1});
        break;
    default:
        break;
    }
}

void tMetaClientNewsPanel::Poll()
{
    if (fCtlr != nullptr)
        fCtlr->MergeIncomingStories();
}

void tMetaClientNewsPanel::Show()
{
    tMetaClientPanel::Show();
    tOptexLock lock(&fLock);
    nMetaClient::ClientUI().mShowSceneAt(kScene, true, nullptr, GetSceneWidth(), GetSceneHeight());
    fCtlr->BuildMenus();
    // A merge writes the lines only when stories waited. Otherwise they are written here, because
    // the rebuilt subscriptions start switched on and stories hidden before the tab closed must
    // appear again.
    if (!fCtlr->MergeIncomingStories())
        fCtlr->RefillNewsLines();
}

void tMetaClientNewsPanel::Hide()
{
    tMetaClientPanel::Hide();
    tOptexLock lock(&fLock);
    fCtlr->ClearMenus();
    nMetaClient::ClientUI().mHideScene(kScene);
}

void tMetaClientNewsPanel::PostLocalStory(const tNewsStory& story)
{
    // The story joins the end of the waiting list, so stories that were already waiting are merged
    // with it and come before it.
    fCtlr->AddIncomingStory(story);
    fCtlr->MergeIncomingStories();
}
