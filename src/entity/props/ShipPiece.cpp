/*
 * Builds, moves and draws one drifting fragment of a broken ship model. Allocate checks the model
 * and index, then the constructor fixes position, spin and drift and may attach an arc and a vent.
 * PostUpdate advances position and angles by real time and destroys the piece when its life is
 * used up; Draw turns that state into fDrawMatrix, which the traits read through DrawMatrixOf. The
 * model is reference counted and shared between pieces, and the release that drops the last
 * reference deletes it.
 */
#include "entity/props/ShipPiece.h"

#include "entity/binding/EntityNeighbours.h"
#include "entity/binding/EntityPresentation.h"
#include "entity/core/ETrait.h"
#include "entity/core/EntityMgr.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

namespace {

float Squared(const tVector3& v)
{
    return v.mDot(v);
}

int16_t Angle(float units)
{
    // Keeps the low 16 bits, so accumulated angles wrap instead of overflowing: 40000 becomes
    // -25536.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(std::lround(units)) & 0xFFFF));
}

}  // namespace

tEntity_ShipPiece* tEntity_ShipPiece::Allocate(tEntityMgr& manager, tShipPieces* model, int32_t index,
                                               const tMatrix4& shipMatrix, int32_t style)
{
    if (model == nullptr || index < 0 || index >= model->Count())
        return nullptr;
    return new (std::nothrow) tEntity_ShipPiece(manager, *model, index, shipMatrix, style);
}

tEntity_ShipPiece::tEntity_ShipPiece(tEntityMgr& manager, tShipPieces& model, int32_t index, const tMatrix4& shipMatrix,
                                     int32_t style)
{
    fManager = &manager;
    fShipMatrix.mSetIdentity();
    fDrawMatrix.mSetIdentity();
    AddProperty(kPropertyDrawn);
    fRadius = model.Radius();
    SetPositionXYZ(shipMatrix.mGetElement(0, 3), shipMatrix.mGetElement(1, 3), shipMatrix.mGetElement(2, 3));
    model.AddRef();
    fBirthTime = fLastMoveTime = Seconds();
    fModel = &model;
    fPieceIndex = index;
    fShipMatrix = shipMatrix;
    // Only the rotation is kept here; the translation already went into the entity's position,
    // which BuildDrawMatrix puts back as the piece moves.
    fShipMatrix.mSetTranslation(0.0f, 0.0f, 0.0f);
    fStyle = style;
    model.Centre(index, fPieceCentre);
    const auto draw = [&manager] { return manager.LocalUnitFloat(); };
    fSpin = {draw() * 512.0f * 2.0f - 512.0f, draw() * 512.0f * 2.0f - 512.0f, draw() * 512.0f * 2.0f - 512.0f};
    // A centre within 0.1 of the origin gives no usable direction to scale, so the drift is drawn
    // instead: x spans -3 to 3, y and z -3 to -0.75.
    if (Squared(fPieceCentre) <= 0.01f) {
        const float x = draw() * kDriftSpeed * 2.0f - kDriftSpeed;
        const float y = draw() * kDriftSpeed * 0.75f - kDriftSpeed;
        const float z = draw() * kDriftSpeed * 0.75f - kDriftSpeed;
        fVelocity = {x, y, z};
    } else {
        // Outward along the centre at drift speed: {6, 8, 0} has length 10 and gives {1.8, 2.4,
        // 0}.
        fVelocity = fPieceCentre * (kDriftSpeed / fPieceCentre.mLength());
    }
    if (draw() > 0.3f)
        AddArc();
    if (draw() > 0.6f)
        AddVent();
}

tEntity_ShipPiece::~tEntity_ShipPiece()
{
    if (fModel != nullptr && fModel->Release())
        delete fModel;
    fModel = nullptr;
}

double tEntity_ShipPiece::Seconds() const
{
    return Manager().RealMicros() / 1.0e6;
}

const tMatrix4* tEntity_ShipPiece::DrawMatrixOf(void* piece)
{
    // Hands out the matrix as last built, which is the identity until BuildDrawMatrix first runs.
    return piece != nullptr ? &static_cast<tEntity_ShipPiece*>(piece)->fDrawMatrix : nullptr;
}

bool tEntity_ShipPiece::ArcEnds(tShipPieces& model, int32_t index, tVector3& a, tVector3& b)
{
    char name[32];
    std::snprintf(name, sizeof name, "Arc%da", static_cast<int>(index));
    tVector3 first, second;
    if (model.NamedPoint(name, first)) {
        // Turns "Arc0a" into "Arc0b"; the outputs are written only once both points exist.
        name[std::char_traits<char>::length(name) - 1] = 'b';
        if (model.NamedPoint(name, second)) {
            a = first;
            b = second;
            return true;
        }
    }
    std::vector<std::vector<tVector3>> meshes;
    if (!model.Meshes(index, meshes))
        return false;
    float best = -1.0f;
    for (const std::vector<tVector3>& mesh : meshes) {
        if (mesh.empty())
            continue;
        // Only pairs that include the mesh's last vertex are measured, which takes one pass; a
        // lone vertex gives distance 0 and two equal ends.
        const tVector3& p = mesh.back();
        const tVector3* far = &p;
        float farthest = -1.0f;
        for (const tVector3& q : mesh)
            if (const float d = Squared(q - p); d > farthest) {
                farthest = d;
                far = &q;
            }
        if (farthest > best) {
            best = farthest;
            a = p;
            b = *far;
        }
    }
    return best >= 0.0f;
}

