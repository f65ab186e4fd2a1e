#pragma once
// tBrokenModel: a destroyed ship's break-up visual as the pieces it breaks into. It keeps
// a reference to the visual for as long as it lives, and is itself shared by reference
// count: the ship's end makes it (one reference, the placeholder's), each piece that
// flies off takes one, and the last to let go deletes it. Each polygon of a part stands
// for a mesh of the piece. Only machines that draw (and so loaded the model) make it.
#include "entity/binding/EntityNeighbours.h"

#include <cstdint>
#include <vector>

class t3DVisual;

class tBrokenModel final : public tShipPieces {
public:
    // Takes a reference to the visual (not null).
    explicit tBrokenModel(t3DVisual& visual);
    ~tBrokenModel() override;
    tBrokenModel(const tBrokenModel&) = delete;
    tBrokenModel& operator=(const tBrokenModel&) = delete;

    int32_t Count() const override;
    bool OwnedByUser() const override { return false; }
    void AddRef() override { ++fRefs; }
    bool Release() override { return --fRefs <= 0; }
    float Radius() const override;
    bool Centre(int32_t piece, tVector3& out) const override;
    bool NamedPoint(const char* name, tVector3& out) const override;
    bool Meshes(int32_t piece, std::vector<std::vector<tVector3>>& meshes) const override;
    void DrawPiece(tView3D* view, int32_t piece, int32_t style) override;

private:
    t3DVisual& fVisual;
    int32_t fRefs = 1;
};
