/*
 * Draws a glowing head and a fixed array of spark slots that are filled and freed in place. Setup
 * records the head; Draw sheds new sparks through Emit, draws the head, then draws the live sparks
 * and frees the slots of expired ones. Update fits fPosition and fRadius around head and sparks,
 * and calls Finish once the effect is stopped and no slot is active. As Draw frees the slots, that
 * comes in an Update after the Draw that retired the last spark.
 */
#include "fx/FxPlasma.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxExplosion.h"
#include "fx/FxSystem.h"
#include "fx/present/FxState.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr float kTwoPi = 2.0f * 3.14159265359f;

std::array<tFxSystem::tClassTexture, 5> gTextures{{
    tFxSystem::tClassTexture{"assets/textures/red-plasma.bmp"},
    tFxSystem::tClassTexture{"assets/textures/orange-plasma.bmp"},
    tFxSystem::tClassTexture{"assets/textures/yellow-plasma.bmp"},
    tFxSystem::tClassTexture{"assets/textures/green-plasma.bmp"},
    tFxSystem::tClassTexture{"assets/textures/violet-plasma.bmp"},
}};

float Fraction(float x)
{
    return x - std::floor(x);
}

// A camera-space quad of half size h about p over the cell, (u0, v0) at (-h, -h).
void LowQuad(tView3D& view, const nFxSprite::tCell& c, float x, float y, float z, float h)
{
    if (!view.mBegin(7))
        return;
    nFxSprite::Corner(view, c.fU0, c.fV0, x - h, y - h, z);
    nFxSprite::Corner(view, c.fU1, c.fV0, x + h, y - h, z);
    nFxSprite::Corner(view, c.fU1, c.fV1, x + h, y + h, z);
    nFxSprite::Corner(view, c.fU0, c.fV1, x - h, y + h, z);
    view.mEnd();
}

}  // namespace

tFx_Plasma* tFx_Plasma::Create(int32_t variant)
{
    return new (std::nothrow) tFx_Plasma(variant);
}

// The variant is clamped here so that Draw can index gTextures with it unchecked.
tFx_Plasma::tFx_Plasma(int32_t variant) : fVariant(std::clamp(variant, 0, 4))
{
    fCull = true;
    for (tFxSystem::tClassTexture& texture : gTextures)
        texture.Acquire();
}

nFxSprite::tCell tFx_Plasma::Cell(int32_t n)
{
    // Rows run down from v = 255 / 256, so fV0 is above fV1. Cell 32 is column 2 of row 5: u from
    // 84 / 256 to 125 / 256, v from 45 / 256 to 4 / 256.
    const int32_t column = n % 6, row = n / 6;
    return {static_cast<float>(42 * column) / 256.0f, static_cast<float>(255 - 42 * row) / 256.0f,
            static_cast<float>(42 * column + 41) / 256.0f, static_cast<float>(255 - 42 * row - 41) / 256.0f};
}

int32_t tFx_Plasma::HeadFrameAt(float t)
{
    return nFxSprite::LoopFrame(t, 2.0f, 32);
}

int32_t tFx_Plasma::SparkFrameAt(float t)
{
    return nFxSprite::LoopFrame(t, 5.0f, 4);
}

float tFx_Plasma::SparkBrightness(double age)
{
    const float a = static_cast<float>(age);
    // Rises to 1 at 0.02125 s and falls to 0 at 0.0425 s; beyond that it would go negative, so
    // Draw drops older sparks before asking.
    return a <= kSparkPeak ? a / kSparkPeak : 1.0f - (a - kSparkPeak) / (kSparkLife - kSparkPeak);
}

tVector3 tFx_Plasma::SparkAt(const tSpark& spark, double now)
{
    return spark.fOrigin + spark.fVelocity * static_cast<float>(now - spark.fBirth);
}

int32_t tFx_Plasma::ActiveSparks() const
{
    return static_cast<int32_t>(
        std::count_if(fSparks.begin(), fSparks.end(), [](const tSpark& s) { return s.fActive; }));
}

void tFx_Plasma::Setup(const tVector3& a, const tVector3& b, float scale)
{
    Start();
    fHead = a;
    fVelocity = b;
    fProgress = scale;
}

