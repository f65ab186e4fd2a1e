// Sequences of shadow operations over every shadow kind: each input byte picks an
// operation, the following bytes its operands. Subjects are made and destroyed (a shadow
// whose subject goes first must be left detached), shadows are attached, moved and
// detached, subjects are set to any number (NaN, infinities, ±1e38, INT32_MIN among
// them), targets are set and cleared, names of any length are given, and the texts
// written are checked. A shadow must never reach a subject that is gone.
#include "FuzzSupport.h"
#include "ui/Shadows.h"
#include "ui/UIControlHelpers.h"
#include "values/MinMaxFloat.h"
#include "values/MinMaxInt.h"
#include "values/StringValue.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr int kSlots = 3;

// Reading past the end gives 0 instead of failing, so a step that runs out of input finishes with
// zero operands. The main loop asks More() only between steps.
struct tReader {
    const uint8_t* fData;
    size_t fSize;
    size_t fAt = 0;
    bool More() const { return fAt < fSize; }
    uint8_t Byte() { return fAt < fSize ? fData[fAt++] : 0; }
    // Low byte first: the bytes 01 02 00 00 give 513. The cast before the shift keeps the top byte
    // from being shifted into the sign of an int.
    uint32_t Word()
    {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word |= static_cast<uint32_t>(Byte()) << (8 * i);
        return word;
    }
};

