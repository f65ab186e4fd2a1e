/*
 * Carries a change from a watched value to its destination inside the notification itself. The
 * mOnNotify methods share one pattern: drop codes the kind does not react to, check the subject's
 * type with a dynamic_cast, then write the target, the named text or the radio control. SetSubject
 * starts the flow, because attaching sends code 1 and the mirroring kinds copy on it; the drag-bar
 * kind waits for a real change. Targets and names are therefore best set before the subject, since
 * setting them later copies nothing until the next notification.
 */
#include "ui/Shadows.h"

#include "ui/UIControlHelpers.h"
#include "ui/UISceneHelpers.h"
#include "values/MinMaxFloat.h"
#include "values/MinMaxInt.h"
#include "values/StringValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace nShadows {
namespace {

bool Reacts(int32_t code)
{
    // The detach code is left out, so a destination keeps its last value when the subject goes
    // away.
    return code == tNotifier::kAttached || code == tNotifier::kChanged;
}

// The value with `digits` decimals (1 or 2), each part truncated toward zero.
std::string DecimalText(float value, int digits)
{
    // Must come before the arithmetic: infinity minus infinity is NaN, and converting a NaN to int
    // is undefined.
    if (!std::isfinite(value))
        return "???";
    // The sign is kept apart because a whole part of zero would lose it: -0.5 has to print as
    // "-0.5".
    const bool negative = value < 0.0f;
    const float magnitude = std::fabs(value);
    const float whole = std::trunc(magnitude);
    const float scale = digits == 1 ? 10.0f : 100.0f;
    const int limit = digits == 1 ? 9 : 99;
    // For 12.37 and one digit, 0.37 times 10 is about 3.7, which is cut to 3. The clamp holds the
    // fraction to the printed width, at most 9 or 99.
    const float scaled = (magnitude - whole) * scale;
    const int fraction = std::clamp(static_cast<int>(std::trunc(scaled)), 0, limit);
    // A float's whole part has at most 39 digits.
    char text[64];
    // The whole part is already truncated, so %.0f does not round it, and 1e10 prints in full
    // where an int would overflow. The padded width keeps 12.05 from turning into "12.5".
    std::snprintf(text, sizeof text, "%s%.0f.%0*d", negative ? "-" : "", static_cast<double>(whole), digits, fraction);
    return text;
}

}  // namespace

std::string GaugeText(float value)
{
    return DecimalText(value, 1);
}

std::string FloatText(float value)
{
    return DecimalText(value, 2);
}

std::string IntText(int32_t value)
{
    return std::to_string(value);
}

}  // namespace nShadows

void tShadow::SetSubject(tNotifier* subject)
{
    // The old link goes first, so the former subject's code 2 arrives before the new subject's
    // code 1.
    Detach();
    if (subject != nullptr)
        subject->mAttach(this);
}

void tShadowInt::mOnNotify(int32_t code)
{
    if (!nShadows::Reacts(code) || fTarget == nullptr)
        return;
    // The cast gives null both for another kind and for no subject at all, so one check covers the
    // two.
    if (const auto* subject = dynamic_cast<const tValue<int32_t>*>(mGetNotifier()))
        fTarget->SetAndNotify(subject->Get());
}

bool tShadowFloat::CopyInto(int32_t code)
{
    // Every attach is told (code 1), so a change comes from the subject last looked at
    // unless the link moved without it; then the kind is looked at again.
    const tNotifier* notifier = mGetNotifier();
    // Saves the dynamic_cast on repeated changes of one subject. Comparing addresses alone would
    // not do, since a new subject could sit at a destroyed one's address; its attach code forces a
    // new look.
    if (code != tNotifier::kChanged || notifier != fKindOf) {
        fKindOf = notifier;
        fFloatSubject = dynamic_cast<const tMinMaxFloat*>(notifier);
    }
    const tMinMaxFloat* subject = fFloatSubject;
    if (subject == nullptr)
        return false;
    // Still true without a target: the result tells only whether the subject is a bounded float,
    // and the gauge text goes on to write its text.
    if (fTarget == nullptr)
        return true;
    if (code == tNotifier::kAttached || code == tNotifier::kChanged) {
        // The range goes in before the value. A target still ending at 1.0 would otherwise clamp
        // an incoming 2.5 to 1.0.
        fTarget->mSetMin(subject->mGetMin());
        fTarget->mSetMax(subject->mGetMax());
        fTarget->mSetValue(subject->GetFloatValue());
    }
    return true;
}

void tShadowFloat::mOnNotify(int32_t code)
{
    if (nShadows::Reacts(code))
        CopyInto(code);
}

