/*
 * Holds the play settings of one sound number and draws a random frequency, volume and variation
 * from them. mInit also resets the variation and class counts, so variations and classes have to
 * be added after it. The draws take their numbers from the platform's CrtRand, and both list
 * checks go through NumberListAdmits with their own wildcard.
 */
#include "engine/sound/AFPlayInfo.h"

#include "engine/sound/SoundTableText.h"
#include "engine/sound/SoundTrace.h"
#include "platform/CrtRand.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kAFPlayInfoSource = "tsndmgr";

// low + trunc((high - low) * r / 32767).
int32_t Pick(int32_t low, int32_t high)
{
    const double r = static_cast<double>(nPlatform::CrtRand());
    // The product is formed in double, so it cannot overflow an integer. The cast drops the
    // fraction, so high comes out only at a draw of 32767: for 90 to 110, a draw of 16383 gives
    // 9.99, cut to 9, and so 99.
    return low + static_cast<int32_t>(static_cast<double>(high - low) * r / 32767.0);
}

}  // namespace

bool NumberListAdmits(const char* list, long v, long wildcard)
{
    if (list == nullptr || list[0] == '\0' || v == wildcard)
        return true;
    char* end = nullptr;
    const long first = std::strtol(list, &end, 10);
    // If strtol read nothing, end stays at the start of the list, and a list that begins with no
    // number admits every v.
    if (end == list || first == v || first == wildcard)
        return true;
    // For "3,5;7" and v = 7, the first entry 3 fails above, then the loop reads 5 after the comma
    // and 7 after the semicolon.
    for (const char* at = std::strpbrk(list, ",;"); at != nullptr; at = std::strpbrk(at, ",;")) {
        // Without this step strpbrk would find the same separator again.
        ++at;
        const long entry = std::strtol(at, &end, 10);
        // Unlike the first entry, a later one without a number ends the search with a refusal:
        // "3,x,5" does not admit 5.
        if (end == at)
            return false;
        if (entry == v || entry == wildcard)
            return true;
    }
    return false;
}

tAFPlayInfo::tAFPlayInfo()
{
    tAFPlayInfo::mInit(-1, "", "", "", 22050, 22050, 100, 100, 0.0, 0.0, kNoHandle, kNoHandle, false, false, 0);
}

bool tAFPlayInfo::mInVariantList(int32_t v) const
{
    return NumberListAdmits(fVariantList.data(), v, -1);
}

bool tAFPlayInfo::mInSetList(int32_t v) const
{
    return NumberListAdmits(fSetList.data(), v, 0);
}

int32_t tAFPlayInfo::mRandomFrequency() const
{
    // Equal bounds use up no random number; here they give -1, whereas mRandomVolume gives the
    // value itself.
    return fFrequencyMin == fFrequencyMax ? -1 : Pick(fFrequencyMin, fFrequencyMax);
}

int32_t tAFPlayInfo::mRandomVolume() const
{
    return fVolumeMin == fVolumeMax ? fVolumeMin : Pick(fVolumeMin, fVolumeMax);
}

int32_t tAFPlayInfo::mRandomVariation() const
{
    // Besides saving a draw, this keeps a count of 0 from giving -1 at the end.
    if (fVariationCount < 2)
        return 0;
    // Multiplying comes first because the integer division would otherwise turn nearly every draw
    // into 0. With 3 variations, a draw at half the maximum gives 1.
    const int32_t pick = nPlatform::CrtRand() * fVariationCount / nPlatform::kCrtRandMax;
    // The largest draw would give the count itself, past the last variation.
    return pick < fVariationCount ? pick : fVariationCount - 1;
}

void tAFPlayInfo::mInit(int32_t formatIndex, const char* setList, const char* variantList, const char* text,
                        int32_t frequencyMin, int32_t frequencyMax, int32_t volumeMin, int32_t volumeMax,
                        double optionValue1, double optionValue2, uint32_t audioFileHandle, uint32_t channelGroupHandle,
                        bool kindD, bool is3D, int32_t chainOffset)
{
    fFormatIndex = formatIndex;
    CopyCut(fSetList, setList);
    CopyCut(fVariantList, variantList);
    CopyCut(fText, text);
    fFrequencyMin = frequencyMin;
    fFrequencyMax = frequencyMax;
    fVolumeMin = volumeMin;
    fVolumeMax = volumeMax;
    fOptionValue1 = optionValue1;
    fOptionValue2 = optionValue2;
    fAudioFileHandle = audioFileHandle;
    fChannelGroupHandle = channelGroupHandle;
    fKindD = kindD ? 1 : 0;
    fIs3D = is3D ? 1 : 0;
    fChainOffset = chainOffset;
    fVariationCount = 0;
    // Old entries stay in fClasses, so only the first fClassCount of them are valid.
    fClassCount = 0;
}

bool tAFPlayInfo::mAddClass(int32_t classIndex)
{
    // Looking for a duplicate before checking the limit lets a class that is already stored
    // succeed even when the array is full.
    for (int32_t i = 0; i < fClassCount; ++i)
        if (fClasses[static_cast<size_t>(i)] == classIndex)
            return true;
    if (fClassCount >= kMaxClasses) {
        SoundTrace(kAFPlayInfoSource, __LINE__, "We've hit the class limit!");
        return false;
    }
    fClasses[static_cast<size_t>(fClassCount++)] = classIndex;
    return true;
}
