/*
 * Runs a trail of short-lived cells behind a moving head. Update ages the cells, unlinks the
 * expired ones and then, while attached, may add one at the front of the list; Draw goes over the
 * list and then the head, leaving the links as they are. A probe owns its linked cells and hands
 * them back through nProbeCellPool::Release, which keeps the memory on a free list shared by all
 * probes, with no lock.
 */
#include "fx/FxProbe.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSystem.h"
#include "fx/present/FxState.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t kProbeTexture = 0;

// A kept block, linked through its first word.
struct tFreeBlock {
    tFreeBlock* fNext;
};
// The link is written into the cell's own storage, so the cell must be large enough for it.
static_assert(sizeof(tProbeCell) >= sizeof(tFreeBlock));

tFreeBlock* gFree = nullptr;
int32_t gPooled = 0;

}  // namespace

tFxCell_Base::tFxCell_Base(const tVector3& colour, float flicker, float step, float floor, float birth)
    : fBirth(birth),
      fColour(colour),
      fFlicker(flicker),
      fFlickerStep(step),
      fFlickerFloor(floor)
{
}

void tFxCell_Base::Draw(tView3D& view)
{
    fFlicker = std::clamp(fFlicker + (1.0f - 2.0f * RandomUnitFloat()) * fFlickerStep, fFlickerFloor, 1.0f);
    const tVector3 colour = fColour * fFlicker;
    view.mColor(colour.fX, colour.fY, colour.fZ);
    tVector3 p = GetPosition();
    tFxSystem::fCameraMatrix.mTransformPoint(&p);
    const float h = GetSize();
    if (!view.mBegin(7))
        return;
    nFxSprite::Corner(view, kCell.fU0, kCell.fV0, p.fX - h, p.fY + h, p.fZ);
    nFxSprite::Corner(view, kCell.fU1, kCell.fV0, p.fX - h, p.fY - h, p.fZ);
    nFxSprite::Corner(view, kCell.fU1, kCell.fV1, p.fX + h, p.fY - h, p.fZ);
    nFxSprite::Corner(view, kCell.fU0, kCell.fV1, p.fX + h, p.fY + h, p.fZ);
    view.mEnd();
}

tProbeCell::tProbeCell(const tVector3& position, const tVector3& velocity)
    : tFxCell_Base({1, 1, 1}, 1.0f, 0.5f, 0.2f, tFxSystem::fNow),
      fAt(position),
      fVelocity(velocity)
{
}

void tProbeCell::Update()
{
    const float a = (tFxSystem::fNow - fBirth) / kLife;
    // At exactly 0.75 s the cell is still alive, though black; the negated test also ends a cell
    // whose age is not a number.
    if (!(a <= 1.0f)) {
        fActive = false;
        return;
    }
    fAt += fVelocity * (tFxSystem::GameRate() * tFxSystem::fFrameTime);
    // Applied per call, whatever the frame time or game rate: a speed of 1 is 0.95 after one
    // update and 0.9025 after two.
    fVelocity *= 0.95f;
    fColour = {1 - a, 1 - a, 1 - a};
}

tProbeHead::tProbeHead(tFx_Probe& owner) : tFxCell_Base({0, 1, 0}, 0.9f, 0.2f, 0.6f, 0.0f), fOwner(owner) {}

tVector3 tProbeHead::GetPosition()
{
    return fOwner.ProbePosition();
}

namespace nProbeCellPool {

tProbeCell* Take(const tVector3& position, const tVector3& velocity)
{
    void* block = gFree;
    if (gFree != nullptr) {
        // The link must be read before the constructor below writes over the block.
        gFree = gFree->fNext;
        --gPooled;
    } else {
        block = ::operator new(sizeof(tProbeCell), std::nothrow);
        if (block == nullptr)
            return nullptr;
    }
    return new (block) tProbeCell(position, velocity);
}

void Release(tProbeCell* cell)
{
    if (cell == nullptr)
        return;
    cell->~tProbeCell();
    // From here the storage is a list node: the caller must have read the cell's links already and
    // must not touch it again.
    tFreeBlock* block = new (static_cast<void*>(cell)) tFreeBlock{gFree};
    gFree = block;
    ++gPooled;
}

int32_t PooledCount()
{
    return gPooled;
}

void Free()
{
    // Only kept blocks are freed; cells still in a trail stay valid and can be released later.
    while (gFree != nullptr) {
        tFreeBlock* next = gFree->fNext;
        ::operator delete(static_cast<void*>(gFree));
        gFree = next;
    }
    gPooled = 0;
}

}  // namespace nProbeCellPool

tFx_Probe* tFx_Probe::Create()
{
    return new (std::nothrow) tFx_Probe();
}

tFx_Probe::tFx_Probe() : fHead(*this) {}

tFx_Probe::~tFx_Probe()
{
    while (fCells != nullptr) {
        tProbeCell* next = fCells->fNext;
        nProbeCellPool::Release(fCells);
        fCells = next;
    }
}

int32_t tFx_Probe::CellCount() const
{
    int32_t n = 0;
    for (const tProbeCell* cell = fCells; cell != nullptr; cell = cell->fNext)
        ++n;
    return n;
}

void tFx_Probe::Setup(const tVector3& a, const tVector3& b, float scale)
{
    Start();
    fAt = a;
    fVelocity = b;
    fProgress = scale;
}

void tFx_Probe::Update()
{
    for (tProbeCell* cell = fCells; cell != nullptr;) {
        // Read first, as Release below ends the cell.
        tProbeCell* next = cell->fNext;
        cell->Update();
        if (!cell->IsActive()) {
            (cell->fPrev != nullptr ? cell->fPrev->fNext : fCells) = next;
            if (next != nullptr)
                next->fPrev = cell->fPrev;
            nProbeCellPool::Release(cell);
        }
        cell = next;
    }
    if (!fAttached) {
        // The expiry pass has run already, so the probe finishes in the same update that drops its
        // last cell.
        if (fCells == nullptr)
            Finish();
        return;
    }
    if (!(RandomUnitFloat() < kCellChance))
        return;
    // At most one cell an update, linked after the ageing pass, so it first moves in the next one.
    // A probe velocity of 10 gives the cell -1.
    tProbeCell* cell = nProbeCellPool::Take(fAt, tVector3(0, 0, 0) - fVelocity * 0.1f);
    if (cell == nullptr)
        return;
    cell->fNext = fCells;
    if (fCells != nullptr)
        fCells->fPrev = cell;
    fCells = cell;
}

void tFx_Probe::Draw(tView3D& view)
{
    if (!fStarted)
        return;
    {
        nFxSprite::tSpriteSettings settings(view, 3);
        nFxSprite::EnterCameraSpace(view, fAt);
        view.mBindTexture(tFxSystem::fTextures[kProbeTexture]);
        for (tProbeCell* cell = fCells; cell != nullptr; cell = cell->fNext)
            cell->Draw(view);
        if (fAttached)
            fHead.Draw(view);
    }
    nFxSprite::LeaveCameraSpace(view);
}
