/*
 * Maps tree abbreviations to model kinds, groups and bark factors through two constant tables
 * searched from the start. IndexModeloveDreviny first translates through the aliases and then
 * reads the model kind from kDreviny, while SkupinaDreviny goes to kDreviny directly, so the two
 * can disagree about the same text. The bark conversions hang on the first path: JeJehlicnan asks
 * for the model kind and KuraDreviny picks the factor from its answer. A failed search ends in a
 * default value and not in an error.
 */
#include "forest/codelists/ModelTreeKinds.h"

#include "forest/codelists/ForestNumber.h"

#include <array>

namespace forest {

namespace {

// Indexed by the values of Model, so the order must follow that enumeration. The names keep their
// padding to three characters.
constexpr std::array<std::string_view, 15> kNazvy = {"SM ", "BO ", "MD ", "JD ", "DB ", "BK ", "JS ", "BR ",
                                                     "OL ", "TP ", "HB ", "AK ", "DG ", "KR ", "XXX"};

// The values are also handed out as plain integers and must agree with the header's constants,
// such as 13 for KR and 14 for XXX.
enum Model : int
{
    SM = 0,
    BO = 1,
    MD = 2,
    JD = 3,
    DB = 4,
    BK = 5,
    JS = 6,
    BR = 7,
    OL = 8,
    TP = 9,
    HB = 10,
    AK = 11,
    DG = 12,
    KR = 13,
    XXX = 14
};

// Every abbreviation once; the order follows the model kinds, which the look-up does not rely on.
constexpr std::array<RadekDreviny, kPocetRadkuDrevin> kDreviny = {{
    {"SM ", SM, 0}, {"SMP", SM, 0}, {"SMC", SM, 0}, {"SMS", SM, 0}, {"SMO", SM, 0}, {"SME", SM, 0}, {"SMX", SM, 0},
    {"JX ", SM, 0}, {"JD ", JD, 0}, {"JDO", JD, 0}, {"JDJ", JD, 0}, {"JDK", JD, 0}, {"JDV", JD, 0}, {"JDX", JD, 0},
    {"DG ", DG, 0}, {"BO ", BO, 1}, {"BOC", BO, 1}, {"BKS", BO, 1}, {"VJ ", BO, 1}, {"LMB", BO, 1}, {"BOP", BO, 1},
    {"BOX", BO, 1}, {"BL ", BO, 1}, {"MD ", MD, 1}, {"MDX", MD, 1}, {"DB ", DB, 3}, {"DBS", DB, 3}, {"DBZ", DB, 3},
    {"DBC", DB, 3}, {"DBP", DB, 3}, {"DBB", DB, 3}, {"DBX", DB, 3}, {"CER", DB, 3}, {"JL ", DB, 3}, {"JLH", DB, 3},
    {"JLV", DB, 3}, {"OR ", DB, 3}, {"ORC", DB, 3}, {"PL ", DB, 3}, {"BK ", BK, 2}, {"JV ", BK, 2}, {"KL ", BK, 2},
    {"BB ", BK, 2}, {"JVJ", BK, 2}, {"JVX", BK, 2}, {"TR ", BK, 2}, {"STR", BK, 2}, {"HR ", BK, 2}, {"JB ", BK, 2},
    {"LTX", BK, 2}, {"LP ", BK, 2}, {"LPV", BK, 2}, {"LPS", BK, 2}, {"KS ", BK, 2}, {"KJ ", BK, 2}, {"HB ", HB, 2},
    {"JS ", JS, 2}, {"JSA", JS, 2}, {"JSU", JS, 2}, {"AK ", AK, 2}, {"BR ", BR, 2}, {"BRP", BR, 2}, {"JR ", BR, 2},
    {"BRK", BR, 2}, {"MK ", BR, 2}, {"OL ", OL, 2}, {"OLS", OL, 2}, {"OLZ", OL, 2}, {"OS ", TP, 2}, {"TP ", TP, 2},
    {"TPC", TP, 2}, {"TPX", TP, 2}, {"TPS", TP, 2}, {"JIV", TP, 2}, {"VR ", TP, 2}, {"PJ ", TP, 2}, {"LMX", TP, 2},
    {"KOS", KR, 4}, {"TS ", KR, 4}, {"JAL", KR, 4}, {"KR ", KR, 4}, {"SOU", SM, 4}, {"SOJ", SM, 4}, {"SOL", DB, 4},
}};

// Sources without blanks. No alias leads to SOU, so SOU never reaches a model kind through IndexModeloveDreviny.
constexpr std::array<AliasDreviny, kPocetAliasu> kAliasy = {{
    {"BKS", "BKS"}, {"BL", "BL"},   {"BOC", "BOC"}, {"KOS", "KOS"}, {"BO", "BO"},   {"LMB", "LMB"}, {"BOX", "BOX"},
    {"BOP", "BOP"}, {"VJ", "VJ"},   {"BR", "BR"},   {"BRP", "BRP"}, {"BK", "BK"},   {"DG", "DG"},   {"DBB", "DBB"},
    {"CER", "CER"}, {"DBC", "DBC"}, {"DB", "DB"},   {"DBS", "DBS"}, {"DBP", "DBP"}, {"DBZ", "DBZ"}, {"DBX", "DBX"},
    {"HB", "HB"},   {"HR", "HR"},   {"JB", "JB"},   {"JAL", "JAL"}, {"JSA", "JSA"}, {"JSU", "JSU"}, {"JS", "JS"},
    {"BB", "BB"},   {"JVJ", "JVJ"}, {"KL", "KL"},   {"JV", "JV"},   {"JVX", "JVX"}, {"JD", "JD"},   {"JDK", "JDK"},
    {"JDO", "JDO"}, {"JDJ", "JDJ"}, {"JDX", "JDX"}, {"JDV", "JDV"}, {"BRK", "BRK"}, {"MK", "MK"},   {"JR", "JR"},
    {"JL", "JL"},   {"JLH", "JLH"}, {"JLV", "JLV"}, {"KS", "KS"},   {"KJ", "KJ"},   {"KR", "KR"},   {"LP", "LP"},
    {"LPS", "LPS"}, {"LPV", "LPV"}, {"MD", "MD"},   {"MDX", "MDX"}, {"OLZ", "OLZ"}, {"OL", "OL"},   {"OLS", "OLS"},
    {"ORC", "ORC"}, {"OR", "OR"},   {"JX", "JX"},   {"LMX", "LMX"}, {"LTX", "LTX"}, {"TPX", "TPX"}, {"PJ", "PJ"},
    {"PL", "PL"},   {"SMC", "SMC"}, {"SME", "SME"}, {"SMO", "SMO"}, {"SMP", "SMP"}, {"SMS", "SMS"}, {"SM", "SM"},
    {"SMX", "SMX"}, {"SOJ", "SOJ"}, {"SOL", "SOL"}, {"STR", "STR"}, {"TS", "TS"},   {"TP", "TP"},   {"TPC", "TPC"},
    {"OS", "OS"},   {"TPS", "TPS"}, {"AK", "AK"},   {"TR", "TR"},   {"VR", "VR"},   {"JIV", "JIV"}, {"BOB", "BOX"},
    {"BOH", "BOX"}, {"BOK", "BOX"}, {"BON", "BOX"}, {"BOM", "BOX"}, {"PIN", "BOX"}, {"BOS", "BOX"}, {"BRC", "LTX"},
    {"JRD", "LTX"}, {"OSK", "LTX"}, {"CDA", "JX"},  {"CDL", "JX"},  {"CES", "DBX"}, {"DBJ", "DBX"}, {"DBK", "DBX"},
    {"DBM", "DBX"}, {"DBT", "DBX"}, {"JDR", "JDX"}, {"JDS", "JDX"}, {"MDJ", "MDX"}, {"MDE", "MDX"}, {"MDS", "MDX"},
    {"SMI", "SMX"}, {"STO", "STR"}, {"TPK", "TPX"}, {"VRC", "LMX"}, {"VRD", "LMX"}, {"VRK", "LMX"}, {"VRH", "LMX"},
    {"VRL", "LMX"}, {"VRN", "LMX"}, {"VRP", "LMX"}, {"VRO", "LMX"}, {"VRS", "LMX"}, {"VRE", "LMX"}, {"VRT", "LMX"},
    {"VRU", "LMX"},
}};

// Share of the volume over bark that remains without it; going back divides by the same factor.
constexpr double kKuraJehlicnany = 0.90909;
constexpr double kKuraListnace = 0.86956;

// Only the ASCII letters: the abbreviations never hold others, and a Czech letter must stay as it is.
std::string VelkaAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The comparison is exact, so the key must be upper-cased and padded as in the table. The pointer
// returned refers to a constant table and stays valid.
const RadekDreviny* NajdiRadek(std::string_view triple)
{
    for (const RadekDreviny& row : kDreviny)
        if (row.zkratka == triple)
            return &row;
    return nullptr;
}

// Only two characters are padded, to match keys such as "SM ". Other lengths stay as they are, and
// an empty translation therefore finds no row.
std::string DoplnNaTri(std::string text)
{
    if (text.size() == 2)
        text += ' ';
    return text;
}

// Whatever is not recognised as a conifer takes the broadleaf factor, unknown abbreviations and
// shrubs included.
double KuraDreviny(std::string_view zkratka)
{
    return JeJehlicnan(zkratka) ? kKuraJehlicnany : kKuraListnace;
}

} // namespace

std::string PrevodZkratky(std::string_view text)
{
    std::string key;
    for (char c : VelkaAscii(text))
        if (c != ' ')
            key += c;
    // The whole key must match, so a longer text that merely starts with an abbreviation finds
    // nothing.
    for (const AliasDreviny& alias : kAliasy)
        if (alias.zdroj == key)
            return std::string(alias.cil);
    return {};
}

int IndexModeloveDreviny(std::string_view zkratka)
{
    // The cut to three characters comes before the blanks are removed. "bob" is translated to
    // "BOX" and yields 1 (BO); "SOU" has no alias, so the text is empty and the result is 14.
    const std::string translated = PrevodZkratky(zkratka.substr(0, 3));
    const RadekDreviny* row = NajdiRadek(DoplnNaTri(VelkaAscii(std::string_view(translated).substr(0, 3))));
    return row ? row->modelova : kNeznamaDrevina;
}

int SkupinaDreviny(std::string_view zkratka)
{
    // Skipping the aliases matters: "BOB" has model kind BO but is no key of this table, so its
    // group is 4. Blanks inside the text are not removed and the text is not cut.
    const RadekDreviny* row = NajdiRadek(DoplnNaTri(VelkaAscii(zkratka)));
    return row ? row->skupina : 4;
}

std::string NazevModeloveDreviny(int index)
{
    if (index < 0 || index >= static_cast<int>(kNazvy.size()))
        return std::string(kNazvy[XXX]);
    return std::string(kNazvy[static_cast<std::size_t>(index)]);
}

// Gives one representative of the group and is no inverse of the table: MD belongs to group 1, yet
// group 1 gives BO.
int DrevinaSkupiny(int skupina)
{
    switch (skupina)
    {
    case 0:
        return SM;
    case 1:
        return BO;
    case 2:
        return BK;
    case 3:
        return DB;
    default:
        return XXX;
    }
}

bool JeJehlicnan(std::string_view zkratka)
{
    // The aliases apply here as well, so "CDA" counts as a conifer through "JX", whose model kind
    // is SM.
    const int index = IndexModeloveDreviny(zkratka);
    return index == SM || index == BO || index == MD || index == JD || index == DG;
}

std::int32_t BezKuryCele(std::int32_t objem, std::string_view zkratka)
{
    // The product is computed as a double and rounded once: 100 gives 91 for "SM" (90.909) and 87
    // for "BK" (86.956).
    return static_cast<std::int32_t>(ZaokrouhliNaSude(objem * KuraDreviny(zkratka)));
}

double BezKury(std::string_view zkratka, double objem)
{
    return objem * KuraDreviny(zkratka);
}

// Rounding happens in each direction, so a round trip need not return the starting volume: 5 of
// "SM" goes to 4.545 and so 5 under bark, and back to 5.50005 and so 6.
std::int32_t SKurouCele(std::int32_t objem, std::string_view zkratka)
{
    return static_cast<std::int32_t>(ZaokrouhliNaSude(objem / KuraDreviny(zkratka)));
}

const AliasDreviny* AliasyDrevin()
{
    // The pointer carries no length; the caller must stop after kPocetAliasu entries.
    return kAliasy.data();
}

const RadekDreviny* TabulkaDrevin()
{
    // Here the end is given by kPocetRadkuDrevin.
    return kDreviny.data();
}

} // namespace forest
