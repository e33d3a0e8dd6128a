/*
 * Answers look-ups in three tables: species shares by site type, felling percentages and thinning
 * values. JeMelioracniDrevina asks MZDDleSLTaHS, which walks the rows through RadekMZD, and
 * RadekMZD chooses between the built-in rows and a replacement table kept for the whole run. That
 * choice hangs on a marker text in the first replacement row: overwriting it switches every
 * look-up over, and ObnovNacitanouTabulkuMZD puts it back. Row numbers are counted from 1 for
 * callers and from 0 in the arrays. The felling, thinning and code functions do not touch this
 * state and depend on their arguments alone.
 */
#include "forest/codelists/MzdTable.h"

#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace forest {

namespace {

// The minimum shares of soil-improving and stabilising species by forest site type; the row number is the key.
constexpr std::array<strlt_MZD, kMzdRowCount> kMzdRows = {{
    {13, "0M,0K,0C,0Q,0P,0O,", "", 5, ",BK,DB,DBZ,JR,JD,DBC,BR,"},                                  // 1
    {13, "1M,", "", 15, ",DB,DBZ,BR,HB,LP,LPV,JD,DBC,"},                                            // 2
    {13, "0N,", "", 10, ",BK,BR,DB,DBZ,JD,"},                                                       // 3
    {19, "1L,2L,", "", 15, ",LP,LPV,JV,KL,JL,JLV,JLH,HB,BB,BRK,DB,DBZ,TP,ORC,"},                    // 4
    {19, "1U,", "", 15, ",JL,JLV,JLH,LP,LPV,OL,VR,OS,DB,DBZ,TP,"},                                  // 5
    {19, "3U,", "", 15, ",BK,JV,KL,JL,JLV,JLH,LP,LPV,JD,OL,DB,DBZ,JS,"},                            // 6
    {21, "1N,2N,1C,2C,3N4,4N4,2M9,2K9,3M9,4M9,", "", 30, ",BK,DB,DBZ,LP,LPV,HB,JD,BR,"},            // 7
    {21, "1N,2N,1C,2C,3N4,4N4,2M9,2K9,3M9,4M9,", "DB", 30, ",BK,LP,LPV,HB,BR,JD,DB,DBZ,"},          // 8
    {21, "1A,2A,2S9,2B9,2D9,", "", 30, ",BK,DB,DBZ,LP,LPV,JV,KL,HB,JS,JD,BRK,BB,TS,"},              // 9
    {21, "1A,2A,2S9,2B9,2D9,", "DB", 30, ",BK,LP,LPV,JV,KL,HB,JS,JL,JLV,JLH,JD,BRK,BB,TS,DB,DBZ,"}, // 10
    {23, "1K,2K,1I,2I,2M,3M,4M,1S0,1S1,1S6,2S6,1S7,2S7,2S0,3K0,3K5,3I5,", "", 25,
     ",BK,DB,DBZ,LP,LPV,HB,JD,BR,DG,"},                                                                          // 11
    {23, "1K,2K,1I,2I,2M,3M,4M,1S0,1S1,1S6,2S6,1S7,2S7,2S0,3K0,3K5,3I5,", "DB", 25, ",BK,LP,LPV,HB,JD,DB,DBZ,"}, // 12
    {25, "1H,2H,1B,2B,1D,2D,1W,2W,1V,2V,1O,2O,1S,2S,", "", 20,
     ",BK,LP,LPV,HB,JV,KL,JS,JL,JLV,JLH,JD,JDO,TR,BRK,BB,DB,DBZ,"},                                           // 13
    {27, "1P,2P,1Q,2Q,3Q,4Q,3P,5Q,", "", 20, ",BK,DB,DBZ,BR,JD,OS,"},                                         // 14
    {27, "1P,2P,1Q,2Q,3Q,4Q,3P,5Q,", "DB", 20, ",BK,DB,DBZ,BR,JD,OS,"},                                       // 15
    {29, "1T9,", "", 65, ",DB,DBZ,BR,OL,"},                                                                   // 16
    {29, "1T,", "", 75, ",DB,DBZ,BR,OL,"},                                                                    // 17
    {29, "1G,", "", 90, ",OL,VR,"},                                                                           // 18
    {29, "3L,5L,", "", 70, ",JV,KL,OL,"},                                                                     // 19
    {31, "3C,4C,5C,", "", 30, ",BK,DB,DBZ,LP,LPV,JD,HB,JV,KL,BRK,TR,"},                                       // 20
    {31, "3C,4C,5C,", "BO", 30, ",BK,DB,DBZ,LP,LPV,JD,HB,"},                                                  // 21
    {31, "3A3,3A9,4A9,5A9,3W9,3W4,4W4,4W9,", "", 30, ",BK,DB,DBZ,LP,LPV,JV,KL,JS,JL,JLV,JLH,JD,HB,BRK,TR,"},  // 22
    {31, "3A6,", "", 80, ",BK,DB,DBZ,LP,LPV,JV,KL,JS,JL,JLV,JLH,JD,HB,BRK,TR,"},                              // 23
    {35, "3W,4W,5W,", "", 70, ",BK,DB,DBZ,JV,KL,JS,LP,LPV,JD,JL,JLV,JLH,HB,BRK,TR,"},                         // 24
    {39, "0T,0G,", "", 5, ",DB,DBZ,JD,BR,OS,"},                                                               // 25
    {39, "2T,3T,5T,", "", 10, ",DB,DBZ,JD,BR,OS,"},                                                           // 26
    {39, "3R,5R,", "", 5, ",BR,"},                                                                            // 27
    {41, "3N,4N,3K9,4K9,", "", 30, ",BK,JD,LP,LPV,DB,DBZ,DG,"},                                               // 28
    {41, "3N,4N,3K9,4K9,", "BO", 30, ",BK,DB,DBZ,LP,LPV,JD,"},                                                // 29
    {41, "3N,4N,3K9,4K9,", "BK", 30, ",BK,DB,DBZ,JD,LP,LPV,"},                                                // 30
    {41, "3F,4F,3A,4A,3S9,4S9,3B6,3B9,4B9,3D6,3D9,4D9,", "", 30, ",BK,JD,JV,KL,JS,JL,JLV,JLH,LP,LPV,HB,DG,"}, // 31
    {41, "3F,4F,3A,4A,3S9,4S9,3B6,3B9,4B9,3D6,3D9,4D9,", "BK", 30, ",BK,JD,JV,KL,JS,JL,JLV,JLH,LP,LPV,HB,"},  // 32
    {43, "3K,4K,3I,4I,5M1,5M2,5M3,5M5,5K5,5K6,5I4,", "", 25, ",BK,DB,DBZ,LP,LPV,HB,JD,DG,"},                  // 33
    {43, "3K,4K,3I,4I,5M1,5M2,5M3,5M5,5K5,5K6,5I4,", "BO", 25, ",BK,DB,DBZ,LP,LPV,HB,JD,"},                   // 34
    {43, "3K,4K,3I,4I,5M1,5M2,5M3,5M5,5K5,5K6,5I4,", "BK", 25, ",BK,DB,DBZ,LP,LPV,HB,JD,"},                   // 35
    {45, "3S,4S,3B,4B,3D,4D,3H,4H,", "", 25, ",BK,JD,LP,LPV,JV,KL,JS,JL,JLV,JLH,DB,DBZ,JDO,HB,TR,"},          // 36
    {45, "3S,4S,3B,4B,3D,4D,3H,4H,", "BK", 25, ",BK,DB,DBZ,JD,LP,LPV,JV,KL,JS,JL,JLV,JLH,HB,TR,JDO,"},        // 37
    {45, "3S,4S,3B,4B,3D,4D,3H,4H,", "DB", 25, ",BK,LP,LPV,JD,JV,KL,JS,JL,JLV,JLH,HB,TR,JDO,DB,DBZ,"},        // 38
    {47, "3V,4V,3O,", "", 25, ",BK,JD,DB,DBZ,LP,LPV,JV,KL,JS,JL,JLV,JLH,JDO,HB,"},                            // 39
    {47, "3V,4V,3O,", "DB", 25, ",BK,LP,LPV,HB,JV,KL,JS,JL,JLV,JLH,JD,DB,DBZ,"},                              // 40
    {47, "3V,4V,3O,", "BK", 25, ",BK,DB,DBZ,JD,LP,LPV,JV,KL,JS,JL,JLV,JLH,HB,"},                              // 41
    {47, "4O,4P,", "", 25, ",BK,JD,DB,DBZ,LP,LPV,OS,JDO,"},                                                   // 42
    {47, "4O,4P,", "BO", 25, ",BK,DB,DBZ,JD,LP,LPV,BR,OS,"},                                                  // 43
    {47, "4O,4P,", "DB", 25, ",BK,JD,LP,LPV,"},                                                               // 44
    {51, "5N,6N,5M9,5K9,6K9,", "", 30, ",BK,JD,JV,KL,LP,LPV,DG,"},                                            // 45
    {51, "5N,6N,5M9,5K9,6K9,", "BK", 30, ",BK,JD,JV,KL,LP,LPV,DG,"},                                          // 46
    {51, "5S9,6S9,5B9,6B9,6B6,5D9,5F,6F,5A,6A,", "", 30, ",BK,JD,JV,KL,JS,JL,JLV,JLH,LP,LPV,DG,"},            // 47
    {51, "5S9,6S9,5B9,6B9,6B6,5D9,5F,6F,5A,6A,", "BK", 30, ",BK,JD,JV,KL,JS,JL,JLV,JLH,LP,LPV,"},             // 48
    {51, "5U,", "", 30, ",BK,JL,JLV,JLH,LP,LPV,JD,JV,KL,JS,"},                                                // 49
    {53, "5K,6K,5I,6I,6M,", "", 25, ",BK,JD,LP,LPV,DG,"},                                                     // 50
    {55, "5S,6S,5B,6B,5D,6D,5H,6H,", "", 25, ",BK,JD,JV,KL,JL,JLV,JLH,LP,LPV,JS,JDO,TR,"},                    // 51
    {55, "5S,6S,5B,6B,5D,6D,5H,6H,", "BK", 25, ",BK,JD,JV,KL,JL,JLV,JLH,LP,LPV,JS,JDO,"},                     // 52
    {57, "5V,6V,", "", 25, ",BK,JD,JV,KL,JL,JLV,JLH,LP,LPV,JS,JDO,"},                                         // 53
    {57, "5O,6O,5P,6P,6Q,", "", 25, ",BK,JD,JDO,BR,OS,"},                                                     // 54
    {59, "2G,3G,4G,3V9,3V8,4V9,4V8,", "", 20, ",BK,JD,DB,DBZ,JV,KL,LP,LPV,OL,OS,"},                           // 55
    {59, "2G,3G,4G,3V9,3V8,4V9,4V8,", "DB", 20, ",BK,JD,JV,KL,LP,LPV,DB,DBZ,"},                               // 56
    {59, "5G,6G,", "", 15, ",BK,JD,JV,KL,OL,OS,"},                                                            // 57
    {59, "5V9,6V9,5V7,6V7,6V8,", "", 20, ",BK,JD,JV,KL,OL,OS,"},                                              // 58
    {59, "0G9,0G8,", "", 5, ",JD,DB,DBZ,BR,OL,OS,"},                                                          // 59
    {59, "4R,", "", 5, ",BR,JD,"},                                                                            // 60
    {71, "7M9,7K9,7S9,7N,7F,7A,", "", 15, ",BK,JD,JV,KL,JR,"},                                                // 61
    {73, "7M,7K,", "", 15, ",BK,JD,JR,"},                                                                     // 62
    {75, "7S,7B,", "", 15, ",BK,JD,JR,JV,KL,"},                                                               // 63
    {77, "7V,7O,7P,7Q,", "", 10, ",BK,JD,JR,JV,KL,BR,"},                                                      // 64
    {77, "8V,8O,8P,", "", 5, ",JD,JR,"},                                                                      // 65
    {79, "6T,7T,7G,7V9,8V9,", "", 5, ",JD,JR,"},                                                              // 66
    {79, "8Q,8T,8G,7R,6R,", "", 5, ",BR,JD,JR,"},                                                             // 67
    {1, "0X,", "", 10, ",BK,DB,DBZ,HB,LP,LPV,DBP,BRK,MK,BB,"},                                                // 68
    {1, "0Z,", "", 5, ",BK,BR,DB,DBZ,JD,"},                                                                   // 69
    {1, "0Y,", "", 5, ",BK,BR,DB,DBZ,JD,"},                                                                   // 70
    {1, "1X,", "", 90, ",DB,DBZ,DBP,HB,LP,LPV,BB,BRK,MK,BR,JV,KL,JS,JL,JLV,JLH,"},                            // 71
    {1, "2X,", "", 90, ",BK,DB,DBZ,HB,LP,LPV,JV,KL,JS,JL,JLV,JLH,BRK,MK,BB,TS,"},                             // 72
    {1, "3X,4X,", "", 80, ",BK,DB,DBZ,LP,LPV,HB,JV,KL,JS,JL,JLV,JLH,JD,BRK,MK,BB,TS,"},                       // 73
    {1, "1Z,", "", 70, ",DB,DBZ,HB,LP,LPV,BR,BRK,MK,"},                                                       // 74
    {1, "2Z,2Y,", "", 60, ",BK,DB,DBZ,LP,LPV,BR,HP,"},                                                        // 75
    {1, "3Z,4Z,3Y,4Y,", "", 30, ",BK,DB,DBZ,JD,BR,"},                                                         // 76
    {1, "5Z,6Z,5Y,6Y,", "", 30, ",BK,JD,BR,JR,JV,KL,"},                                                       // 77
    {1, "7Y,7Z,", "", 10, ",BK,JD,BR,JR,"},                                                                   // 78
    {1, "8Y,", "", 5, ",BR,JR,"},                                                                             // 79
    {1, "1J,", "", 95, ",DB,DBZ,JV,KL,HB,LP,LPV,JL,JLV,JLH,BRK,MK,BB,TS,TR,JS,"},                             // 80
    {1, "3J,", "", 90, ",BK,JV,KL,LP,LPV,DB,DBZ,HB,JS,JL,JLV,JLH,BRK,MK,TS,JD,"},                             // 81
    {1, "5J,", "", 60, ",BK,JV,KL,JD,JL,JLV,JLH,LP,LPV,JS,"},                                                 // 82
    {1, "6L,", "", 70, ",BK,OLS,JV,KL,JS,OL,JD,"},                                                            // 83
    {1, "0R,", "", 5, ",BRP,BL,"},                                                                            // 84
    {1, "0R5,0R6", "", 1, ",BRP,KOS,"},                                                                       // 85
    {1, "8R,", "", 1, ",BRP,KOS,JR,"},                                                                        // 86
    {1, "9R,", "", 0, ",BRP,JR,"},                                                                            // 87
    {2, "8Z,8N,8F,8A,8M,8K,8S,", "", 0, ",BK,JR,BR,JV,KL,"},                                                  // 88
    {3, "9K,9Z,9Y,", "", 0, ",JR,"},                                                                          // 89
}};

// Percentages of regeneration felling: rows by the age past the rotation period, columns by decades of the
// regeneration period.
constexpr int kFellingPercent[8][6] = {
    {0, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 2, 8},         {0, 0, 4, 12, 18, 18},        {12, 25, 30, 29, 25, 22},
    {86, 67, 50, 40, 33, 29}, {100, 100, 88, 67, 50, 40}, {100, 100, 100, 100, 88, 67}, {100, 100, 100, 100, 100, 100},
};

// Thinning values by species group (1 to 5), stocking (7 to 10) and age decade (1 to 9).
constexpr int kThinning[5][4][9] = {
    {
        {0, 1, 2, 2, 2, 2, 2, 2, 2},
        {0, 2, 3, 3, 2, 2, 2, 2, 2},
        {0, 7, 4, 3, 3, 3, 3, 2, 2},
        {0, 14, 12, 11, 9, 8, 7, 6, 6},
    },
    {
        {10, 4, 4, 4, 3, 2, 2, 2, 2},
        {29, 4, 4, 4, 4, 3, 3, 3, 2},
        {38, 16, 7, 5, 4, 4, 3, 3, 3},
        {47, 24, 17, 12, 10, 8, 7, 6, 6},
    },
    {
        {4, 4, 5, 5, 4, 3, 3, 3, 2},
        {6, 4, 6, 6, 5, 4, 3, 3, 3},
        {14, 7, 7, 6, 6, 5, 4, 3, 3},
        {19, 15, 14, 12, 11, 10, 9, 8, 8},
    },
    {
        {0, 2, 1, 2, 2, 2, 1, 1, 1},
        {0, 10, 4, 2, 2, 2, 2, 1, 1},
        {0, 16, 13, 10, 6, 4, 2, 1, 1},
        {0, 21, 21, 18, 16, 13, 11, 10, 9},
    },
    {
        {0, 3, 3, 3, 3, 2, 2, 2, 2},
        {0, 8, 3, 4, 3, 3, 2, 2, 2},
        {0, 17, 9, 3, 3, 3, 2, 2, 2},
        {0, 26, 17, 12, 10, 8, 7, 6, 6},
    },
};

// Only the first row carries the marker; the others keep their initial values. The marker means
// that nothing has been loaded, so it must never be the site type text of a loaded first row.
std::array<RadekNacitanehoMZD, kMzdRowCount> StartovniNacitanaTabulka()
{
    std::array<RadekNacitanehoMZD, kMzdRowCount> rows{};
    rows[0].SLT = std::string(kPrazdnaTabulkaMZD);
    return rows;
}

std::array<RadekNacitanehoMZD, kMzdRowCount>& NacitanaTabulka()
{
    // Created on first use, already with the marker in place. Nothing here locks the table, so
    // filling it and looking things up must not overlap.
    static std::array<RadekNacitanehoMZD, kMzdRowCount> rows = StartovniNacitanaTabulka();
    return rows;
}

} // namespace

