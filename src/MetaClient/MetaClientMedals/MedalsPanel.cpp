/*
 * Turns the bits of the character's medal word into fixed buttons on the medals scene. Show and
 * Hide each hold the panel's lock throughout, while the character is locked just long enough to
 * copy the word.
 */
#include "MetaClient/MetaClientMedals/MedalsPanel.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientMedals/MedalsPanelCreator.h"
#include "network/VQXPlayer.h"

namespace {

using nMetaClient::ClientUI;

constexpr const char* kRankMedalPrefix = "cRankMedals_";
constexpr const char* kMissionMedalPrefix = "cMissionMedals_";
constexpr const char* kSpecialMedalPrefix = "cSpecialMedals_";

}  // namespace

nSwitch::tDataHandler* tMedalsPanelCreator::MakeHandler()
{
    return new tMedalsPanel;
}

tMedalsPanel::tMedalsPanel() = default;

tMedalsPanel::~tMedalsPanel() = default;

std::string tMedalsPanel::MedalControlName(int32_t number)
{
    // Each range counts from 0 in its own row, so medal 7 is "cMissionMedals_1".
    if (number >= 1 && number <= 5)
        return kRankMedalPrefix + std::to_string(number - 1);
    if (number >= 6 && number <= 9)
        return kMissionMedalPrefix + std::to_string(number - 6);
    return kSpecialMedalPrefix + std::to_string(number - 10);
}

bool tMedalsPanel::ShowMedal(int32_t number)
{
    return ClientUI().mFixValueButton(kMedalsScene, MedalControlName(number).c_str(), 1);
}

void tMedalsPanel::Show()
{
    tOptexLock lock(&fLock);
    ClientUI().mShowSceneAt(kBackgroundScene, true, nullptr, kSceneWidth, kSceneHeight);
    ClientUI().mShowSceneAt(kMedalsScene, true, nullptr, kSceneWidth, kSceneHeight);
    uint32_t medals = 0;
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        // Without a character the word stays 0: both scenes still show, with no medal fixed.
        if (character.Get() != nullptr)
            medals = character->GetMedals();
    }
    // Bit 5 is medal 6, "cMissionMedals_0". ShowMedal's result is ignored, so a missing button
    // doesn't stop the later ones.
    for (uint32_t bit = 0; bit < kShownMedals; ++bit)
        if ((medals & (1u << bit)) != 0)
            ShowMedal(static_cast<int32_t>(bit + 1));
}

void tMedalsPanel::Hide()
{
    tOptexLock lock(&fLock);
    ClientUI().mHideScene(kMedalsScene);
    ClientUI().mHideScene(kBackgroundScene);
}
