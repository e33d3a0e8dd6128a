// What the area elements and stands read from the per-stand side tables of their forest unit: nature-protection
// codes and texts, categories, status codes and notes.
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestDialogs.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/StandTableLookup.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/MultiValuedCodes.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/Table.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using forest::KlicPrvku;
using platform::db::Table;
using platform::db::Value;

/// The table of a code-list property of the element's unit; nil outside a unit or while no source assigned it.
Table* Tabulka(TObecnyLesniPrvek& element, const char* property)
{
    // Callers read nil as "no source to judge by" and leave the element as it is, which differs
    // from a table without a matching row: that one resets the code.
    tciselnik* store = element.GetCiselnik();
    return store ? store->GetTable(property) : nullptr;
}

/// The change of a shown nature-protection summary is asked once per program run at most after "Ano všem".
forest::OdpovedProVsechny& ZmenaOchrany()
{
    // One answer is shared by the whole program, so what was answered for one element also counts
    // when KodyZKategPor reaches the next element or another stand.
    static forest::OdpovedProVsechny answer;
    return answer;
}

/// Appends `text` and one blank to `target` unless the target holds it already (blanks not counting).
bool PripojText(std::string& target, const std::string& text)
{
    // The result tells whether the target grew, so callers can skip the setter and the edited mark
    // when nothing was added. The trailing blank separates this text from the next one.
    if (forest::BezMezer(text).empty() || forest::ObsahujeBezMezer(target, text))
        return false;
    target += text + " ";
    return true;
}

/// Appends `text` after two blanks unless the target contains it.
bool PripojPoznamku(std::string& target, const std::string& text)
{
    // This is an exact substring test, unlike PripojText: "les" is not added to "lesní cesta", and
    // an empty text counts as contained, so it adds nothing.
    if (target.find(text) != std::string::npos)
        return false;
    target += "  " + text;
    return true;
}

// A column the table lacks reads as an empty text instead of failing. RadekPorostu relies on this:
// in a table without "PSKBzlJp" each row counts as a row of the whole stand.
std::string Text(Table& table, const char* field)
{
    platform::db::Field* found = table.FindField(field);
    return found ? found->AsString() : std::string();
}

// A missing column gives 0, the same value the code setters receive when no row is found.
std::int32_t Cele(Table& table, const char* field)
{
    platform::db::Field* found = table.FindField(field);
    return found ? static_cast<std::int32_t>(found->AsInteger()) : 0;
}

/// Whether the current row belongs to a whole stand or a wider level (its element key is empty).
bool RadekPorostu(Table& table)
{
    return forest::BezMezer(Text(table, "PSKBzlJp")).empty();
}

// --- Separate tables ---

/// A single code of the element: the value column of the first row found, else 0; marks the element edited
/// when the value changes.
void JedenKod(TLesniPlosnyPrvek& element, const KlicPrvku& klic, const char* property, const char* column,
              std::int32_t (TLesniPlosnyPrvek::*get)() const, void (TLesniPlosnyPrvek::*set)(std::int32_t))
{
    // Without the table the present code stays; with the table but no matching row the code
    // becomes 0, so a code whose row has gone from the table is cleared.
    Table* table = Tabulka(element, property);
    if (!table)
        return;
    // The column is read while the range is still applied and the table stands on the row found;
    // the range is cancelled only afterwards, so that it does not limit the next reader of the
    // shared table.
    const std::int32_t value = forest::NajdiRadkyPrvku(*table, klic) ? Cele(*table, column) : 0;
    table->CancelRange();
    if (value != (element.*get)())
    {
        (element.*set)(value);
        element.SetBylEditovan(true);
    }
}

