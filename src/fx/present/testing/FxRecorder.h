#pragma once
// Test support: creators that make recording effects of fixed sizes and note every
// creation with its arguments, installed while a scope lives. The recorder owns its
// effects; a finished effect stays readable until the recorder goes.
#include "fx/present/FxBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nFxTest {

class tRecordingFx : public tFx_Base {
public:
    struct tPlacement {
        tVector3 fFrom, fTo;
        float fPhase;
    };
    tRecordingFx(std::string name, float size) : fName(std::move(name)), fSize(size) {}
    // Finish only counts: the recorder, not the effects pass, deletes its effects.
    void Setup(const tVector3& from, const tVector3& to, float phase) override { fPlaced.push_back({from, to, phase}); }
    void Update() override { ++fRuns; }
    void Stop() override { ++fStops; }
    void Finish() override { ++fFinishes; }
    float GetScale() override { return fSize; }
    bool IsActive() override { return !fInactive; }
    void SetRadius(float size) override { fSize = size; }
    void SetVector(tVector3 colour) override { fColour = colour; }

    std::string fName;
    float fSize;
    tVector3 fColour{-1, -1, -1};
    std::vector<tPlacement> fPlaced;
    int32_t fRuns = 0;
    int32_t fStops = 0;
    int32_t fFinishes = 0;
    // What IsActive answers, the opposite.
    bool fInactive = false;
};

class tFxRecorder : public tFxCreators {
public:
    // One creation: the helper's name, its first number (size class, size, radius,
    // style or duration; 0 for none), and the colour or point it was given.
    struct tMade {
        std::string fName;
        float fValue;
        tVector3 fVector;
        tRecordingFx* fEffect;
    };

    // Installed as the process's creators while it lives.
    tFxRecorder() { InstallFxCreators(this); }
    ~tFxRecorder() override { InstallFxCreators(nullptr); }
    tFxRecorder(const tFxRecorder&) = delete;
    tFxRecorder& operator=(const tFxRecorder&) = delete;

    tFx_Base* Plasma(int32_t sizeClass) override { return Make("Plasma", static_cast<float>(sizeClass)); }
    tFx_Base* Lumenar(const tVector3& colour) override { return Make("Lumenar", 0, colour); }
    tFx_Base* Quellon() override { return Make("Quellon"); }
    tFx_Base* Probe() override { return Make("Probe"); }
    tFx_Base* Disruptor() override { return Make("Disruptor"); }
    tFx_Base* DisruptorMuzzleFlash(float duration) override { return Make("DisruptorMuzzleFlash", duration); }
    tFx_Base* Vortane() override { return Make("Vortane"); }
    tFx_Base* FusionCannon(float size) override { return Make("FusionCannon", size); }
    tFx_Base* QXLWave() override { return Make("QXLWave"); }
    tFx_Base* QXLPulse() override { return Make("QXLPulse"); }
    tFx_Base* QRB(float radius) override { return Make("QRB", radius); }
    tFx_Base* QRBImpact(float radius) override { return Make("QRBImpact", radius); }
    tFx_Base* Drone(int32_t style) override { return Make("Drone", static_cast<float>(style)); }
    tFx_Base* Shockwave() override { return Make("Shockwave"); }
    tFx_Base* Shockwave2() override { return Make("Shockwave2"); }
    tFx_Base* YorlExplosion() override { return Make("YorlExplosion"); }
    tFx_Base* ADDBlast(float size) override { return Make("ADDBlast", size); }
    tFx_Base* MineBlast(float size) override { return Make("MineBlast", size); }
    tFx_Base* VortaneBlast(float duration, int32_t targetID, tFxShipLookup ship, const tVector3& point,
                           float size) override
    {
        fVortaneTarget = targetID;
        fVortaneShip = std::move(ship);
        fVortaneSize = size;
        return Make("VortaneBlast", duration, point);
    }
    tFx_Base* Tractor() override { return Make("Tractor"); }
    tFx_Base* Transporter(float size) override { return Make("Transporter", size); }
    tFx_Base* Corpses() override { return Make("Corpses"); }
    tFx_Base* Fissure() override { return Make("Fissure"); }
    tFx_Base* Pulsar() override { return Make("Pulsar"); }
    tFx_Base* Ethranian() override { return Make("Ethranian"); }
    tFx_Base* Explosion() override { return Make("Explosion"); }
    tFx_Base* Hypermass() override { return Make("Hypermass"); }

    // The newest effect of that name, or null.
    tRecordingFx* Last(const std::string& name) const
    {
        for (auto it = fMade.rbegin(); it != fMade.rend(); ++it)
            if (it->fName == name)
                return it->fEffect;
        return nullptr;
    }

    // The size a new effect of that name reports (1.0 unless set); names in fRefused
    // make none.
    std::map<std::string, float> fSizes;
    std::vector<std::string> fRefused;
    std::vector<tMade> fMade;
    int32_t fVortaneTarget = -1;
    float fVortaneSize = 0.0f;
    tFxShipLookup fVortaneShip;

private:
    tFx_Base* Make(const std::string& name, float value = 0.0f, const tVector3& vector = {0, 0, 0})
    {
        for (const std::string& refused : fRefused)
            if (refused == name)
                return nullptr;
        const auto size = fSizes.find(name);
        fEffects.push_back(std::make_unique<tRecordingFx>(name, size != fSizes.end() ? size->second : 1.0f));
        fMade.push_back({name, value, vector, fEffects.back().get()});
        return fEffects.back().get();
    }

    std::vector<std::unique_ptr<tRecordingFx>> fEffects;
};

}  // namespace nFxTest
