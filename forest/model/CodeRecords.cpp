/*
 * Registers the code records and their sets as element classes, publishes their properties under
 * text names, and implements the methods that do more than store a value. Each set's Create runs
 * its base first and then chooses the record class and name prefix. Two paths go further: decision
 * types are read from a Paradox table into memory and only then entered in their set, and a
 * management set found by its number yields the intervention for a stand's age.
 */
#include "forest/model/CodeRecords.h"

#include "forest/codelists/ForestText.h"
#include "forest/codelists/MissingForestData.h"
#include "forest/codelists/MzdTable.h"
#include "kernel/CzechCollation.h"
#include "kernel/PropInfo.h"
#include "kernel/TextFileLines.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/Table.h"

#include <exception>
#include <vector>

namespace {

// The strings in these tables are the names by which properties are looked up at run time, so
// changing one breaks callers that pass the old text even though the code still compiles.
constexpr kernel::PropInfo kKodPopisProperties[] = {
    kernel::Property<&TKodPopis::GetKod, &TKodPopis::SetKod>("Kod"),
    kernel::Property<&TKodPopis::GetPopis, &TKodPopis::SetPopis>("Popis"),
};

constexpr kernel::PropInfo kKodPlochaProperties[] = {
    kernel::Property<&TKodPlocha::GetKod, &TKodPlocha::SetKod>("Kod"),
    kernel::Property<&TKodPlocha::GetPlocha, &TKodPlocha::SetPlocha>("Plocha"),
};

// The code is the base's own field and stays published there.
constexpr kernel::PropInfo kKodPlochaZastProperties[] = {
    kernel::Property<&TKodPlochaZAST::GetZastPl, &TKodPlochaZAST::SetZastPl>("ZastPl"),
};

constexpr kernel::PropInfo kOrgUrProperties[] = {
    kernel::ReadOnly<&TOrgUr::GetLHC_KODOwnEnt>("LHC_KOD"),
};

constexpr kernel::PropInfo kCisSchuProperties[] = {
    kernel::Property<&TCisSCHU::GetSCHU_KOD, &TCisSCHU::SetSCHU_KOD>("SCHU_KOD"),
    kernel::Property<&TCisSCHU::GetSCHU_NAZEV, &TCisSCHU::SetSCHU_NAZEV>("SCHU_NAZEV"),
    kernel::Property<&TCisSCHU::GetSCHU_SML, &TCisSCHU::SetSCHU_SML>("SCHU_SML"),
    kernel::Property<&TCisSCHU::GetSCHU_POPIS, &TCisSCHU::SetSCHU_POPIS>("SCHU_POPIS"),
    kernel::ReadOnly<&TCisSCHU::GetLHC_KODOwnEnt>("LHC_KOD"),
};

constexpr kernel::PropInfo kTypRozhodnutiProperties[] = {
    kernel::Property<&TTypRozhodnuti::GetTyp_Dokum, &TTypRozhodnuti::SetTyp_Dokum>("Typ_Dokum"),
    kernel::Property<&TTypRozhodnuti::GetKod, &TTypRozhodnuti::SetKod>("Kod"),
    kernel::Property<&TTypRozhodnuti::GetPopis, &TTypRozhodnuti::SetPopis>("Popis"),
    kernel::ReadOnly<&TTypRozhodnuti::GetJedinecnyTyp>("JedinecnyTyp"),
};

constexpr kernel::PropInfo kOlhProperties[] = {
    kernel::ReadOnly<&TOLH::GetLHC_KODOwnEnt>("LHC_KOD"),
    kernel::Property<&TOLH::GetKOD, &TOLH::SetKOD>("KOD"),
    kernel::Property<&TOLH::GetJMENO, &TOLH::SetJMENO>("JMENO"),
    kernel::Property<&TOLH::GetOKR_URAD, &TOLH::SetOKR_URAD>("OKR_URAD"),
    kernel::Property<&TOLH::GetCIS_LIC, &TOLH::SetCIS_LIC>("CIS_LIC"),
};

// ZasahDleHS searches by the text "CISLO_HS", which has to stay equal to the name published here.
// POC_OBNOVY is read-only because it is computed from OBMYTI and OBN_DOBA.
constexpr kernel::PropInfo kCisHsProperties[] = {
    kernel::ReadOnly<&TCisHs::GetLHC_KODOwnEnt>("LHC_KOD"),
    kernel::Property<&TCisHs::GetCISLO_HS, &TCisHs::SetCISLO_HS>("CISLO_HS"),
    kernel::Property<&TCisHs::GetNAZEV_HS, &TCisHs::SetNAZEV_HS>("NAZEV_HS"),
    kernel::Property<&TCisHs::GetHOSP_ZP, &TCisHs::SetHOSP_ZP>("HOSP_ZP"),
    kernel::Property<&TCisHs::GetOBMYTI, &TCisHs::SetOBMYTI>("OBMYTI"),
    kernel::Property<&TCisHs::GetOBN_DOBA, &TCisHs::SetOBN_DOBA>("OBN_DOBA"),
    kernel::ReadOnly<&TCisHs::GetPOC_OBNOVY>("POC_OBNOVY"),
    kernel::Property<&TCisHs::GetPovolenaTezbaPod80DleObmyti, &TCisHs::SetPovolenaTezbaPod80DleObmyti>(
        "PovolenaTezbaPod80DleObmyti"),
    kernel::Property<&TCisHs::GetJdeDoSestavDTO, &TCisHs::SetJdeDoSestavDTO>("JdeDoSestavDTO"),
    kernel::Property<&TCisHs::GetMZD, &TCisHs::SetMZD>("MZD"),
    kernel::Property<&TCisHs::GetPOC_PROR, &TCisHs::SetPOC_PROR>("POC_PROR"),
    kernel::Property<&TCisHs::GetPOC_PROB, &TCisHs::SetPOC_PROB>("POC_PROB"),
    kernel::Property<&TCisHs::GetPOC_MYTKLID, &TCisHs::SetPOC_MYTKLID>("POC_MYTKLID"),
    kernel::Property<&TCisHs::GetODVOZ_TEZ, &TCisHs::SetODVOZ_TEZ>("ODVOZ_TEZ"),
};

// This property belongs to the set, not to a record, and is put together from the records each
// time it is read.
constexpr kernel::PropInfo kCisHsMNProperties[] = {
    kernel::ReadOnly<&TCisHsMN::GetHScoNejdouDoSestavDTO>("HScoNejdouDoSestavDTO"),
};

constexpr kernel::PropInfo kVybTextProperties[] = {
    kernel::Property<&TVybText::GetVybTxt, &TVybText::SetVybTxt>("VybTxt"),
};

/// The text of a field of the current record; empty when the table lacks the field.
std::string FieldIfPresent(platform::db::Table& table, std::string_view name, bool& present)
{
    // `present` separates a missing column from an empty value, since both return an empty string.
    // The loader uses it to leave a record's property untouched when the table lacks the column.
    platform::db::Field* field = table.FindField(name);
    present = field != nullptr;
    return field ? field->AsString() : std::string();
}

} // namespace

