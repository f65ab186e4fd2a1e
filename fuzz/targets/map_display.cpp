// The mission map display over arbitrary maps: a width and height (0 and 65535 included),
// an area rectangle, a centre point and a list of objects (kinds and icon types in and
// out of the icon table, any cells), then steps: Show with any mode, one frame of
// drawing, a tick, a label query, an animation run to its end and a fresh SetMap.
// The frame draws into a stage's surface; no pixel outside the area may change, an
// animation must end, and a label is always a name of the icon table.
#include "FuzzSupport.h"
#include "Vantor/UI/Stage/Stage.h"
#include "states/MapDisplay.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 64;
constexpr uint16_t kUntouched = 0x1234;

tMissionMapDescription ReadMap(nFuzz::tReader& in, tRect16& area, tPoint16& centre)
{
    tMissionMapDescription map;
    map.fWidth = in.U16();
    map.fHeight = in.U16();
    int16_t values[6];
    for (int16_t& value : values)
        value = static_cast<int16_t>(in.U16());
    area = MakeRect16(values[0], values[1], values[2], values[3]);
    SetPoint16(centre, values[4], values[5]);
    const uint8_t count = in.U8();
    for (uint8_t i = 0; i < count && !in.Empty(); ++i) {
        const auto kind = static_cast<int8_t>(in.U8());
        const auto iconType = static_cast<int8_t>(in.U8());
        const auto x = static_cast<int16_t>(in.U16());
        const auto y = static_cast<int16_t>(in.U16());
        const bool visible = (in.U8() & 1) != 0;
        map.fObjects.emplace_back(kind, x, y, visible, 0, iconType, "object");
    }
    return map;
}

// Counts what it is asked to draw.
class tCountingPainter : public tMapPainter {
public:
    void mFill(uint16_t, const tRect16&) override { ++fCount; }
    void mLine(uint16_t, int32_t, int32_t, int32_t, int32_t, uint32_t) override { ++fCount; }
    void mSprite(const void*, int32_t, int32_t) override { ++fCount; }
    uint64_t fCount = 0;
};

void CheckOutside(const std::vector<uint16_t>& pixels, const tRect16& area)
{
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if (!PointInRect16(area, x, y) && pixels[static_cast<size_t>(y * kWidth + x)] != kUntouched)
                nFuzz::Fail("the map display drew outside its area");
}

void CheckLabel(const std::string& label)
{
    if (label.empty())
        return;
    for (int32_t i = 0; i < tMapDisplay::kIconCount; ++i)
        if (label == tMapDisplay::IconName(i))
            return;
    nFuzz::Fail("a label that is no icon name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader in(data, size);
    std::vector<uint16_t> pixels(static_cast<size_t>(kWidth * kHeight), kUntouched);
    tStageBase stage;
    stage.mInitSurface(pixels.data(), kWidth, kHeight, kWidth * 2, false);
    SetCurrentUIStage(&stage);
    {
        tRect16 area;
        tPoint16 centre;
        tMissionMapDescription map = ReadMap(in, area, centre);
        tMapDisplay display;
        display.SetMap(&map, area, centre);
        for (int32_t step = 0; step < 64 && !in.Empty(); ++step) {
            switch (in.U8() % 6) {
            case 0:
                display.Show(static_cast<int8_t>(in.U8()));
                break;
            case 1:
                if (display.mGetFrame() != nullptr)
                    display.mGetFrame()->mDraw(nullptr);
                CheckOutside(pixels, display.mGetArea());
                break;
            case 2:
                display.Tick();
                break;
            case 3: {
                const int32_t x = static_cast<int16_t>(in.U16()), y = static_cast<int16_t>(in.U16());
                CheckLabel(display.mLabelAt(x, y));
                nFuzz::Observe(static_cast<uint64_t>(display.CellCentre(x, y).fX));
                break;
            }
            case 4: {
                int32_t frames = 0;
                // A frame the stage cuts away draws nothing: the animation is run
                // through a painter of the test's own.
                tCountingPainter painter;
                while (display.mGetAnimation() != tMapDisplay::kNoAnimation) {
                    display.mDraw(painter);
                    if (++frames > 20000)
                        nFuzz::Fail("an animation that does not end");
                }
                nFuzz::Observe(painter.fCount);
                break;
            }
            default:
                map = ReadMap(in, area, centre);
                display.SetMap(&map, area, centre);
                std::fill(pixels.begin(), pixels.end(), kUntouched);
                break;
            }
            if (display.mGetObjects().size() > map.fObjects.size())
                nFuzz::Fail("more objects than the map has");
        }
    }
    if (stage.mGetChildCount() != 0)
        nFuzz::Fail("the display left its frame on the stage");
    SetCurrentUIStage(nullptr);
    return 0;
}
