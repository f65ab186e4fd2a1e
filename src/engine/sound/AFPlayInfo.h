#pragma once
// What the sound-file manager knows of one sound number: its audio file and channel
// group, the random frequency and volume ranges, how many variations follow it, the
// next sound of its chain, its classes and the set and variant lists it was loaded for.
// An audio-file handle of -1 means the number is not defined.
#include <array>
#include <cstdint>

class tAFPlayInfo {
public:
    static constexpr int32_t kMaxClasses = 4;
    static constexpr int32_t kListSize = 32;
    static constexpr int32_t kTextSize = 64;

    tAFPlayInfo();
    virtual ~tAFPlayInfo() = default;
    tAFPlayInfo(const tAFPlayInfo&) = default;
    tAFPlayInfo& operator=(const tAFPlayInfo&) = default;

    virtual double mGetOptionValue1() const { return fOptionValue1; }
    virtual void mSetOptionValue1(double value) { fOptionValue1 = value; }
    virtual double mGetOptionValue2() const { return fOptionValue2; }
    virtual void mSetOptionValue2(double value) { fOptionValue2 = value; }
    // True when the list is empty, v is -1, the list's first entry is no number, or an
    // entry equals v or -1.
    virtual bool mInVariantList(int32_t v) const;
    // The same with 0 in place of -1.
    virtual bool mInSetList(int32_t v) const;
    virtual bool mIsKindD() const { return fKindD != 0; }
    virtual bool mIs3D() const { return fIs3D != 0; }
    virtual void mAddVariation() { ++fVariationCount; }
    virtual void mRemoveVariation() { --fVariationCount; }
    // -1 when the range is one value, else a pick from it.
    virtual int32_t mRandomFrequency() const;
    virtual int32_t mRandomVolume() const;
    // 0 to the variation count - 1.
    virtual int32_t mRandomVariation() const;
    virtual uint32_t mGetAudioFileHandle() const { return fAudioFileHandle; }
    virtual uint32_t mGetChannelGroupHandle() const { return fChannelGroupHandle; }
    virtual void mSetAudioFileHandle(uint32_t handle) { fAudioFileHandle = handle; }
    virtual void mSetChannelGroupHandle(uint32_t handle) { fChannelGroupHandle = handle; }
    // Texts are cut to their fields; variation and class counts go to 0.
    virtual void mInit(int32_t formatIndex, const char* setList, const char* variantList, const char* text,
                       int32_t frequencyMin, int32_t frequencyMax, int32_t volumeMin, int32_t volumeMax,
                       double optionValue1, double optionValue2, uint32_t audioFileHandle, uint32_t channelGroupHandle,
                       bool kindD, bool is3D, int32_t chainOffset);
    // True when stored (or already there); false with a warning when 4 are stored.
    virtual bool mAddClass(int32_t classIndex);
    virtual int32_t mGetClassCount() const { return fClassCount; }
    virtual const int32_t* mGetClasses() const { return fClasses.data(); }
    virtual int32_t mGetChainOffset() const { return fChainOffset; }
    virtual void mSetChainOffset(int32_t offset) { fChainOffset = offset; }

    int32_t mGetFormatIndex() const { return fFormatIndex; }
    const char* mGetSetList() const { return fSetList.data(); }
    const char* mGetVariantList() const { return fVariantList.data(); }
    const char* mGetText() const { return fText.data(); }
    int32_t mGetVariationCount() const { return fVariationCount; }
    int32_t mGetFrequencyMin() const { return fFrequencyMin; }
    int32_t mGetFrequencyMax() const { return fFrequencyMax; }

    static constexpr uint32_t kNoHandle = 0xFFFFFFFFu;

private:
    int32_t fFormatIndex = -1;
    std::array<char, kListSize> fSetList{};
    std::array<char, kListSize> fVariantList{};
    std::array<char, kTextSize> fText{};
    int32_t fFrequencyMin = 22050;
    int32_t fFrequencyMax = 22050;
    int32_t fVolumeMin = 100;
    int32_t fVolumeMax = 100;
    double fOptionValue1 = 0.0;
    double fOptionValue2 = 0.0;
    int32_t fVariationCount = 0;
    uint32_t fAudioFileHandle = kNoHandle;
    uint32_t fChannelGroupHandle = kNoHandle;
    int32_t fChainOffset = 0;
    uint8_t fKindD = 0;
    uint8_t fIs3D = 0;
    std::array<int32_t, kMaxClasses> fClasses{};
    int32_t fClassCount = 0;
};

// Whether a list of numbers separated by "," or ";" admits v: an empty list, v equal to
// wildcard, a first entry that is no number, or an entry equal to v or wildcard.
bool NumberListAdmits(const char* list, long v, long wildcard);
