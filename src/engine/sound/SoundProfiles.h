/*
 * Keeps sound settings as copyable value objects whose fields are reached through virtual
 * accessors. Each default constructor runs its class's own reset, so no default-made object starts
 * with unset numbers. A channel holds its 3D profile by value and forwards the 3D accessors to it,
 * so there is a single copy of each 3D setting per channel. Setters that take a pointer read it
 * during the call and do not keep it. Nothing here locks or reports a change, so code that uses a
 * setting has to read it again to see a new value.
 */
#pragma once
// The audible settings of the engine sound stack: where the listener is and how it is
// turned (t3DListenerProfile), where one 3D sound is with its reference distance and
// cone (t3DSoundProfile), and a channel's frequency, pan (-100 left to 100 right) and
// volume (0 to 100) with its 3D profile (tChannelAttributes). Values are stored
// unchecked; vector getters hand out the stored vector itself, so writing through one
// changes the profile.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

// Forward and up are kept just as given: they are neither normalised nor made perpendicular, so a
// caller that turns the listener has to set both consistently.
class t3DListenerProfile {
public:
    // The scale has no initializer of its own, so this reset is what gives it a value. The
    // qualified name shows that a derived class's mReset does not run during construction.
    t3DListenerProfile() { t3DListenerProfile::mReset(); }
    t3DListenerProfile(const tVector3* position, const tVector3* forward, const tVector3* up, const tVector3* velocity,
                       double unitScaleInMeters);
    t3DListenerProfile(tVector3 position, tVector3 forward, tVector3 up, tVector3 velocity, double unitScaleInMeters);
    // The fields are plain values, so a memberwise copy is independent of its source.
    t3DListenerProfile(const t3DListenerProfile&) = default;
    t3DListenerProfile& operator=(const t3DListenerProfile&) = default;
    virtual ~t3DListenerProfile() = default;

    virtual void mReset();
    virtual void mSet3DPosition(float x, float y, float z) { f3DPosition = {x, y, z}; }
    virtual void mSet3DPosition(tVector3 v) { f3DPosition = v; }
    // Reads through v before returning, so v must not be null but may point to a temporary vector.
    virtual void mSet3DPosition(const tVector3* v) { f3DPosition = *v; }
    // The address stays the same for the life of the object, so a held pointer also sees later
    // setter calls and resets. It is not const, and neither is the getter, so a const profile
    // cannot hand it out.
    virtual tVector3* mGet3DPosition() { return &f3DPosition; }
    virtual void mSetForwardDirection(float x, float y, float z) { fForwardDirection = {x, y, z}; }
    virtual void mSetForwardDirection(tVector3 v) { fForwardDirection = v; }
    virtual void mSetForwardDirection(const tVector3* v) { fForwardDirection = *v; }
    virtual tVector3* mGetForwardDirection() { return &fForwardDirection; }
    virtual void mSetUpDirection(float x, float y, float z) { fUpDirection = {x, y, z}; }
    virtual void mSetUpDirection(tVector3 v) { fUpDirection = v; }
    virtual void mSetUpDirection(const tVector3* v) { fUpDirection = *v; }
    virtual tVector3* mGetUpDirection() { return &fUpDirection; }
    virtual void mSetVelocity(float x, float y, float z) { fVelocity = {x, y, z}; }
    virtual void mSetVelocity(tVector3 v) { fVelocity = v; }
    virtual void mSetVelocity(const tVector3* v) { fVelocity = *v; }
    virtual tVector3* mGetVelocity() { return &fVelocity; }
    virtual void mSetUnitScaleInMeters(double scale) { fUnitScaleInMeters = scale; }
    virtual double mGetUnitScaleInMeters() const { return fUnitScaleInMeters; }
    virtual void mDump() const;

protected:
    tVector3 f3DPosition;
    tVector3 fForwardDirection;
    tVector3 fUpDirection;
    tVector3 fVelocity;
    double fUnitScaleInMeters;
};