// Gives write access to one replacement row. Writing the SLT of row 1 makes the whole replacement
// table count at once, and rows not filled by then are read with their initial values.
RadekNacitanehoMZD& NacitanyRadekMZD(int row)
{
    // A reference has to refer to a real row, so a wrong number throws here, while RadekMZD
    // answers it with an empty row.
    if (row < 1 || row > kMzdRowCount)
        throw std::out_of_range("MZD row " + std::to_string(row));
    return NacitanaTabulka()[static_cast<std::size_t>(row - 1)];
}

bool PlatiNacitanaTabulkaMZD()
{
    // One field decides for all rows; filling rows 2 and up alone leaves the built-in table in
    // force.
    return NacitanaTabulka()[0].SLT != kPrazdnaTabulkaMZD;
}

void ObnovNacitanouTabulkuMZD()
{
    // Assigns over the existing array, so references from NacitanyRadekMZD stay valid but now show
    // the starting contents, and look-ups return to the built-in rows.
    NacitanaTabulka() = StartovniNacitanaTabulka();
}

strlt_MZD RadekMZD(int row)
{
    if (row < 1 || row > kMzdRowCount)
        return {};
    // Asked anew on each call, so a switch of tables takes effect with the next row read. The two
    // tables are never mixed or merged.
    if (PlatiNacitanaTabulkaMZD())
    {
        const RadekNacitanehoMZD& loaded = NacitanaTabulka()[static_cast<std::size_t>(row - 1)];
        return {loaded.HS, loaded.SLT, loaded.Variant, loaded.MZD, loaded.Dreviny};
    }
    return kMzdRows[static_cast<std::size_t>(row - 1)];
}

