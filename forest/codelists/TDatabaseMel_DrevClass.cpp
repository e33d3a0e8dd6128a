/*
 * Joins fields of the current row into two texts separated by "&", built afresh at each read and
 * kept nowhere. One gathers the ten species fields, the other reshapes the single field "LT".
 */
#include "forest/codelists/TDatabaseMel_DrevClass.h"

#include "platform/Text.h"

namespace {

constexpr kernel::PropInfo kMelDrevProperties[] = {
    kernel::ReadOnly<&TDatabaseMel_DrevClass::GetDR_ZKR>("DR_ZKR"),
    kernel::ReadOnly<&TDatabaseMel_DrevClass::GetLT_SLT>("LT_SLT"),
};

constexpr std::string_view kBlanks = " ";

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDatabaseMel_DrevClass, TDatabaseClass, kMelDrevProperties);

std::string TDatabaseMel_DrevClass::GetDR_ZKR() const
{
    std::string species = CurrentRowField("Mel_DR1");
    for (int i = 2; i <= 10; ++i)
    {
        const std::string value = CurrentRowField("Mel_DR" + std::to_string(i));
        // Trimming only decides whether the field counts; its text is appended as read, so SM,
        // blank, BK gives SM&BK.
        if (!platform::Trim(value, kBlanks).empty())
            species += "&" + value;
    }
    return species;
}

std::string TDatabaseMel_DrevClass::GetLT_SLT() const
{
    std::string types(platform::Trim(CurrentRowField("LT"), kBlanks));
    // The trim above makes this drop the last visible character, not a blank: " 1K  2K, " becomes
    // "1K  2K" and ends as "1K&2K". The empty test must stay, as pop_back on an empty string is
    // undefined.
    if (!types.empty())
        types.pop_back();
    types = std::string(platform::Trim(types, kBlanks));
    std::string joined;
    bool inBlanks = false;
    for (char c : types)
    {
        if (c == ' ')
        {
            if (!inBlanks)
                joined += '&';
            inBlanks = true;
            continue;
        }
        inBlanks = false;
        joined += c;
    }
    return joined;
}
