/*
 * Draws two-dimensional labels over the battle view: boxes for entities off the screen, readouts
 * around those on it, and one readout for the entity under the mouse. DrawMarkers runs mDrawMarker
 * over the off-screen list, then once more for the hovered entry, and fills the rectangle list as
 * it goes. The readouts share mNamePart and mPlace, and the distances come from RangeAndSpeed as
 * seen from GetReferenceShip. Two values outlive a call: the reference ship's id, and the
 * highlight flag that one DrawMarkers call sets and the next one's first pass reads.
 */
#include "battle/screen/BattleMarkers.h"

#include "CORE/vxr3d/glsurface/GLSurface.h"
#include "battle/screen/BattleOverlay.h"
#include "battle/screen/MarkerNames.h"
#include "battle/screen/OffscreenIconSheet.h"
#include "battle/screen/OverlayPixels.h"
#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/TeamRelation.h"
#include "fx/present/Visual3D.h"
#include "shipsys/set/ShipSystems.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace tState_Namespace_Tactical {
namespace nBattleMarkers {

constexpr uint32_t kHoverable = 2;
constexpr uint32_t kAsteroidOrSun = 16;
constexpr uint32_t kHypermass = 32768;
constexpr int32_t kRaceRows = 15;

std::string Format(const char* format, double value)
{
    // snprintf cuts at 63 characters, so a huge value loses its tail and cannot overrun the
    // buffer.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Rounded to the nearest whole number, saturated to 16 bits.
int32_t Screen16(double value)
{
    // NaN passes through clamp unchanged and its conversion to an integer is undefined, so it is
    // caught first; infinities clamp to the limits.
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(std::round(value), -32768.0, 32767.0));
}

int32_t Width(const tGLRect& r)
{
    return static_cast<int32_t>(std::min<int64_t>(r.mWidth(), INT32_MAX));
}
int32_t Height(const tGLRect& r)
{
    return static_cast<int32_t>(std::min<int64_t>(r.mHeight(), INT32_MAX));
}

// The sensors of a ship's set: the degradation and whether they hold a lock; false for
// anything without a set.
bool Sensors(tEntity& entity, int32_t& degradation, bool& lock)
{
    tEntityShip* ship = entity.AsShipObject();
    tShipSystems* systems = ship != nullptr ? ship->GetSystems() : nullptr;
    // Both outputs keep the caller's values when there is no set, so the caller must give them
    // defaults.
    if (systems == nullptr)
        return false;
    degradation = systems->GetSensorDegradation(0);
    lock = systems->IsSensorLockActive();
    return true;
}

uint32_t Pack(tGLSurface& surface, const tGLColor& colour)
{
    const tGLPixFmt* format = surface.mGetPixFmt();
    return format != nullptr ? PackColor(*format, colour) : 0;
}

}  // namespace nBattleMarkers

using namespace nBattleMarkers;

void ClipToScreenEdge(const float (&e)[4], float (&p)[4], int32_t k, float bound)
{
    // a and b are the signed distances of p and e from the plane where coordinate k equals bound
    // times w, and f is the share of the way from p to e at which that distance is zero. With
    // bound 800, p at 1000 and e at 400 (both w 1), a is 200, b is -400, f is 1/3 and p lands on
    // 800. All four coordinates move, so p stays on the line to e.
    const double a = static_cast<double>(p[k]) - static_cast<double>(p[3]) * bound;
    const double b = static_cast<double>(e[k]) - static_cast<double>(e[3]) * bound;
    const double denominator = a - b;
    if (denominator == 0.0 || !std::isfinite(denominator))
        return;
    const double f = a / denominator;
    for (int32_t i = 0; i < 4; ++i)
        p[i] = static_cast<float>(p[i] + (static_cast<double>(e[i]) - p[i]) * f);
}

