// The interpreter's text, typed-value, property and conversion operations.
#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Script/Interpreter.h"
#include "Vantor/UI/Script/ScriptText.h"
#include "Vantor/UI/Values/VisNotifiee.h"
#include "values/StringValue.h"
#include "values/Value.h"

#include <climits>
#include <cstdlib>

namespace {

// A typed value takes two stack entries, the value and above it one of these tags, so the tag is
// popped first and pushed last.
constexpr int32_t kInteger = 1;
constexpr int32_t kText = 7;

// Property accesses come as plain integer or text ops, or as the typed ops 72 and 73, which are
// rewritten to a plain op once the type is known.
constexpr int32_t kGetInt = 7;
constexpr int32_t kSetInt = 9;
constexpr int32_t kGetText = 19;
constexpr int32_t kSetText = 20;
constexpr int32_t kGetTyped = 72;
constexpr int32_t kSetTyped = 73;
constexpr int32_t kPrintTyped = 74;

// The C library's string-to-integer rule, kept to 32 bits.
int32_t LeadingInteger(const tString& text)
{
    // strtoll skips leading blanks and stops at the first character that is not a digit, so "
    // 31x" gives 31 and a text without digits gives 0. It saturates by itself beyond 64 bits, and
    // the clamp does the same at 32: "3000000000" gives 2147483647.
    const std::string narrow = ScriptText(text);
    const long long value = std::strtoll(narrow.c_str(), nullptr, 10);
    return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

}  // namespace

// Takes over both texts and pushes one result, an integer for the comparisons 4 to 6 and a text
// otherwise. It returns false just for an unknown op, which tells mTypedOp to tag the result as
// text.
bool tInterpreter::mStringOp(int32_t op, std::unique_ptr<tString> a, std::unique_ptr<tString> b)
{
    switch (op) {
    case 0:
        // Joins a onto the end of b; a null a leaves b as it is.
        if (b && a)
            *b += *a;
        mPushText(std::move(b));
        return true;
    case 4:
    case 5:
    case 6: {
        int32_t result = 0;
        // With either text missing the result stays 0, so even two null texts do not count as
        // equal.
        if (a && b) {
            const int order = b->mCompare(*a);
            result = op == 4 ? order == 0 : op == 5 ? order < 0 : order > 0;
        }
        mPushInt(result);
        return true;
    }
    default:
        // An unknown op still leaves one text on the stack, a by preference, so the entries below
        // it keep their places.
        UITrace().mPrintf("bad tString op: %d\n", op);
        if (a)
            mPushText(std::move(a));
        else if (b)
            mPushText(std::move(b));
        else
            mPushText(std::make_unique<tString>());
        return false;
    }
}

void tInterpreter::mTypedOp(int32_t op)
{
    // Must come before the test for ops above 6, which 74 would also pass.
    if (op == kPrintTyped) {
        const int32_t type = mPopInt();
        if (type == kInteger) {
            UITrace().mPrintf("%d", mPopInt());
        } else if (type == kText) {
            if (std::unique_ptr<tString> s = mPopText())
                UITrace().mPrintf("%s", ScriptText(*s).c_str());
        } else {
            // A value of another type is dropped unprinted, so that the pair leaves the stack
            // whatever its tag.
            mPop();
        }
        return;
    }
    if (op > 6) {
        mPropertyAccess(op);
        return;
    }
    // From the top the stack holds t2, v2, t1, v1, so v1 is the value the script pushed first.
    const int32_t t2 = mPopInt();
    tPopped v2 = mPop();
    const int32_t t1 = mPopInt();
    tPopped v1 = mPop();
    // Both pairs are gone by now; an integer 0 with its tag takes the place of the result, so
    // later typed ops still find a pair.
    if (t1 != t2) {
        UITrace().mPrintf("opValueOp: type mismatch %d != %d (op: %d)\n", t1, t2, op);
        mPushInt(0);
        mPushInt(kInteger);
        return;
    }
    if (t1 == kInteger) {
        const int32_t a = mAsInt(v1);
        const int32_t b = mAsInt(v2);
        int32_t result = 0;
        switch (op) {
        case 0:
            // Add, subtract and multiply go through unsigned because signed overflow is undefined:
            // 0x7FFFFFFF + 1 wraps to INT32_MIN.
            result = static_cast<int32_t>(uint32_t(a) + uint32_t(b));
            break;
        case 1:
            // Subtraction alone runs backwards: pushing 10 and then 3 gives 3 - 10 = -7, while
            // division gives 10 / 3.
            result = static_cast<int32_t>(uint32_t(b) - uint32_t(a));
            break;
        case 2:
            result = static_cast<int32_t>(uint32_t(a) * uint32_t(b));
            break;
        case 3:
            // Division by zero leaves the result 0 and the script goes on. A divisor of -1 is done
            // as an unsigned negation, since INT32_MIN / -1 does not fit in 32 bits.
            if (b == 0)
                UITrace().mPrintf("division by zero at offset %d\n", fPc - 2);
            else
                result = b == -1 ? static_cast<int32_t>(0u - uint32_t(a)) : a / b;
            break;
        case 4:
            result = a == b;
            break;
        case 5:
            result = a < b;
            break;
        default:
            result = a > b;
            break;
        }
        mPushInt(result);
        mPushInt(kInteger);
    } else if (t1 == kText) {
        // v1 goes in as a and v2 as b, so "ab" then "cd" joins to "cdab", and ops 5 and 6 compare
        // v2 with v1, the reverse of the integer branch.
        std::unique_ptr<tString> first = mAsText(v1);
        std::unique_ptr<tString> second = mAsText(v2);
        const bool known = mStringOp(op, std::move(first), std::move(second));
        // Comparisons push an integer; a join or an unknown op has left a text, and the tag must
        // say so.
        mPushInt(op == 0 || !known ? kText : kInteger);
    }
}

// Resolves a dotted name in three steps: "my" means the owner, then a known script object, then a
// notifier connected under the whole name. The accessors take op by reference, so a typed op they
// resolve reaches the fallback below as a plain one.
void tInterpreter::mPropertyAccess(int32_t op)
{
    if (op == kSetTyped) {
        const int32_t type = mPopInt();
        op = type == kInteger ? kSetInt : type == kText ? kSetText : op;
    }
    std::unique_ptr<tString> name;
    if (op == kSetInt || op == kSetText) {
        // The value lies above the name, so it is lifted off to reach the name and then put back
        // for the accessor. Clearing fWord leaves the stack as the word's one holder.
        tPopped value = mPop();
        name = mPopText();
        const tWord word = value.fWord;
        value.fWord = tWord{};
        mPush(word);
    } else {
        name = mPopText();
    }
    if (!name)
        return;
    const int32_t dot = name->mFind('.');
    if (dot < 0)
        return;
    const tString objectPart = name->mSubString(0, dot);
    const tString property = name->mRight(dot + 1);
    bool done = false;
    if (objectPart == "my") {
        done = fOwner != nullptr && mObjectAccess(fOwner, op, property);
    } else if (const int32_t id = FindScriptObjectId(objectPart); id != 0) {
        tObjBase* object = FindObjectOnStage(id);
        done = object != nullptr && mObjectAccess(object, op, property);
    } else {
        tVisNotifiee binding;
        binding.mConnectByName(*name);
        if (tNotifier* notifier = binding.mGetNotifier())
            done = mConnectorAccess(notifier, op);
    }
    if (done)
        return;
    if (op == kSetTyped) {
        const int32_t type = mPopInt();
        op = type == kInteger ? kSetInt : type == kText ? kSetText : op;
    }
    // After a failed access a plain get yields 0 or an empty text, and a plain set drops the value
    // still waiting on the stack.
    switch (op) {
    case kGetInt:
        mPushInt(0);
        break;
    case kGetTyped:
        mPushInt(0);
        mPushInt(kInteger);
        break;
    case kSetInt:
        mPopInt();
        break;
    case kGetText:
        mPushText(std::make_unique<tString>());
        break;
    case kSetText:
        mPopText();
        break;
    default:
        break;
    }
}

// Returns whether the access was done. On false a value to be set is still on the stack, pushed
// back if it had been popped, because mPropertyAccess then removes it.
bool tInterpreter::mObjectAccess(tObjBase* object, int32_t& op, const tString& property)
{
    const bool typedGet = op == kGetTyped;
    if (op == kGetTyped || op == kSetTyped) {
        int32_t type = 0;
        // "value" and "text" have a fixed type when the object supports them; otherwise the object
        // is asked for the property's type.
        if (property == "value" && object->mHasValue())
            type = kInteger;
        else if (property == "text" && object->mHasText())
            type = kText;
        else
            type = object->mGetPropertyType(property);
        if (type == kInteger) {
            op = op == kGetTyped ? kGetInt : kSetInt;
        } else if (type == kText) {
            op = op == kGetTyped ? kGetText : kSetText;
        } else {
            UITrace().mPrintf("bad object type!\n");
            return false;
        }
    }
    const int32_t pushedType = op == kGetInt ? kInteger : kText;
    bool done = false;
    if (property == "text") {
        if (op == kSetText) {
            // A null text changes nothing but counts as done, since the entry has been popped.
            if (std::unique_ptr<tString> s = mPopText())
                object->mSetText(*s);
            done = true;
        } else if (op == kGetText) {
            mPushText(std::make_unique<tString>(object->mGetTextRef()));
            done = true;
        }
    } else if (property == "value") {
        if (op == kSetInt) {
            object->SetCommand(mPopInt());
            done = true;
        } else if (op == kGetInt) {
            mPushInt(object->GetValue());
            done = true;
        }
    } else if (op == kGetInt) {
        int32_t value = 0;
        done = object->mQueryValue(property, value);
        if (done)
            mPushInt(value);
    } else if (op == kSetInt) {
        const int32_t value = mPopInt();
        done = object->mSetIntProperty(property, value);
        if (!done)
            mPushInt(value);
    } else if (op == kGetText) {
        auto text = std::make_unique<tString>();
        done = object->mGetText(property, *text);
        if (done)
            mPushText(std::move(text));
    } else if (op == kSetText) {
        // Unlike "text" above, a null text sets these properties to an empty string.
        std::unique_ptr<tString> text = mPopText();
        done = object->mSetStringProperty(property, text ? *text : tString());
        if (!done)
            mPushText(std::move(text));
    }
    // The tag goes on last, to lie above the value.
    if (done && typedGet)
        mPushInt(pushedType);
    return done;
}

bool tInterpreter::mConnectorAccess(tNotifier* notifier, int32_t& op)
{
    // The notifier's class decides the type of a typed access. A plain op of the other kind falls
    // through to return false with the stack untouched.
    auto* integer = dynamic_cast<tValue<int32_t>*>(notifier);
    auto* text = dynamic_cast<tValueI<tString>*>(notifier);
    const bool typedGet = op == kGetTyped;
    if (op == kGetTyped || op == kSetTyped) {
        if (integer != nullptr) {
            op = op == kGetTyped ? kGetInt : kSetInt;
        } else if (text != nullptr) {
            op = op == kGetTyped ? kGetText : kSetText;
        } else {
            UITrace().mPrintf("bad connector type!\n");
            return false;
        }
    }
    if (integer != nullptr && op == kGetInt) {
        mPushInt(integer->Get());
    } else if (integer != nullptr && op == kSetInt) {
        integer->Set(mPopInt());
    } else if (text != nullptr && op == kGetText) {
        mPushText(std::make_unique<tString>(text->mGetText()));
    } else if (text != nullptr && op == kSetText) {
        if (std::unique_ptr<tString> s = mPopText())
            text->Set(*s);
    } else {
        return false;
    }
    if (typedGet)
        mPushInt(op == kGetInt ? kInteger : kText);
    return true;
}

// Consumes the tag and leaves a matching value where it is. A value of another type is replaced by
// an empty text or 0, so the next op finds the type it expects.
void tInterpreter::mForceMatch(int32_t type)
{
    const int32_t actual = mPopInt();
    if (actual == type)
        return;
    UITrace().mPrintf("ForceMatch: type mismatch!\n");
    mPop();
    if (type == kText)
        mPushText(std::make_unique<tString>());
    else
        mPushInt(0);
}

void tInterpreter::mConvert(int32_t op)
{
    switch (op) {
    case 1: {
        auto text = std::make_unique<tString>();
        text->mAppendInt(mPopInt(), 0);
        mPushText(std::move(text));
        break;
    }
    case 2: {
        const int32_t value = mPopInt();
        // Negated as unsigned, so INT32_MIN stays INT32_MIN instead of overflowing.
        mPushInt(value < 0 ? static_cast<int32_t>(0u - uint32_t(value)) : value);
        break;
    }
    case 3: {
        std::unique_ptr<tString> text = mPopText();
        mPushInt(text ? LeadingInteger(*text) : 0);
        break;
    }
    case 4: {
        // The op is followed by one inline byte that must be read past, though its value is not
        // used.
        mFetch8();
        // Arguments come off in reverse order of pushing: "abcdef", 2, -1 gives "cdef", a count of
        // -1 reaching to the end.
        const int32_t count = mPopInt();
        const int32_t start = mPopInt();
        std::unique_ptr<tString> text = mPopText();
        mPushText(std::make_unique<tString>(text ? text->mSubString(start, count) : tString()));
        break;
    }
    case 5: {
        std::unique_ptr<tString> text = mPopText();
        mPushInt(text ? text->mLength() : 0);
        break;
    }
    case 6: {
        const int32_t start = mPopInt();
        std::unique_ptr<tString> needle = mPopText();
        std::unique_ptr<tString> haystack = mPopText();
        int32_t at = -1;
        // A negative start searches from 0. "c" in "abc" is found at 2 from start 0, and from
        // start 3 the result is -1, as it is for a missing text.
        if (needle && haystack)
            at = haystack->mFind(*needle, start < 0 ? 0 : start);
        mPushInt(at);
        break;
    }
    default:
        break;
    }
}