// Collects the best row of four kinds in one pass and then takes the first kind that was found:
// exact site type before shortened, and within each the row for the main species before the
// general one. "3N4" without a main species matches row 7 exactly and row 28 through "3N,"; row 7
// wins. "3N1" stands in no row by itself and takes row 28, or row 29 with "BO".
void MZDDleSLTaHS(std::string_view slt, std::string_view mainSpecies, std::string& species, int& percent)
{
    const std::string siteType = BezMezer(slt);
    // A site type of three characters also matches its first two followed by a comma.
    const std::string shortType = siteType.size() == 3 ? siteType.substr(0, 2) + "," : "xx";
    // An empty text is in no list: a stand without a main species takes the general rows.
    auto contains = [](std::string_view text, std::string_view part) {
        return !part.empty() && text.find(part) != std::string_view::npos;
    };
    // Row numbers start at 1, so 0 can mean that no such row was found.
    int exactVariant = 0, exactGeneral = 0, shortVariant = 0, shortGeneral = 0;
    for (int i = 1; i <= kMzdRowCount; ++i)
    {
        const strlt_MZD row = RadekMZD(i);
        // The main species is used as it was passed: "BO " with its padding is not found in "BO",
        // and "DBZ" is not found in "DB". Such a stand takes the general rows.
        const bool variant = contains(row.Variant, mainSpecies);
        // A row for some other main species is neither variant nor general and is passed over
        // below.
        const bool general = BezMezer(row.Variant).empty();
        // This is a plain text search, so "3N" is also found inside "3N4". Later rows overwrite
        // earlier ones: "3N" meets row 7 first and row 28 after it, and 28 stays. The order of the
        // rows therefore affects the result.
        if (contains(row.SLT, siteType))
        {
            if (variant)
                exactVariant = i;
            else if (general)
                exactGeneral = i;
        }
        // The comma in the shortened form keeps "3N," from matching "3N4,". The filler "xx" stands
        // in no built-in row, so a site type of another length is matched only as it was given.
        if (contains(row.SLT, shortType))
        {
            if (variant)
                shortVariant = i;
            else if (general)
                shortGeneral = i;
        }
    }
    species.clear();
    // A share of 0 is a valid entry, as in row 87, so -1 is what tells the caller that no row was
    // found. The species list is then empty.
    percent = -1;
    // The order of this list is the order of precedence; changing it changes which row applies.
    for (int found : {exactVariant, exactGeneral, shortVariant, shortGeneral})
        if (found)
        {
            const strlt_MZD row = RadekMZD(found);
            // Copied into the caller's string, so the answer no longer depends on the table once
            // the function has returned.
            species = row.Species;
            percent = row.MZD;
            return;
        }
}

