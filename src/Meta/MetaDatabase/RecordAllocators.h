#pragma once
// The class allocators of the campaign records, one static object per record class,
// registered before the program's entry point; the registry numbers them by key text
// on its first use.
#include "Meta/MetaDatabase/AuctionItem.h"
#include "Meta/MetaDatabase/Battles.h"
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/MetaDatabase/MetaMapDesc.h"
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/NewsStory.h"
#include "Meta/MetaDatabase/Notify.h"
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/Turn.h"
#include "common/DataStore/DynamicAllocator.h"

extern tClassAllocator<tAuctionItem> gAuctionItemAllocator;
extern tClassAllocator<tBattles> gBattlesAllocator;
extern tClassAllocator<tCampaignInfo> gCampaignInfoAllocator;
extern tClassAllocator<tMetaMapDesc> gMetaMapDescAllocator;
extern tClassAllocator<tMetaMapHex> gMetaMapHexAllocator;
extern tClassAllocator<tNewsStory> gNewsStoryAllocator;
extern tClassAllocator<tNotify> gNotifyAllocator;
extern tClassAllocator<tPoliticalTensionMatrix> gPoliticalTensionMatrixAllocator;
extern tClassAllocator<tPreparedMissions> gPreparedMissionsAllocator;
extern tClassAllocator<tServCharacter> gServCharacterAllocator;
extern tClassAllocator<tShip> gShipAllocator;
extern tClassAllocator<tTurn> gTurnAllocator;
