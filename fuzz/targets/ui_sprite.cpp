// A UI sprite as a cast file holds it: the input is the item. A sprite ValidateSprite
// accepts is drawn at several places and clips, with and without a tint, into a
// bottom-up and a top-down buffer, and hit-tested at every pixel and around it; a
// refused one is neither drawn nor hit. Nothing may be read outside the item.
#include "FuzzSupport.h"
#include "Vantor/UI/Sprite/SpriteBlit.h"
#include "Vantor/UI/Sprite/UISprite.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly the item's bytes: a read past them is caught by the sanitizer.
    auto item = std::make_unique<uint8_t[]>(size == 0 ? 1 : size);
    if (size != 0)
        std::memcpy(item.get(), data, size);
    constexpr int32_t kWidth = 48;
    constexpr int32_t kHeight = 40;
    std::vector<uint16_t> buffer(size_t(kWidth) * kHeight, 0x0421);
    const bool valid = ValidateSprite(item.get(), size);
    nFuzz::Observe(static_cast<uint32_t>(CheckSprite(item.get(), size)));
    if (!valid) {
        if (DrawSpriteChecked(item.get(), size, 0, 0, 0, 0, kWidth, kHeight, buffer.data(), kWidth * 2, kHeight, false,
                              0, true) ||
            SpriteHitTestChecked(item.get(), size, 0, 0))
            __builtin_trap();
        return 0;
    }
    const tUISpriteHeader h = tUISpriteHeader::Read(item.get());
    const int32_t places[][2] = {{0, 0}, {-3, 2}, {kWidth - 5, kHeight - 4}, {7, -6}};
    for (const auto& [x, y] : places) {
        for (const uint32_t tint : {0u, 0x3DEFu}) {
            for (const bool bottomUp : {false, true}) {
                DrawSprite(item.get(), x, y, 2, 1, kWidth - 3, kHeight - 2, buffer.data(), kWidth * 2, kHeight,
                           bottomUp, tint, tint == 0);
                // A clip the caller got wrong is cut to the sprite and the buffer.
                DrawSprite(item.get(), x, y, -100, -100, 1000, 1000, buffer.data(), kWidth * 2, kHeight, bottomUp, tint,
                           false);
            }
        }
    }
    const int32_t w = std::min<int32_t>(h.fWidth, 64);
    const int32_t hh = std::min<int32_t>(h.fHeight, 64);
    uint32_t hits = 0;
    for (int32_t y = -1; y <= hh; ++y)
        for (int32_t x = -1; x <= w; ++x)
            hits += SpriteHitTest(item.get(), x - h.fHotX, y - h.fHotY) ? 1 : 0;
    nFuzz::Observe(hits);
    uint32_t sum = 0;
    for (uint16_t p : buffer)
        sum = sum * 31 + p;
    nFuzz::Observe(sum);
    return 0;
}
