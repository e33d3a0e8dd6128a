// The flat stand view: the levels it reaches and the values it derives itself. Its table of published properties
// is in TLHCPrezCeleVlastnosti.cpp, its checks and warnings in TLHCPrezCeleKontroly.cpp, its editing actions in
// TLHCPrezCeleAkce.cpp.
#include "forest/sources/TLHCPrezCele.h"

#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/StandardCodeSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TPoskozeni.h"
#include "forest/model/TZalesneni.h"
#include "platform/Exception.h"

#include <string>

namespace {

/// `count` characters of a UTF-8 text from the character `from` (counted from 0); empty past its end.
std::string Usek(const std::string& text, std::size_t from, std::size_t count)
{
    // The cut is made in characters but taken by byte length: what follows the piece is measured
    // and subtracted. For "dílec", from 1, count 2, the rest is "ílec" (5 bytes), the tail "ec" (2
    // bytes), and the first 3 bytes give "íl".
    const std::string rest = forest::WithoutFirstCharacters(text, from);
    const std::string after = forest::WithoutFirstCharacters(rest, count);
    return rest.substr(0, rest.size() - after.size());
}

} // namespace

TLHC* TLHCPrezCele::GetLHC() const
{
    return m_lhc.Get();
}

void TLHCPrezCele::SetLHC(TLHC* header)
{
    m_lhc = header;
}

TEntity* TLHCPrezCele::GetUznaneDreviny() const
{
    return m_uznaneDreviny.Get();
}

void TLHCPrezCele::SetUznaneDreviny(TEntity* list)
{
    m_uznaneDreviny = list;
}

TLHC& TLHCPrezCele::Celek() const
{
    TLHC* header = m_lhc.Get();
    if (!header)
        throw platform::Exception("Pohled na porost nemá lesní celek.");
    return *header;
}

TElement* TLHCPrezCele::PrvekProCteni(Uroven uroven)
{
    TLHC& lhc = Celek();
    switch (uroven)
    {
    case Uroven::Drevina:
        // The existence test comes first because the plain walk creates a species when there is
        // none, and a read of this level must not add rows. The two levels below are guarded the
        // same way.
        return lhc.AktualniDrevinaKdyzJe() ? lhc.AktualniDrevinaVzdy() : nullptr;
    case Uroven::Poskozeni:
        return lhc.AktualniPoskozeniKdyzJe() ? lhc.AktualniPoskozeniVzdy() : nullptr;
    case Uroven::Zalesneni:
        return lhc.AktualniZalesneniKdyzJe() ? lhc.AktualniZalesneniVzdy() : nullptr;
    case Uroven::Majitel: {
        TPorost* porost = lhc.AktualniPorostVzdy();
        TCiselMevra* mevra = porost ? porost->GetciselMevra() : nullptr;
        if (!mevra)
            return nullptr;
        // The owner kind is a number on the stand but is looked up as text, so kind 3 searches for
        // "3" together with the owner code.
        return forest::NajdiMajetek(mevra->GetMajetky(), std::to_string(porost->GetMAJ_DRUH()), porost->GetMAJ_KOD());
    }
    default:
        // The remaining levels, DrevinaVzdy among them, read the same element that a write goes
        // to, so reading them can create placeholders.
        return PrvekProZapis(uroven);
    }
}

TElement* TLHCPrezCele::PrvekProZapis(Uroven uroven)
{
    TLHC& lhc = Celek();
    switch (uroven)
    {
    case Uroven::Celek:
        return &lhc;
    case Uroven::Oddeleni:
        return lhc.AktualniOddeleniVzdy();
    case Uroven::Dilec:
        return lhc.AktualniDilecVzdy();
    case Uroven::Porost:
        return lhc.AktualniPorostVzdy();
    case Uroven::Skupina:
        return lhc.AktualniSkupinaVzdy();
    case Uroven::Etaz:
        return lhc.AktualniEtazVzdy();
    case Uroven::Drevina:
    case Uroven::DrevinaVzdy:
        return lhc.AktualniDrevinaVzdy();
    case Uroven::Poskozeni:
        return lhc.AktualniPoskozeniVzdy();
    case Uroven::Zalesneni:
        return lhc.AktualniZalesneniVzdy();
    case Uroven::JinyPozemek:
        return lhc.AktualniJinyPozemekVzdy();
    case Uroven::Bezlesi:
        return lhc.AktualniBezlesiVzdy();
    case Uroven::Ostatni:
        return lhc.AktualniOstatniVzdy();
    case Uroven::RadekEvidence:
        return lhc.AktualniRadekLHEvidenceVzdy();
    case Uroven::Majitel:
        // An owner record is only looked up, not created, so a write on this level can get null.
        // The two methods do not call each other endlessly, because PrvekProCteni answers Majitel
        // itself and does not pass it back through its default branch.
        return PrvekProCteni(uroven);
    }
    return nullptr;
}

