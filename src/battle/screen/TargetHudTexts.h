#pragma once
// The texts of the head-up display's target element: what the player's sensors tell of
// the player's ship's target (the name the overlay's markers give it), its hull's name
// and its range, as named text values the element's scene shows. Empty without a target.
// Main thread only.
#include "Vantor/Base/String/String.h"
#include "values/StringValue.h"

#include <functional>
#include <string>

class tEntity;
class tVQXAppConnector;

namespace tState_Namespace_Tactical {

struct tTargetTexts {
    std::string fName;
    std::string fClass;
    std::string fRange;
    bool operator==(const tTargetTexts&) const = default;
};

// A variant of a string-table entry ("HullName", "HUDText").
using tTargetTextVariant = std::function<tString(const char* key, int32_t variant)>;

// The texts of the target seen from the reference ship: the marker name; the hull's
// name while the target is seen at all (a ship below visibility 13); "Range: " and the
// range in tenths, one decimal.
tTargetTexts TargetTextsOf(tEntity& target, tEntity& reference, const tTargetTextVariant& strings);

class tTargetHudTexts {
public:
    static constexpr const char* kNameName = "TargetName";
    static constexpr const char* kClassName = "TargetClass";
    static constexpr const char* kRangeName = "TargetRange";

    tTargetHudTexts() = default;
    tTargetHudTexts(const tTargetHudTexts&) = delete;
    tTargetHudTexts& operator=(const tTargetHudTexts&) = delete;
    ~tTargetHudTexts();

    // Registers the three values with the application connector (nothing without one).
    void mRegister(tVQXAppConnector* connector);
    // Writes the texts, each only when it changed.
    void mSet(const tTargetTexts& texts);
    const tTargetTexts& mShown() const { return fShown; }

private:
    tVQXAppConnector* fConnector = nullptr;
    tValueI<tString> fName;
    tValueI<tString> fClass;
    tValueI<tString> fRange;
    tTargetTexts fShown;
};

}  // namespace tState_Namespace_Tactical
