/*
 * Fills, resets and traces the settings of the listener, of one 3D sound and of a channel. The
 * header's default constructors run the resets defined here, so a new object and a reset one hold
 * the same values. A channel passes its reset and its dump on to the 3D profile inside it, so one
 * call covers both. The dumps only read, and write their lines under one shared source name.
 */
#include "engine/sound/SoundProfiles.h"

#include "engine/sound/SoundTrace.h"

namespace {

constexpr const char* kSoundProfilesSource = "tgSound";

}  // namespace

// Reads through all four pointers at once, so none may be null. The vectors are copied, and the
// caller may drop its own afterwards.
t3DListenerProfile::t3DListenerProfile(const tVector3* position, const tVector3* forward, const tVector3* up,
                                       const tVector3* velocity, double unitScaleInMeters)
    : f3DPosition(*position),
      fForwardDirection(*forward),
      fUpDirection(*up),
      fVelocity(*velocity),
      fUnitScaleInMeters(unitScaleInMeters)
{
}

t3DListenerProfile::t3DListenerProfile(tVector3 position, tVector3 forward, tVector3 up, tVector3 velocity,
                                       double unitScaleInMeters)
    : f3DPosition(position),
      fForwardDirection(forward),
      fUpDirection(up),
      fVelocity(velocity),
      fUnitScaleInMeters(unitScaleInMeters)
{
}

void t3DListenerProfile::mReset()
{
    // The default listener stands one unit along z and faces back to the origin: (0,0,1) +
    // (0,0,-1) = (0,0,0).
    f3DPosition = {0, 0, 1};
    fForwardDirection = {0, 0, -1};
    fUpDirection = {0, 1, 0};
    fVelocity = {0, 0, 0};
    fUnitScaleInMeters = 1.0;
}

void t3DListenerProfile::mDump() const
{
    const auto vector = [](const char* format, const tVector3& v) {
        SoundTrace(kSoundProfilesSource, __LINE__, format, v.fX, v.fY, v.fZ);
    };
    vector("Listener: 3DPosition=(%f,%f,%f)", f3DPosition);
    vector("Listener: ForwardDirection=(%f,%f,%f)", fForwardDirection);
    vector("Listener: UpDirection=(%f,%f,%f)", fUpDirection);
    vector("Listener: Velocity=(%f,%f,%f)", fVelocity);
    SoundTrace(kSoundProfilesSource, __LINE__, "Listener: fUnitScaleInMeters=%f", fUnitScaleInMeters);
}

t3DSoundProfile::t3DSoundProfile(const tVector3* position, const tVector3* orientation, const tVector3* velocity,
                                 float coneAngle, int32_t coneLevel, double referenceDistance)
    : t3DSoundProfile(*position, *orientation, *velocity, coneAngle, coneLevel, referenceDistance)
{
}

// The initializers follow the declaration order of the fields, not that of the parameters: the
// reference distance comes last in the call but is set before the cone.
t3DSoundProfile::t3DSoundProfile(tVector3 position, tVector3 orientation, tVector3 velocity, float coneAngle,
                                 int32_t coneLevel, double referenceDistance)
    : f3DSoundPosition(position),
      f3DSoundOrientation(orientation),
      f3DSoundVelocity(velocity),
      f3DSoundReferenceDistance(referenceDistance),
      f3DSoundConeAngleForNoAttenuation(coneAngle),
      f3DSoundConeAttenuationLevel(coneLevel)
{
}

void t3DSoundProfile::mReset()
{
    // Same place and direction as a reset listener, so a default sound coincides with a default
    // listener.
    f3DSoundPosition = {0, 0, 1};
    f3DSoundOrientation = {0, 0, -1};
    f3DSoundVelocity = {0, 0, 0};
    f3DSoundReferenceDistance = 1.0;
    f3DSoundConeAngleForNoAttenuation = 90.0f;
    f3DSoundConeAttenuationLevel = 50;
}

// Writes both fields directly, so overrides of the two single cone setters are not called from
// here.
void t3DSoundProfile::mSet3DSoundCone(float degrees, int32_t level)
{
    f3DSoundConeAngleForNoAttenuation = degrees;
    f3DSoundConeAttenuationLevel = level;
}

void t3DSoundProfile::mDump() const
{
    const auto vector = [](const char* format, const tVector3& v) {
        SoundTrace(kSoundProfilesSource, __LINE__, format, v.fX, v.fY, v.fZ);
    };
    vector("3DSound: 3DSoundPosition=(%f,%f,%f)", f3DSoundPosition);
    vector("3DSound: 3DSoundOrientation=(%f,%f,%f)", f3DSoundOrientation);
    vector("3DSound: 3DSoundVelocity=(%f,%f,%f)", f3DSoundVelocity);
    SoundTrace(kSoundProfilesSource, __LINE__, "3DSound: 3DSoundReferenceDistance=%f", f3DSoundReferenceDistance);
    SoundTrace(kSoundProfilesSource, __LINE__,
               "3DSound: 3DSoundConeAngleForNoAttenuation=%f, 3DSoundConeAttenuationLevel=%ld",
               f3DSoundConeAngleForNoAttenuation, static_cast<long>(f3DSoundConeAttenuationLevel));
}

tChannelAttributes::tChannelAttributes(int32_t frequency, int32_t pan, int32_t volume, const t3DSoundProfile* profile)
    : fFrequency(frequency),
      fPan(pan),
      fVolume(volume)
{
    // The member has already reset itself at this point, so a null profile leaves the defaults,
    // such as a cone of 90 degrees with level 50.
    if (profile != nullptr)
        f3DSoundProfile = *profile;
}

void tChannelAttributes::mReset()
{
    fFrequency = 22050;
    fPan = 0;
    fVolume = 80;
    // Resets the profile in place, so pointers handed out earlier by mGet3DSoundProfile stay valid
    // and show the defaults.
    f3DSoundProfile.mReset();
}

void tChannelAttributes::mDump() const
{
    SoundTrace(kSoundProfilesSource, __LINE__, "Frequency=%ld, Pan=%ld, Volume=%ld", static_cast<long>(fFrequency),
               static_cast<long>(fPan), static_cast<long>(fVolume));
    f3DSoundProfile.mDump();
}
