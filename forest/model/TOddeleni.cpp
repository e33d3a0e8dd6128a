/*
 * Builds the compartment and sub-compartment levels of the forest-plan tree and the bulk edits run
 * over a whole compartment. Child sets are found or built on access, and look-ups by designation
 * leave the current element of the set alone. The bulk edits share two walkers that visit the
 * stands and their groups and run a small action on each. The owner transformation goes in two
 * stages: the compartment deals its rows out to temporary sets in the sub-compartments, each of
 * them applies and drops its own, and only then are the stand managers looked up from the new
 * owners.
 */
#include "forest/model/TOddeleni.h"

#include "forest/model/ForestSets.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TLHC.h"
#include "forest/model/TPorost.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/MultiValuedCodes.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TEtaz.h"
#include "kernel/PublishedProperties.h"

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace {

// ODD_ID publishes the inherited RId and is marked as not stored. The set entries point at getters
// that may build the set, so merely reading such a property can change the tree.
constexpr kernel::PropInfo kOddeleniProperties[] = {
    kernel::Property<&TOddeleni::GetODD, &TOddeleni::SetODD>("ODD"),
    kernel::Property<&TOddeleni::GetRId, &TOddeleni::SetRId>("ODD_ID").NotStored(),
    kernel::Property<&TOddeleni::GetUlozeno, &TOddeleni::SetUlozeno>("Ulozeno"),
    kernel::ReadOnly<&TOddeleni::GetOwnerLHC_KOD>("OwnerLHC_KOD"),
    kernel::ReadOnly<&TOddeleni::GetOwnerLHC_NAZ>("OwnerLHC_NAZ"),
    kernel::ReadOnly<&TOddeleni::GetDilecMN>("DilecMN"),
    kernel::ReadOnly<&TOddeleni::GetSmazanyDilecMN>("SmazanyDilecMN"),
    kernel::ReadOnly<&TOddeleni::GetDilec>("Dilec"),
};

constexpr kernel::PropInfo kDilecProperties[] = {
    kernel::Property<&TDilec::GetDIL, &TDilec::SetDIL>("DIL"),
    kernel::ReadOnly<&TDilec::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&TDilec::GetCeleOznaceniKratce>("CeleOznaceniKratce"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TOddeleni, TLesniSlozenyPrvek, kOddeleniProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDilec, TLesniSlozenyPrvek, kDilecProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TOddeleniMoje, TOddeleni);
QUORDA_DEFINE_ELEMENT_CLASS(TDilecMoje, TDilec);

namespace forest {

// Looks an element up by borrowing the set's own search: the wanted name is made current, the
// element read, and the former name put back. "Ahoj" stands in for the former name when nothing
// was current, so the restoring step has a name to set. An element really named so would become
// current.
TElement* PrvekJmenemBezPosunu(TLesniMnozina& set, const std::string& designation)
{
    const std::string remembered = set.AktualniJePrvkem() ? set.GetJmenoAktualnihoPrvku() : "Ahoj";
    set.SetJmenoAktualnihoPrvku(designation);
    TElement* found = set.GetAktualniPrvek();
    set.SetJmenoAktualnihoPrvku(remembered);
    return found;
}

} // namespace forest

// --- Compartment ---

void TOddeleni::Create()
{
    TLesniSlozenyPrvek::Create();
    // This differs from kNovePrvek, so a compartment fresh from Create does not count as new until
    // a caller stores that marker.
    SetPuvodni_oznaceni("-1");
}

bool TOddeleni::GetMaSmazany()
{
    return TLesniSlozenyPrvek::GetMaSmazany() || forest::MaPrvky(*this, m_smazaneDilce, forest::kSmazaneDilce);
}

// Renames first and stores the number second, so code that runs during the rename still reads the
// old ODD. For 12 the name is made from "12".
void TOddeleni::SetODD(std::int32_t odd)
{
    forest::PrejmenujPodleOznaceni(*this, std::to_string(odd));
    m_odd = odd;
}

// Finds the set or builds it, and gives null after showing the step number when anything throws;
// callers must therefore check the result. A reported 4, for example, means the new set was
// already a child but the handle to it had not been stored.
TDilecMN* TOddeleni::GetDilecMN()
{
    // The step reached is the only clue a user can report when this fails.
    int krok = 0;
    try
    {
        krok = 1;
        if (TDilecMN* set = forest::NajdiMnozinu(*this, m_dilce))
            return set;
        krok = 2;
        auto* set = kernel::NewElement<TDilecMN>();
        krok = 3;
        AddElement(set);
        krok = 4;
        m_dilce = set;
        krok = 5;
        TDilecMN* result = m_dilce.Get();
        krok = 6;
        return result;
    }
    catch (const std::exception&)
    {
        platform::Notify().ShowError("Chyba v dílecMN \"" + std::to_string(krok) + "\"");
        return nullptr;
    }
}

// Has no catch of its own, unlike GetDilecMN, so a failure here reaches the caller.
TDilecMN* TOddeleni::GetSmazanyDilecMN()
{
    return forest::ZajistiMnozinu(*this, m_smazaneDilce, forest::kSmazaneDilce);
}

TDilec* TOddeleni::GetDilec()
{
    TDilecMN* set = GetDilecMN();
    return set ? set->GetDilec() : nullptr;
}

// The index goes to the set unchecked. Null comes back when there is no set or when the element
// found is not a sub-compartment.
TDilec* TOddeleni::DilecIndexem(int index)
{
    TDilecMN* set = GetDilecMN();
    return set ? dynamic_cast<TDilec*>(set->Get(index)) : nullptr;
}

TDilec* TOddeleni::DilecJmenem(const std::string& dil)
{
    TDilecMN* set = GetDilecMN();
    return set ? dynamic_cast<TDilec*>(forest::PrvekJmenemBezPosunu(*set, dil)) : nullptr;
}

// Gives 0 without a header, whereas the inherited GetLHC_KODOwnEnt gives −1 when it finds no code;
// the two are not interchangeable in a test for a missing header.
std::int32_t TOddeleni::GetOwnerLHC_KOD()
{
    TLHC* header = OwnerLHC();
    return header ? header->GetLHC_KOD() : 0;
}

std::string TOddeleni::GetOwnerLHC_NAZ()
{
    TLHC* header = OwnerLHC();
    return header ? header->GetLHC_NAZ() : std::string();
}

// --- Sub-compartment ---

void TDilec::SetDIL(const std::string& dil)
{
    // Stored before the rename, the other way round from SetODD, so code that runs during the
    // rename already reads the new DIL.
    m_dil = dil;
    forest::PrejmenujPodleOznaceni(*this, dil, "DIL ");
}

// Callers below use the result without a null check, so this must go on returning a set or
// throwing.
TPorostMN* TDilec::GetPorostMN()
{
    return forest::ZajistiMnozinu(*this, m_porosty);
}

TPorost* TDilec::GetPorost()
{
    return GetPorostMN()->GetPorost();
}

TPorost* TDilec::PorostIndexem(int index)
{
    return dynamic_cast<TPorost*>(GetPorostMN()->Get(index));
}

TPorost* TDilec::PorostJmenem(const std::string& por)
{
    return dynamic_cast<TPorost*>(forest::PrvekJmenemBezPosunu(*GetPorostMN(), por));
}

// The static cast holds because the search returns only an instance of the class asked for, or
// nil.
TOddeleni* TDilec::OwnerOddeleni()
{
    return static_cast<TOddeleni*>(NajdiVlastnikaTridy(TOddeleni::StaticClass()));
}

// Puts the compartment's element name in front, while the short form uses the bare number: ODD 12
// with DIL "A" gives "12A" there. Without an owning compartment both fall back to the DIL alone.
std::string TDilec::GetCeleOznaceni()
{
    TOddeleni* odd = OwnerOddeleni();
    return odd ? odd->GetName() + m_dil : m_dil;
}

std::string TDilec::GetCeleOznaceniKratce()
{
    TOddeleni* odd = OwnerOddeleni();
    return odd ? std::to_string(odd->GetODD()) + m_dil : m_dil;
}

// --- Operations on the whole compartment ---

namespace {

// Visits the stands in set order and skips elements of other classes. Counts are read again on
// each turn, so an action may add stands, but one that removes the current stand would make the
// walk miss the next. Asking for a sub-compartment's stands may build their set.
void ProKazdyPorost(TOddeleni& odd, const std::function<void(TDilec&, TPorost&)>& action)
{
    TDilecMN* dilce = odd.GetDilecMN();
    for (int d = 0; dilce && d < dilce->ElementsCount(); ++d)
    {
        auto* dilec = dynamic_cast<TDilec*>(dilce->Get(d));
        if (!dilec)
            continue;
        TPorostMN* porosty = dilec->GetPorostMN();
        for (int p = 0; p < porosty->ElementsCount(); ++p)
            if (auto* porost = dynamic_cast<TPorost*>(porosty->Get(p)))
                action(*dilec, *porost);
    }
}

void ProKazdouSkupinu(TPorost& porost, const std::function<void(TPorostniSkupina&)>& action)
{
    TPorostniSkupinaMN* skupiny = porost.GetPorostniSkupinaMN();
    for (int i = 0; i < skupiny->ElementsCount(); ++i)
        if (auto* skupina = dynamic_cast<TPorostniSkupina*>(skupiny->Get(i)))
            action(*skupina);
}

// The ranges include both ends: 13 and 28 are chosen, 14 and 27 are not.
bool JeVybranyZvlSt(std::int32_t statut)
{
    return (statut >= 1 && statut <= 13) || (statut >= 28 && statut <= 31) || statut == 44 || statut == 45 ||
           (statut >= 55 && statut <= 57);
}

// Runs from the last code to the first because freeing one shifts those after it. A null list
// starts at −1, so the loop body does not run.
void SmazNulu(TNasobny_LongIntMN* codes)
{
    for (int i = codes ? codes->ElementsCount() - 1 : -1; i >= 0; --i)
        if (auto* code = dynamic_cast<TNasobny_LongInt*>(codes->Get(i)); code && code->GetCISLO_LongInt() == 0)
            codes->FreeElement(codes->Get(i));
}

} // namespace

// Takes the organisation levels from the first stand of the first sub-compartment and packs them
// into one number: levels 3, 12 and 7 give 3012007. A missing level counts as 0, and the second
// and third must stay below 1000 or they run into the level above. For "LHP 160" data the first
// level alone is the result. Without a stand the result is 0.
std::int32_t TOddeleni::Id_z_Orgur()
{
    TDilec* dilec = DilecIndexem(0);
    TPorost* porost = dilec ? dilec->PorostIndexem(0) : nullptr;
    if (!porost)
        return 0;
    TOrg_UrovenMN* urovne = porost->GetOrg_UrovenMN();
    auto uroven = [&](int i) {
        return i < urovne->ElementsCount() ? forest::TextNaCele(GetPropStringByName(urovne->Get(i), "ORG_UROVEN")) : 0;
    };
    TLHC* header = OwnerLHC();
    if (header && header->GetPUVOD_DAT() == "LHP 160")
        return uroven(0);
    return uroven(0) * 1000000 + uroven(1) * 1000 + uroven(2);
}

// Leaves every level with a current element where it can: the first sub-compartment, the first
// stand of each sub-compartment and the first group of each stand. An empty level of
// sub-compartments or stands gets a placeholder "-", but an empty group set stays empty.
void TOddeleni::NastavPrvniPrvky()
{
    TDilecMN* dilce = GetDilecMN();
    if (!dilce)
        return;
    if (dilce->ElementsCount() == 0)
    {
        // SetNovyPrvek is relied on to make the new element current, since the next statement
        // fetches it that way and uses it unchecked.
        dilce->SetNovyPrvek("-");
        auto* dilec = dynamic_cast<TDilec*>(dilce->GetAktualniPrvek());
        dilec->SetDIL("-");
        dilec->GetPorostMN()->SetNovyPrvek("-");
        dynamic_cast<TPorost*>(dilec->GetPorostMN()->GetAktualniPrvek())->SetPOR("-");
        return;
    }
    dilce->SetAktualniPrvek(dilce->Get(0));
    for (int d = 0; d < dilce->ElementsCount(); ++d)
    {
        auto* dilec = dynamic_cast<TDilec*>(dilce->Get(d));
        if (!dilec)
            continue;
        TPorostMN* porosty = dilec->GetPorostMN();
        if (porosty->ElementsCount() == 0)
        {
            porosty->SetNovyPrvek("-");
            dynamic_cast<TPorost*>(porosty->GetAktualniPrvek())->SetPOR("-");
            continue;
        }
        porosty->SetAktualniPrvek(porosty->Get(0));
        // Covers all stands, not just the current one, so a later move to another stand finds its
        // first group already selected.
        for (int p = 0; p < porosty->ElementsCount(); ++p)
        {
            auto* porost = dynamic_cast<TPorost*>(porosty->Get(p));
            TPorostniSkupinaMN* skupiny = porost ? porost->GetPorostniSkupinaMN() : nullptr;
            if (skupiny && skupiny->ElementsCount() > 0)
                skupiny->SetAktualniPrvek(skupiny->Get(0));
        }
    }
}

void TOddeleni::SmazNuloveKodyOchrany()
{
    ProKazdyPorost(*this, [](TDilec&, TPorost& porost) {
        // The casts give the four different set types one common type, which the braced list
        // needs.
        for (TLesniMnozina* set : {static_cast<TLesniMnozina*>(porost.GetPorostniSkupinaMN()),
                                   static_cast<TLesniMnozina*>(porost.GetBezlesiMN()),
                                   static_cast<TLesniMnozina*>(porost.GetJinyPozemekMN()),
                                   static_cast<TLesniMnozina*>(porost.GetOstatniMN())})
            for (int i = 0; i < set->ElementsCount(); ++i)
                if (auto* plocha = dynamic_cast<TLesniPlosnyPrvek*>(set->Get(i)))
                {
                    SmazNulu(plocha->GetEVL_KODmn());
                    SmazNulu(plocha->GetNPP_KODmn());
                    SmazNulu(plocha->GetNPR_KODmn());
                }
    });
}

void TOddeleni::OdeberVybraneZvlSt()
{
    ProKazdyPorost(*this, [](TDilec&, TPorost& porost) {
        TZvlStMN* statuty = porost.GetZvlStMN();
        for (int i = statuty->ElementsCount() - 1; i >= 0; --i)
        {
            // The status is kept as text and compared as a number: "44" is removed, "43" stays.
            auto* statut = dynamic_cast<TZvlSt*>(statuty->Get(i));
            // Out of the stand and not among the deleted ones: nothing refers to it any longer.
            if (statut && JeVybranyZvlSt(forest::TextNaCele(statut->GetZVL_STATUT())))
                statuty->FreeElement(statut);
        }
    });
}

void TOddeleni::DoplnKategorii10()
{
    ProKazdyPorost(*this, [](TDilec&, TPorost& porost) {
        TKategorie1MN* kategorie = porost.GetKategorie1MN();
        // A stand with even one category record keeps what it has.
        if (kategorie->ElementsCount() == 0)
            kategorie->SetNovaKategorieVcetnePrekryvu("10");
    });
}

void TOddeleni::SmazPrazdnaZalesneni()
{
    ProKazdyPorost(*this, [](TDilec&, TPorost& porost) {
        ProKazdouSkupinu(porost, [](TPorostniSkupina& skupina) {
            TEtazMN* etaze = skupina.GetEtazMN();
            for (int e = 0; e < etaze->ElementsCount(); ++e)
            {
                auto* etaz = dynamic_cast<TEtaz*>(etaze->Get(e));
                TZalesneniMN* zalesneni = etaz ? etaz->GetZalesneniMN() : nullptr;
                // Backwards, since entries are freed on the way; a species made only of spaces
                // counts as empty. An element that is not a storey gives a null list and no turns.
                for (int z = zalesneni ? zalesneni->ElementsCount() - 1 : -1; z >= 0; --z)
                    if (forest::BezMezer(GetPropStringByName(zalesneni->Get(z), "ZAL_DR")).empty())
                        zalesneni->FreeElement(zalesneni->Get(z));
            }
        });
    });
}

// Adds a pair of management-set number and forest type for each storey, unless the code list has
// it. The list must already be sorted by the pair's key, because the place is found by halving,
// and each insertion keeps that order.
void TOddeleni::DoplnMZDHospSoub()
{
    TLHC* header = OwnerLHC();
    TCiselMevra* ciselMevra = header ? header->GetciselMevra() : nullptr;
    TMZDHospSoubMN* pairs = ciselMevra ? ciselMevra->GetMZDHospSoub() : nullptr;
    if (!pairs)
        return;
    auto key = [](TElement* element) { return static_cast<TMZDHospSoub*>(element)->GetCISLOHS_LTSLT(); };
    ProKazdyPorost(*this, [&](TDilec&, TPorost& porost) {
        ProKazdouSkupinu(porost, [&](TPorostniSkupina& skupina) {
            const std::string lt = GetPropStringByName(&skupina, "LT");
            TEtazMN* etaze = skupina.GetEtazMN();
            for (int e = 0; e < etaze->ElementsCount(); ++e)
            {
                const std::int32_t hs = forest::TextNaCele(GetPropStringByName(etaze->Get(e), "HS"));
                const std::string newKey = forest::KlicMZD(hs, lt);
                // The new pair has three ways out: added to an empty list, freed as a duplicate,
                // or inserted. Any new exit from this loop must also hand it over or free it.
                auto* pair = kernel::NewElement<TMZDHospSoub>();
                pair->SetCISLO_HS(hs);
                pair->SetLT_SLT(lt);
                const int count = pairs->ElementsCount();
                if (count == 0)
                {
                    pairs->AddElement(pair);
                    continue;
                }
                // The last pair whose key is not greater than the new one (0 when every key is greater).
                int low = 0;
                int high = count - 1;
                int at = 0;
                // With keys A, C, E and new key D, the middle C sets `at` to 1, then E is greater
                // and the search ends, so D goes in at 2.
                while (low <= high)
                {
                    const int middle = low + (high - low) / 2;
                    if (key(pairs->Get(middle)) <= newKey)
                    {
                        at = middle;
                        low = middle + 1;
                    }
                    else
                        high = middle - 1;
                }
                if (key(pairs->Get(at)) == newKey)
                {
                    kernel::Free(pair);
                    continue;
                }
                // `at` is 0 both when the first key is smaller and when every key is greater, so
                // the first key is compared again to tell the front from position 1.
                pairs->InsertElement(newKey < key(pairs->Get(0)) ? 0 : at + 1, pair);
            }
        });
    });
}

void TOddeleni::ProvedTransformaceDleMajitele(TTransforDleMajiteleMN& transformace)
{
    // Relies on the rows of one compartment lying together: a first index of 4 and a count of 3
    // means rows 4, 5 and 6.
    const TLesniMnozina::Rozsah rozsah = transformace.RozsahHodnoty("ODD", m_odd);
    for (int i = rozsah.prvni; i < rozsah.prvni + rozsah.pocet; ++i)
    {
        auto* radek = dynamic_cast<TTransforDleMajitele*>(transformace.Get(i));
        if (!radek)
            continue;
        TDilec* dilec = DilecJmenem(radek->GetDIL());
        if (!dilec)
        {
            platform::Notify().ShowInformation("V oddělení " + std::to_string(m_odd) + "neexistuje dílec \"" +
                                               radek->GetDIL() + "\"");
            // An unknown sub-compartment ends the whole operation before any row is applied,
            // unlike an unknown stand, which only skips its own row.
            return;
        }
        dilec->PridejTransformaci(radek);
    }
    // Must precede the manager pass, which looks managers up by the MAJ_DRUH and MAJ_KOD that this
    // step writes. Sub-compartments that got no rows have no temporary set and are passed over.
    TDilecMN* dilce = GetDilecMN();
    for (int d = 0; dilce && d < dilce->ElementsCount(); ++d)
        if (auto* dilec = dynamic_cast<TDilec*>(dilce->Get(d)); dilec && dilec->GetTransformace())
            dilec->ProvedTransformaceDleMajitele();

    TLHC* header = OwnerLHC();
    TCiselMevra* ciselMevra = header ? header->GetciselMevra() : nullptr;
    // The owners are indexed for this pass alone: their rows can be edited in place without any signal, and nothing
    // below edits them (a stand's own manager field is written, a text property that shows no message).
    std::optional<forest::TabulkaOLHPorostu> spravci;
    if (ciselMevra)
        spravci.emplace(ciselMevra->GetMajetky());
    ProKazdyPorost(*this, [&](TDilec& dilec, TPorost& porost) {
        if (!spravci)
        {
            platform::Notify().ShowInformation("číselník chybí");
            return;
        }
        const std::string olh =
            spravci->OLHPorostu(GetPropStringByName(&porost, "MAJ_DRUH"), GetPropStringByName(&porost, "MAJ_KOD"),
                                m_odd, dilec.GetDIL(), porost.GetPOR(), "");
        // A blank answer leaves the manager already stored in the stand.
        if (!forest::BezMezer(olh).empty())
            SetPropStringByName(&porost, "OLH_98n", olh);
    });
}

// --- Owner transformations of a sub-compartment ---

void TDilec::SlucSkupinyDleTextu(const std::string& text, bool prepocitatPlochu)
{
    if (text.find('/') == std::string::npos)
        return;
    std::vector<std::string> parts;
    // "1/2" gives "1" and then, with no further slash, the rest of the text. Since a slash is
    // known to be present, there are at least two parts, so parts[0] is a valid target.
    for (std::size_t start = 0;;)
    {
        const std::size_t slash = text.find('/', start);
        parts.push_back(
            forest::UpravOznaceniBezNuly(text.substr(start, slash == std::string::npos ? slash : slash - start)));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    TPorostMN* porosty = GetPorostMN();
    for (int p = 0; p < porosty->ElementsCount(); ++p)
    {
        auto* porost = dynamic_cast<TPorost*>(porosty->Get(p));
        if (!porost)
            continue;
        TPorostniSkupinaMN* skupiny = porost->GetPorostniSkupinaMN();
        // This search moves the set's current element on purpose, unlike PrvekJmenemBezPosunu; the
        // target is made current again after each part.
        skupiny->SetJmenoAktualnihoPrvku(parts[0]);
        auto* target = dynamic_cast<TPorostniSkupina*>(skupiny->GetAktualniPrvek());
        if (!target)
            continue;
        for (std::size_t i = 1; i < parts.size(); ++i)
        {
            skupiny->SetJmenoAktualnihoPrvku(parts[i]);
            auto* source = dynamic_cast<TPorostniSkupina*>(skupiny->GetAktualniPrvek());
            // A part repeating the target, as in "3/3", must not be merged, or the target itself
            // would be freed.
            if (source && source != target)
            {
                TEtazMN* from = source->GetEtazMN();
                for (int e = from->ElementsCount() - 1; e >= 0; --e)
                {
                    TElement* etaz = from->Get(e);
                    // Storeys are taken out of the source before it is freed, so that they outlive
                    // it in the target.
                    from->RemoveElement(etaz);
                    target->GetEtazMN()->AddElement(etaz);
                }
                skupiny->FreeElement(source);
            }
            skupiny->SetAktualniPrvek(target);
            // Read after the storeys have moved, so the designation can reflect them; an empty
            // answer keeps the old one. The element name is then rebuilt to match.
            const std::string psk = GetPropStringByName(target, "PSKzEtazi3");
            if (!psk.empty())
                target->SetPSK(psk);
            target->SetName("SKUP " + target->GetPSK());
        }
        // Done once, after the last part, so the areas cover every storey that was moved in.
        if (prepocitatPlochu)
            target->SectiPlochyEtazi();
        // Only the first stand that has the target group is merged; later stands are left
        // untouched.
        return;
    }
}

// Null until a row is handed over, and again once the rows have been applied.
TTransforDleMajiteleMN* TDilec::GetTransformace() const
{
    return m_transformace.Get();
}

void TDilec::VytvorVlastnosti()
{
    VytvorVlastnostiZ({"DIL"});
}

// The temporary set is built with the first row and made a child, so the sub-compartment owns it.
// The row itself also remains in the set it came from.
void TDilec::PridejTransformaci(TElement* row)
{
    if (!m_transformace)
    {
        auto* set = kernel::NewElement<TTransforDleMajiteleMN>();
        AddElement(set);
        m_transformace = set;
    }
    m_transformace->AddElement(row);
}

void TDilec::ProvedTransformaceDleMajitele()
{
    TTransforDleMajiteleMN* rows = m_transformace.Get();
    if (!rows)
        return;
    // Rows are applied in set order, so of two rows for the same stand the later one wins. A row
    // without a stand designation is skipped silently.
    for (int i = 0; i < rows->ElementsCount(); ++i)
    {
        auto* radek = dynamic_cast<TTransforDleMajitele*>(rows->Get(i));
        if (!radek || radek->GetPOR().empty())
            continue;
        TPorost* porost = PorostJmenem(radek->GetPOR());
        if (!porost)
        {
            platform::Notify().ShowInformation("V dílci " + GetCeleOznaceni() + " chybí porost \"" + radek->GetPOR() +
                                               "\"");
            continue;
        }
        SetPropStringByName(porost, "MAJ_KOD", radek->GetMAJ_KOD());
        SetPropStringByName(porost, "MAJ_DRUH", std::to_string(radek->GetMAJ_DRUH()));
    }
    if (rows->ElementsCount() > 0)
        if (TPorost* first = PorostIndexem(0))
            GetPorostMN()->SetAktualniPrvek(first);
    // The rows stay in the unit's set: they only leave this temporary one.
    m_transformace = nullptr;
    // Must empty the set before it is freed. Clearing the handle above did not free it, so `rows`
    // is still valid here.
    while (rows->ElementsCount() > 0)
        rows->RemoveElement(rows->Get(rows->ElementsCount() - 1));
    FreeElement(rows);
}