/// A code with its zone: both columns of the first row found, else 0 and 0.
void KodSeZonou(TLesniPlosnyPrvek& element, const KlicPrvku& klic, const char* property, const char* column,
                const char* zoneColumn, void (TLesniPlosnyPrvek::*setCode)(std::int32_t),
                void (TLesniPlosnyPrvek::*setZone)(std::int32_t))
{
    Table* table = Tabulka(element, property);
    if (!table)
        return;
    // The change is judged on the nature-protection summary rather than on the two codes, so one
    // comparison covers code and zone together.
    const std::string before = element.GetOCHR_PRIR();
    const bool found = forest::NajdiRadkyPrvku(*table, klic);
    (element.*setCode)(found ? Cele(*table, column) : 0);
    (element.*setZone)(found ? Cele(*table, zoneColumn) : 0);
    table->CancelRange();
    if (element.GetOCHR_PRIR() != before)
        element.SetBylEditovan(true);
}

/// A multi-valued code: the value column of every row of the level reached, as a "/"-joined list.
void VicKodu(TLesniPlosnyPrvek& element, const KlicPrvku& klic, const char* property, const char* column,
             std::string (TLesniPlosnyPrvek::*get)(), void (TLesniPlosnyPrvek::*set)(const std::string&))
{
    Table* table = Tabulka(element, property);
    if (!table)
        return;
    // Rows with the codes 12 and 40 give "12/40". Without rows the text stays empty and the setter
    // gets an empty list, which replaces the former codes.
    std::string joined;
    if (forest::NajdiRadkyPrvku(*table, klic))
        for (; !table->Eof(); table->Next())
            joined += (joined.empty() ? "" : "/") + std::to_string(Cele(*table, column));
    table->CancelRange();
    // Old and new values are both taken from the getter, not from `joined`, so a different way of
    // writing the same list does not by itself mark the element as edited.
    const std::string before = (element.*get)();
    (element.*set)(joined);
    if ((element.*get)() != before)
        element.SetBylEditovan(true);
}

/// The texts of the separate tables: the first six tables give the first row found, the last three every row.
void TextyZeSamostatnychTabulek(TLesniPlosnyPrvek& element, const KlicPrvku& klic)
{
    // Rows of the whole stand go to the stand's note and rows of the element to the group's note.
    // For an area element that is no stand group `skupina` is null, and its own rows are passed
    // over.
    TPorost* porost = element.OwnerPorost();
    auto* skupina = dynamic_cast<TPorostniSkupina*>(&element);
    if (!porost)
        return;
    for (const char* property : {"Tb_PorPO", "Tb_PorPP", "Tb_PorPR", "Tb_PorSCHU", "Tb_PorNP", "Tb_PorCHKO"})
    {
        Table* table = Tabulka(element, property);
        if (!table)
            continue;
        if (forest::NajdiRadkyPrvku(*table, klic))
        {
            const std::string text = Text(*table, "TEXT");
            if (RadekPorostu(*table))
            {
                // The note is fetched afresh for each table, so a text already added from an
                // earlier table is recognised and not repeated.
                std::string note = porost->GetPOR_TEXT_Vse();
                if (PripojText(note, text))
                {
                    porost->SetPOR_TEXT_Vse(note);
                    porost->SetBylEditovan(true);
                }
            }
            else if (skupina)
            {
                std::string note = skupina->GetPSK_TEXT();
                if (PripojText(note, text))
                    skupina->SetPSK_TEXT(note);
            }
        }
        table->CancelRange();
    }
    for (const char* property : {"Tb_PorEVL", "Tb_PorNPP", "Tb_PorNPR"})
    {
        Table* table = Tabulka(element, property);
        if (!table)
            continue;
        if (forest::NajdiRadkyPrvku(*table, klic))
        {
            // Texts for the stand are gathered in this copy and stored once after the loop, while
            // the group's note is read and stored row by row. Both ways a text repeated in a later
            // row is found and left out.
            std::string standNote = porost->GetPOR_TEXT_Vse();
            bool standRows = false;
            for (; !table->Eof(); table->Next())
            {
                const std::string text = Text(*table, "TEXT");
                if (RadekPorostu(*table))
                {
                    standRows = true;
                    PripojText(standNote, text);
                }
                else if (skupina)
                {
                    std::string note = skupina->GetPSK_TEXT();
                    if (PripojText(note, text))
                    {
                        skupina->SetPSK_TEXT(note);
                        skupina->SetBylEditovan(true);
                    }
                }
            }
            // The stand is written and marked as edited only if a row of the whole stand occurred
            // and really lengthened the note; repeated runs over the same rows change nothing.
            if (standRows && standNote != porost->GetPOR_TEXT_Vse())
            {
                porost->SetPOR_TEXT_Vse(standNote);
                porost->SetBylEditovan(true);
            }
        }
        table->CancelRange();
    }
}