tEntity* tBattleMarkers::GetReferenceShip()
{
    // The player's ship wins while it exists, and its id is stored on each call; once it is gone,
    // that id still finds the last reference. When neither is found the id is kept, and callers
    // must handle null.
    tEntity* entity = fEntities.GetPlayerShip();
    if (entity == nullptr)
        entity = fEntities.GetEntity(fReferenceShipId);
    if (entity != nullptr)
        fReferenceShipId = entity->fID;
    return entity;
}

void tBattleMarkers::RangeAndSpeed(tEntity& entity, tEntity& reference, double& range, double& speed)
{
    const tVector3& a = entity.GetPosition();
    const tVector3& b = reference.GetPosition();
    const double dx = static_cast<double>(a.fX) - b.fX, dy = static_cast<double>(a.fY) - b.fY,
                 dz = static_cast<double>(a.fZ) - b.fZ;
    // Distance between the surfaces, not the centres: 500 apart with radii 30 and 20 gives 450,
    // shown as 45.0. Overlapping bodies would give a negative distance, which becomes 0.
    range = std::max(0.0, std::sqrt(dx * dx + dy * dy + dz * dz) - entity.GetRadius() - reference.GetRadius()) / 10.0;
    const tPhysicalEntity* body = entity.AsPhysicalEntityObject();
    // A speed of exactly 0 is what the callers test to leave the speed out, so an entity without a
    // physical body shows its range alone.
    speed = body != nullptr ? static_cast<double>(body->GetSpeed()) / 10.0 : 0.0;
    if (!std::isfinite(range))
        range = 0.0;
    if (!std::isfinite(speed))
        speed = 0.0;
}

std::string tBattleMarkers::mNamePart(tEntity& entity)
{
    if (entity.AsShipObject() == nullptr)
        return {};
    tOverlayServices& services = OverlayServices();
    std::string name = GetMarkerName(entity);
    std::string player;
    int32_t team = -1;
    // The player's name is put in front only when the owner's team is still the entity's own team,
    // and not under connection type 8. Anything but a ship has returned an empty part before this.
    if (services.mGetConnectionType() != 8 && services.mFindOwner(entity.fID, player, team) &&
        team == entity.GetTeam() && !player.empty())
        name = player + services.mHudText(8) + name;
    // The limit counts bytes of the joined text, so a long player name can push out the marker
    // name behind it.
    if (name.size() > kMarkerNameLimit)
        name.resize(kMarkerNameLimit);
    return name;
}

void tBattleMarkers::mPlace(tGLSurface& surface, const tMarkerFrame& frame, const std::string& text, int32_t x,
                            int32_t y, const tGLColor& colour)
{
    tOverlayServices& services = OverlayServices();
    // The measured rectangle is moved to the wanted place and then fitted to the viewport, so the
    // text may be drawn away from the x and y passed in.
    tGLRect r = services.mMeasureText(text);
    OffsetRect32(r, x, y);
    KeepRectInViewport(frame.fViewport, r);
    services.mDrawText(surface, text, r.fLeft, r.fTop, colour);
}

void tBattleMarkers::DrawMarkers(tGLSurface& surface, const tMarkerFrame& frame, const tOffscreenList& offscreen,
                                 tScreenRectList& markers)
{
    tEntity* reference = frame.fHudMode > 0 ? GetReferenceShip() : nullptr;
    if (reference == nullptr || !frame.fHasLook)
        return;
    const tClassFontHold classFont;
    const tOffscreenEntry* hovered = nullptr;
    // The first pass draws every usable entry and remembers the hovered one; if several match, the
    // last one wins. The pointer refers into the off-screen list, which must not change before the
    // second pass.
    for (const tOffscreenEntry& entry : offscreen)
        if (entry.fEntity != nullptr && entry.fEntity->IsPhysical())
            if (const tOffscreenEntry* found =
                    mDrawMarker(surface, frame, *entry.fEntity, entry, *reference, 0, markers))
                hovered = found;
    // Set only after the first pass, which therefore works with the previous call's value. The
    // second drawing puts the hovered marker on top and appends its rectangle a second time.
    fHighlight = hovered != nullptr;
    if (hovered != nullptr)
        mDrawMarker(surface, frame, *hovered->fEntity, *hovered, *reference, 1, markers);
}