// --- Values derived in the view ---

std::string TLHCPrezCele::GetZkrUznDr() const
{
    TEntity* list = m_uznaneDreviny.Get();
    // Without a list the result is the text "nil", which differs from the result for a list that
    // names no species.
    return list ? forest::SeznamJmenBezDuplicit(*list) : "nil";
}

std::string TLHCPrezCele::GetOddDilPorPskEtMinus()
{
    TLHC& lhc = Celek();
    TOddeleni* oddeleni = lhc.AktualniOddeleniVzdy();
    TDilec* dilec = lhc.AktualniDilecVzdy();
    TPorost* porost = lhc.AktualniPorostVzdy();
    TPorostniSkupina* skupina = lhc.AktualniSkupinaVzdy();
    TEtaz* etaz = lhc.AktualniEtazVzdy();
    // The compartment number is padded on the left with "-" to four characters and the lower
    // levels are appended without separators: compartment 12, "A", "b", "3", "3" reads "--12Ab33".
    // A level without an element adds nothing.
    return forest::DoplnZleva(std::to_string(oddeleni ? oddeleni->GetODD() : 0), 4, U'-') +
           (dilec ? dilec->GetDIL() : "") + (porost ? porost->GetPOR() : "") + (skupina ? skupina->GetPSK() : "") +
           (etaz ? etaz->GetETAZ() : "");
}

std::int32_t TLHCPrezCele::GetProvadetDrevinaExit() const
{
    return forest::Prepinace().provadetDrevinaExit;
}

std::int32_t TLHCPrezCele::GetZobrazovatPoskozeni() const
{
    return forest::Prepinace().zobrazovatPoskozeni;
}

std::string TLHCPrezCele::GetMAJ_NAZ1()
{
    TPorost* porost = Celek().AktualniPorostVzdy();
    // The owner name is served in three windows of 255 characters, starting at 0, 255 and 510. A
    // name of 300 characters fills this property, leaves 45 characters for GetMAJ_NAZ2 and none
    // for GetMAJ_NAZ3.
    return porost ? Usek(porost->GetMAJ_NAZ(), 0, 255) : std::string();
}

std::string TLHCPrezCele::GetMAJ_NAZ2()
{
    TPorost* porost = Celek().AktualniPorostVzdy();
    return porost ? Usek(porost->GetMAJ_NAZ(), 255, 255) : std::string();
}

std::string TLHCPrezCele::GetMAJ_NAZ3()
{
    TPorost* porost = Celek().AktualniPorostVzdy();
    return porost ? Usek(porost->GetMAJ_NAZ(), 510, 255) : std::string();
}

std::string TLHCPrezCele::GetKategorieVcetnePrekryvu()
{
    TPorost* porost = Celek().AktualniPorostVzdy();
    TKategorie1MN* kategorie = porost ? porost->GetKategorie1MN() : nullptr;
    return kategorie ? kategorie->GetKategorieVcetnePrekryvu() : std::string();
}

void TLHCPrezCele::SetKategorieVcetnePrekryvu(const std::string& text)
{
    TPorost* porost = Celek().AktualniPorostVzdy();
    // Without a stand or its category set the written text is dropped silently, just as the getter
    // then reads empty.
    if (TKategorie1MN* kategorie = porost ? porost->GetKategorie1MN() : nullptr)
        kategorie->SetNovaKategorieVcetnePrekryvu(text);
}

std::int32_t TLHCPrezCele::GetVyberny_LES()
{
    TPorost* porost = Celek().AktualniPorostVzdy();
    return porost && porost->GetVyb_Les() == "A" ? 1 : 0;
}

