// The diplomacy sentences of the political tension record: a phrase per band in the
// first and the third person, then the full name of the other empire.
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "common/DataStore/SettingsInstances.h"

#include <array>
#include <vector>

namespace {

// Describe completes either form with one space and the other empire's full name. The third-person
// form opens at its verb, so the finished text has no subject of its own and whoever shows it must
// put one in front.
struct tPhrase {
    const char* fFirstPerson;
    const char* fThirdPerson;
};

using tPhrases = std::array<tPhrase, tPoliticalTensionMatrix::kBandCount>;

// The rows run in the order of TensionBand's thresholds, lowest ratio first: row 0 serves band 1
// and the last row band kBandCount. Both languages must keep this order, since one index picks
// from either table. A table with fewer rows than kBandCount would still compile, with null
// phrases at its end.
const tPhrases kEnglish = {{
    {"We are a long term partner of the", "is a long term partner of the"},
    {"We are a highly trusted ally with the", "is a highly trusted ally with the"},
    {"We are a friendly ally with the", "is a friendly ally with the"},
    {"We have good trade relations with the", "has good trade relations with the"},
    {"We are working on a trade agreement with the", "is working on a trade agreement with the"},
    {"We are discussing the details of an alliance with the", "is discussing the details of an alliance with the"},
    {"We are on friendly terms with the", "is on friendly terms with the"},
    {"We have a non-aggression pact with the", "has a non-aggression pact with the"},
    {"We distrust the", "distrusts the"},
    {"We do not interact with the", "does not interact with the"},
    {"We are having a border disputes with the", "is having border skirmishes with the"},
    {"We are enemies with the", "is the enemey of the"},
    {"We are at war with the", "is at war with the"},
    {"We are mortal enemies of the", "is the mortal enemy of the "},
}};

// Windows-1252: \xFC is u with diaeresis.
const tPhrases kGerman = {{
    {"Wir sind seit langem ein Partner der", "ist seit langem ein Partner der"},
    {"Wir sind ein enger Verb\xFCndeter der", "ist ein enger Verb\xFCndeter der"},
    {"Wir sind ein freundschaftlicher Verb\xFCndeter der", "ist ein freundschaftlicher Verb\xFCndeter der"},
    {"Wir haben gute Handelsbeziehungen zu den", "hat gute Handelsbeziehungen zu den"},
    {"Wir arbeiten an einem Handelsabkommen mit den", "arbeitet an einem Handelsabkommen mit den"},
    {"Wir diskutieren die Einzelheiten eines B\xFCndnisses mit den",
     "diskutiert die Einzelheiten eines B\xFCndnisses mit den"},
    {"Wir haben freundschaftliche Beziehungen zu den", "hat freundschaftliche Beziehungen zu den"},
    {"Wir haben einen Nichtangriffspakt mit den", "hat einen Nichtangriffspakt mit den"},
    {"Wir haben keine Beziehungen zu den", "hat keine Beziehungen zu den"},
    {"Wir haben keine Beziehungen zu den", "hat keine Beziehungen zu den"},
    {"Wir haben Grenzstreitigkeiten mit den", "hat Grenzstreitigkeiten mit den"},
    {"Wir sind Gegner der", "ist ein Gegner der"},
    {"Wir f\xFChren Krieg gegen die", "f\xFChrt Krieg gegen die"},
    {"Wir sind Todfeinde der", "ist ein Todfeind der"},
}};

}  // namespace

// Gives a band from 1 to kBandCount, lowest ratio first. Describe passes the ally ratio as a and
// the neutral ratio as n. With a = 0.2, n = 0.6 and r = 0.5, the first threshold above r is n
// itself at index 7, so the band is 8, the non-aggression pact.
int tPoliticalTensionMatrix::TensionBand(float a, float n, float r)
{
    // Five bands lie below a, three between a and n, and six from n up. The thresholds ascend only
    // while 0 <= a <= n <= 1, and the search below depends on that order. For a = 0.2 and n = 0.6
    // they begin 0.04, 0.08, 0.12, and the last is 0.6 + 0.86 * 0.4 = 0.944.
    const float thresholds[kBandCount - 1] = {
        0.2f * a,
        0.4f * a,
        0.6f * a,
        0.8f * a,
        a,
        a + 0.2f * (n - a),
        a + 0.6f * (n - a),
        n,
        n + 0.16f * (1.0f - n),
        n + 0.26f * (1.0f - n),
        n + 0.46f * (1.0f - n),
        n + 0.66f * (1.0f - n),
        n + 0.86f * (1.0f - n),
    };
    // The comparison is strict, so a ratio equal to a threshold falls in the band above it: r = a
    // gives band 6, not 5.
    for (int band = 0; band < kBandCount - 1; ++band)
        if (r < thresholds[band])
            return band + 1;
    // Reached by a ratio at or above the last threshold, and by NaN, for which every comparison is
    // false.
    return kBandCount;
}

void tPoliticalTensionMatrix::Describe(std::string& text, const tPoliticalTension& entry, bool firstPerson,
                                       bool german) const
{
    // Bands count from 1 and table rows from 0, hence the - 1.
    const tPhrase& phrase = (german ? kGerman : kEnglish)[TensionBand(fAllyRatio, fNeutralRatio, entry.GetRatio()) - 1];
    std::vector<std::string> names;
    tCommonSettings::Instance()->GetStringValues(kFullNamesKey, &names);
    // As an unsigned number a negative race becomes a very large index, so the single size test
    // below covers both ends of the range.
    const uint32_t race = static_cast<uint32_t>(entry.GetRace());
    // Replaces whatever the string held before.
    text = std::string(firstPerson ? phrase.fFirstPerson : phrase.fThirdPerson) + " " +
           (race < names.size() ? names[race] : std::string(kUnknownName));
}

std::string& tPoliticalTensionMatrix::DescribeTension(std::string& text, const tPoliticalTension& entry,
                                                      bool firstPerson) const
{
    DescribeTensionEnglish(text, entry, firstPerson);
    return text;
}

void tPoliticalTensionMatrix::DescribeTensionEnglish(std::string& text, const tPoliticalTension& entry,
                                                     bool firstPerson) const
{
    Describe(text, entry, firstPerson, false);
}

// The phrases are Windows-1252 bytes, so a caller that needs UTF-8 has to convert the result.
void tPoliticalTensionMatrix::DescribeTensionGerman(std::string& text, const tPoliticalTension& entry,
                                                    bool firstPerson) const
{
    Describe(text, entry, firstPerson, true);
}