const tOffscreenEntry* tBattleMarkers::mDrawMarker(tGLSurface& surface, const tMarkerFrame& frame, tEntity& entity,
                                                   const tOffscreenEntry& entry, tEntity& reference, int32_t pass,
                                                   tScreenRectList& markers)
{
    tOverlayServices& services = OverlayServices();
    const tGLRect& view = frame.fViewport;
    float e[4];
    // e is the look point in the same homogeneous screen space as the entry's coordinates, and is
    // the end toward which the clips below pull the marker.
    frame.fScreen.mTransformPoint4(e, &frame.fLook);
    float p[4] = {entry.fX, entry.fY, entry.fZ, entry.fW};
    // Clipping comes before the division by w, because a negative w would flip the signs of x and
    // y and send the marker to the wrong side. Depth goes first, then the side edges, then top and
    // bottom; each test reads the p that the earlier clips left.
    if (p[2] < -p[3])
        ClipToScreenEdge(e, p, 2, -1.0f);
    if (p[2] > p[3])
        ClipToScreenEdge(e, p, 2, 1.0f);
    if (p[0] < p[3] * static_cast<float>(view.fLeft))
        ClipToScreenEdge(e, p, 0, static_cast<float>(view.fLeft));
    if (p[0] > p[3] * static_cast<float>(view.fRight))
        ClipToScreenEdge(e, p, 0, static_cast<float>(view.fRight));
    if (p[1] < p[3] * static_cast<float>(view.fTop))
        ClipToScreenEdge(e, p, 1, static_cast<float>(view.fTop));
    if (p[1] > p[3] * static_cast<float>(view.fBottom))
        ClipToScreenEdge(e, p, 1, static_cast<float>(view.fBottom));
    // No position can be computed from such a w, so the entry gets no box and no rectangle and
    // cannot become the hovered one.
    if (p[3] == 0.0f || !std::isfinite(p[3]))
        return nullptr;
    const int32_t x = Screen16(static_cast<double>(p[0]) / p[3]);
    const int32_t y = Screen16(static_cast<double>(p[1]) / p[3]);
    // The box is 43 wide and 25 high around the clipped point. Only the box is fitted to the
    // viewport; x and y keep the point itself and go into the marker list.
    tGLRect box{x - kBoxLeft, y - kBoxTop, x + kBoxRight, y + kBoxBottom};
    KeepRectInViewport(view, box);

    double range = 0.0, speed = 0.0;
    RangeAndSpeed(entity, reference, range, speed);
    std::string first;
    // While a marker is highlighted, the first pass leaves this text empty and only the second
    // pass writes a range. Speed is added for a moving entity in HUD mode 2 or on the hovered
    // marker.
    if (!fHighlight || pass == 1) {
        if (speed != 0.0 && (frame.fHudMode == 2 || pass == 1))
            first = Format("%.1f ", range) + services.mHudText(0) + Format(" %.1f", speed);
        else
            first = Format("%.1f", range);
    }
    tGLRect block = services.mMeasureText(first);
    const int32_t lineHeight = Height(block);
    std::string second = GetMarkerName(entity);
    std::string player;
    int32_t playerTeam = -1;
    const bool campaign = services.mGetConnectionType() == 8;
    const bool owned = !campaign && services.mFindOwner(entity.fID, player, playerTeam);
    if (owned && !player.empty())
        second = player + services.mHudText(8) + second;
    if (second.size() > kMarkerNameLimit)
        second.resize(kMarkerNameLimit);
    // The name line is counted into the block below the range line, so its width helps decide the
    // side of the label and the size of the rectangle used for picking.
    tGLRect below = services.mMeasureText(second);
    OffsetRect32(below, 0, lineHeight);
    UnionRect32(block, below);
    const int32_t labelWidth = Width(block) + 2;

    const int32_t relation = services.mGetRelation(reference.GetTeam(), entity.GetTeam());
    // Under connection type 8 the icon shows for hostile entities only, from column 1. Otherwise
    // it always shows, in the column of the owner's team, or column 0 when no owner is found or
    // the team is outside 0 to 5.
    bool icon = true;
    int32_t column = 0;
    if (campaign) {
        icon = IsHostile(relation);
        column = 1;
    } else if (owned && playerTeam >= 0 && playerTeam < 6) {
        column = playerTeam;
    }
    // The label goes left when it would cross the right edge, with 9 pixels kept for the icon.
    // With a view ending at 800, a box from 737 to 780 and a label width of 60, 840 exceeds 800,
    // so the block moves by 737 - 60 - 9 = 668.
    const bool left = box.fRight + labelWidth > view.fRight;
    if (left)
        OffsetRect32(block, box.fLeft - labelWidth - (icon ? 9 : 0), 0);
    else
        OffsetRect32(block, box.fRight + 2 + (icon ? 9 : 0), 0);
    OffsetRect32(block, 0, box.fTop);
    KeepRectInViewport(view, block);

    const tEntityShip* referenceShip = reference.AsShipObject();
    // The race is the reference ship's, not the marked entity's, so all boxes of a frame share one
    // row; a reference that is no ship, or a race outside the sheet, uses row 0.
    int32_t row = referenceShip != nullptr ? referenceShip->GetRace() : 0;
    if (row < 0 || row >= kRaceRows)
        row = 0;
    tOffscreenIconSheet& sheet = OffscreenIconSheet();
    if (sheet.IsLoaded()) {
        const int32_t top = box.fBottom - tOffscreenIconSheet::kRowHeight;
        sheet.mDrawPart(&surface, &view, box.fLeft, top, 0, row * tOffscreenIconSheet::kRowHeight,
                        tOffscreenIconSheet::kBoxWidth, tOffscreenIconSheet::kRowHeight);
        if (icon)
            sheet.mDrawPart(&surface, &view, left ? box.fLeft - 7 : box.fLeft + 41, top,
                            tOffscreenIconSheet::kBoxWidth + tOffscreenIconSheet::kIconWidth * column,
                            row * tOffscreenIconSheet::kRowHeight, tOffscreenIconSheet::kIconWidth,
                            tOffscreenIconSheet::kRowHeight);
    }
    DrawHealthBar(surface, tGLRect{box.fLeft + 3, box.fTop + 7, box.fLeft + 40, box.fTop + 11}, frame.fHudColourA,
                  MarkerHealthFraction(entity));
    // The second test overrides the first, so a weapon that also has one of these classifications
    // gets text 1. The initial text stays for anything that matches neither.
    std::string classText = "X?";
    if (const tEntityShip* ship = entity.AsShipObject()) {
        classText = ship->GetClassName() != nullptr ? ship->GetClassName() : "";
    } else {
        if (entity.IsWeapon())
            classText = services.mShipTypeText(0);
        if (entity.IsClassification(kAsteroidOrSun | kHypermass))
            classText = services.mShipTypeText(1);
    }
    services.mDrawClassText(surface, classText, tGLRect{box.fLeft, box.fTop + 11, box.fLeft + 37, box.fTop + 29});
    // On the left side the text is aligned to the block's right end, so that it stays next to the
    // box.
    const int32_t textWidth = Width(services.mMeasureText(first));
    services.mDrawText(surface, first, left ? block.fRight - textWidth : block.fLeft, block.fTop + lineHeight,
                       frame.fHudColourA);
    // Box and label together form the picking area, so pointing at the label also hovers the
    // marker.
    tGLRect whole = box;
    UnionRect32(whole, block);
    markers.Append(whole, x, y, entity.fID);
    return frame.fHoveredMarker != nullptr && frame.fHoveredMarker->fEntityId == entity.fID ? &entry : nullptr;
}