std::string TLHCPrezCele::GetPSK_CELEOZNACENI()
{
    TPorostniSkupina* skupina = Celek().AktualniSkupinaVzdy();
    if (!skupina)
        return {};
    TPorost* porost = skupina->OwnerPorost();
    TDilec* dilec = porost ? porost->OwnerDilec() : nullptr;
    const std::string text = (dilec ? dilec->GetCeleOznaceni() : std::string()) + skupina->GetPSK();
    // The first four characters are dropped before blanks are removed, because blanks count among
    // the four. "  12A 3" gives "A3"; with the steps swapped, "12A3" would lose everything.
    return forest::BezMezer(forest::WithoutFirstCharacters(text, 4));
}

std::int32_t TLHCPrezCele::GetAlesponJednoZAL_P_st_BAR()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    TZalesneniMN* rows = etaz ? etaz->GetZalesneniMN() : nullptr;
    // The first row with colour code 5, the code Modra tests for in TLHCPrezCeleAkce.cpp, ends the
    // search. The result is therefore 5 or 0 and not a count of rows. A storey without a row set
    // reads 0.
    for (int i = 0; rows && i < rows->ElementsCount(); ++i)
        if (auto* row = dynamic_cast<TZalesneni*>(rows->Get(i)))
            if (forest::BarvaNaKod(row->BarvaVlastnosti("ZAL_P_st")) == 5)
                return 5;
    return 0;
}

double TLHCPrezCele::GetZAL_P_ETAZ()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    return etaz ? etaz->GetZAL_P() : 0;
}

void TLHCPrezCele::SetZAL_P_ETAZ(double area)
{
    if (TEtaz* etaz = Celek().AktualniEtazVzdy())
        etaz->SetZAL_P(area);
}

TEtaz* TLHCPrezCele::EtazSDrevinami()
{
    TLHC& lhc = Celek();
    TPorost* porost = lhc.AktualniPorostVzdy();
    TPorostniSkupinaMN* skupiny = porost ? porost->GetPorostniSkupinaMN() : nullptr;
    // The groups are checked before the current storey is asked for, so that reading a damage sum
    // on a stand without groups does not create a storey on the way.
    if (!skupiny || skupiny->GetPocetPrvku() == 0)
        return nullptr;
    TEtaz* etaz = lhc.AktualniEtazVzdy();
    TDrevinaMN* dreviny = etaz ? etaz->GetDrevinaMN() : nullptr;
    // Callers rely on this: a returned storey has a species set with at least one row, so they use
    // GetDrevinaMN() without testing it again.
    return dreviny && dreviny->GetPocetPrvku() > 0 ? etaz : nullptr;
}

std::int32_t TLHCPrezCele::GetPOSKOZ_R26()
{
    if (!EtazSDrevinami())
        return 0;
    TDrevina* drevina = Celek().AktualniDrevinaVzdy();
    TPoskozeniMN* zaznamy = drevina ? drevina->GetPoskozeniMN() : nullptr;
    // Looks only at the current species and does not add up: each matching record overwrites the
    // value, so two records of code 26 with 10 and 30 give 30.
    std::int32_t rozsah = 0;
    for (int i = 0; zaznamy && i < zaznamy->ElementsCount(); ++i)
        if (auto* zaznam = dynamic_cast<TPoskozeni*>(zaznamy->Get(i)); zaznam && zaznam->GetPOSKOZ_D() == 26)
            rozsah = zaznam->GetPOSKOZ_R();
    return rozsah;
}

// Weights each damage extent by the share of its species and adds them up over the storey. Shares
// 60 and 40 with extents 50 and 25 give 30 + 10 = 40. The filter is a plain function pointer, so
// it takes only lambdas without captures; GetPOSKOZ_RZaEtaz, whose code is known only at run time,
// has its own loop.
std::int32_t TLHCPrezCele::PoskozeniZaEtaz(bool (*kod)(std::int32_t))
{
    TEtaz* etaz = EtazSDrevinami();
    if (!etaz)
        return 0;
    double soucet = 0;
    TDrevinaMN* dreviny = etaz->GetDrevinaMN();
    for (int i = 0; i < dreviny->ElementsCount(); ++i)
    {
        auto* drevina = dynamic_cast<TDrevina*>(dreviny->Get(i));
        TPoskozeniMN* zaznamy = drevina ? drevina->GetPoskozeniMN() : nullptr;
        for (int j = 0; zaznamy && j < zaznamy->ElementsCount(); ++j)
            if (auto* zaznam = dynamic_cast<TPoskozeni*>(zaznamy->Get(j)); zaznam && kod(zaznam->GetPOSKOZ_D()))
                soucet += zaznam->GetPOSKOZ_R() * drevina->GetZAST() / 100.0;
    }
    // Rounding happens once, on the finished sum, so that the fractions of single species are not
    // lost.
    return static_cast<std::int32_t>(forest::ZaokrouhliNaSude(soucet));
}