// The answer depends on the main species too, since each variant row has its own list: at site
// type "3N", "DG" is listed in general row 28 but not in row 29, which applies with "BO".
bool JeMelioracniDrevina(std::string_view species, std::string_view slt, std::string_view mainSpecies)
{
    std::string list;
    int percent = 0;
    // Only the list matters here. If no row fits, the list comes back empty and the search below
    // gives false.
    MZDDleSLTaHS(slt, mainSpecies, list, percent);
    // The species is brought to the form of the lists, upper case without blanks, so "db " is
    // looked for as "DB". The site type is cleaned inside the look-up, but the main species is
    // not.
    std::string wanted = BezMezer(species);
    for (char& c : wanted)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // The commas on both sides force a whole entry to match, so "DB" is not found in ",DBZ,". This
    // relies on each list starting and ending with a comma.
    return list.find("," + wanted + ",") != std::string::npos;
}

int ProcentoHSzTabulky(int age, int rotationPeriod, int regenerationPeriod)
{
    // The period is rounded to whole decades with halves going to the even one, so 25 years use
    // column 2 and 35 years column 4.
    const int column = static_cast<int>(ZaokrouhliNaSude(regenerationPeriod / 10.0));
    // Tested before the table is read, because the column is not clamped as the row is. A period
    // of 5 years rounds to 0 and gives 0 percent.
    if (column > 6 || column < 1)
        return 0;
    // Adding 49 puts an age equal to the rotation period into row 4, together with the nine years
    // before it; 1 to 10 years past it fall into row 5. The clamp sends much younger stands to the
    // zeros of row 0 and those 21 or more years past it to the 100 percent of row 7. At age 100,
    // rotation 100 and a regeneration period of 30 years the result is row 4, column 3: 50
    // percent.
    const int row = std::clamp((age - rotationPeriod + 49) / 10, 0, 7);
    return kFellingPercent[row][column - 1];
}

int HodnotaZTabulky3(int group, int stocking, int decade)
{
    // Older stands share the last column. Group 2 with stocking 10 and decade 12 is read as decade
    // 9 and gives 6.
    decade = std::min(decade, 9);
    if (stocking < 7)
        return 0;
    // Callers keep group, stocking and decade inside the table; anything else reads nothing rather than memory.
    if (group < 1 || group > 5 || stocking > 10 || decade < 1)
        return 0;
    // The three arguments count from 1, 7 and 1, and the tests above keep all the indexes inside
    // the array. Group 2, stocking 10 and decade 3 read [1][3][2], which is 17.
    return kThinning[group - 1][stocking - 7][decade - 1];
}

// Takes the hundreds and tens digits of the code as a number: 1453 leaves 453 and then 45.
int CilovyHSzHS(int code)
{
    int target = (code % 1000) / 10;
    // The integer division is below 1 for a target of 0 or 1, which become 1 and 2: code 5 gives 1
    // and code 10 gives 2. From 2 upwards the target stays as it is, so codes 10 and 20 both end
    // in 2.
    if (target / 2 < 1)
        target += 1;
    return target;
}

} // namespace forest
