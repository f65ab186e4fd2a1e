/*
 * Turns script source text into a tScriptCode in two passes. The first pass splits lines into
 * tokens and collects statements, labels, events, entries and variables; a layout step then gives
 * each statement its byte offset, and the second pass writes the header and the code with the
 * labels resolved. The version chooses between two header forms and decides whether some
 * operations carry inline text. Errors travel as thrown tFailure values up to mAssemble, which
 * turns them into a message and a line number.
 */
#include "Vantor/UI/Script/Assembler.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Operand kinds: b 8-bit (0 to 255), s signed 16-bit, u unsigned 16-bit, i 32-bit, L code
// offset (a label or a number), T inline text, O inline text in old code only, V variable.
struct tOpInfo {
    const char* fName;
    uint8_t fCode;
    // One letter per operand, in source order and in output order: "bu" means two operands, one
    // byte and then two.
    const char* fOperands;
};

// FindOp returns pointers into this table, and statements keep them through both passes.
constexpr tOpInfo kOps[] = {
    {"add", 0x00, ""},         {"sub", 0x01, ""},       {"mul", 0x02, ""},        {"div", 0x03, ""},
    {"eq", 0x04, ""},          {"lt", 0x05, ""},        {"gt", 0x06, ""},         {"load", 0x07, ""},
    {"push", 0x08, "s"},       {"store", 0x09, ""},     {"jmp", 0x0D, "L"},       {"jz", 0x0E, "L"},
    {"end", 0x0F, ""},         {"neg", 0x10, ""},       {"pushl", 0x11, "i"},     {"print", 0x12, ""},
    {"loadstr", 0x13, ""},     {"storestr", 0x14, ""},  {"str", 0x15, "T"},       {"say", 0x16, "O"},
    {"strop", 0x17, "b"},      {"nop", 0x19, ""},       {"var", 0x1A, "V"},       {"typed", 0x1B, "b"},
    {"not", 0x1C, ""},         {"and", 0x1D, ""},       {"or", 0x1E, ""},         {"member", 0x20, "i"},
    {"my", 0x21, ""},          {"parent", 0x22, ""},    {"moveto", 0x23, ""},     {"moveto2", 0x24, ""},
    {"hide", 0x25, ""},        {"show", 0x26, ""},      {"start", 0x27, ""},      {"close", 0x2A, ""},
    {"closeothers", 0x2B, ""}, {"open", 0x2C, "bO"},    {"closefile", 0x2D, "O"}, {"startchild", 0x2E, ""},
    {"memberid", 0x2F, "i"},   {"myid", 0x30, ""},      {"parentid", 0x31, ""},   {"scrollto", 0x32, ""},
    {"scrollby", 0x33, ""},    {"waitmedia", 0x34, ""}, {"pause", 0x35, "O"},     {"continue", 0x36, "O"},
    {"fire", 0x37, ""},        {"transin", 0x38, "bu"}, {"transout", 0x39, "bu"}, {"transition", 0x3A, "buu"},
    {"find", 0x3B, "O"},       {"findid", 0x3C, "O"},   {"quit", 0x3D, ""},       {"disable", 0x3E, ""},
    {"enable", 0x3F, ""},      {"before", 0x40, ""},    {"after", 0x41, ""},      {"sleep", 0x42, ""},
    {"skip", 0x43, "s"},       {"clear", 0x44, ""},     {"create", 0x45, ""},     {"create2", 0x46, ""},
    {"focus", 0x47, ""},       {"force", 0x4B, "b"},    {"forceint", 0x4C, ""},   {"send", 0x4D, "b"},
    {"sendto", 0x4E, "b"},     {"drive", 0x4F, "bb"},   {"func", 0x50, "b"},      {"append", 0x51, ""},
};

struct tToken {
    std::string fText;
    // Keeps quoted "12" apart from the number 12, and a quoted word from a label definition.
    bool fQuoted = false;
};

// Thrown inside this file and caught in mAssemble. A message that starts with "line N" carries its
// own line number; for others the current fLine is used.
struct tFailure {
    std::string fMessage;
};

// A statement of pass one; operands are resolved in pass two, when labels are known.
struct tStatement {
    int32_t fLine = 0;
    std::vector<uint8_t> fFixed;  // op code (or raw bytes)
    // Null for raw bytes, which have no operands to resolve.
    const tOpInfo* fOp = nullptr;
    std::vector<tToken> fOperands;
    // Offset from the start of the code, header included; set by mLayOut.
    int32_t fAt = 0;
};