void tBattleMarkers::DrawTargetReadout(tGLSurface& surface, const tMarkerFrame& frame, const tScreenRectList& entities)
{
    tEntity* reference = frame.fHudMode > 0 ? GetReferenceShip() : nullptr;
    if (reference == nullptr)
        return;
    tOverlayServices& services = OverlayServices();
    const int32_t target = reference->GetTargetID();
    int32_t degradation = 0;
    // Starts true so that a reference without a ship set is not treated as lacking a lock.
    bool lock = true;
    const bool hasSensors = Sensors(*reference, degradation, lock);
    for (const tScreenRectEntry& entry : entities) {
        tEntity* entity = fEntities.GetEntity(entry.fEntityId);
        if (entity == nullptr || entity == reference)
            continue;
        const tGLRect rect{entry.fLeft, entry.fTop, entry.fRight, entry.fBottom};
        // The bracket shows the reference's sensors: steady without a set or with a lock and no
        // degradation, noisy otherwise. A missing lock switches to the second HUD colour and adds
        // 5 to the noise, so degradation 3 draws with 8.
        if (target != -1 && entity->fID == target && !frame.fHardware) {
            const auto impulse = [&services](int32_t n) { return services.mImpulseOfTurn(n); };
            if (!hasSensors)
                DrawBracket(surface, Pack(surface, frame.fHudColourA), rect);
            else if (!lock)
                DrawNoisyBracket(surface, Pack(surface, frame.fHudColourB), rect, degradation + 5, impulse);
            else if (degradation < 1)
                DrawBracket(surface, Pack(surface, frame.fHudColourA), rect);
            else
                DrawNoisyBracket(surface, Pack(surface, frame.fHudColourA), rect, degradation, impulse);
        }
        // In HUD mode 1 only the target goes on; a higher mode gives every listed entity a
        // readout.
        if (frame.fHudMode <= 1 && entity->fID != target)
            continue;
        const int32_t width = Width(rect);
        tGLRect bar{rect.fLeft, entry.fTop - 5, rect.fRight, entry.fTop - 1};
        // Narrow entities get a bar of fixed width centred on them: a rectangle 20 wide starting
        // at 100 gives (43 - 20) / 2 = 11, so the bar runs from 89 to 132.
        if (width <= kBarWidth) {
            bar.fLeft = rect.fLeft - (kBarWidth - width) / 2;
            bar.fRight = bar.fLeft + kBarWidth;
        }
        KeepRectInViewport(frame.fViewport, bar);
        const bool ship = entity->AsShipObject() != nullptr;
        if (ship)
            DrawHealthBar(surface, bar, frame.fHudColourA, MarkerHealthFraction(*entity));
        // Taken after the bar was fitted to the viewport, so the texts centred on it follow a bar
        // that had to move.
        const int32_t cx = bar.fLeft + Width(bar) / 2;
        double range = 0.0, speed = 0.0;
        RangeAndSpeed(*entity, *reference, range, speed);
        std::string line = mNamePart(*entity);
        line += speed == 0.0 ? Format(" %.1f", range)
                             : Format(" %.1f ", range) + services.mHudText(0) + Format(" %.1f", speed);
        const tGLRect measured = services.mMeasureText(line);
        mPlace(surface, frame, line, cx - Width(measured) / 2, entry.fBottom + 1, frame.fHudColourA);
        if (!ship)
            continue;
        // Relation is seen from the local team here, while the off-screen markers use the
        // reference ship's team. Allied takes precedence over the lock word, and the lock is the
        // reference ship's own, so without it every ship that is not allied gets the word.
        const int32_t relation = services.mGetRelation(services.mGetLocalTeam(), entity->GetTeam());
        const bool german = services.mIsGerman();
        const char* word = nullptr;
        if (relation == 1 || relation == 2)
            word = german ? "Verb\xFCndet" : "Allied";
        else if (hasSensors && !lock)
            word = german ? "keine Zielerfassung" : "No Lock";
        if (word != nullptr) {
            const int32_t wordWidth = Width(services.mMeasureText(word));
            mPlace(surface, frame, word, bar.fRight - wordWidth, bar.fTop - Height(measured) - 2, frame.fHudColourA);
        }
        tINIMgr* settings = services.mSettings();
        tShipSystems* systems = entity->AsShipObject()->GetSystems();
        if (systems != nullptr && OverlaySetting(tOverlaySetting::kVollyInfo, settings) != 0) {
            const std::vector<int32_t> volleys = systems->GetVolleyInfo();
            for (size_t i = 0; i < volleys.size(); ++i) {
                const std::string text = std::to_string(i + 1) + ":" + std::to_string(volleys[i]);
                // Volley lines stack upward from the bar: with a line height of 12 the first
                // starts 17 above the entity's top and the second 29. The cap at 1000 bounds the
                // multiplier.
                const int32_t up = static_cast<int32_t>(std::min<size_t>(i + 1, 1000)) * Height(measured);
                mPlace(surface, frame, text, cx - Width(measured) / 2, entry.fTop - 5 - up, frame.fHudColourA);
            }
        }
        const tPhysicalEntity* body = entity->AsPhysicalEntityObject();
        if (body != nullptr && body->GetModel() != nullptr &&
            OverlaySetting(tOverlaySetting::kDisplayScale, settings) != 0) {
            const std::string text = Format("%.1f", static_cast<double>(body->GetModel()->mGetScale()));
            const tGLRect scale = services.mMeasureText(text);
            mPlace(surface, frame, text, cx - Width(scale) / 2, entry.fBottom + Height(scale) + 1,
                   tGLColor{255, 255, 255, 255});
        }
    }
}