// Fills the codes from one table per kind of protection. NPP, NPR and EVL may hold several codes
// and take every row, NP and CHKO carry a zone beside the code, and the others take the first row.
void KodyZeSamostatnychTabulek(TLesniPlosnyPrvek& element, const KlicPrvku& klic)
{
    using P = TLesniPlosnyPrvek;
    JedenKod(element, klic, "Tb_PorPO", "PO_KOD", &P::GetPO_KOD, &P::SetPO_KOD);
    JedenKod(element, klic, "Tb_PorPP", "PP_KOD", &P::GetPP_KOD, &P::SetPP_KOD);
    JedenKod(element, klic, "Tb_PorPR", "PR_KOD", &P::GetPR_KOD, &P::SetPR_KOD);
    VicKodu(element, klic, "Tb_PorNPP", "NPP_KOD", &P::GetNPP_KODLom, &P::SetNPP_KODLom);
    VicKodu(element, klic, "Tb_PorNPR", "NPR_KOD", &P::GetNPR_KODLom, &P::SetNPR_KODLom);
    VicKodu(element, klic, "Tb_PorEVL", "EVL_KOD", &P::GetEVL_KODLom, &P::SetEVL_KODLom);
    JedenKod(element, klic, "Tb_PorSCHU", "SCHU_KOD", &P::GetSCHU_KOD, &P::SetSCHU_KOD);
    KodSeZonou(element, klic, "Tb_PorNP", "NP_KOD", "NP_Z_KOD", &P::SetNP_KOD, &P::SetNP_Z_KOD);
    KodSeZonou(element, klic, "Tb_PorCHKO", "CHKO_KOD", "CHKO_Z_KOD", &P::SetCHKO_KOD, &P::SetCHKO_Z_KOD);
    // The switch governs the texts only when they come along with the codes; DoplnPoznamkuOchrPrir
    // fetches them without asking it.
    if (forest::Prepinace().prezCeleSTexty)
        TextyZeSamostatnychTabulek(element, klic);
}

// --- The combined table "KATEGPOR.DB" ---

/// Reads the rows of the current range that `counts` accepts: in the element mode those of the element, else
/// those of the whole stand (empty "PskBzlJp"). Answers how many were applied.
int CtiRadkyKategPor(Table& table, const std::string& prvek, bool elementMode,
                     const std::function<bool(Table&)>& counts, const std::function<void(Table&, bool)>& apply)
{
    // Only rows that passed both tests are counted. ProjdiKategPor needs this number to decide
    // whether the element has rows of its own or the stand's rows must serve.
    int applied = 0;
    for (table.First(); !table.Eof(); table.Next())
    {
        if (!counts(table))
            continue;
        // The owner is compared without blanks, so the element key must come without them too. An
        // element whose key is empty matches the rows of the whole stand even in the element mode.
        const std::string owner = forest::BezMezer(Text(table, "PskBzlJp"));
        if (elementMode ? owner == prvek : owner.empty())
        {
            apply(table, elementMode);
            ++applied;
        }
    }
    return applied;
}

// Applies a range and answers whether it holds a row. A bound for one more key field is added at
// each end: 12, "A", "b" becomes the range from (12, A, b, -1) to (12, A, b, 99999). The range
// stays applied, and the caller reads its rows and cancels it.
bool RozsahKategPor(Table& table, const std::vector<Value>& start, const std::vector<Value>& end)
{
    std::vector<Value> from = start, to = end;
    from.emplace_back("-1");
    to.emplace_back("99999");
    table.SetRange(from, to);
    table.First();
    return !table.Eof();
}

