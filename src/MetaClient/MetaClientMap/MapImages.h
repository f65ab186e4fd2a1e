#pragma once
// The map's sprite images from the UI's cast, found by (name, frame): a sprite item
// gives itself for frame 0 (frame n is the n-th sprite after it), a sequence its n-th
// sprite. What is found stays locked while the set keeps it. A name the cast does not
// hold, or a frame it has not, is reported once per look-up and gives no image, which
// draws nothing. Main thread only.
#include "MetaClient/MetaClientMap/SpriteAnimation/AnimatingSprite.h"

#include <cstdint>
#include <vector>

class tMapImageSet {
public:
    using tImage = tAnimatingSprite::tImage;

    tMapImageSet() = default;
    tMapImageSet(const tMapImageSet&) = delete;
    tMapImageSet& operator=(const tMapImageSet&) = delete;
    ~tMapImageSet();

    tImage Find(const char* name, uint32_t frame);
    // Unlocks everything found.
    void Release();

    // The sprite bytes of an image; null for none.
    static const void* SpriteData(tImage image);

private:
    std::vector<uint32_t> fSprites;
    std::vector<uint32_t> fSequences;
};