void tFx_Plasma::Emit()
{
    if (!fEmitting) {
        fEmitting = true;
        // The launch point is where the head is at the first Emit, not at the first Setup; the
        // distance is 0 then, so that call sheds nothing.
        fLaunch = fHead;
        fEmitted = 0;
    }
    // A running total for the flight, not a number for this frame: 2.5 units from launch ask for
    // 15, and with 12 already shed this call adds 3. When no slot is free, fEmitted stays behind
    // and later calls make up the shortfall.
    const int32_t target = static_cast<int32_t>(std::floor(kSparksPerUnit * (fHead - fLaunch).mLength()));
    const float s = 1.0f - fProgress;
    const double now = tFxSystem::GameTime();
    for (tSpark& spark : fSparks) {
        if (fEmitted >= target)
            break;
        if (spark.fActive)
            continue;
        const float x = 2.0f * RandomUnitFloat() - 1.0f;
        const float y = 2.0f * RandomUnitFloat() - 1.0f;
        const float z = 2.0f * RandomUnitFloat() - 1.0f;
        const tVector3 r(x, y, z);
        // The same r sets offset and velocity, so a spark flies straight out from the head; at
        // progress 0 it starts up to 0.8 away on each axis.
        spark.fOrigin = fHead + r * (kHeadHalfSize * s * 0.5f);
        spark.fVelocity = r * kSparkSpeed;
        spark.fBirth = now;
        spark.fActive = true;
        ++fEmitted;
    }
}

void tFx_Plasma::Update()
{
    const double now = tFxSystem::GameTime();
    tVector3 sum = fHead;
    int32_t active = 0;
    for (const tSpark& spark : fSparks)
        if (spark.fActive) {
            sum += SparkAt(spark, now);
            ++active;
        }
    if (!fAlive && active == 0) {
        // Played out: the head is gone and so is the last spark.
        Finish();
        return;
    }
    fPosition = sum / static_cast<float>(1 + active);
    // A squared distance, so the radius never falls below about 1.41 and one root at the end is
    // enough.
    float largest = 2.0f;
    for (const tSpark& spark : fSparks)
        if (spark.fActive) {
            const tVector3 d = SparkAt(spark, now) - fPosition;
            largest = std::max(largest, d.mDot(d));
        }
    fRadius = std::sqrt(largest);
}

void tFx_Plasma::Draw(tView3D& view)
{
    if (!fStarted)
        return;
    const float clock = tFxSystem::fNow;
    const float b = 1.0f - fProgress;
    const uint32_t texture = gTextures[static_cast<size_t>(fVariant)].Handle();
    {
        nFxSprite::tSpriteSettings settings(view, 3);
        nFxSprite::EnterCameraSpace(view, fHead);
        if (fAlive) {
            Emit();
            tVector3 p = fHead;
            tFxSystem::fCameraMatrix.mTransformPoint(&p);
            tMatrix4 spin{1};
            spin.mRotateZRad(Fraction(0.05f * clock) * kTwoPi);
            // The turn comes before the move, so the quad, built about the origin, spins about its
            // own centre.
            spin.mTranslateGlobal(p.fX, p.fY, p.fZ);
            view.mSetObjectMatrix(&spin);
            view.mBindTexture(texture);
            view.mColor(b, b, b);
            LowQuad(view, Cell(HeadFrameAt(clock)), 0, 0, 0, b * kHeadHalfSize);
            // The sparks' corners are already in camera space, so the head's matrix must not stay
            // set.
            view.mSetObjectMatrix(&nFxSprite::Identity());
        }
        const nFxSprite::tCell spark = Cell(32 + SparkFrameAt(clock));
        const double now = tFxSystem::GameTime();
        const float h = b * kSparkHalfSize;
        for (tSpark& s : fSparks) {
            if (!s.fActive)
                continue;
            const double age = now - s.fBirth;
            if (age > kSparkLife) {
                s.fActive = false;
                continue;
            }
            const float k = SparkBrightness(age) * b;
            tVector3 p = SparkAt(s, now);
            tFxSystem::fCameraMatrix.mTransformPoint(&p);
            view.mBindTexture(texture);
            view.mColor(k, k, k);
            LowQuad(view, spark, p.fX, p.fY, p.fZ, h);
        }
    }
    nFxSprite::LeaveCameraSpace(view);
}

tFx_PlasmaVent* tFx_PlasmaVent::Create()
{
    return new (std::nothrow) tFx_PlasmaVent();
}

void tFx_PlasmaVent::Draw(tView3D& view)
{
    if (fStarted)
        tFx_Explosion::DrawPuff(view, fAnchor, fScale);
}