/// The rows of "KATEGPOR.DB" that hold for the element: its stand's rows for the element itself, else those for
/// the whole stand; without rows of the stand those of its sub-compartment, compartment or the unit. The range is
/// cancelled at the end.
void ProjdiKategPor(Table& table, const KlicPrvku& klic, const std::function<bool(Table&)>& counts,
                    const std::function<void(Table&, bool)>& apply)
{
    if (!table.Active())
        table.Open();
    table.CheckBrowseMode();
    const Value odd(std::to_string(klic.odd)), dil(klic.dil), por(klic.por), none("");
    auto standLevel = [&] { CtiRadkyKategPor(table, klic.prvek, false, counts, apply); };
    // Rows for the whole unit are kept under compartment "0" with empty sub-compartment and stand.
    // They are the last resort, and when they are missing as well nothing is applied.
    auto unitWide = [&] {
        if (RozsahKategPor(table, {Value("0"), none, none}, {Value("0"), none, none}))
            standLevel();
    };
    // The wide range first asks whether the compartment has any row at all; if not, the narrower
    // questions are skipped. Each later condition also applies the range that its branch then
    // reads, so the order of the tests is the order of precedence and must not be changed.
    if (!RozsahKategPor(table, {odd, none, none}, {odd, Value("Z"), Value("z")}))
        unitWide();
    else if (RozsahKategPor(table, {odd, dil, por}, {odd, dil, por}))
    {
        // Rows refused by `counts` do not count as the element's own, so the stand's rows are then
        // used. The search does not widen further from here: a stand that has rows, even if none
        // is accepted, hides those of its sub-compartment, compartment and unit.
        if (CtiRadkyKategPor(table, klic.prvek, true, counts, apply) == 0)
            standLevel();
    }
    else if (RozsahKategPor(table, {odd, dil, none}, {odd, dil, none}) ||
             RozsahKategPor(table, {odd, none, none}, {odd, none, none}))
        standLevel();
    else
        unitWide();
    table.CancelRange();
}

/// Applies one counting row of "KATEGPOR.DB": by its kind of protection, else by its status code.
void KodZKategPor(TLesniPlosnyPrvek& element, Table& table)
{
    // The codes name areas and zones, written with blanks inside at times (" 1 2"): read by their digits, a word
    // became code 0 (no protection) and "12a" code 12.
    const auto cislo = [&](const char* column) {
        // Blanks are dropped before the conversion, so " 1 2" is read as 12. A text that is no
        // whole number stops the reading with a message naming table, stand, column and value.
        const std::string text = Text(table, column);
        std::int32_t value = 0;
        if (!forest::CeleZTextu(forest::BezMezer(text), value))
            throw platform::Exception(
                "Tabulka " + table.TableName() + " má na řádku porostu " + forest::BezMezer(Text(table, "ODD")) + " " +
                forest::BezMezer(Text(table, "DIL")) + " " + forest::BezMezer(Text(table, "POR")) + " ve sloupci " +
                column + " hodnotu \"" + text + "\", která není celé číslo.");
        return value;
    };
    const std::string kind = forest::BezMezer(Text(table, "ochrPrir"));
    // Code and zone are converted for each row, whatever its kind, so an unreadable zone raises
    // the exception even for a kind that stores no zone.
    const std::int32_t number = cislo("SpecOchr");
    const std::int32_t zone = cislo("ZONA");
    const std::string bare = std::to_string(number);
    // Codes of the multi-valued kinds are added to a set and pile up over the rows, whereas a
    // single code is overwritten, so the last row of its kind wins.
    auto pridej = [&](TNasobny_LongIntMN* set) { set->Pridej(bare); };
    // The status is read only when the kind is empty; otherwise it stays -1 and matches no branch.
    // A row without a kind and with status 6 falls between 5 and 8 and is stored as CHKO with its
    // zone. A kind or status not listed below changes nothing.
    int status = -1;
    if (kind.empty())
        status = cislo("Org_Uroven2");
    if (kind == "CHKO" || (status >= 5 && status <= 8))
    {
        element.SetCHKO_Z_KOD(zone);
        element.SetCHKO_KOD(number);
    }
    else if (kind == "NP" || (status >= 1 && status <= 4))
    {
        element.SetNP_Z_KOD(zone);
        element.SetNP_KOD(number);
    }
    else if (kind == "PR" || status == 11)
        element.SetPR_KOD(number);
    else if (kind == "PP" || status == 13)
        element.SetPP_KOD(number);
    else if (kind == "PO" || status == 56)
        element.SetPO_KOD(number);
    else if (kind == "SCHU" || status == 57)
        element.SetSCHU_KOD(number);
    else if (kind == "NPR" || status == 10)
        pridej(element.GetNPR_KODmn());
    else if (kind == "NPP" || status == 12)
        pridej(element.GetNPP_KODmn());
    else if (kind == "EVL" || status == 55)
        pridej(element.GetEVL_KODmn());
}

