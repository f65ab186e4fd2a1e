#include "battle/screen/BattleHudText.h"

#include "Vantor/Base/StrMgr/FormatStr.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/core/EntityMgr.h"

namespace tState_Namespace_Tactical {

void tBattleHudText::ShowText(const char* key)
{
    if (key == nullptr)
        return;
    tBattleScreenServices& services = BattleScreenServices();
    services.mShowText(services.mLookupUIString(key, 0), nullptr);
}

void tBattleHudText::ShowMessage(const char* key, int32_t flag, uint32_t argb, float value)
{
    if (key != nullptr)
        BattleScreenServices().mShowMessage(key, flag, &argb, value);
}

void tBattleHudText::ShowKeyed(const char* key, int32_t variant, float seconds)
{
    if (key != nullptr)
        BattleScreenServices().mShowMessage(key, variant, nullptr, seconds);
}

void tBattleHudText::ShowLine(const char* text)
{
    if (text != nullptr)
        BattleScreenServices().mShowText(tString(text), nullptr);
}

// The message's variant (the flag) with its one tag filled, in the message's colour;
// nothing without the string tables.
void tBattleHudText::ShowTaggedMessage(const char* key, const char* tag, const char* text, int32_t flag, uint32_t argb,
                                       float)
{
    if (key == nullptr || tag == nullptr || !tStrManagerPart::IsAvailable())
        return;
    tFormatStr format;
    format.mAddCharTag(tag, text != nullptr ? text : "");
    tString line;
    format.mFormatVariant(line, key, flag > 0 ? flag : 0);
    BattleScreenServices().mShowText(line, &argb);
}

// A second Enter without an Exit binds again and keeps the output from before the first;
// a world left without an Exit is not touched again (it may be gone).
void tBattleHudText::Bind(tEntityMgr& world)
{
    tEntityHudText*& output = world.Services().fHudText;
    if (fWorld != &world || output != this)
        fBefore = output != this ? output : nullptr;
    fWorld = &world;
    output = this;
}

void tBattleHudText::Unbind()
{
    if (fWorld == nullptr)
        return;
    if (fWorld->Services().fHudText == this)
        fWorld->Services().fHudText = fBefore;
    fWorld = nullptr;
    fBefore = nullptr;
}

}  // namespace tState_Namespace_Tactical