void tBattleMarkers::DrawHoverReadout(tGLSurface& surface, const tMarkerFrame& frame)
{
    const tScreenRectEntry* hovered = frame.fHoveredEntity;
    if (hovered == nullptr)
        return;
    tEntity* entity = fEntities.GetEntity(hovered->fEntityId);
    tEntity* player = fEntities.GetPlayerShip();
    // The player's own ship is left out, and so is its current target, which DrawTargetReadout
    // covers. Without a player ship the target test is skipped and the readout can still use the
    // remembered reference.
    if (entity == nullptr || entity == player || !entity->HasPropertyFlag(kHoverable) ||
        (player != nullptr && player->GetTargetID() == hovered->fEntityId))
        return;
    const tGLRect rect{hovered->fLeft, hovered->fTop, hovered->fRight, hovered->fBottom};
    // Drawn before the reference is looked up, so a software view shows the frame even when there
    // is no ship to measure a range from.
    if (!frame.fHardware)
        FrameRect16(surface, OffscreenIconSheet().fColour2, rect);
    const int32_t cx = rect.fLeft + Width(rect) / 2;
    tEntity* reference = GetReferenceShip();
    if (reference == nullptr)
        return;
    tOverlayServices& services = OverlayServices();
    double range = 0.0, speed = 0.0;
    RangeAndSpeed(*entity, *reference, range, speed);
    std::string line = mNamePart(*entity);
    line +=
        speed == 0.0 ? Format("'%.1f", range) : Format(" %.1f ", range) + services.mHudText(0) + Format(" %.1f", speed);
    const tGLRect measured = services.mMeasureText(line);
    mPlace(surface, frame, line, cx - Width(measured) / 2, rect.fBottom + 1, frame.fHudColourA);
}

}  // namespace tState_Namespace_Tactical