// The second argument repeats the C++ base class and the third gives the properties the class
// itself adds; a class without a third argument adds none.
QUORDA_DEFINE_ELEMENT_CLASS(TKodPopis, TObecnyLesniPrvek, kKodPopisProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TKodPopisMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TKodPlocha, TObecnyLesniPrvek, kKodPlochaProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TKodPlochaZAST, TKodPlocha, kKodPlochaZastProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TKodPlochaZASTMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TOrgUr, TKodPopis, kOrgUrProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TOrgUrMN, TKodPopisMN);
QUORDA_DEFINE_ELEMENT_CLASS(TCisSCHU, TObecnyLesniPrvek, kCisSchuProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCisSCHUMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TTypRozhodnuti, TObecnyLesniPrvek, kTypRozhodnutiProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TTypRozhodnutiMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TOLH, TObecnyLesniPrvek, kOlhProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TOLHMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TCisHs, TObecnyLesniPrvek, kCisHsProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCisHsMN, TLesniMnozina, kCisHsMNProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TVybText, TObecnyLesniPrvek, kVybTextProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TVybTextMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TPoznNmdDto, TObecnyLesniPrvek);

void TKodPopis::SetKod(const std::string& kod)
{
    // Writing the same code again returns before the report, so look-ups by Kod have nothing to
    // follow. On a real change the field is stored first, so that whoever reads the record because
    // of the report gets the new code.
    if (kod == m_kod)
        return;
    m_kod = kod;
    TLesniMnozina::OhlasZapisHodnoty(*this);
}

void TKodPopisMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TKodPopis::StaticClass());
    SetPredponaName("KodPop");
}

void TKodPlochaZASTMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TKodPlochaZAST::StaticClass());
    SetPredponaName("PloZast");
}

void TOrgUrMN::Create()
{
    // The base Create has already chosen TKodPopis and "KodPop". The two calls below replace them
    // and therefore have to come after it.
    TKodPopisMN::Create();
    SetTridaPrvku(&TOrgUr::StaticClass());
    SetPredponaName("OrgUr");
}

void TCisSCHUMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TCisSCHU::StaticClass());
    SetPredponaName("SCHU");
}

std::string TTypRozhodnuti::GetJedinecnyTyp() const
{
    // Blanks are removed after joining, so those inside either part go too: type "X 1" with code "
    // 2" gives "X12". There is no "-" here, unlike in the element names made by
    // NactiTypyRozhodnuti.
    return forest::BezMezer(m_typDokum + m_kod);
}

void TTypRozhodnutiMN::Create()
{
    TLesniMnozina::Create();
    // NactiTypyRozhodnuti casts the set's current element to this class and skips the row when the
    // cast fails, so the two must be changed together.
    SetTridaPrvku(&TTypRozhodnuti::StaticClass());
    SetPredponaName("TypRozh");
}

bool TTypRozhodnutiMN::NactiTypyRozhodnuti(const std::string& tablePath)
{
    // Every forest unit reads the table when its code sets are made: a missing one is said once per run.
    if (!platform::FileExists(kernel::ResolveStoredPath(tablePath)))
    {
        forest::ReportMissingData("Chybí tabulka typů rozhodnutí \"" + tablePath +
                                   "\": lesní celky budou bez typů rozhodnutí.");
        return false;
    }
    // One row held in memory, with a flag per column telling whether the table has it.
    struct Radek
    {
        std::string typ, kod, popis;
        bool maTyp = false, maKod = false, maPopis = false;
    };
    // The whole table is read before the set changes: a list cut short at a bad row would pass for the whole one.
    std::vector<Radek> radky;
    int cteny = 0; // the row being read, from 1; 0 while the table is being opened
    platform::db::Table table;
    try
    {
        table.SetTableName(tablePath);
        table.SetTableType(platform::db::TableType::ttParadox);
        table.SetReadOnly(true);
        table.Open();
        for (table.First(); !table.Eof(); table.Next())
        {
            // Counted before the fields are read, so a failure in the third row's fields is
            // reported as row 3. A failure in opening the table or in First leaves 0, which
            // selects the "cannot be opened" wording.
            ++cteny;
            Radek radek;
            radek.typ = FieldIfPresent(table, "Typ_Dokum", radek.maTyp);
            radek.kod = FieldIfPresent(table, "Kod", radek.maKod);
            radek.popis = FieldIfPresent(table, "Popis", radek.maPopis);
            radky.push_back(std::move(radek));
        }
    }
    catch (const std::exception&)
    {
        // The set has not been touched yet; the rows collected so far are simply discarded with
        // `radky`.
        table.Close();
        const std::string kde = cteny == 0 ? "ji nelze otevřít"
                                           : "nelze přečíst její " + std::to_string(cteny) + ". řádek";
        platform::Notify().ShowError("Tabulka typů rozhodnutí \"" + tablePath + "\" je vadná, " + kde +
                                     ": lesní celek bude bez typů rozhodnutí z této tabulky.");
        return false;
    }
    table.Close();
    for (const Radek& radek : radky)
    {
        SetNovyPrvek(radek.typ + "-" + radek.kod);
        // A type already in the set keeps the values it has.
        auto* type = dynamic_cast<TTypRozhodnuti*>(GetAktualniPrvek());
        if (!type)
            continue;
        if (radek.maTyp)
            type->SetTyp_Dokum(radek.typ);
        if (radek.maKod)
            type->SetKod(radek.kod);
        if (radek.maPopis)
            type->SetPopis(radek.popis);
    }
    return true;
}

void TOLHMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TOLH::StaticClass());
    SetPredponaName("CiOLH");
}

std::int32_t TCisHs::GetPOC_OBNOVY() const
{
    // Integer division does the rounding. With OBMYTI 110 and OBN_DOBA 30, 110 − 15 is 95, which
    // is cut to 90 and gives 91. An odd period is halved downwards first: 35 counts as 17, so 93
    // also gives 91.
    return (m_obmyti - m_obnDoba / 2) / 10 * 10 + 1;
}

void TCisHs::SetJdeDoSestavDTO(const std::string& text)
{
    // " ne" becomes "NE" and gives "N", while an empty text gives "A". The emptiness test must
    // come first because `front` may not be called on an empty string. Until this setter runs the
    // field is empty, which GetHScoNejdouDoSestavDTO does not count as left out.
    const std::string bare = kernel::UpperCase(forest::BezMezer(text));
    m_jdeDoSestav = !bare.empty() && bare.front() == 'N' ? "N" : "A";
}

void TCisHsMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TCisHs::StaticClass());
    SetPredponaName("CiHS");
}

std::string TCisHsMN::GetHScoNejdouDoSestavDTO() const
{
    std::string numbers;
    // Null children and elements of another class fail the cast and are skipped. Sets 12 and 45
    // marked "N" give "12,45"; with none marked the result is empty.
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* set = dynamic_cast<TCisHs*>(Get(i)); set && set->GetJdeDoSestavDTO() == "N")
            numbers += (numbers.empty() ? "" : ",") + std::to_string(set->GetCISLO_HS());
    return numbers;
}

std::string TCisHsMN::ZasahDleHS(std::int32_t cisloHs, std::int32_t vek)
{
    // The look-up compares property values as text, hence the number is passed as a string.
    auto* set = dynamic_cast<TCisHs*>(PrvekPodleHodnotyProperty("CISLO_HS", std::to_string(cisloHs)));
    if (!set)
        return "neni soubor";
    // A positive percentage takes precedence over every age threshold below; 30 gives "t30".
    if (const int percent = forest::ProcentoHSzTabulky(vek, set->GetOBMYTI(), set->GetOBN_DOBA()); percent > 0)
        return "t" + std::to_string(percent);
    // The checks run in order and the first threshold reached decides. With POC_MYTKLID 81,
    // POC_PROB 41 and POC_PROR 21, age 90 gives "o", 50 gives "v10" and 30 gives "p1". Nothing
    // enforces that the thresholds are ordered this way, so swapping the checks would change the
    // answers. The tests above 0 keep an unset threshold from matching every age.
    if (set->GetPOC_MYTKLID() > 0 && vek >= set->GetPOC_MYTKLID())
        return "o";
    if (set->GetPOC_PROB() > 0 && vek >= set->GetPOC_PROB())
        return "v10";
    if (set->GetPOC_PROR() > 0 && vek >= set->GetPOC_PROR())
        return "p1";
    // Reached when no threshold applies, such as age 10 in the example above; the answer is the
    // same text as past POC_MYTKLID.
    return "o";
}

void TVybTextMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TVybText::StaticClass());
    SetPredponaName("VybTxt");
}

void TPoznNmdDto::Create()
{
    TObecnyLesniPrvek::Create();
    // Each list is added as a child element and also kept in its slot, so GetSeznam reaches it by
    // index without searching the children. The lists are created here and not in a constructor,
    // so they are available only after Create has run.
    for (auto& list : m_seznamy)
    {
        auto* texts = kernel::NewElement<TVybTextMN>();
        AddElement(texts);
        list = texts;
    }
}