std::int32_t TLHCPrezCele::GetPOSKOZ_R26ZaEtaz()
{
    return PoskozeniZaEtaz([](std::int32_t kod) { return kod == 26; });
}

std::int32_t TLHCPrezCele::GetPOSKOZ_R26_17ZaEtaz()
{
    // Both codes go into one total, so a species with a record of each contributes twice.
    return PoskozeniZaEtaz([](std::int32_t kod) { return kod == 26 || kod == 17; });
}

std::int32_t TLHCPrezCele::GetPOSKOZ_RZaEtaz()
{
    TEtaz* etaz = EtazSDrevinami();
    if (!etaz)
        return 0;
    TLHC& lhc = Celek();
    TDrevina* aktualni = lhc.AktualniDrevinaVzdy();
    // The damage record is asked for only if it exists; without one there is no code to sum and
    // the property reads 0.
    TPoskozeni* zaznam = lhc.AktualniPoskozeniKdyzJe();
    if (!aktualni || !zaznam)
        return 0;
    const std::int32_t kod = zaznam->GetPOSKOZ_D();
    TDrevinaMN* dreviny = etaz->GetDrevinaMN();
    // Tells whether a species has at least one damage record with the code of the current record.
    const auto maKod = [kod](TDrevina* drevina) {
        TPoskozeniMN* zaznamy = drevina->GetPoskozeniMN();
        for (int j = 0; j < zaznamy->ElementsCount(); ++j)
            if (auto* z = dynamic_cast<TPoskozeni*>(zaznamy->Get(j)); z && z->GetPOSKOZ_D() == kod)
                return true;
        return false;
    };
    // Each damage code is reported once per storey, on the first species that carries it.
    for (int i = 0; i < dreviny->ElementsCount() && dreviny->Get(i) != aktualni; ++i)
        if (auto* drevina = dynamic_cast<TDrevina*>(dreviny->Get(i)); drevina && maKod(drevina))
            return 0;
    // Reached only when no species before the current one has the code. If the first and third
    // species carry it, the first reads the total of both and the third reads 0, so adding the
    // values over the storey counts the damage once.
    double soucet = 0;
    for (int i = 0; i < dreviny->ElementsCount(); ++i)
    {
        auto* drevina = dynamic_cast<TDrevina*>(dreviny->Get(i));
        TPoskozeniMN* zaznamy = drevina ? drevina->GetPoskozeniMN() : nullptr;
        for (int j = 0; zaznamy && j < zaznamy->ElementsCount(); ++j)
            if (auto* z = dynamic_cast<TPoskozeni*>(zaznamy->Get(j)); z && z->GetPOSKOZ_D() == kod)
                soucet += z->GetPOSKOZ_R() / 100.0 * drevina->GetZAST() / 100.0;
    }
    // The sum was kept as a fraction and becomes a percentage here: extent 50 on share 60
    // contributes 0.3, extent 25 on share 40 contributes 0.1, and the result is 40.
    return static_cast<std::int32_t>(forest::ZaokrouhliNaSude(soucet * 100));
}

std::int32_t TLHCPrezCele::GetZAL_P_st_BAR()
{
    TElement* row = PrvekProCteni(Uroven::Zalesneni);
    // The value -1 means there is no current afforestation row, while GetAlesponJednoZAL_P_st_BAR
    // answers 0 when it finds nothing. The cast holds because this level yields only the current
    // afforestation row.
    return row ? forest::BarvaNaKod(static_cast<TZalesneni*>(row)->BarvaVlastnosti("ZAL_P_st")) : -1;
}