// Unlike the listener, a sound has one direction vector and no up vector. The cone is a pair of
// values, an angle in degrees and a level, which can be set singly or together.
class t3DSoundProfile {
public:
    // The distance and the cone fields have no initializers, so they depend on this reset.
    t3DSoundProfile() { t3DSoundProfile::mReset(); }
    t3DSoundProfile(const tVector3* position, const tVector3* orientation, const tVector3* velocity, float coneAngle,
                    int32_t coneLevel, double referenceDistance);
    t3DSoundProfile(tVector3 position, tVector3 orientation, tVector3 velocity, float coneAngle, int32_t coneLevel,
                    double referenceDistance);
    t3DSoundProfile(const t3DSoundProfile&) = default;
    t3DSoundProfile& operator=(const t3DSoundProfile&) = default;
    virtual ~t3DSoundProfile() = default;

    virtual void mReset();
    virtual void mSet3DSoundPosition(float x, float y, float z) { f3DSoundPosition = {x, y, z}; }
    virtual void mSet3DSoundPosition(tVector3 v) { f3DSoundPosition = v; }
    virtual void mSet3DSoundPosition(const tVector3* v) { f3DSoundPosition = *v; }
    virtual tVector3* mGet3DSoundPosition() { return &f3DSoundPosition; }
    virtual void mSet3DSoundOrientation(float x, float y, float z) { f3DSoundOrientation = {x, y, z}; }
    virtual void mSet3DSoundOrientation(tVector3 v) { f3DSoundOrientation = v; }
    virtual void mSet3DSoundOrientation(const tVector3* v) { f3DSoundOrientation = *v; }
    virtual tVector3* mGet3DSoundOrientation() { return &f3DSoundOrientation; }
    virtual void mSet3DSoundVelocity(float x, float y, float z) { f3DSoundVelocity = {x, y, z}; }
    virtual void mSet3DSoundVelocity(tVector3 v) { f3DSoundVelocity = v; }
    virtual void mSet3DSoundVelocity(const tVector3* v) { f3DSoundVelocity = *v; }
    virtual tVector3* mGet3DSoundVelocity() { return &f3DSoundVelocity; }
    virtual void mSet3DSoundReferenceDistance(double distance) { f3DSoundReferenceDistance = distance; }
    virtual double mGet3DSoundReferenceDistance() const { return f3DSoundReferenceDistance; }
    virtual void mSet3DSoundConeAngleForNoAttenuation(float degrees) { f3DSoundConeAngleForNoAttenuation = degrees; }
    virtual float mGet3DSoundConeAngleForNoAttenuation() const { return f3DSoundConeAngleForNoAttenuation; }
    virtual void mSet3DSoundConeAttenuationLevel(int32_t level) { f3DSoundConeAttenuationLevel = level; }
    virtual int32_t mGet3DSoundConeAttenuationLevel() const { return f3DSoundConeAttenuationLevel; }
    // Replaces angle and level in one call, so an override sees the two values together.
    virtual void mSet3DSoundCone(float degrees, int32_t level);
    virtual void mDump() const;

protected:
    tVector3 f3DSoundPosition;
    tVector3 f3DSoundOrientation;
    tVector3 f3DSoundVelocity;
    double f3DSoundReferenceDistance;
    float f3DSoundConeAngleForNoAttenuation;
    int32_t f3DSoundConeAttenuationLevel;
};

// Copying a channel copies its whole 3D state too, because the profile is a member and not a
// pointer. Two channels therefore never share a profile through assignment.
class tChannelAttributes {
public:
    // The embedded profile has already reset itself by now. The call is needed for frequency, pan
    // and volume, which would otherwise be unset, and it resets the profile once more.
    tChannelAttributes() { tChannelAttributes::mReset(); }
    // The profile is copied when given; the three values are stored without a reset.
    tChannelAttributes(int32_t frequency, int32_t pan, int32_t volume, const t3DSoundProfile* profile);
    tChannelAttributes(const tChannelAttributes&) = default;
    tChannelAttributes& operator=(const tChannelAttributes&) = default;
    virtual ~tChannelAttributes() = default;