void tShadowDragBar::mOnNotify(int32_t code)
{
    // Dropping the attach code keeps a new link from overwriting the target with whatever the
    // control happens to hold.
    if (code != tNotifier::kChanged || fTarget == nullptr)
        return;
    if (const auto* subject = dynamic_cast<const tMinMaxFloat*>(mGetNotifier()))
        fTarget->mSetValue(subject->GetFloatValue());
}

void tShadowFloatV::mOnNotify(int32_t code)
{
    if (!nShadows::Reacts(code) || fTarget == nullptr)
        return;
    if (const auto* subject = dynamic_cast<const tValue<float>*>(mGetNotifier()))
        fTarget->SetAndNotify(subject->Get());
}

void tShadowGaugeStr::mOnNotify(int32_t code)
{
    // CopyInto stands before the name check so that the target is filled even when no name is set.
    // It returns true only for a tMinMaxFloat subject, which the static_cast below relies on.
    if (!nShadows::Reacts(code) || !CopyInto(code) || fName.empty())
        return;
    const auto* subject = static_cast<const tMinMaxFloat*>(mGetNotifier());
    UISetNamedString(tString(fName), tString(nShadows::GaugeText(subject->GetFloatValue())));
}

void tShadowTStr::WriteText(const std::string& text) const
{
    if (!fName.empty())
        UISetNamedString(tString(fName), tString(text));
}

void tShadowTStr::mOnNotify(int32_t code)
{
    if (!nShadows::Reacts(code) || fName.empty())
        return;
    if (const auto* subject = dynamic_cast<const tValueI<tString>*>(mGetNotifier()))
        UISetNamedString(tString(fName), subject->mGetText());
}

void tShadowIntStr::mOnNotify(int32_t code)
{
    if (!nShadows::Reacts(code))
        return;
    if (const auto* subject = dynamic_cast<const tValue<int32_t>*>(mGetNotifier()))
        WriteText(nShadows::IntText(subject->Get()));
}

void tShadowFloatStr::mOnNotify(int32_t code)
{
    if (!nShadows::Reacts(code))
        return;
    if (const auto* subject = dynamic_cast<const tValue<float>*>(mGetNotifier()))
        WriteText(nShadows::FloatText(subject->Get()));
}

void tRadioShadow::SetNames(const std::string& scene, const std::string& control, int32_t offset)
{
    // Only stores the names and offset; the control is first written at the next attach or change.
    fScene = scene.substr(0, nShadows::kRadioNameLimit);
    fControl = control.substr(0, nShadows::kRadioNameLimit);
    fOffset = offset;
}

void tShadowMinMaxRadio::mOnNotify(int32_t code)
{
    if (!nShadows::Reacts(code))
        return;
    const auto* subject = dynamic_cast<const tMinMaxInt*>(mGetNotifier());
    if (subject == nullptr)
        return;
    // Read before the target's setters run: an observer of the target may change the
    // subject in turn.
    const int32_t minimum = subject->mGetMin();
    const int32_t maximum = subject->mGetMax();
    const int32_t value = subject->mGetValue();
    if (fTarget != nullptr) {
        fTarget->mSetMin(minimum);
        fTarget->mSetMax(maximum);
        fTarget->mSetValue(value);
    }
    if (GetSceneName().empty() || GetControlName().empty())
        return;
    // Added in 64 bits, because 2147483647 plus an offset of 1 does not fit 32 bits; the sum is
    // then held at 2147483647.
    const int64_t shown = std::clamp<int64_t>(static_cast<int64_t>(value) + GetOffset(),
                                              std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    SetTemplateControlValue(tString(GetSceneName()), tString(GetControlName()), static_cast<int32_t>(shown));
}

void tShadowTrans::Push()
{
    // Without a target the record still gathers level and state, so the first push after a target
    // is set carries both.
    if (fTarget != nullptr)
        fTarget->Set(fRecord);
}

void tShadowTrans::SetState(int32_t state)
{
    // The record starts at state -1, so setting -1 on a new shadow pushes nothing.
    if (state == fRecord.fState)
        return;
    fRecord.fState = state;
    Push();
}

void tShadowTrans::mOnNotify(int32_t code)
{
    if (!nShadows::Reacts(code))
        return;
    const auto* subject = dynamic_cast<const tMinMaxFloat*>(mGetNotifier());
    if (subject == nullptr)
        return;
    // All three fields are filled before the single push, so observers of the target never see a
    // new level beside an old range.
    fRecord.fLevel = subject->GetFloatValue();
    fRecord.fMaximum = subject->mGetMax();
    fRecord.fMinimum = subject->mGetMin();
    Push();
}
