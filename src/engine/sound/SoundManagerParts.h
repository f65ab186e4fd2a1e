#pragma once
// The sound part's helper parts: audio file information (AudioFileInfoPart.h), channel
// groups (ChannelGroupManagerPart.h), priorities (AudioPriorityManagerPart.h) and the
// sound-file manager (SoundFileManager.h).
#include "engine/sound/AudioFileInfoPart.h"
#include "engine/sound/AudioPriorityManagerPart.h"
#include "engine/sound/ChannelGroupManagerPart.h"
#include "engine/sound/SoundFileManager.h"