    virtual void mReset();
    virtual void mSetFrequency(int32_t frequency) { fFrequency = frequency; }
    virtual int32_t mGetFrequency() const { return fFrequency; }
    virtual void mSetPan(int32_t pan) { fPan = pan; }
    virtual int32_t mGetPan() const { return fPan; }
    virtual void mSetVolume(int32_t volume) { fVolume = volume; }
    virtual int32_t mGetVolume() const { return fVolume; }
    // Null is not accepted here, unlike in the constructor. The values are assigned into the
    // existing member, so pointers from the getters stay valid and show the new settings. Only the
    // t3DSoundProfile part of a derived object is copied.
    virtual void mSet3DSoundProfile(const t3DSoundProfile* profile) { f3DSoundProfile = *profile; }
    virtual t3DSoundProfile* mGet3DSoundProfile() { return &f3DSoundProfile; }
    virtual void mSet3DSoundPosition(float x, float y, float z) { f3DSoundProfile.mSet3DSoundPosition(x, y, z); }
    // The address of the local parameter is good only during this call, which is enough because
    // the profile's pointer setter copies the vector before it returns. The orientation and
    // velocity versions below rely on the same thing.
    virtual void mSet3DSoundPosition(tVector3 v) { f3DSoundProfile.mSet3DSoundPosition(&v); }
    virtual void mSet3DSoundPosition(const tVector3* v) { f3DSoundProfile.mSet3DSoundPosition(v); }
    // The pointer leads into the embedded profile, so it must not be used after the channel is
    // gone.
    virtual tVector3* mGet3DSoundPosition() { return f3DSoundProfile.mGet3DSoundPosition(); }
    virtual void mSet3DSoundOrientation(float x, float y, float z) { f3DSoundProfile.mSet3DSoundOrientation(x, y, z); }
    virtual void mSet3DSoundOrientation(tVector3 v) { f3DSoundProfile.mSet3DSoundOrientation(&v); }
    virtual void mSet3DSoundOrientation(const tVector3* v) { f3DSoundProfile.mSet3DSoundOrientation(v); }
    virtual tVector3* mGet3DSoundOrientation() { return f3DSoundProfile.mGet3DSoundOrientation(); }
    virtual void mSet3DSoundVelocity(float x, float y, float z) { f3DSoundProfile.mSet3DSoundVelocity(x, y, z); }
    virtual void mSet3DSoundVelocity(tVector3 v) { f3DSoundProfile.mSet3DSoundVelocity(&v); }
    virtual void mSet3DSoundVelocity(const tVector3* v) { f3DSoundProfile.mSet3DSoundVelocity(v); }
    virtual tVector3* mGet3DSoundVelocity() { return f3DSoundProfile.mGet3DSoundVelocity(); }
    virtual void mSet3DSoundReferenceDistance(double d) { f3DSoundProfile.mSet3DSoundReferenceDistance(d); }
    // This can be const because the profile's own getter is const and returns a number, not an
    // address inside the profile.
    virtual double mGet3DSoundReferenceDistance() const { return f3DSoundProfile.mGet3DSoundReferenceDistance(); }
    virtual void mSet3DSoundConeAngleForNoAttenuation(float degrees)
    {
        f3DSoundProfile.mSet3DSoundConeAngleForNoAttenuation(degrees);
    }
    virtual float mGet3DSoundConeAngleForNoAttenuation() const
    {
        return f3DSoundProfile.mGet3DSoundConeAngleForNoAttenuation();
    }
    virtual void mSet3DSoundConeAttenuationLevel(int32_t level)
    {
        f3DSoundProfile.mSet3DSoundConeAttenuationLevel(level);
    }
    virtual int32_t mGet3DSoundConeAttenuationLevel() const
    {
        return f3DSoundProfile.mGet3DSoundConeAttenuationLevel();
    }
    // Goes through the profile's combined setter, so an override of this channel's single cone
    // setters is not involved.
    virtual void mSet3DSoundCone(float degrees, int32_t level) { f3DSoundProfile.mSet3DSoundCone(degrees, level); }
    virtual void mDump() const;

protected:
    int32_t fFrequency;
    int32_t fPan;
    int32_t fVolume;
    t3DSoundProfile f3DSoundProfile;
};