// Five of the eight choices are fixed extremes and take one byte; the other three take four more
// bytes as a raw bit pattern, which may again be a NaN or an infinity.
float PickFloat(tReader& in)
{
    const uint8_t choice = in.Byte();
    switch (choice % 8) {
    case 0:
        return std::numeric_limits<float>::quiet_NaN();
    case 1:
        return std::numeric_limits<float>::infinity();
    case 2:
        return -std::numeric_limits<float>::infinity();
    case 3:
        return 1e38f;
    case 4:
        return -1e38f;
    default: {
        const uint32_t bits = in.Word();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    }
}

// An even byte gives INT32_MIN and takes nothing more; an odd one is followed by a four-byte
// number.
int32_t PickInt(tReader& in)
{
    return in.Byte() % 2 == 0 ? std::numeric_limits<int32_t>::min() : static_cast<int32_t>(in.Word());
}

// One subject of each kind per slot; any may be missing.
struct tSubjects {
    std::unique_ptr<tMinMaxFloat> fRanged[kSlots];
    std::unique_ptr<tValue<int32_t>> fInt[kSlots];
    std::unique_ptr<tValue<float>> fFloat[kSlots];
    std::unique_ptr<tValueI<tString>> fText[kSlots];
    std::unique_ptr<tMinMaxInt> fRangedInt[kSlots];

    // Returns null for an empty slot. The numbering of kinds must be the same in Pick, Make,
    // Destroy and Set, since the main loop finds a subject with Pick and removes it with Destroy.
    tNotifier* Pick(int kind, int slot)
    {
        switch (kind % 5) {
        case 0:
            return fRanged[slot].get();
        case 1:
            return fInt[slot].get();
        case 2:
            return fFloat[slot].get();
        case 3:
            return fText[slot].get();
        default:
            return fRangedInt[slot].get();
        }
    }
    // Filling an occupied slot destroys the subject that was there, so this too can take a subject
    // away from under an attached shadow.
    void Make(int kind, int slot)
    {
        switch (kind % 5) {
        case 0:
            fRanged[slot] = std::make_unique<tMinMaxFloat>();
            break;
        case 1:
            fInt[slot] = std::make_unique<tValue<int32_t>>();
            break;
        case 2:
            fFloat[slot] = std::make_unique<tValue<float>>();
            break;
        case 3:
            fText[slot] = std::make_unique<tValueI<tString>>();
            break;
        default:
            fRangedInt[slot] = std::make_unique<tMinMaxInt>();
            break;
        }
    }
    void Destroy(int kind, int slot)
    {
        switch (kind % 5) {
        case 0:
            fRanged[slot].reset();
            break;
        case 1:
            fInt[slot].reset();
            break;
        case 2:
            fFloat[slot].reset();
            break;
        case 3:
            fText[slot].reset();
            break;
        default:
            fRangedInt[slot].reset();
            break;
        }
    }
    // A missing subject takes no operands, so the bytes that would have been its operands are read
    // as the next step.
    void Set(int kind, int slot, tReader& in)
    {
        switch (kind % 5) {
        case 0:
            if (fRanged[slot]) {
                // 0 sets the value, 1 the maximum and 2 the minimum, in whatever order the input
                // gives, so a maximum below the minimum can be asked for.
                const uint8_t what = in.Byte() % 3;
                const float value = PickFloat(in);
                if (what == 0)
                    fRanged[slot]->mSetValue(value);
                else if (what == 1)
                    fRanged[slot]->mSetMax(value);
                else
                    fRanged[slot]->mSetMin(value);
            }
            break;
        case 1:
            if (fInt[slot])
                fInt[slot]->SetAndNotify(PickInt(in));
            break;
        case 2:
            if (fFloat[slot])
                fFloat[slot]->SetAndNotify(PickFloat(in));
            break;
        case 3:
            if (fText[slot])
                fText[slot]->Set(tString(std::string(in.Byte(), 'x')));
            break;
        default:
            if (fRangedInt[slot]) {
                const uint8_t what = in.Byte() % 3;
                const int32_t value = PickInt(in);
                if (what == 0)
                    fRangedInt[slot]->mSetValue(value);
                else if (what == 1)
                    fRangedInt[slot]->mSetMax(value);
                else
                    fRangedInt[slot]->mSetMin(value);
            }
            break;
        }
    }
};

// The texts the text shadows write, registered under the names the inputs give most.
struct tTexts {
    // The index matters: entry 2 is the text that CheckNumberText examines after each step, and
    // the naming step keeps the plain text shadow away from it.
    static constexpr const char* kNames[] = {"A", "B", "PowerBar"};
    tTexts()
    {
        for (int i = 0; i < 3; ++i)
            UISetNamedObject(&fValues[i], kNames[i]);
    }
    // The body runs before fValues is destroyed, so the names are given up while the objects still
    // exist. Otherwise the next input could find names that lead to dead objects.
    ~tTexts()
    {
        for (int i = 0; i < 3; ++i)
            UITakeOwnNamedObject(&fValues[i], kNames[i]);
    }
    tValueI<tString> fValues[3];
};

// The written text of a number shadow: "???" or an optional minus, digits, a point and
// one or two digits.
void CheckNumberText(const tString& text)
{
    const int32_t length = text.mLength();
    // Still empty until some shadow writes to it.
    if (length == 0)
        return;
    if (length == 3 && text[0] == u'?' && text[1] == u'?' && text[2] == u'?')
        return;
    int32_t at = text[0] == u'-' ? 1 : 0;
    int32_t digits = 0;
    for (; at < length && text[at] >= u'0' && text[at] <= u'9'; ++at)
        ++digits;
    // The largest float, about 3.4e38, has 39 digits before the point, so more cannot come from a
    // finite value. For "-12.5" the scan starts at 1 and counts 2.
    if (digits == 0 || digits > 39)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tReader in{data, size};
    tTexts texts;
    tSubjects subjects;
    tMinMaxFloat rangedTargets[2];
    tValue<int32_t> intTarget;
    tValue<float> floatTarget;
    tMinMaxInt rangedIntTarget;
    tValueTransporterStat transTarget;

    // The shadows are declared after the texts, subjects and targets, so they are destroyed first,
    // while everything they may point to still exists. Keep that order when adding one.
    tShadowInt shadowInt;
    tShadowFloat shadowFloat;
    tShadowDragBar dragBar;
    tShadowFloatV floatV;
    tShadowGaugeStr gauge;
    tShadowTStr textShadow;
    tShadowIntStr intStr;
    tShadowFloatStr floatStr;
    tRadioShadow radio;
    tShadowMinMaxRadio minMaxRadio;
    tShadowTrans trans;
    // The position is what the input selects, so reordering changes what stored inputs do.
    // kShadowCount must match the number of entries.
    tShadow* const shadows[] = {&shadowInt, &shadowFloat, &dragBar, &floatV,      &gauge, &textShadow,
                                &intStr,    &floatStr,    &radio,   &minMaxRadio, &trans};
    constexpr int kShadowCount = 11;

    // Slot 0 of each kind starts filled so that short inputs have something to attach to; slots 1
    // and 2 start empty.
    for (int kind = 0; kind < 5; ++kind)
        subjects.Make(kind, 0);
    int steps = 0;
    // The counter is raised before the test, so at most 511 steps run however long the input is.
    while (in.More() && ++steps < 512) {
        // Four bytes are taken at every step, even when the operation ignores some. The bytes 02
        // 03 00 05 attach the text shadow (index 5) to the text subject (kind 3) in slot 0.
        const uint8_t op = in.Byte();
        const int kind = in.Byte() % 5;
        const int slot = in.Byte() % kSlots;
        tShadow& shadow = *shadows[in.Byte() % kShadowCount];
        switch (op % 9) {
        case 0:
            subjects.Make(kind, slot);
            break;
        case 1:
            subjects.Destroy(kind, slot);
            break;
        case 2:
            // Kind and shadow are chosen independently, so a shadow may be given a subject of a
            // kind it does not expect, or null from an empty slot.
            shadow.SetSubject(subjects.Pick(kind, slot));
            break;
        case 3:
            shadow.Detach();
            break;
        case 4:
            subjects.Set(kind, slot, in);
            break;
        case 5: {
            // One byte sets or clears all targets together. The drag bar and the gauge share
            // rangedTargets[1], so both can act on the same object.
            const bool on = in.Byte() % 2 != 0;
            shadowInt.SetTarget(on ? &intTarget : nullptr);
            shadowFloat.SetTarget(on ? &rangedTargets[0] : nullptr);
            dragBar.SetTarget(on ? &rangedTargets[1] : nullptr);
            floatV.SetTarget(on ? &floatTarget : nullptr);
            gauge.SetTarget(on ? &rangedTargets[1] : nullptr);
            minMaxRadio.SetTarget(on ? &rangedIntTarget : nullptr);
            trans.SetTarget(on ? &transTarget : nullptr);
            break;
        }
        case 6: {
            const uint8_t length = in.Byte();
            // Lengths 0 to 2 choose a registered name; 3 to 255 give a run of 'n' that is not
            // registered here and may exceed the name limits checked below.
            const std::string name = length < 3 ? tTexts::kNames[length] : std::string(length, 'n');
            gauge.SetName(name);
            // The plain text shadow writes any text: never into the number text checked.
            textShadow.SetName(length == 2 ? std::string("A") : name);
            intStr.SetName(name);
            floatStr.SetName(name);
            radio.SetNames(name, name, PickInt(in));
            minMaxRadio.SetNames(name, name, PickInt(in));
            if (gauge.GetName().size() > nShadows::kTextNameLimit ||
                radio.GetSceneName().size() > nShadows::kRadioNameLimit)
                std::abort();
            break;
        }
        case 7:
            trans.SetState(PickInt(in));
            break;
        default:
            // A subject of the shadow destroyed under it leaves it detached.
            if (tNotifier* subject = shadow.GetSubject()) {
                // The shadow gives only a base pointer, so the owning slot is found by comparing
                // addresses. After the reset the old pointer is only compared, never followed.
                for (int k = 0; k < 5; ++k)
                    for (int s = 0; s < kSlots; ++s)
                        if (subjects.Pick(k, s) == subject)
                            subjects.Destroy(k, s);
                if (shadow.GetSubject() != nullptr)
                    std::abort();
            }
            break;
        }
        // Checked after every step, so a malformed text stops the run at the operation that
        // produced it.
        CheckNumberText(texts.fValues[2].mGetText());
    }
    nFuzz::Observe(static_cast<uint64_t>(intTarget.Get()) ^ static_cast<uint64_t>(transTarget.Get().fState));
    return 0;
}
