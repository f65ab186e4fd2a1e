// tString against std::u16string doing the same work in the same run.
#include "Vantor/Base/String/String.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// Each tString benchmark has a std::u16string twin with the same lengths and operation counts, and
// the two are read side by side. The appending loops begin with an empty string in every
// iteration, so buffer growth is part of their time. The comparison loops work on strings built
// beforehand, so only the comparison is timed.
constexpr int kAppends = 1000;
const char16_t kWord[] = u"segment/";

// Gives length - 1 times 'p' and then last, so Filled(4, u'a') is "pppa". The length must be at
// least 1, because back() on an empty string is undefined.
tString Filled(int32_t length, char16_t last)
{
    std::u16string text(static_cast<size_t>(length), u'p');
    text.back() = last;
    return tString(text.c_str());
}

}  // namespace

static void BM_StringAppendChars(benchmark::State& state)
{
    for (auto _ : state) {
        tString s;
        // The letters cycle from 'a' at i = 0 to 'z' at 25 and back to 'a' at 26. The cast is
        // needed because the sum is an int.
        for (int i = 0; i < kAppends; ++i)
            s += static_cast<char16_t>(u'a' + i % 26);
        benchmark::DoNotOptimize(s.mGetData());
    }
}
BENCHMARK(BM_StringAppendChars);

static void BM_U16StringAppendChars(benchmark::State& state)
{
    for (auto _ : state) {
        std::u16string s;
        for (int i = 0; i < kAppends; ++i)
            s += static_cast<char16_t>(u'a' + i % 26);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_U16StringAppendChars);

static void BM_StringAppendText(benchmark::State& state)
{
    // Built outside the loop so that converting the literal is not timed.
    const tString word(kWord);
    for (auto _ : state) {
        tString s;
        for (int i = 0; i < kAppends; ++i)
            s += word;
        benchmark::DoNotOptimize(s.mGetData());
    }
}
BENCHMARK(BM_StringAppendText);

static void BM_U16StringAppendText(benchmark::State& state)
{
    const std::u16string word(kWord);
    for (auto _ : state) {
        std::u16string s;
        for (int i = 0; i < kAppends; ++i)
            s += word;
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_U16StringAppendText);

static void BM_StringCompare(benchmark::State& state)
{
    const auto length = static_cast<int32_t>(state.range(0));
    // The operands differ only in their last character, so a comparison from the front passes over
    // length - 1 equal ones first: 15 for the argument 16.
    const tString a = Filled(length, u'a');
    const tString b = Filled(length, u'b');
    for (auto _ : state)
        benchmark::DoNotOptimize(a.mCompare(b));
}
BENCHMARK(BM_StringCompare)->Arg(16)->Arg(256)->Arg(4096);

// The same ordering over the same characters (little-endian bytes, as tString orders).
static void BM_U16StringCompare(benchmark::State& state)
{
    const auto length = static_cast<size_t>(state.range(0));
    std::u16string a(length, u'p'), b(length, u'p');
    a.back() = u'a';
    b.back() = u'b';
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b));
}
BENCHMARK(BM_U16StringCompare)->Arg(16)->Arg(256)->Arg(4096);

static void BM_StringEqual(benchmark::State& state)
{
    // Two separate constructions from equal text, not a copy of one another, and with no early
    // difference to stop at.
    const tString a = Filled(256, u'a');
    const tString b = Filled(256, u'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_StringEqual);

static void BM_U16StringEqual(benchmark::State& state)
{
    const std::u16string a(256, u'p'), b(256, u'p');
    for (auto _ : state)
        benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_U16StringEqual);