// Recomputes the codes from the combined table and compares the summary before and after. With
// `ask`, replacing a summary that was not empty needs the user's consent.
void KodyZKategPor(TLesniPlosnyPrvek& element, const KlicPrvku& klic, Table& table, bool ask)
{
    const std::string before = element.GetOCHR_PRIR();
    // The old codes must go first: the multi-valued sets only gain codes from the rows, and a kind
    // that no longer has a row would otherwise keep its former code. `before` therefore has to be
    // read ahead of this.
    element.VymazOchrPrir();
    // An exception from KodZKategPor leaves ProjdiKategPor before its own CancelRange, so the
    // handler cancels the range itself before passing the exception on.
    try
    {
        ProjdiKategPor(
            table, klic, [](Table& t) { return !forest::BezMezer(Text(t, "SpecOchr")).empty(); },
            [&](Table& t, bool) { KodZKategPor(element, t); });
    }
    catch (...)
    {
        // A row that cannot be read leaves the element as it was, not with the codes of the rows before it.
        table.CancelRange();
        element.SetOCHR_PRIR(before);
        throw;
    }
    const std::string after = element.GetOCHR_PRIR();
    if (after == before)
        return;
    element.SetBylEditovan(true);
    // An element that showed no protection before takes the computed value without a question, as
    // nothing shown is being replaced.
    if (!ask || before.empty())
        return;
    forest::TdotazF1 box;
    box.caption = "Dotaz na změnu .";
    box.label1 = "Vypočtená hodnota ochrany přírody je jiná než hodnota na obrazovce. Má se změnit?";
    box.label2 = "Původní hodnota  :" + before;
    box.label3 = "Vypočtená hodnota:" + after;
    // The new codes are already in the element while the question is shown; a refusal puts the
    // former ones back by setting the old summary.
    if (!ZmenaOchrany().Zeptej(box, false))
        element.SetOCHR_PRIR(before);
}

void PoznamkyZKategPor(TLesniPlosnyPrvek& element, const KlicPrvku& klic, Table& table)
{
    // The pointer is used unchecked below. The caller must have obtained `klic` from
    // KlicVTabulkach of the same element, which gives no key to an element outside a stand.
    TPorost* porost = element.OwnerPorost();
    ProjdiKategPor(
        table, klic, [](Table& t) { return !Text(t, "Poznamka").empty(); },
        [&](Table& t, bool elementMode) {
            const std::string note = Text(t, "Poznamka");
            // The flag tells which level the row came from, and so where its note belongs: the
            // stand's note, the group's note, or the use text of an area without a stand group.
            // Each target is read again per row, so equal notes are added once.
            if (!elementMode)
            {
                std::string text = porost->GetPOR_TEXT_Vse();
                if (PripojPoznamku(text, note))
                    porost->SetPOR_TEXT_Vse(text);
            }
            else if (auto* skupina = dynamic_cast<TPorostniSkupina*>(&element))
            {
                std::string text = skupina->GetPSK_TEXT();
                if (PripojPoznamku(text, note))
                    skupina->SetPSK_TEXT(text);
            }
            else if (auto* other = dynamic_cast<TLesniPlosnyNeporostniPrvek*>(&element))
            {
                std::string text = other->GetVYUZITI();
                if (PripojPoznamku(text, note))
                    other->SetVYUZITI(text);
            }
            else
                platform::Notify().ShowInformation("Chyba u plošného prvku");
        });
}

