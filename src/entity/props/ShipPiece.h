#pragma once
// tEntity_ShipPiece: a piece of a destroyed ship's broken model, a drawn, tumbling
// fragment that drifts away for 30 seconds of real time (it moves on while the game is
// paused) and may carry an arc or a plasma vent placed by the piece's draw matrix. A
// plain entity that only draws: its drift, spin and traits come from the machine-local
// generator, only machines that loaded the broken model make pieces, and they are
// outside the world hash. It keeps a reference to the shared model.
#include "CORE/vxr3d/math/Matrix4.h"
#include "entity/core/Entity.h"

#include <cstdint>

class tEntityMakers;
class tEntityMgr;
class tShipPieces;

class tEntity_ShipPiece : public tEntity {
public:
    static constexpr int32_t kClassType = 0;
    static constexpr double kLifeSeconds = 30.0;
    static constexpr float kArcLifetime = 30.0f;
    static constexpr float kDriftSpeed = 3.0f;

    // A piece of the model, or null for a null model or an index not below its count.
    static tEntity_ShipPiece* Allocate(tEntityMgr& manager, tShipPieces* model, int32_t index,
                                       const tMatrix4& shipMatrix, int32_t style);
    ~tEntity_ShipPiece() override;

    int32_t GetClassType() const override { return kClassType; }
    bool OnlyDraws() const override { return true; }
    void PostUpdate() override;
    void Draw(tView3D* view) override;

    // The placement of the piece for drawing (and of its traits): the ship's rotation at
    // the explosion at the piece's position, turned by its angles about its centre.
    const tMatrix4& BuildDrawMatrix();
    // The traits' matrix source: the piece's draw matrix.
    static const tMatrix4* DrawMatrixOf(void* piece);
    // The arc's ends: the model's points "Arc<n>a" and "Arc<n>b", else the farthest
    // corner pair of the piece's meshes; false without either.
    static bool ArcEnds(tShipPieces& model, int32_t index, tVector3& a, tVector3& b);
    // The vent's vertex: the vertex of the piece's meshes nearest its centre.
    static bool VentVertex(tShipPieces& model, int32_t index, const tVector3& centre, tVector3& out);

    tShipPieces* GetPieces() const { return fModel; }
    int32_t GetPieceIndex() const { return fPieceIndex; }
    int32_t GetStyle() const { return fStyle; }
    const tVector3& GetVelocity() const { return fVelocity; }
    const tVector3& GetPieceCentre() const { return fPieceCentre; }
    float GetScale() const { return fScale; }
    const tMatrix4& GetDrawMatrix() const { return fDrawMatrix; }

private:
    tEntity_ShipPiece(tEntityMgr& manager, tShipPieces& model, int32_t index, const tMatrix4& shipMatrix,
                      int32_t style);
    double Seconds() const;
    void AddArc();
    void AddVent();

    double fBirthTime = 0.0;
    double fLastMoveTime = 0.0;
    float fScale = 0.0f;
    tShipPieces* fModel = nullptr;
    int32_t fPieceIndex = 0;
    tMatrix4 fShipMatrix;
    tMatrix4 fDrawMatrix;
    tVector3 fVelocity{0, 0, 0};
    tVector3 fSpin{0, 0, 0};
    tVector3 fPieceCentre{0, 0, 0};
    tVector3 fAngles{0, 0, 0};
    int32_t fStyle = 0;
};

// The maker of the game's pieces: tEntity_ShipPiece over the ship's broken model.
tEntityMakers& ShipPieceMaker();
