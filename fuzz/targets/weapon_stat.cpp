// The weapon buttons of the battle panels fed arbitrary weapon status records: NaNs and
// infinities, barrel counts past 4 and below 0, weapon types past 40, any display mode
// and arc. Each record goes through a weapon button's and a weapon status button's
// notification, in modes 0 and 1 by the first byte, and both draw into a small surface.
// The charge bars must stay inside the button and no draw may write past the pixels.
#include "FuzzFileSystem.h"
#include "FuzzSupport.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Surface/Surface.h"
#include "ui/WeaponButtons.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

// Makes a sprite with every pixel set to 7. The cast to size_t widens the product before the
// multiplication.
std::vector<uint8_t> Sprite(uint16_t width, uint16_t height)
{
    tUISpriteImage image;
    image.fWidth = width;
    image.fHeight = height;
    image.fPixels.assign(static_cast<size_t>(width) * height, 7);
    return WriteUISprite(image);
}

// Adds a value button asset under the given name, with the sprite numbers as its normal images.
// The writer takes ownership of the asset, so it cannot be used here afterwards.
void AddTemplate(tCastWriter& writer, const char* name, std::vector<uint32_t> sprites, uint16_t largest)
{
    auto value = std::make_unique<tValueBtnAsset>(10, 0);
    value->fLargestValue = largest;
    value->fSprites.fNormal = std::move(sprites);
    value->fName = tString(name);
    writer.mAdd(std::move(value));
}

// Image 1 the weapon's 40 x 30 picture, 2 to 4 small ones; the templates the buttons
// name.
void OpenCast()
{
    // The cast is built once per process and stays open for later inputs.
    static bool open = false;
    if (open)
        return;
    open = true;
    nFuzz::ProgramFolder();
    tCastWriter writer;
    // The order of these additions matters, because the templates below refer to the images by
    // number: this one is 1, and the loop adds 2, 3 and 4.
    writer.mAddItem(std::make_unique<tBmpAsset>(1, 1), Sprite(40, 30));
    for (int32_t i = 0; i < 3; ++i)
        writer.mAddItem(std::make_unique<tBmpAsset>(1, 1), Sprite(6, 4));
    AddTemplate(writer, "PHASER01", {1, 2}, 2);
    AddTemplate(writer, "PHASER", {1, 3}, 2);
    for (const char* count : {"NO_WEAPON", "SINGLE_WEAPON", "DUAL_WEAPON", "TRIPLE_WEAPON", "QUAD_WEAPON"})
        AddTemplate(writer, count, {4}, 0);
    // 46 entries cover the values 0 to 45, and all of them show image 3.
    AddTemplate(writer, "A3_WEAPONARC", std::vector<uint32_t>(46, 3), 45);
    AddTemplate(writer, "SELECT_BORDER", {2, 3}, 1);
    const std::vector<uint8_t> bytes = writer.mCastBytes();
    nFuzz::WriteFile(bytes.data(), bytes.size(), "prog/weapons.x5");
    // Without the cast the buttons would lack the templates named above, so a failed open stops
    // the process.
    if (!gCastMgr.mOpen("weapons.x5"))
        std::abort();
}

// Takes the fields in a fixed order and without any range check, so the buttons meet the raw
// values. Changing the order changes what existing inputs mean.
tWeaponStat ReadStat(nFuzz::tReader& input)
{
    tWeaponStat stat;
    stat.fWeaponType = static_cast<int32_t>(input.U32());
    stat.fState = static_cast<int32_t>(input.U32());
    stat.fSelected = input.U8();
    stat.fHighlight = input.U8();
    stat.fDisplayMode = static_cast<int32_t>(input.U32());
    for (float& charge : stat.fBarrelCharge)
        charge = input.F32();
    stat.fFullCharge = input.F32();
    stat.fBarrelCount = static_cast<int32_t>(input.U32());
    stat.fChargeFraction = input.F32();
    stat.fA3ArcCode = static_cast<int32_t>(input.U32());
    stat.fFiringArc = static_cast<int32_t>(input.U32());
    for (int32_t& group : stat.fGroups)
        group = static_cast<int32_t>(input.U32());
    return stat;
}

// Aborts if a charge bar starts above or left of the button, ends right of it, or has a width
// outside 0 to 40.
void CheckBars(const tWeaponButton& button)
{
    const tRect16 bounds = button.mGetBounds();
    for (const tChargeBar& bar : button.mChargeBars()) {
        if (bar.fBand.fTop < bounds.fTop || bar.fBand.fLeft < bounds.fLeft || bar.fBand.fRight > bounds.fRight)
            std::abort();
        if (bar.fWidth < 0 || bar.fWidth > 40)
            std::abort();
        // Widths are at most 40 here, so adding 100 keeps the two cases apart: a width of 25 gives
        // 25 uncharged and 125 charged.
        nFuzz::Observe(static_cast<uint64_t>(bar.fWidth) + (bar.fCharged ? 100u : 0u));
    }
}

}  // namespace

// Puts both kinds of button on one stage and one surface, attaches them to a single value, and
// feeds it records until the input runs out. Each record is set, the bars are checked, and then
// both buttons draw. The cast must be open before the buttons get their picture name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OpenCast();
    nFuzz::tReader input(data, size);
    const uint8_t mode = input.U8() & 1;
    const tString picture(mode == 0 ? "PHASER01" : "PHASER");

    std::vector<uint16_t> pixels(static_cast<size_t>(kWidth * kHeight), 0);
    // The row length is in bytes: 64 pixels of 16 bits make 128.
    tSurface surface(pixels.data(), 0, 0, kWidth, kHeight, kWidth * 2, 0, 0);
    tStageBase stage;
    stage.mSetStage(&stage);
    auto* weapon = new tFlashWeaponButton;
    auto* status = new tA3WeaponButton;
    for (tWeaponButtonBase* button :
         {static_cast<tWeaponButtonBase*>(weapon), static_cast<tWeaponButtonBase*>(status)}) {
        stage.mAddChild(button);
        button->mSetSurface(&surface);
        button->mSetMode(mode);
        button->mSetPicture(&picture);
    }
    weapon->mSetFlashing(input.U8() & 1);
    tValueWeaponStat value;
    value.mAttach(weapon);
    value.mAttach(status);
    // Emptiness is tested only between records, so the last record may begin with fewer bytes left
    // than it needs.
    while (!input.Empty()) {
        value.mSet(ReadStat(input));
        CheckBars(*weapon);
        weapon->mDraw(nullptr);
        status->mDraw(nullptr);
        nFuzz::Observe(static_cast<uint64_t>(weapon->mGetState()) ^ static_cast<uint64_t>(status->mBarWidth()));
    }
    // Detaching comes before the deletes below, so the value holds no pointer to a destroyed
    // button.
    value.mDetachAll();
    // The first child is fetched anew each time because the removal changes the list. The buttons
    // were made with new, and this loop deletes them after taking them off the stage.
    while (tObjBase* child = stage.mGetFirstChild()) {
        stage.mRemoveChild(child, false);
        delete child;
    }
    return 0;
}