/// The values of `column` in the stand's rows of a stand table (whole numbers, or texts without blanks) joined
/// with "/"; nothing without the table.
std::optional<std::string> HodnotyPorostu(TPorost& porost, const char* property, const char* column, bool numbers)
{
    // Three outcomes must be kept apart: no value when the table is missing, an empty text when
    // the stand has no rows, else the joined list, for instance "10/32" for two rows.
    Table* table = Tabulka(porost, property);
    if (!table)
        return std::nullopt;
    std::string joined;
    if (forest::NajdiRadkyPorostu(*table, porost.KlicVTabulkach()))
        for (; !table->Eof(); table->Next())
            joined += (joined.empty() ? "" : "/") +
                      (numbers ? std::to_string(Cele(*table, column)) : forest::BezMezer(Text(*table, column)));
    table->CancelRange();
    return joined;
}

/// Appends the "TEXT" of each stand row of a stand table to the note.
void PoznamkyPorostu(TPorost& porost, const char* property)
{
    Table* table = Tabulka(porost, property);
    if (!table)
        return;
    // Rows are added to a copy, and the stand is written and marked as edited once at the end,
    // only if the copy differs.
    std::string note = porost.GetPOR_TEXT_Vse();
    const std::string before = note;
    if (forest::NajdiRadkyPorostu(*table, porost.KlicVTabulkach()))
        for (; !table->Eof(); table->Next())
            PripojText(note, Text(*table, "TEXT"));
    table->CancelRange();
    if (note != before)
    {
        porost.SetPOR_TEXT_Vse(note);
        porost.SetBylEditovan(true);
    }
}

using TabulkaPorostu = void (*)(std::string_view, std::string_view, std::string_view, std::string&, Table&);

/// A look-up of the stand in "KATEGPOR.DB"; empty without code lists. No range is left applied.
std::string ZKategPor(TPorost& porost, TabulkaPorostu lookup)
{
    Table* table = Tabulka(porost, "Tb_PorKtg1");
    if (!table)
        return {};
    // The key is kept in a local variable because the look-up receives views into its texts, which
    // must stay alive until the call returns.
    const KlicPrvku klic = porost.KlicVTabulkach();
    std::string result;
    lookup(std::to_string(klic.odd), klic.dil, klic.por, result, *table);
    table->CancelRange();
    return result;
}

} // namespace

// --- Area element ---

std::optional<KlicPrvku> TLesniPlosnyPrvek::KlicVTabulkach()
{
    TPorost* porost = OwnerPorost();
    if (!porost)
        return std::nullopt;
    // Starts from the stand's key and adds the element's mark according to its class. For a class
    // not listed here the mark stays as the stand's key left it.
    KlicPrvku klic = porost->KlicVTabulkach();
    // The group's mark is stripped of blanks because the combined table's owner column is compared
    // in that form.
    if (auto* skupina = dynamic_cast<TPorostniSkupina*>(this))
        klic.prvek = forest::BezMezer(skupina->GetPSK());
    else if (auto* bezlesi = dynamic_cast<TBezlesi*>(this))
        klic.prvek = bezlesi->GetOzn();
    else if (auto* jiny = dynamic_cast<TJinyPozemek*>(this))
        klic.prvek = jiny->GetOzn();
    else if (auto* ostatni = dynamic_cast<TOstatni*>(this))
        klic.prvek = ostatni->GetOzn();
    return klic;
}