bool tEntity_ShipPiece::VentVertex(tShipPieces& model, int32_t index, const tVector3& centre, tVector3& out)
{
    std::vector<std::vector<tVector3>> meshes;
    if (!model.Meshes(index, meshes))
        return false;
    // A squared distance, so vertices 1000 units or more from the centre never qualify.
    float nearest = 1.0e6f;
    bool found = false;
    for (const std::vector<tVector3>& mesh : meshes)
        for (const tVector3& vertex : mesh)
            if (const float d = Squared(vertex - centre); d < nearest) {
                nearest = d;
                out = vertex;
                found = true;
            }
    return found;
}

void tEntity_ShipPiece::AddArc()
{
    tVector3 ends[2];
    if (!ArcEnds(*fModel, fPieceIndex, ends[0], ends[1]))
        return;
    tETrait* arc = tETrait_Creator::Create("tETrait_ElectricSpark");
    if (arc == nullptr)
        return;
    if (!AddTrait(arc)) {
        delete arc;
        return;
    }
    float lifetime = kArcLifetime;
    arc->HandleMessage(tETrait::kTraitSetup, ends, &lifetime);
    tTraitMatrixSource source = DrawMatrixOf;
    arc->HandleMessage(tETrait::kTraitMatrixSource, &source, this);
}

void tEntity_ShipPiece::AddVent()
{
    // The second vector is the vent's velocity; at zero, particles stay in world space where they
    // spawned while the piece drifts on.
    tVector3 setup[2] = {{0, 0, 0}, {0, 0, 0}};
    if (!VentVertex(*fModel, fPieceIndex, fPieceCentre, setup[0]))
        return;
    tETrait* vent = tETrait_Creator::Create("tETrait_PlasmaVent");
    if (vent == nullptr)
        return;
    if (!AddTrait(vent)) {
        delete vent;
        return;
    }
    float width = fRadius * 0.075f;
    vent->HandleMessage(tETrait::kTraitSetup, setup, &width);
    tTraitMatrixSource source = DrawMatrixOf;
    vent->HandleMessage(tETrait::kTraitMatrixSource, &source, this);
}

void tEntity_ShipPiece::PostUpdate()
{
    const double t = Seconds();
    // Fraction of life used, 0 at birth; at 1 the piece is destroyed without a further move.
    fScale = static_cast<float>((t - fBirthTime) / kLifeSeconds);
    if (fScale < 1.0f) {
        const auto dt = static_cast<float>(t - fLastMoveTime);
        MoveTo(fCurrPos + fVelocity * dt);
        fAngles += fSpin * dt;
    } else {
        Destroy();
    }
    fLastMoveTime = t;
    tEntity::PostUpdate();
}

const tMatrix4& tEntity_ShipPiece::BuildDrawMatrix()
{
    fDrawMatrix = fShipMatrix;
    fDrawMatrix.mSetTranslation(fCurrPos.fX, fCurrPos.fY, fCurrPos.fZ);
    // Turns about the centre: move to it, rotate, then move back by the same amount, so the centre
    // itself does not shift. Starting from fShipMatrix each time keeps rounding from accumulating.
    fDrawMatrix.mTranslateLocal(fPieceCentre.fX, fPieceCentre.fY, fPieceCentre.fZ);
    fDrawMatrix.mRotateX(Angle(fAngles.fX));
    fDrawMatrix.mRotateY(Angle(fAngles.fY));
    fDrawMatrix.mTranslateLocal(-fPieceCentre.fX, -fPieceCentre.fY, -fPieceCentre.fZ);
    return fDrawMatrix;
}

void tEntity_ShipPiece::Draw(tView3D* view)
{
    if (fModel != nullptr && HasPropertyFlag(kPropertyDrawn)) {
        BuildDrawMatrix();
        EntityPresentation().DrawShipPiece(*this, view);
    }
    tEntity::Draw(view);
}

namespace {

class tShipPieceMaker final : public tEntityMakers {
public:
    tEntity* MakeShipPiece(tEntityMgr& manager, tShipPieces& pieces, int32_t index, const tMatrix4& transform,
                           int32_t mode) override
    {
        return tEntity_ShipPiece::Allocate(manager, &pieces, index, transform, mode);
    }
};

}  // namespace

tEntityMakers& ShipPieceMaker()
{
    // One stateless maker, constructed on the first call and shared by later callers.
    static tShipPieceMaker maker;
    return maker;
}