// Spaces and commas both separate tokens, and a semicolon outside quotes ends the line: open 1,
// "a;b" ; note gives the three tokens open, 1 and a;b.
std::vector<tToken> Tokenize(std::string_view line)
{
    std::vector<tToken> tokens;
    size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c == ';')
            break;
        // The cast matters because isspace is undefined for negative char values. A carriage
        // return counts as space, so lines ending in CR LF work too.
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            ++at;
            continue;
        }
        tToken token;
        if (c == '"') {
            token.fQuoted = true;
            ++at;
            bool closed = false;
            while (at < line.size()) {
                char d = line[at++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // Apart from \n and \t, an escaped character stands for itself, which lets a text
                // hold quotes and backslashes.
                if (d == '\\' && at < line.size()) {
                    d = line[at++];
                    d = d == 'n' ? '\n' : d == 't' ? '\t' : d;
                }
                token.fText += d;
            }
            if (!closed)
                throw tFailure{"unterminated text"};
        } else {
            while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])) && line[at] != ',' &&
                   line[at] != ';')
                token.fText += line[at++];
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Base 0 accepts 0x10 as 16 and 010 as 8. The whole token must be used up, so 12a is no number and
// may be a name. Values too big for 64 bits stop at the type's limit, and the range check in
// Ranged then refuses them.
std::optional<int64_t> Number(const tToken& token)
{
    if (token.fQuoted || token.fText.empty())
        return std::nullopt;
    const char* text = token.fText.c_str();
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 0);
    if (*end != 0 || end == text)
        return std::nullopt;
    return value;
}

// Both bounds are inclusive.
int64_t Ranged(const tToken& token, int64_t low, int64_t high)
{
    const std::optional<int64_t> value = Number(token);
    if (!value)
        throw tFailure{"operand '" + token.fText + "' is not a number"};
    if (*value < low || *value > high)
        throw tFailure{"operand " + token.fText + " out of range"};
    return *value;
}

const tOpInfo* FindOp(const std::string& name)
{
    for (const tOpInfo& op : kOps) {
        if (name == op.fName)
            return &op;
    }
    return nullptr;
}

