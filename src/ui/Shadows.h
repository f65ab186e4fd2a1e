#pragma once
// Shadow observers: each watches one source value (its subject) and copies every change
// into one destination, converting it on the way. A destination is a second observable
// value (the target), a text value of the app connector found by name, or a radio
// control found by scene and control name. The drag-bar kind runs the other way: it
// watches the value a control changes and writes it back into the ship's value.
//
// A shadow reacts to attach (1) and change (3) codes as its kind says; a subject of
// another kind, a missing target, a name nothing is registered under and a control not
// on the stage are skipped, the other steps still run. No shadow owns its subject, its
// target or the control it writes. Main thread only.
#include "ui/WidgetStats.h"
#include "values/Value.h"

#include <cstdint>
#include <string>

class tMinMaxFloat;
class tMinMaxInt;

// The transporter record the transporter shadow pushes (state -1: no transporter).
using tTransData = tTransporterStat;

namespace nShadows {
// The longest name a text shadow keeps, and the longest scene or control name of a radio
// shadow.
inline constexpr std::size_t kTextNameLimit = 71;
inline constexpr std::size_t kRadioNameLimit = 72;

// The texts of the number shadows: the whole part truncated toward zero, a point, then
// the fraction truncated to tenths or to hundredths (a leading zero kept); one minus
// sign in front of a negative value; "???" for a NaN or an infinity. Worked in 32-bit
// floats, the whole part formatted without an integer conversion.
std::string GaugeText(float value);
std::string FloatText(float value);
std::string IntText(int32_t value);
}  // namespace nShadows

// The attach and detach every shadow kind shares.
class tShadow : public tNotifiee {
public:
    ~tShadow() override = default;
    // Detaches from the present subject (code 2), then attaches to the new one (code 1);
    // null leaves the shadow detached.
    void SetSubject(tNotifier* subject);
    tNotifier* GetSubject() const { return mGetNotifier(); }
};

// Integer into integer: stores and notifies the target on every change, also an
// unchanged one.
class tShadowInt : public tShadow {
public:
    void mOnNotify(int32_t code) override;
    void SetTarget(tValue<int32_t>* target) { fTarget = target; }
    tValue<int32_t>* GetTarget() const { return fTarget; }

private:
    tValue<int32_t>* fTarget = nullptr;
};

// Bounded float into bounded float: the target takes minimum, maximum, then value.
class tShadowFloat : public tShadow {
public:
    void mOnNotify(int32_t code) override;
    void SetTarget(tMinMaxFloat* target) { fTarget = target; }
    tMinMaxFloat* GetTarget() const { return fTarget; }

protected:
    // The copy into the target; false when the subject is of another kind.
    bool CopyInto(int32_t code);

    tMinMaxFloat* fTarget = nullptr;

private:
    // The subject as a float value (null: of another kind), found on each attach and
    // kept for the changes of that same subject.
    const tNotifier* fKindOf = nullptr;
    const tMinMaxFloat* fFloatSubject = nullptr;
};

// The write-back of a control's value: on a change only (never on attach) the target
// takes the subject's value, clamped to its own range; the range is not copied.
class tShadowDragBar : public tShadowFloat {
public:
    void mOnNotify(int32_t code) override;
};

// Float into float: stores and notifies the target on every change.
class tShadowFloatV : public tShadow {
public:
    void mOnNotify(int32_t code) override;
    void SetTarget(tValue<float>* target) { fTarget = target; }
    tValue<float>* GetTarget() const { return fTarget; }

private:
    tValue<float>* fTarget = nullptr;
};

// As tShadowFloat, then the value with one decimal into the named text (also without
// a target).
class tShadowGaugeStr : public tShadowFloat {
public:
    void mOnNotify(int32_t code) override;
    void SetName(const std::string& name) { fName = name.substr(0, nShadows::kTextNameLimit); }
    void ClearTarget() { fTarget = nullptr; }
    const std::string& GetName() const { return fName; }

private:
    std::string fName;
};

// Text into the named text.
class tShadowTStr : public tShadow {
public:
    void mOnNotify(int32_t code) override;
    void SetName(const std::string& name) { fName = name.substr(0, nShadows::kTextNameLimit); }
    const std::string& GetName() const { return fName; }

protected:
    // Sets the text value of the name; nothing when the name is empty or unregistered.
    void WriteText(const std::string& text) const;

private:
    std::string fName;
};

// Integer as decimal text into the named text.
class tShadowIntStr : public tShadowTStr {
public:
    void mOnNotify(int32_t code) override;
};

// Float with two decimals into the named text.
class tShadowFloatStr : public tShadowTStr {
public:
    void mOnNotify(int32_t code) override;
};

// The names of a radio control and the offset added to the value it is set to; the base
// itself reacts to nothing.
class tRadioShadow : public tShadow {
public:
    void SetNames(const std::string& scene, const std::string& control, int32_t offset);
    const std::string& GetSceneName() const { return fScene; }
    const std::string& GetControlName() const { return fControl; }
    int32_t GetOffset() const { return fOffset; }

private:
    std::string fScene;
    std::string fControl;
    int32_t fOffset = 0;
};

// Bounded integer into bounded integer (minimum, maximum, value), then the radio control
// set to the value plus the offset.
class tShadowMinMaxRadio : public tRadioShadow {
public:
    void mOnNotify(int32_t code) override;
    void SetTarget(tMinMaxInt* target) { fTarget = target; }
    tMinMaxInt* GetTarget() const { return fTarget; }

private:
    tMinMaxInt* fTarget = nullptr;
};

// A transporter's bounded level and its state into the transporter record: a change of
// the level copies it and pushes the whole record; a new state pushes it too.
class tShadowTrans : public tShadow {
public:
    void mOnNotify(int32_t code) override;
    void SetTarget(tValueTransporterStat* target) { fTarget = target; }
    tValueTransporterStat* GetTarget() const { return fTarget; }
    // Stores a state that differs from the stored one and pushes the record.
    void SetState(int32_t state);
    const tTransData& GetRecord() const { return fRecord; }

private:
    void Push();

    tTransData fRecord{-1, 0.0f, 0.0f, 0.0f};
    tValueTransporterStat* fTarget = nullptr;
};
