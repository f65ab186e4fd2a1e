/*
 * Filters the messages that reach a panel and keeps the panel's shown and enabled states. Open and
 * Close set the shown flag and then call the virtual Show and Hide, all under the panel's lock.
 * Show and Hide take that lock again, so it has to be one that its owning thread can enter
 * repeatedly.
 */
#include "MetaClient/MetaClientPanel.h"

#include "MetaClient/ClientSenderRule.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrServices.h"

#include <algorithm>

tMetaClientPanel::tMetaClientPanel() : fPanelMgr(&tPanelMgr::Instance()) {}

tMetaClientPanel::~tMetaClientPanel()
{
    // A switch thread that holds the lock finishes first.
    tOptexLock lock(&fLock);
}

bool tMetaClientPanel::IsReady()
{
    tOptexLock lock(&fLock);
    return true;
}

void tMetaClientPanel::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data,
                                     const nSwitch::tOrigin& origin)
{
    if (nMetaClient::RefusedClientPacket(*this, origin, messageID, "a client reaches no panel", fRefused))
        return;
    // Applies only to codes whose upper 16 bits are zero. With own codes {0}, message 0 from a
    // server is refused and counted, while message 2 from the same server goes on to the relay.
    if ((messageID >> 16) == 0 && origin.fKind != nSwitch::tOrigin::kLocal) {
        const std::vector<uint16_t> own = SelfSentCodes();
        if (std::find(own.begin(), own.end(), static_cast<uint16_t>(messageID & 0xFFFF)) != own.end()) {
            ++fRefused;
            ReportRefused(origin, messageID, "only the panel sends itself this code");
            return;
        }
    }
    tRelay::HandleMessage(messageID, data, origin);
}

void tMetaClientPanel::HandleUIEvent(tGameEvent) {}

void tMetaClientPanel::Poll() {}

void tMetaClientPanel::Show()
{
    tOptexLock lock(&fLock);
}

void tMetaClientPanel::Hide()
{
    tOptexLock lock(&fLock);
}

void tMetaClientPanel::SetEnabled(bool enabled)
{
    fEnabled = enabled;
    fPanelMgr->SetPanelTabEnabled(this, enabled);
}

void tMetaClientPanel::Open()
{
    tOptexLock lock(&fLock);
    fShown = true;
    Show();
}

void tMetaClientPanel::Close()
{
    tOptexLock lock(&fLock);
    fShown = false;
    Hide();
}

tCurrentTime& tMetaClientPanel::GetCampaignTime(tCurrentTime& value)
{
    nMetaClient::PanelMgrServices().GetCampaignTime(value);
    return value;
}