void TLesniPlosnyPrvek::DoplnOchrPrir(bool ask)
{
    const std::optional<KlicPrvku> klic = KlicVTabulkach();
    if (!klic)
        return;
    // The switch picks one source, the separate tables or the combined one, and the two are not
    // mixed. `ask` matters only for the combined table; the separate tables change the codes
    // without a question.
    if (forest::Prepinace().doplnovatKtgZvlOchrZeSamostTabulek)
        KodyZeSamostatnychTabulek(*this, *klic);
    else if (Table* table = Tabulka(*this, "Tb_PorKtg1"))
        KodyZKategPor(*this, *klic, *table, ask);
}

void TLesniPlosnyPrvek::DoplnPoznamkuOchrPrir()
{
    const std::optional<KlicPrvku> klic = KlicVTabulkach();
    if (!klic)
        return;
    if (forest::Prepinace().doplnovatKtgZvlOchrZeSamostTabulek)
        TextyZeSamostatnychTabulek(*this, *klic);
    else if (Table* table = Tabulka(*this, "Tb_PorKtg1"))
        PoznamkyZKategPor(*this, *klic, *table);
}

std::string TLesniPlosnyPrvek::SpoctiPLT()
{
    // A missing store gives the text "není čísel", while a store without this table, or an element
    // outside a stand, gives an empty text.
    Table* table = Tabulka(*this, "tb_PLT_LT");
    if (!GetCiselnik())
        return "není čísel";
    std::string plt;
    TPorost* porost = OwnerPorost();
    if (table && porost)
        forest::NajdiPLT(GetLT(), porost->GetLES_OBL(), porost->GetLES_PODOBL(), plt, *table);
    return plt;
}

// --- Stand ---

KlicPrvku TPorost::KlicVTabulkach()
{
    // The key is filled from the stand upwards. If an owner is missing, the parts above it keep
    // their initial values instead of failing.
    KlicPrvku klic;
    klic.por = m_por;
    if (TDilec* dilec = OwnerDilec())
    {
        klic.dil = dilec->GetDIL();
        if (TOddeleni* odd = dilec->OwnerOddeleni())
            klic.odd = odd->GetODD();
    }
    return klic;
}

void TPorost::DoplnOchrPrirDleKategPor()
{
    // Each area element of the four sets is computed in turn with questions allowed. The
    // remembered answer is shared, so "Ano všem" given in one loop also holds in the following
    // ones.
    for (int i = 0; i < GetPorostniSkupinaMN()->ElementsCount(); ++i)
        SkupinaIndexem(i)->DoplnOchrPrir(true);
    for (int i = 0; i < GetBezlesiMN()->ElementsCount(); ++i)
        BezlesiIndexem(i)->DoplnOchrPrir(true);
    for (int i = 0; i < GetJinyPozemekMN()->ElementsCount(); ++i)
        JinyPozemekIndexem(i)->DoplnOchrPrir(true);
    for (int i = 0; i < GetOstatniMN()->ElementsCount(); ++i)
        OstatniIndexem(i)->DoplnOchrPrir(true);
}

std::optional<std::string> TPorost::KategorieZTabulky()
{
    std::optional<std::string> categories = HodnotyPorostu(*this, "Tb_PorKtg", "KTG", false);
    // A table that is there but yields no category means category "10"; a missing table stays
    // without a value, so DoplnKategorieZTabulky leaves the stand alone.
    if (categories && categories->empty())
        *categories = "10";
    return categories;
}

std::optional<std::string> TPorost::ZvlStZTabulky()
{
    return HodnotyPorostu(*this, "Tb_PorZvl", "ZVL_KOD", true);
}

void TPorost::DoplnKategorieZTabulky()
{
    const std::optional<std::string> categories = KategorieZTabulky();
    if (categories && *categories != GetKategorie1MN()->GetKategorieVcetnePrekryvu())
        GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu(*categories);
}

