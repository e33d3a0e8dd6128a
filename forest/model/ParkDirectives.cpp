/*
 * Reads a national park's directive rows from a database table, finds the row that applies to a
 * stand group, and judges the group's trees against it. NactiZTabulky appends rows to the set and
 * NajdiSmernici later picks one. The marks live in the picked row itself, which the set shares
 * between gradings, so marks left by an earlier stand group would count for the next one unless
 * VynulujZapocty runs before the first ZapoctiZastoupeni.
 */
#include "forest/model/ParkDirectives.h"

#include "forest/codelists/ForestText.h"
#include "platform/Exception.h"
#include "platform/db/Table.h"

QUORDA_DEFINE_ELEMENT_CLASS(TParkRSH, TObecnyLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TParkRSHMN, TLesniMnozina);

namespace {

/// The first `count` characters of a UTF-8 text.
std::string PrvniZnaky(const std::string& text, std::size_t count)
{
    std::size_t characters = 0;
    // Continuation bytes (10xxxxxx) are not counted, so the cut falls before a lead byte and a
    // letter such as "ř" is not split.
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == count)
            return text.substr(0, i);
    return text;
}

} // namespace

void TParkRSH::VynulujZapocty()
{
    Nad50.fill(false);
    Nad75.fill(false);
}

// Shares are not summed over calls. With 60 required, 45 gives 0.75 and sets both marks, and 30
// gives 0.5 and sets Nad50 alone, while 20 and 25 entered separately set none. The loop runs on
// after a match, so a tree listed in two slots is marked in both.
void TParkRSH::ZapoctiZastoupeni(const std::string& drevina, double zastoupeni)
{
    const std::string key = forest::BezMezer(drevina);
    for (int i = 0; i < kPocetHlavnich; ++i)
    {
        if (forest::BezMezer(HL_DR[i]) != key)
            continue;
        // A main tree required at 0 % is reached as soon as it is present.
        const double podil = ZAST_DR[i] <= 0 ? 1.0 : zastoupeni / ZAST_DR[i];
        if (podil > 0.749)
            Nad75[i] = true;
        if (podil > 0.499)
            Nad50[i] = true;
    }
}

bool TParkRSH::JePovolenaDrevina(const std::string& drevina) const
{
    const std::string key = forest::BezMezer(drevina);
    for (const std::string& allowed : V_DR)
        if (forest::BezMezer(allowed) == key)
            return true;
    return false;
}

bool TParkRSH::Splneno(const std::array<bool, kPocetHlavnich>& marks) const
{
    for (int i = 0; i < kPocetHlavnich; ++i)
        if (!forest::BezMezer(HL_DR[i]).empty() && !marks[i])
            return false;
    return true;
}

void TParkRSHMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TParkRSH::StaticClass());
    SetPredponaName("ParkRSH");
}

void TParkRSHMN::NactiZTabulky(platform::db::Table& table)
{
    table.Open();
    const int before = ElementsCount();
    // Counts records from 1 in each load; it names the new row and the record in the error text.
    int row = 0;
    const auto text = [&](const std::string& field) { return PrvniZnaky(table.FieldByName(field).AsString(), 3); };
    // The tables write shares with their mark ("60 %"): the digits are the number. A value with no digit read so
    // would be 0: a row for every management type, or a share the directive never gave.
    const auto number = [&](const std::string& field) {
        const std::string value = table.FieldByName(field).AsString();
        std::int32_t read = 0;
        if (!forest::CisliceZTextu(value, read))
            throw platform::Exception("Tabulka směrnic " + table.TableName() + " má na řádku " + std::to_string(row) +
                                      " ve sloupci " + field + " hodnotu \"" + value + "\", která není celé číslo.");
        return read;
    };
    try
    {
        for (table.First(); !table.Eof(); table.Next())
        {
            SetNovyPrvek(std::to_string(++row));
            auto* directive = dynamic_cast<TParkRSH*>(GetAktualniPrvek());
            if (!directive)
                continue;
            directive->TVL = static_cast<std::int32_t>(table.FieldByName("TVL").AsInteger());
            for (int i = 0; i < TParkRSH::kPocetMNG; ++i)
                directive->MNG[i] = number("MNG" + std::to_string(i + 1));
            for (int i = 0; i < TParkRSH::kPocetHlavnich; ++i)
            {
                directive->HL_DR[i] = text("HL_DR" + std::to_string(i + 1));
                directive->ZAST_DR[i] = number("ZAST_DR" + std::to_string(i + 1));
            }
            for (int i = 0; i < TParkRSH::kPocetPovolenych; ++i)
                directive->V_DR[i] = text("V_DR" + std::to_string(i + 1));
            for (int i = 0; i < TParkRSH::kPocetSLT; ++i)
                directive->SLT_LT[i] = text("SLT_LT" + std::to_string(i + 1));
        }
    }
    catch (...)
    {
        // The set is left as it was before the table.
        while (ElementsCount() > before)
            FreeElementIndex(ElementsCount() - 1);
        // The rethrow skips the normal close below, so the table is closed here.
        table.Close();
        throw;
    }
    table.Close();
}

TParkRSH* TParkRSHMN::NajdiSmernici(std::int32_t tvl, const std::string& slt, std::int32_t mng) const
{
    const std::string cut = PrvniZnaky(slt, 3);
    // At most two characters remain: "6K1" and "6K" both give "6K", and "6" matches just a slot
    // holding exactly "6".
    const std::string key = forest::CharacterCount(cut) < 3 ? cut : PrvniZnaky(cut, 2);
    TParkRSH* found = nullptr;
    for (int i = 0; i < ElementsCount(); ++i)
    {
        auto* directive = dynamic_cast<TParkRSH*>(Get(i));
        if (!directive || directive->TVL != tvl)
            continue;
        // MNG {0, 2, 0} applies to type 2 alone: one filled entry ends anyMng, and zeros are
        // barred from matching, so a stand with type 0 finds just the rows open to any type.
        bool anyMng = true;
        bool mngMatches = false;
        for (std::int32_t value : directive->MNG)
        {
            anyMng = anyMng && value == 0;
            mngMatches = mngMatches || (value != 0 && value == mng);
        }
        if (!anyMng && !mngMatches)
            continue;
        // An empty slot lists no site type: a group without a forest type matches no row through it.
        for (const std::string& site : directive->SLT_LT)
            if (!forest::BezMezer(site).empty() && PrvniZnaky(site, 2) == key)
            {
                // The break leaves the site loop only; later rows are still tried and replace this
                // one.
                found = directive;
                break;
            }
    }
    return found;
}