// Writes the low 16 bits, high byte first: 500 gives 01 F4 and -2 gives FF FE. Callers check the
// range beforehand where it matters.
void Put16(std::vector<uint8_t>& out, int64_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

class tAssembly {
public:
    // Only a reference is kept, so the source must outlive this object.
    explicit tAssembly(const std::string& source) : fSource(source) {}

    void mRun(tScriptCode& out)
    {
        // The order is fixed: the layout needs all statements, and the second pass needs the final
        // label offsets.
        mPassOne();
        mLayOut();
        mPassTwo(out);
    }

    // The line being worked on, public so that mAssemble can read it after a throw.
    int32_t fLine = 0;

private:
    // The operand kinds of a statement (func 4 carries one more byte).
    std::string mKinds(const tStatement& s) const
    {
        // The operand count check, mSize and mPassTwo all rely on this one answer. For example,
        // open has the kinds "bO": version 152 gives "bT" and two operands, version 153 gives "b"
        // and one.
        std::string kinds;
        for (const char* k = s.fOp->fOperands; *k; ++k) {
            if (*k != 'O' || fVersion <= 152)
                kinds += *k == 'O' ? 'T' : *k;
        }
        // Looks at the first operand, so fOperands must be filled before the call; func 4 then has
        // the kinds "bb".
        if (s.fOp->fCode == 0x50 && !s.fOperands.empty() && Number(s.fOperands[0]) == 4)
            kinds += 'b';
        return kinds;
    }

    void mPassOne()
    {
        size_t start = 0;
        // With <= the rest after a final line feed still counts as a line, even when empty;
        // setting start to one past the size then ends the loop.
        while (start <= fSource.size()) {
            size_t end = fSource.find('\n', start);
            if (end == std::string::npos)
                end = fSource.size();
            ++fLine;
            mParseLine(std::string_view(fSource).substr(start, end - start));
            start = end + 1;
        }
    }

    void mParseLine(std::string_view line)
    {
        std::vector<tToken> tokens = Tokenize(line);
        size_t at = 0;
        // A lone colon is not a label. A statement may follow the label on the same line.
        if (!tokens.empty() && !tokens[0].fQuoted && tokens[0].fText.size() > 1 && tokens[0].fText.back() == ':') {
            const std::string label = tokens[0].fText.substr(0, tokens[0].fText.size() - 1);
            if (fLabels.count(label) != 0)
                throw tFailure{"label '" + label + "' defined twice"};
            // Offsets are unknown as yet, so the index of the next statement is stored as a
            // negative number: after 3 statements the label holds -4, which mLayOut turns back
            // into index 3.
            fLabels[label] = -1 - static_cast<int32_t>(fStatements.size());  // placed in the layout
            at = 1;
        }
        if (at >= tokens.size())
            return;
        const std::string& head = tokens[at].fText;
        std::vector<tToken> rest(tokens.begin() + static_cast<long>(at) + 1, tokens.end());
        if (!head.empty() && head[0] == '.') {
            mDirective(head, rest);
            return;
        }
        tStatement statement;
        statement.fLine = fLine;
        statement.fOp = FindOp(head);
        // Writes any op code as a single byte. fOp stays null, so operand bytes have to come from
        // .byte or .word lines.
        if (statement.fOp == nullptr && head == "op") {
            if (rest.size() != 1)
                throw tFailure{"op takes one operand"};
            statement.fFixed.push_back(static_cast<uint8_t>(Ranged(rest[0], 0, 255)));
        } else if (statement.fOp == nullptr) {
            throw tFailure{"unknown mnemonic '" + head + "'"};
        } else {
            statement.fFixed.push_back(statement.fOp->fCode);
            // Moved in before the count check, since mKinds reads the first operand of func.
            statement.fOperands = std::move(rest);
            if (statement.fOperands.size() != mKinds(statement).size())
                throw tFailure{std::string(statement.fOp->fName) + " takes " +
                               std::to_string(mKinds(statement).size()) + " operand(s)"};
        }
        fSawCode = true;
        fStatements.push_back(std::move(statement));
    }

    void mDirective(const std::string& head, const std::vector<tToken>& rest)
    {
        auto want = [&](size_t n) {
            if (rest.size() != n)
                throw tFailure{head + " takes " + std::to_string(n) + " operand(s)"};
        };
        if (head == ".version") {
            want(1);
            // Operand counts of earlier statements were checked against the version, so it must
            // not change once a statement or an event exists.
            if (fSawCode || !fEvents.empty())
                throw tFailure{".version must come first"};
            fVersion = static_cast<int32_t>(Ranged(rest[0], 0, 65535));
        } else if (head == ".highest") {
            want(1);
            fHighest = static_cast<int32_t>(Ranged(rest[0], 0, 32767));
        } else if (head == ".event") {
            want(2);
            const auto event = static_cast<int32_t>(Ranged(rest[0], 0, 32767));
            // Only the label's name is kept, so the label may be defined further down.
            fEvents.push_back({event, rest[1].fText, fLine});
        } else if (head == ".entry") {
            want(2);
            fEntries.push_back({rest[0].fText, rest[1].fText, fLine});
        } else if (head == ".var") {
            want(2);
            tScriptVarRef ref;
            ref.fName = tString(rest[0].fText);
            if (rest[1].fText == "int")
                ref.fType = tScriptVarRef::kInteger;
            else if (rest[1].fText == "string")
                ref.fType = tScriptVarRef::kString;
            else
                throw tFailure{"variable type must be int or string"};
            // Variables are numbered from 1 in order of declaration. Repeating a name adds another
            // variable, and the name then means the newer one.
            fVariableNames[rest[0].fText] = static_cast<int32_t>(fVariables.size()) + 1;
            fVariables.push_back(std::move(ref));
        } else if (head == ".byte" || head == ".word") {
            if (rest.empty())
                throw tFailure{head + " needs a value"};
            tStatement statement;
            statement.fLine = fLine;
            for (const tToken& token : rest) {
                // The ranges take signed and unsigned spellings alike: -1 and 255 both give FF,
                // and .word takes -1 and 65535 as FF FF.
                if (head == ".byte")
                    statement.fFixed.push_back(static_cast<uint8_t>(Ranged(token, -128, 255)));
                else
                    Put16(statement.fFixed, Ranged(token, -32768, 65535));
            }
            fSawCode = true;
            fStatements.push_back(std::move(statement));
        } else {
            throw tFailure{"unknown directive '" + head + "'"};
        }
    }

    // Must agree with the bytes mOperand writes, or every later label would be off. For example,
    // str "abc" takes 1 + 3 + 1 = 5 bytes and transin 1, 500 takes 1 + 1 + 2 = 4.
    int32_t mSize(const tStatement& s) const
    {
        int32_t size = static_cast<int32_t>(s.fFixed.size());
        if (s.fOp == nullptr)
            return size;
        const std::string kinds = mKinds(s);
        for (size_t i = 0; i < kinds.size(); ++i) {
            switch (kinds[i]) {
            case 'b':
                size += 1;
                break;
            case 'i':
                size += 4;
                break;
            case 'T':
                size += static_cast<int32_t>(s.fOperands[i].fText.size()) + 1;
                break;
            // The kinds s, u, L and V all take 16 bits.
            default:
                size += 2;
                break;
            }
        }
        return size;
    }

    void mLayOut()
    {
        int32_t highest = 0;
        if (fVersion <= 152) {
            for (const auto& e : fEvents) {
                if (e.fNumber > 8)
                    throw tFailure{"line " + std::to_string(e.fLine) + ": event above 8 in old code"};
            }
            if (!fEntries.empty())
                throw tFailure{"line " + std::to_string(fEntries[0].fLine) + ": no named entries in old code"};
            // Nine offsets of two bytes, for the events 0 to 8.
            fHeaderSize = 18;
        } else {
            for (const auto& e : fEvents)
                highest = std::max(highest, e.fNumber);
            // Named entries force the event table to reach at least event 9, whichever events are
            // used.
            if (!fEntries.empty())
                highest = std::max(highest, 9);
            if (fHighest >= 0) {
                if (!fEntries.empty() && fHighest < 9)
                    throw tFailure{"named entries need a highest event of 9 or more"};
                // An explicit .highest replaces the computed value, and may be larger than any
                // event used; the loop below refuses one that is too small.
                highest = fHighest;
            }
            for (const auto& e : fEvents) {
                if (e.fNumber > highest)
                    throw tFailure{"line " + std::to_string(e.fLine) + ": event above the highest event"};
            }
            fHighestUsed = highest;
            // Two 16-bit counts come first, then one offset per event from 0 on: a highest event
            // of 9 gives 4 + 2 * 10 = 24 bytes, so the first statement sits at 24.
            fHeaderSize = 4 + 2 * (highest + 1);
        }
        int32_t at = fHeaderSize;
        for (tStatement& s : fStatements) {
            s.fAt = at;
            at += mSize(s);
        }
        for (auto& [name, where] : fLabels) {
            // Undoes the encoding from mParseLine. A label after the last statement has an index
            // equal to the statement count and gets the end of the code.
            const int32_t index = -1 - where;
            where = index < static_cast<int32_t>(fStatements.size()) ? fStatements[static_cast<size_t>(index)].fAt : at;
        }
        fCodeSize = at;
    }

    // Gives real offsets only after mLayOut; before that the map holds negative statement indices.
    int32_t mLabel(const std::string& name, int32_t line) const
    {
        auto found = fLabels.find(name);
        if (found == fLabels.end())
            throw tFailure{"line " + std::to_string(line) + ": undefined label '" + name + "'"};
        return found->second;
    }

    void mPassTwo(tScriptCode& out)
    {
        std::vector<uint8_t> code;
        if (fVersion <= 152) {
            // Events without a label keep offset 0, which lies in the header and so never equals a
            // label's offset. If an event is given twice, the later one wins.
            int32_t offsets[9] = {};
            for (const auto& e : fEvents)
                offsets[e.fNumber] = mOffset16(e.fLabel, e.fLine);
            for (int32_t offset : offsets)
                Put16(code, offset);
        } else {
            std::vector<int32_t> offsets(static_cast<size_t>(fHighestUsed) + 1);
            for (const auto& e : fEvents)
                offsets[static_cast<size_t>(e.fNumber)] = mOffset16(e.fLabel, e.fLine);
            // This order and these widths must match fHeaderSize, since the label offsets were
            // counted from it.
            Put16(code, fHighestUsed);
            Put16(code, static_cast<int64_t>(fEntries.size()));
            for (int32_t offset : offsets)
                Put16(code, offset);
        }
        for (const tStatement& s : fStatements) {
            // Operand errors below are reported at the statement's source line.
            fLine = s.fLine;
            code.insert(code.end(), s.fFixed.begin(), s.fFixed.end());
            if (s.fOp == nullptr)
                continue;
            const std::string kinds = mKinds(s);
            for (size_t i = 0; i < kinds.size(); ++i)
                mOperand(kinds[i], s.fOperands[i], code);
        }
        if (code.size() > static_cast<size_t>(tString::kLengthLimit - 1))
            throw tFailure{"code too long"};
        // Built aside and moved to out as the last step, so a failure on the way, such as an
        // undefined entry label, leaves out as it was.
        tScriptCode result;
        result.fVariables = fVariables;
        result.mSetCode(code);
        for (const auto& e : fEntries)
            result.fEntryNames[tString(e.fName)] = mLabel(e.fLabel, e.fLine);
        out = std::move(result);
    }

    // Header slots are unsigned, so events reach up to 65535, while jump operands stop at 32767.
    int32_t mOffset16(const std::string& label, int32_t line) const
    {
        const int32_t at = mLabel(label, line);
        if (at > 65535)
            throw tFailure{"line " + std::to_string(line) + ": label '" + label + "' beyond 16-bit offsets"};
        return at;
    }

    void mOperand(char kind, const tToken& token, std::vector<uint8_t>& code)
    {
        switch (kind) {
        case 'b':
            code.push_back(static_cast<uint8_t>(Ranged(token, 0, 255)));
            break;
        case 's':
            Put16(code, Ranged(token, -32768, 32767));
            break;
        case 'u':
            Put16(code, Ranged(token, 0, 65535));
            break;
        case 'i': {
            // Accepts the signed and the unsigned 32-bit range, so -1 and 4294967295 give the same
            // four bytes. The high half goes first: 0x12345678 becomes 12 34 56 78.
            const int64_t value = Ranged(token, INT32_MIN, UINT32_MAX);
            Put16(code, value >> 16);
            Put16(code, value);
            break;
        }
        case 'L': {
            int64_t at = 0;
            // A token that reads as a number is taken as the offset itself, so a label named 12
            // cannot be reached unless it is quoted. Label offsets count from the start of the
            // code, header included.
            if (Number(token))
                at = Ranged(token, -32768, 32767);
            else
                at = mLabel(token.fText, fLine);
            if (at > 32767)
                throw tFailure{"jump to '" + token.fText + "' out of range"};
            Put16(code, at);
            break;
        }
        case 'V': {
            int64_t number = 0;
            // A plain number is used as it stands, without a check against the declared variables.
            // Names are looked up in this pass, so a .var line may come after its first use.
            if (Number(token)) {
                number = Ranged(token, 0, 65535);
            } else {
                auto found = fVariableNames.find(token.fText);
                if (found == fVariableNames.end())
                    throw tFailure{"undefined variable '" + token.fText + "'"};
                number = found->second;
            }
            Put16(code, number);
            break;
        }
        default:  // text
            // The text ends at its zero byte, so one inside would cut it short and shift what
            // follows.
            if (token.fText.find('\0') != std::string::npos)
                throw tFailure{"text holds a zero byte"};
            code.insert(code.end(), token.fText.begin(), token.fText.end());
            code.push_back(0);
            break;
        }
    }

    // The line is kept because the label is resolved after parsing, when fLine no longer points at
    // the directive.
    struct tEventRef {
        int32_t fNumber;
        std::string fLabel;
        int32_t fLine;
    };
    struct tEntryRef {
        std::string fName;
        std::string fLabel;
        int32_t fLine;
    };

    const std::string& fSource;
    // Sources without .version get the newer header form.
    int32_t fVersion = 153;
    // -1 means that no .highest was given.
    int32_t fHighest = -1;
    int32_t fHighestUsed = 0;
    int32_t fHeaderSize = 0;
    int32_t fCodeSize = 0;
    bool fSawCode = false;
    std::vector<tStatement> fStatements;
    // Negative statement indices until mLayOut replaces them with offsets.
    std::map<std::string, int32_t> fLabels;
    std::vector<tEventRef> fEvents;
    std::vector<tEntryRef> fEntries;
    std::vector<tScriptVarRef> fVariables;
    std::map<std::string, int32_t> fVariableNames;
};

}  // namespace

// On success error is left alone; on failure out is left alone. Only tFailure is caught, so other
// exceptions, such as failed allocation, reach the caller.
bool tScriptAssembler::mAssemble(const std::string& source, tScriptCode& out, tScriptAsmError& error)
{
    tAssembly assembly(source);
    try {
        assembly.mRun(out);
        return true;
    } catch (const tFailure& failure) {
        error.fMessage = failure.fMessage;
        error.fLine = assembly.fLine;
        // Errors found after the first pass name their own line.
        if (failure.fMessage.rfind("line ", 0) == 0)
            error.fLine = std::atoi(failure.fMessage.c_str() + 5);
        return false;
    }
}