void TPorost::DoplnZvlStZTabulky()
{
    // Unlike the categories there is no default: a table without rows for the stand gives an empty
    // text, which replaces the statuses the stand had.
    const std::optional<std::string> statuses = ZvlStZTabulky();
    if (statuses && *statuses != GetZvlStMN()->GetZvlStVcetnePrekryvu())
        GetZvlStMN()->SetNovaZvlStVcetnePrekryvu(*statuses);
}

void TPorost::DoplnPoznamkuZKategorii()
{
    PoznamkyPorostu(*this, "Tb_PorKtg");
}

void TPorost::DoplnPoznamkuZeZvlSt()
{
    PoznamkyPorostu(*this, "Tb_PorZvl");
}

std::string TPorost::GetKategorieVcetnePrekryvu_zTabulkyPorostu()
{
    return ZKategPor(*this, &forest::KategorieZTabulkyPorostu);
}

std::string TPorost::GetZvlStVcetnePrekryvu_zTabulkyPorostu()
{
    return ZKategPor(*this, &forest::OrgUrovenZTabulkyPorostu);
}

std::string TPorost::GetTexty_Z_KategPor()
{
    return ZKategPor(*this, &forest::PoznamkyZTabulkyPorostu);
}

void TPorost::DoplnTextyKategorii()
{
    const std::string texts = GetTexty_Z_KategPor();
    if (texts.empty())
        return;
    // The note is treated as entries closed by ";", and a leading ";" is put on for the search, so
    // that each entry stands between two of them. With "a;b;" and the texts "b;c" the work goes
    // from ";a;b;" to ";a;b;c;" and "a;b;c;" is stored.
    std::string note = GetPOR_TEXT_Vse();
    if (!note.empty() && note.front() != ';')
        note.insert(note.begin(), ';');
    std::size_t start = 0;
    while (start < texts.size())
    {
        // The last piece needs no closing ";": its end is then the end of the text, and `start`
        // moves past it, which ends the loop.
        std::size_t end = texts.find(';', start);
        if (end == std::string::npos)
            end = texts.size();
        const std::string part = texts.substr(start, end - start);
        start = end + 1;
        // Searching with both separators compares whole entries, so "ab" is still added beside an
        // entry "abc".
        if (note.find(";" + part + ";") != std::string::npos)
            continue;
        if (note.empty())
            note = ";";
        else if (note.back() != ';')
            note += ';';
        note += part + ";";
    }
    // Takes off the leading ";" that served the search; the closing one stays, so the last entry
    // is recognised on the next run.
    if (!note.empty() && note.front() == ';')
        note.erase(note.begin());
    SetPOR_TEXT_Vse(note);
}

void TPorost::SetPRIDPOZN(const std::string& text)
{
    // A text found anywhere in the note, even inside a longer word, is not added again.
    const std::string note = GetPOR_TEXT_Vse();
    if (note.find(text) == std::string::npos)
        SetPOR_TEXT_Vse(note + " " + text);
}

// --- Stand group ---

void TPorostniSkupina::SetPRIDPOZN(const std::string& text)
{
    // The test looks at the whole stored text, while the new note is put together from its parts,
    // so the added text lands before the NMD and DTO parts: "Pozn" with "X" and NMD "3" gives
    // "Pozn X NMD:3".
    if (m_pskText.find(text) != std::string::npos)
        return;
    std::string note = GetPoznamka_Text() + " " + text;
    const std::string nmd = GetNMD_Text();
    if (!forest::BezMezer(nmd).empty())
        note += " NMD:" + nmd;
    const std::string dto = GetDTO_Text();
    if (!forest::BezMezer(dto).empty())
        note += " DTO:" + dto;
    // The complete new note is measured, including the NMD and DTO parts; at most 1023 characters
    // are accepted. A longer one is reported and dropped as a whole, leaving the stored text
    // untouched.
    if (forest::CharacterCount(note) >= 1024)
    {
        platform::Notify().ShowInformation("Do poznámky skupiny " + GetCeleOznaceni() + " nelze přidat.");
        return;
    }
    m_pskText = note;
}
