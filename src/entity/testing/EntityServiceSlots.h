/*
 * Redirects six of a manager's service pointers to one object, so that calls made through them
 * land in the overrides here. Each override looks at its own slot at the moment of the call, which
 * lets a test fill, change or empty a slot while the object is bound. An empty slot passes the
 * call to the process's object or to the local presentation base, or, for plain notifications,
 * ends it there. The services hold bare pointers, so this object has to outlive its binding; the
 * destructor ends only a binding that the constructor made.
 */
#pragma once
// Test support: the entity core's clocks, draws, session, captains and presentation in
// one binding whose answers tests set: a function slot per operation (or a sequence, a
// sound manager, controls), and where a slot is empty the process's answer
// (EntityProcessServices.h). Bound to a manager's services by Bind, or on construction
// with a manager, which gets the process's binding back when the slots go.
#include "entity/binding/EntityServices.h"
#include "entity/core/EntityMgr.h"

#include <functional>
#include <optional>

namespace nEntityTest {

// tEntityLocalPresentation is the one base whose own bodies serve as the fallback here; the other
// five interfaces fall back on objects fetched from the process.
class tServiceSlots final : public tEntityClocks,
                            public tEntityDraws,
                            public tEntityLocalRandom,
                            public tEntitySession,
                            public tEntityCaptains,
                            public tEntityLocalPresentation {
public:
    tServiceSlots() = default;
    // Remembers the services so that the destructor can undo the binding, which means the manager
    // has to outlive this object. A default-constructed object bound through Bind remembers
    // nothing, and its owner calls Unbind before it goes.
    explicit tServiceSlots(tEntityMgr& manager) : fBoundTo(&manager.Services()) { Bind(manager.Services()); }
    ~tServiceSlots() override
    {
        // The six pointers are set together, so the clocks pointer alone tells whether this object
        // is still the bound one. If A and then B are built on the same manager, A's destructor
        // finds B's address and leaves B working; B's destructor puts back the defaults, not A.
        if (fBoundTo != nullptr && fBoundTo->fClocks == this)
            Unbind(*fBoundTo);
    }
    // The binding is by address: a copy would carry the slots but no service pointer would lead to
    // it.
    tServiceSlots(const tServiceSlots&) = delete;
    tServiceSlots& operator=(const tServiceSlots&) = delete;

    void Bind(tEntityServices& services)
    {
        services.fClocks = this;
        services.fDraws = this;
        services.fLocalRandom = this;
        services.fSession = this;
        services.fCaptains = this;
        services.fPresentation = this;
    }
    static void Unbind(tEntityServices& services)
    {
        // A fresh tEntityServices supplies the default pointers. Only the six that Bind sets are
        // copied over, so others a test has put in, such as fHudText or fNet, stay in place.
        const tEntityServices unbound;
        services.fClocks = unbound.fClocks;
        services.fDraws = unbound.fDraws;
        services.fLocalRandom = unbound.fLocalRandom;
        services.fSession = unbound.fSession;
        services.fCaptains = unbound.fCaptains;
        services.fPresentation = unbound.fPresentation;
    }

    // Results are not cached, so a lambda that reads a test variable follows it: after the
    // variable goes from 0.1 to 0.25, the next call answers 0.25. Whatever a slot captures by
    // reference has to live as long as calls can arrive.
    std::function<double()> fRealMicros;
    std::function<double()> fAppSeconds;
    std::function<double()> fGameSeconds;
    std::function<float()> fFrameStep;
    std::function<float()> fTimeScale;
    std::function<float()> fTurnRate;
    std::function<double()> fTurnFraction;
    std::function<float()> fChargeRate;
    std::function<bool()> fFullStepCharging;
    std::function<double()> fAverageLag;
    std::function<double()> fNetworkMillis;
    std::function<double()> fNetTimeOffset;

    // Borrowed, not owned: the test keeps each sequence alive while it is set here. Null selects
    // the process's sequence.
    tSequencePart* fShared = nullptr;
    tCRandomSequence* fEntityRandom = nullptr;
    tCRandomSequence* fSetupRandom = nullptr;
    std::function<float()> fLocalUnitFloat;

    std::function<bool()> fFilmPlayingBack;
    std::function<int32_t(int32_t rank)> fRankValue;
    std::function<void(uint32_t event, const int32_t* values, int32_t count)> fPostScriptEvent;
    // A filled slot has to write kind and density itself, since nothing sets them before or after
    // it runs.
    std::function<void(const tVector3& point, int32_t& kind, int32_t& density)> fMissionRegion;
    std::function<bool(const tVector3& point, int32_t& x, int32_t& y)> fMapCellOf;
    std::function<void(int32_t x, int32_t y, int32_t& kind, int32_t& density)> fMapCell;
    std::function<int32_t()> fGameType;
    std::function<void(const char* className)> fClassDestroyed;
    std::function<bool()> fPlanetCollisionsOn;
    std::function<int32_t()> fSessionKind;
    std::function<bool()> fNebulaActive;
    std::function<bool()> fNetworkGame;
    std::function<bool()> fPassThePurrlets;
    std::function<int32_t()> fTransportCaptain;
    std::function<void(uint32_t value)> fTamperCheck;

    std::function<bool(int32_t kind, int32_t from, int32_t to, float& time, float& distance)> fPredictedPath;
    std::function<int32_t(const tEntity& entity)> fCaptainCommandKind;
    std::function<bool(const tEntity& entity, tVector3& out)> fCaptainDestination;

    // Both pointers are borrowed, but null differs: a null fSound falls back on the base's sound
    // manager, while a null fControls is itself the answer.
    tSndMgr_Base* fSound = nullptr;
    tControlPresentation* fControls = nullptr;
    std::function<t3DVisual*(const char* name)> fLoadModel;
    std::function<void(int32_t cue)> fVoiceCue;
    std::function<void(int32_t cue)> fReadyCheckPost;
    std::function<void(const char* text)> fScrollText;
    std::function<bool(uint32_t code)> fQueueGameEvent;
    std::function<void(const char* line)> fTrace;

    // The clocks are independent of each other. Filling fGameSeconds alone leaves RealMicros and
    // AppSeconds on the process's time, so a test that needs them in step fills each one and
    // advances them together.
    double RealMicros() const override { return fRealMicros ? fRealMicros() : Process().RealMicros(); }
    double AppSeconds() const override { return fAppSeconds ? fAppSeconds() : Process().AppSeconds(); }
    double GameSeconds() const override { return fGameSeconds ? fGameSeconds() : Process().GameSeconds(); }
    float FrameStep() const override { return fFrameStep ? fFrameStep() : Process().FrameStep(); }
    float TimeScale() const override { return fTimeScale ? fTimeScale() : Process().TimeScale(); }
    float TurnRate() const override { return fTurnRate ? fTurnRate() : Process().TurnRate(); }
    double TurnFraction() const override { return fTurnFraction ? fTurnFraction() : Process().TurnFraction(); }
    float ChargeRate() const override { return fChargeRate ? fChargeRate() : Process().ChargeRate(); }
    bool FullStepCharging() const override
    {
        return fFullStepCharging ? fFullStepCharging() : Process().FullStepCharging();
    }
    double AverageLag() const override { return fAverageLag ? fAverageLag() : Process().AverageLag(); }
    // A filled slot yields a plain double, so the result then holds a value, even for 0.0. An
    // empty optional can come only from the process, with the slot left empty.
    std::optional<double> NetworkMillis() const override
    {
        return fNetworkMillis ? std::optional<double>(fNetworkMillis()) : Process().NetworkMillis();
    }
    double NetTimeOffset() const override { return fNetTimeOffset ? fNetTimeOffset() : Process().NetTimeOffset(); }

    // Hands out the test's own object, not a copy, so draws made by the entity code advance the
    // sequence the test holds.
    tSequencePart& SharedSequence() override { return fShared != nullptr ? *fShared : Process().SharedSequence(); }
    tCRandomSequence& EntitySequence() override
    {
        return fEntityRandom != nullptr ? *fEntityRandom : Process().EntitySequence();
    }
    tCRandomSequence& SetupSequence() override
    {
        return fSetupRandom != nullptr ? *fSetupRandom : Process().SetupSequence();
    }
    float LocalUnitFloat() override { return fLocalUnitFloat ? fLocalUnitFloat() : Process().LocalUnitFloat(); }

    bool FilmPlayingBack() const override
    {
        return fFilmPlayingBack ? fFilmPlayingBack() : Process().FilmPlayingBack();
    }
    int32_t RankValue(int32_t rank) const override { return fRankValue ? fRankValue(rank) : Process().RankValue(rank); }
    // With no slot the event is dropped and not passed to the process, so a test that leaves this
    // empty posts nothing outside itself. ClassDestroyed and ShowToTamperCheck behave alike.
    void PostScriptEvent(uint32_t event, const int32_t* values, int32_t count) override
    {
        if (fPostScriptEvent)
            fPostScriptEvent(event, values, count);
    }
    void MissionRegion(const tVector3& point, int32_t& kind, int32_t& density) const override
    {
        if (fMissionRegion)
            fMissionRegion(point, kind, density);
        else
            Process().MissionRegion(point, kind, density);
    }
    bool MapCellOf(const tVector3& point, int32_t& x, int32_t& y) const override
    {
        return fMapCellOf ? fMapCellOf(point, x, y) : Process().MapCellOf(point, x, y);
    }
    void MapCell(int32_t x, int32_t y, int32_t& kind, int32_t& density) const override
    {
        if (fMapCell)
            fMapCell(x, y, kind, density);
        else
            Process().MapCell(x, y, kind, density);
    }
    int32_t GameType() const override { return fGameType ? fGameType() : Process().GameType(); }
    void ClassDestroyed(const char* className) override
    {
        if (fClassDestroyed)
            fClassDestroyed(className);
    }
    bool PlanetCollisionsOn() const override
    {
        return fPlanetCollisionsOn ? fPlanetCollisionsOn() : Process().PlanetCollisionsOn();
    }
    int32_t SessionKind() const override { return fSessionKind ? fSessionKind() : Process().SessionKind(); }
    bool NebulaActive() const override { return fNebulaActive ? fNebulaActive() : Process().NebulaActive(); }
    bool NetworkGame() const override { return fNetworkGame ? fNetworkGame() : Process().NetworkGame(); }
    bool PassThePurrlets() const override
    {
        return fPassThePurrlets ? fPassThePurrlets() : Process().PassThePurrlets();
    }
    int32_t TransportCaptain() const override
    {
        return fTransportCaptain ? fTransportCaptain() : Process().TransportCaptain();
    }
    void ShowToTamperCheck(uint32_t value) override
    {
        if (fTamperCheck)
            fTamperCheck(value);
    }

    // The captain queries fall back on EntityProcessCaptains, a separate object from the one
    // Process returns. A filled slot supplies both the result and the out values.
    bool PredictedPath(int32_t kind, int32_t from, int32_t to, float& time, float& distance) const override
    {
        return fPredictedPath ? fPredictedPath(kind, from, to, time, distance)
                              : EntityProcessCaptains().PredictedPath(kind, from, to, time, distance);
    }
    int32_t CaptainCommandKind(const tEntity& entity) const override
    {
        return fCaptainCommandKind ? fCaptainCommandKind(entity) : EntityProcessCaptains().CaptainCommandKind(entity);
    }
    bool CaptainDestination(const tEntity& entity, tVector3& out) const override
    {
        return fCaptainDestination ? fCaptainDestination(entity, out)
                                   : EntityProcessCaptains().CaptainDestination(entity, out);
    }

    // The qualified call names the base's body directly; an unqualified Sound() would dispatch
    // back to this override and recurse without end. LoadModel and Trace rely on the same form.
    tSndMgr_Base& Sound() override { return fSound != nullptr ? *fSound : tEntityLocalPresentation::Sound(); }
    tControlPresentation* Controls() override { return fControls; }
    t3DVisual* LoadModel(const char* name) override
    {
        return fLoadModel ? fLoadModel(name) : tEntityLocalPresentation::LoadModel(name);
    }
    // Cues, ready-check posts and scroll texts are discarded when their slot is empty, without
    // reaching the base presentation.
    void VoiceCue(int32_t cue) override
    {
        if (fVoiceCue)
            fVoiceCue(cue);
    }
    void ReadyCheckPost(int32_t cue) override
    {
        if (fReadyCheckPost)
            fReadyCheckPost(cue);
    }
    void ScrollText(const char* text) override
    {
        if (fScrollText)
            fScrollText(text);
    }
    // An empty slot answers false without calling anything; a filled one decides the result
    // itself.
    bool QueueGameEvent(uint32_t code) override { return fQueueGameEvent && fQueueGameEvent(code); }
    void Trace(const char* line) override
    {
        if (fTrace)
            fTrace(line);
        else
            tEntityLocalPresentation::Trace(line);
    }

private:
    // Fetched anew on each fallback, so no reference to the process's object is kept here.
    static tEntityProcessServices& Process() { return EntityProcessServices(); }
    // Stays null unless the manager constructor ran, and null makes the destructor leave all
    // services alone.
    tEntityServices* fBoundTo = nullptr;
};

}  // namespace nEntityTest
