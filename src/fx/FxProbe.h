#pragma once
// tFx_Probe: a flying probe, a flickering green glow (its head) shedding small white
// glows that drift back at a tenth of its speed and fade over 0.75 s of the effect clock.
// Head and trail pieces are cells, camera-facing sprites of fx0 sharing one drawing
// routine. Setup takes the position, the velocity and the progress (kept). After Stop the
// trail plays out and the probe finishes itself once its last cell has gone.
//
// Trail cells come from a process-wide pool of blocks: a cell that expires, or whose
// probe is deleted, goes back to it; tFxSystem::Shutdown frees it. The 0.8 chance of a new
// cell and every flicker draw the machine-local generator; the cells drift at the game
// clock's rate (tFxSystem::GameRate). Main thread only.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <cstdint>

class tFxCell_Base {
public:
    tFxCell_Base(const tVector3& colour, float flicker, float step, float floor, float birth);
    tFxCell_Base(const tFxCell_Base&) = delete;
    tFxCell_Base& operator=(const tFxCell_Base&) = delete;
    virtual ~tFxCell_Base() = default;

    // One camera-facing quad of half size GetSize at GetPosition in the colour times a
    // flicker that wanders by up to its step a frame between its floor and 1.
    virtual void Draw(tView3D& view);
    virtual void Update() {}
    virtual float GetSize() = 0;
    virtual tVector3 GetPosition() = 0;

    bool IsActive() const { return fActive; }
    const tVector3& Colour() const { return fColour; }

    // Both cells' texture corners on fx0.
    static constexpr nFxSprite::tCell kCell{64 / 255.0f, 125 / 255.0f, 127 / 255.0f, 64 / 255.0f};

protected:
    bool fActive = true;
    float fBirth;
    tVector3 fColour;
    float fFlicker;
    float fFlickerStep;
    float fFlickerFloor;
};

// A trail cell: white, size 2, drifting at its velocity (slowing by 5 % a frame) and
// fading out over 0.75 s.
class tProbeCell : public tFxCell_Base {
public:
    static constexpr float kLife = 0.75f;

    tProbeCell(const tVector3& position, const tVector3& velocity);

    void Update() override;
    float GetSize() override { return 2.0f; }
    tVector3 GetPosition() override { return fAt; }

    tProbeCell* fNext = nullptr;
    tProbeCell* fPrev = nullptr;

private:
    tVector3 fAt;
    tVector3 fVelocity;
};

class tFx_Probe;

// The head: green, size 6, at its probe's position.
class tProbeHead : public tFxCell_Base {
public:
    explicit tProbeHead(tFx_Probe& owner);

    float GetSize() override { return 6.0f; }
    tVector3 GetPosition() override;

private:
    tFx_Probe& fOwner;
};

// The pool of trail-cell blocks.
namespace nProbeCellPool {
// A cell in a pooled block (the last released first) or a new one; null when none can be had.
tProbeCell* Take(const tVector3& position, const tVector3& velocity);
// Ends the cell and keeps its block; null does nothing.
void Release(tProbeCell* cell);
// Blocks kept for reuse.
int32_t PooledCount();
// Frees every kept block.
void Free();
}  // namespace nProbeCellPool

class tFx_Probe : public tFx_Attached<tFx_Base> {
public:
    static constexpr float kCellChance = 0.8f;

    // Null when allocation fails; not started.
    static tFx_Probe* Create();
    // Releases the trail's cells to the pool.
    ~tFx_Probe() override;

    void Setup(const tVector3& a, const tVector3& b, float scale) override;
    void Update() override;
    void Draw(tView3D& view) override;

    const tVector3& ProbePosition() const { return fAt; }
    // The trail, newest first.
    tProbeCell* Cells() const { return fCells; }
    int32_t CellCount() const;
    tProbeHead& Head() { return fHead; }

private:
    tFx_Probe();

    tVector3 fAt{0, 0, 0};
    tVector3 fVelocity{0, 0, 0};
    float fProgress = 0.0f;
    tProbeHead fHead;
    tProbeCell* fCells = nullptr;
};
