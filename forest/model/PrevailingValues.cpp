// The prevailing site type and vegetation zone of a stand or compartment: the value that covers the most area.
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/PublishedProperties.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

/// Areas summed per value in order of first appearance; the tally grows with the data.
template <class Value> class Tally
{
public:
    // A linear search keeps the values in the order they first came in, and Largest relies on that
    // order to settle a tie.
    void Add(const Value& value, double area)
    {
        for (auto& entry : m_entries)
            if (entry.first == value)
            {
                entry.second += area;
                return;
            }
        m_entries.emplace_back(value, area);
    }
    /// The value of the largest area, the first on a tie; `none` for an empty tally.
    Value Largest(const Value& none) const
    {
        // Points into m_entries, which nothing changes during the loop. The strict comparison
        // keeps the earlier entry: 3A with 1.5, 3K with 2.0 and 3A again with 0.5 leaves both at
        // 2.0, and 3A wins.
        const std::pair<Value, double>* best = nullptr;
        for (const auto& entry : m_entries)
            if (!best || entry.second > best->second)
                best = &entry;
        return best ? best->first : none;
    }

private:
    std::vector<std::pair<Value, double>> m_entries;
};

template <class Action> void ProSkupinyPorostu(TPorost& porost, Action&& action)
{
    TPorostniSkupinaMN* skupiny = porost.GetPorostniSkupinaMN();
    for (int i = 0; i < skupiny->ElementsCount(); ++i)
        action(skupiny->Get(i));
}

// Walks parts, stands and groups, passing over a missing set or an element of another class. The
// action is handed on as an lvalue, so one tally gathers the groups of the whole compartment.
template <class Action> void ProSkupinyOddeleni(TOddeleni& odd, Action&& action)
{
    TDilecMN* dilce = odd.GetDilecMN();
    for (int d = 0; dilce && d < dilce->ElementsCount(); ++d)
    {
        auto* dilec = dynamic_cast<TDilec*>(dilce->Get(d));
        TPorostMN* porosty = dilec ? dilec->GetPorostMN() : nullptr;
        for (int p = 0; porosty && p < porosty->ElementsCount(); ++p)
            if (auto* porost = dynamic_cast<TPorost*>(porosty->Get(p)))
                ProSkupinyPorostu(*porost, action);
    }
}

double Plocha(TElement* skupina)
{
    return forest::TextNaRealne(GetPropStringByName(skupina, "Plocha"));
}

// A group without a site type is counted too, under the empty text, so the empty text can win when
// such groups cover the most area.
void PridejSLT(Tally<std::string>& tally, TElement* skupina)
{
    tally.Add(GetPropStringByName(skupina, "SLT"), Plocha(skupina));
}

// The zone is the first character of the site type: "3K" counts for zone 3. Groups with no site
// type, or whose first character reads as 0, stay out of the tally, so a result of 0 means that no
// zone was found.
void PridejLVS(Tally<std::int32_t>& tally, TElement* skupina)
{
    const std::string slt = GetPropStringByName(skupina, "SLT");
    if (slt.empty())
        return;
    const std::int32_t zone = forest::TextNaCele(slt.substr(0, 1));
    if (zone != 0)
        tally.Add(zone, Plocha(skupina));
}

} // namespace

std::string TPorost::PrevazujiciSLT()
{
    Tally<std::string> tally;
    ProSkupinyPorostu(*this, [&](TElement* skupina) { PridejSLT(tally, skupina); });
    return tally.Largest({});
}

// Sums areas per zone, not per site type, so the zone can differ from the first character of
// PrevazujiciSLT: 3K 2.0, 4B 1.5 and 4S 1.5 give "3K" but zone 4.
std::int32_t TPorost::PrevazujiciLVS()
{
    Tally<std::int32_t> tally;
    ProSkupinyPorostu(*this, [&](TElement* skupina) { PridejLVS(tally, skupina); });
    return tally.Largest(0);
}

std::string TOddeleni::PrevazujiciSLT()
{
    Tally<std::string> tally;
    ProSkupinyOddeleni(*this, [&](TElement* skupina) { PridejSLT(tally, skupina); });
    return tally.Largest({});
}

std::int32_t TOddeleni::PrevazujiciLVS()
{
    Tally<std::int32_t> tally;
    ProSkupinyOddeleni(*this, [&](TElement* skupina) { PridejLVS(tally, skupina); });
    return tally.Largest(0);
}

namespace forest {

// Finds the row by CKOD and returns its NKOD as a number; −1 stands for a missing table, a value
// that is no number and an exception alike.
std::int32_t CiselnyKodDreviny(platform::db::Table* tabulka, const std::string& kod)
{
    try
    {
        if (!tabulka)
            return -1;
        std::string value;
        HodnotaZTabulky(tabulka, "CKOD", kod, "NKOD", false, value);
        const std::string digits = BezMezerNeboNula(value);
        // std::stoi would read "12a" as 12, so other characters are refused first. Nine characters
        // at most keep the number within an int; a text such as "-" passes here, makes stoi throw
        // and ends as −1.
        if (digits.find_first_not_of("-0123456789") != std::string::npos || digits.size() > 9)
            return -1;
        return std::stoi(digits);
    }
    catch (const std::exception&)
    {
        return -1;
    }
}

} // namespace forest
