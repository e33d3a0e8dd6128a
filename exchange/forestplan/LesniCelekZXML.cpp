#include "exchange/forestplan/LesniCelekZXML.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/BarkSwitch.h"

#include "forest/model/CategoryRecords.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/PlanAttributes.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TPoskozeni.h"
#include "forest/model/TZalesneni.h"
#include "forest/model/XmlValues.h"
#include "forest/sources/Rur98CodeLists.h"
#include "forest/sources/Rur98Saver.h"
#include "forest/sources/TOvr98.h"
#include "forest/sources/TableSetSaving.h"
#include "kernel/CaughtError.h"
#include "kernel/PathHelpers.h"
#include "kernel/PublishedProperties.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace forestplan {

namespace {

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

std::string Designation(TElement& element)
{
    return GetPropStringByName(&element, "CeleOznaceni");
}

void ShowFailure(const std::string& prefix, TElement& element)
{
    platform::Notify().ShowInformation(prefix + Designation(element));
}

/// The attributes the element's class publishes no property for under the file's name, each into the property the
/// plan's table gives it (an afforestation row's DR_ZAL into its ZAL_DR: without it the row is saved without a species
/// and dropped as empty when the unit is written). An empty value leaves the new element's own.
void FillRenamed(TObecnyLesniPrvek& element, const XmlElement& xml, forest::plan::ElementKind kind)
{
    // The rows whose XML name is not their property's, found once: every element read asks.
    static const std::map<forest::plan::ElementKind, std::vector<const forest::plan::PlanAttribute*>> renamed = [] {
        std::map<forest::plan::ElementKind, std::vector<const forest::plan::PlanAttribute*>> rows;
        for (const forest::plan::PlanAttribute& row : forest::plan::PlanAttributes())
            if (!row.property.empty() && !row.xml.empty() && !SameName(row.property, row.xml))
                rows[row.kind].push_back(&row);
        return rows;
    }();
    const auto rows = renamed.find(kind);
    if (rows == renamed.end())
        return;
    for (const forest::plan::PlanAttribute* row : rows->second)
    {
        if (!xml.Has(row->xml) || GetPropIndex(&element, row->xml + "_XML") >= 0 ||
            GetPropIndex(&element, row->xml) >= 0)
            continue;
        if (const std::string value = xml.Value(row->xml); !value.empty())
            SetPropStringByName(&element, row->property, value);
    }
}

/// Fills the element from the attributes; each value refused is shown, and a failure of the whole filling with
/// the prefix and the element's designation. Answers the count of failures shown.
int Fill(TObecnyLesniPrvek& element, const XmlElement& xml, forest::plan::ElementKind kind, const std::string& prefix)
{
    try
    {
        const int refused = forest::NactiVlastnostiZXML(element, xml.Items(), xml.Tag());
        FillRenamed(element, xml, kind);
        return refused;
    }
    catch (const std::exception&)
    {
        ShowFailure(prefix, element);
        return 1;
    }
}

/// The value of the attribute that names an element of the kind.
std::string DesignationIn(const XmlElement& xml, forest::plan::ElementKind kind)
{
    const forest::plan::PlanAttribute* designation = forest::plan::DesignationOf(kind);
    return designation ? xml.Value(designation->xml) : std::string();
}

/// A new element of class T of the kind in `set` (made current there), named by its designation and filled, the
/// failures shown while filling added to `failures`; null without a set.
template <class T>
T* Build(TLesniMnozina* set, forest::plan::ElementKind kind, const XmlElement& xml, const std::string& prefix,
         int& failures, const std::string& name)
{
    if (!set)
        return nullptr;
    auto* element = kernel::NewElement<T>();
    element->SetName(name);
    set->AddElement(element);
    failures += Fill(*element, xml, kind, prefix);
    return element;
}

template <class T>
T* Build(TLesniMnozina* set, forest::plan::ElementKind kind, const XmlElement& xml, const std::string& prefix,
         int& failures)
{
    return Build<T>(set, kind, xml, prefix, failures, DesignationIn(xml, kind));
}

void SaveCompartment(TLesniCelek& unit, forest_sources::TOvr98* modul)
{
    TOddeleni* compartment = unit.GetLHC()->GetOddeleni();
    if (!modul || !compartment)
        return;
    // After a compartment the set refused, the set keeps what it had whatever follows: the rest is read, not saved,
    // and the cause is said once, when the save ends.
    if (modul->Ukladani && modul->Ukladani->JeSelhani())
        return;
    // A compartment the set refuses is reported and the next one is still read; the saver has taken back its rows.
    try
    {
        forest_sources::UlozOddeleni_DB98(*compartment, *modul);
    }
    catch (const std::exception&)
    {
        // The save is marked failed and says why, once, when it ends: a box here would come before it, without
        // the cause.
        kernel::ProtocolCaughtError("Oddělení " + Designation(*compartment) + " se do sady neuložilo");
    }
}

/// The three afforestation steps: the area from the storey's share, the storey's kind, the areas evened out. A row
/// whose element carries no share (the format gives areas only) takes the shares of the storey's rows from their
/// areas instead, so that the areas read stay as they are.
void CompleteAfforestation(TZalesneni& row, TEtaz& storey, bool shareGiven)
{
    if (row.GetZAL_P() < 0.0001)
        row.SetZAL_P(std::round(storey.GetZAL_P_RUR() * row.GetZAL_DR_P() - 0.00001) / 100.0);
    row.SetZAL_DRUH(storey.GetZAL_DRUH());
    TZalesneniMN* rows = storey.GetZalesneniMN();
    if (!shareGiven)
    {
        rows->SpoctiProcentaZPloch();
        return;
    }
    std::int32_t shares = 0;
    for (int i = 0; i < rows->ElementsCount(); ++i)
        if (auto* other = dynamic_cast<TZalesneni*>(rows->Get(i)))
            shares += other->GetZAL_DR_P();
    if (shares == 100)
        storey.UpravPlochyZalesneni();
}

} // namespace

bool XmlElement::Has(std::string_view name) const
{
    for (const XmlAttribute& attribute : m_attributes)
        if (SameName(attribute.first, name))
            return true;
    return false;
}

std::string XmlElement::Value(std::string_view name) const
{
    for (const XmlAttribute& attribute : m_attributes)
        if (SameName(attribute.first, name))
            return attribute.second;
    return {};
}

std::int32_t XmlElement::Integer(std::string_view name) const
{
    const std::string text = Value(name);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || value > INT32_MAX || value < INT32_MIN)
        return 0;
    return static_cast<std::int32_t>(value);
}

bool XmlElement::WholeNumber(std::string_view name, std::int32_t& value) const
{
    return forest::CeleZTextu(Value(name), value);
}

double XmlElement::Number(std::string_view name) const
{
    std::string text = Value(name);
    for (char& c : text)
        if (c == ',')
            c = '.';
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() || !std::isfinite(value) ? 0.0 : value;
}

std::vector<std::string> XmlElement::Items() const
{
    std::vector<std::string> items;
    items.reserve(m_attributes.size());
    for (const XmlAttribute& attribute : m_attributes)
        items.push_back(attribute.first + "=" + attribute.second);
    return items;
}

void XmlElement::Rename(const std::string& tag, std::string_view from, const std::string& to)
{
    m_tag = tag;
    for (XmlAttribute& attribute : m_attributes)
        if (SameName(attribute.first, from))
            attribute.first = to;
}

PripravenyCelek::PripravenyCelek() = default;
PripravenyCelek::~PripravenyCelek() = default;

std::unique_ptr<PripravenyCelek> PripravLesniCelek(const std::string& folder, const std::string& programFolder)
{
    auto prepared = std::make_unique<PripravenyCelek>();
    prepared->celek = kernel::MakeElement<TLesniCelek>();
    prepared->celek->UrciZdroj(false, folder);
    // Only a Rur98 set can take what is read.
    if (prepared->celek->GetZdroj() != TLesniCelek::kRur98)
    {
        // A folder the user did not choose (the folder dialog cancelled) needs no word.
        if (!folder.empty())
            platform::Notify().ShowInformation("V adresáři \"" + folder +
                                               "\" není sada Rur98: výměnný formát LHP do něj nelze načíst.");
        return nullptr;
    }
    // The set gets one writer: not one another program holds (the user chose to read it only), nor one a unit of
    // this program has open, whose tables are held there and whose next save would write over what is read.
    if (prepared->celek->GetSadaJenProCteni())
    {
        platform::Notify().ShowInformation("Sadu Rur98 v adresáři \"" + folder +
                                           "\" má otevřenou jiný program: výměnný formát LHP se do ní nenačte, sada "
                                           "zůstala beze změny. Zkuste to znovu, až ji uvolní.");
        return nullptr;
    }
    if (prepared->celek->GetSadaOtevrenaJinymCelkem())
    {
        platform::Notify().ShowInformation("Sadu Rur98 v adresáři \"" + folder +
                                           "\" má otevřenou lesní celek v tomto programu (drží její tabulky): "
                                           "výměnný formát LHP se do ní nenačte, sada zůstala beze změny. Zavřete "
                                           "lesní celek, nebo zvolte jinou sadu.");
        return nullptr;
    }
    forest_sources::UmisteniProgramu where = forest_sources::UmisteniProgramu::Vychozi();
    if (!programFolder.empty())
        where.adresarProgramu = programFolder;
    prepared->modul = std::make_unique<forest_sources::TOvr98>(where);
    prepared->modul->JenProCteni = prepared->celek->GetSadaJenProCteni();
    prepared->modul->FormCreate();
    // The species read what they compute while saved (growth, volumes) from the set's own code lists, as a unit
    // opened from the set does.
    if (tciselnik* codeLists = prepared->celek->GetCiselnik())
        forest_sources::NastavCiselnik_DB98(*codeLists, *prepared->modul);
    prepared->celek->GetLHC()->GetOddeleniMN()->Vyprazdni();
    try
    {
        prepared->ukladani = std::make_unique<forest_sources::TableSetSaving>(*prepared->modul);
    }
    catch (const std::exception& failure)
    {
        platform::Notify().ShowError(forest_sources::ZpravaONeulozeni(prepared->modul->AdresarDat(), failure));
        return nullptr;
    }
    prepared->modul->VymazZdroj(true);
    // A set the user chose not to empty is not written into: its compartments would mix with those read.
    prepared->modul->TB_ODD.Open();
    if (prepared->modul->TB_ODD.RecordCount() > 0)
    {
        platform::Notify().ShowInformation("Sada Rur98 v adresáři \"" + prepared->modul->AdresarDat() +
                                           "\" nebyla vymazána: výměnný formát LHP se do ní nenačte, sada zůstala "
                                           "beze změny.");
        return nullptr;
    }
    // Saving the code sets rewrites the tables of organisation levels, management sets, special-purpose forests and
    // MZD rules from them: the set's own rows are read first, and the file's join them.
    try
    {
        forest_sources::NactiOrganizacniUrovne_DB98(*prepared->celek->GetCiselMevra(), *prepared->modul);
        forest_sources::NactiHospodarskeSoubory_DB98(*prepared->celek->GetCiselMevra(), *prepared->modul);
        forest_sources::NactiSCHUBezDoplneni_DB98(*prepared->celek->GetCiselMevra(), *prepared->modul);
        forest_sources::NactiMZDBezDoplneni_DB98(*prepared->celek->GetCiselMevra(), *prepared->modul);
    }
    catch (const std::exception& failure)
    {
        platform::Notify().ShowError(forest_sources::ZpravaONeulozeni(prepared->modul->AdresarDat(), failure));
        return nullptr;
    }
    return prepared;
}

bool UkonciLesniCelek(PripravenyCelek& unit)
{
    if (!unit.celek || !unit.modul)
        return false;
    TLHC* header = unit.celek->GetLHC();
    const bool failedBefore = unit.ukladani && unit.ukladani->JeSelhani();
    if (TOddeleni* compartment = failedBefore ? nullptr : header->AktualniOddeleniVzdy())
    {
        try
        {
            forest_sources::UlozOddeleni_DB98(*compartment, *unit.modul);
        }
        catch (const std::exception&)
        {
            // The save, marked failed by it, keeps the set as it was and says why in its own box below.
            kernel::ProtocolCaughtError("Oddělení " + Designation(*compartment) + " se do sady neuložilo");
        }
    }
    try
    {
        forest_sources::UlozLHC_DB98(*header, *unit.modul);
        TCiselMevra* codeSets = unit.celek->GetCiselMevra();
        forest_sources::DoplnNazvyKatastru(*codeSets, unit.modul->AdresarCiselniku());
        forest_sources::UlozCiselMevra_DB98(*codeSets, *unit.modul);
        forest_sources::UlozSCHU_DB98(*codeSets, *unit.modul);
        if (unit.ukladani)
            unit.ukladani->Dokonci();
    }
    catch (const std::exception& failure)
    {
        unit.ukladani.reset();
        platform::Notify().ShowError(forest_sources::ZpravaONeulozeni(unit.modul->AdresarDat(), failure));
        return false;
    }
    unit.ukladani.reset();
    return true;
}

int NactiLHCzXML(const XmlElement& element, TLesniCelek& unit, forest_sources::TOvr98* modul)
{
    TLHC* header = unit.GetLHC();
    const int failures = Fill(*header, element, forest::plan::ElementKind::Unit, "Chyba při načítání ");
    // The file states the felling cut with the unit's thinning index added and its general index taken off, and
    // the thinning cut less the thinning index, as the writer does: the unit keeps the cuts before the indexes, so
    // that written out again it states what the file did.
    using forest::plan::ElementKind;
    if (const auto* fellingCut = forest::plan::FindByProperty(ElementKind::Unit, "ETAT_TO");
        fellingCut && element.Has(fellingCut->xml))
        header->SetETAT_TO(header->GetETAT_TO() - header->GetLHC_IND_TV() + header->GetLHC_IND());
    if (const auto* thinningCut = forest::plan::FindByProperty(ElementKind::Unit, "ETAT_TV");
        thinningCut && element.Has(thinningCut->xml))
        header->SetETAT_TV(header->GetETAT_TV() + header->GetLHC_IND_TV());
    header->SetRId(1);
    if (!modul)
        return failures;
    try
    {
        forest_sources::UlozLHC_DB98(*header, *modul);
    }
    catch (const std::exception&)
    {
        // The save is marked failed: its end writes the header again, says why it cannot and keeps the set as it
        // was. Without a save under way there is nobody to say it later.
        if (!modul->Ukladani)
            throw;
    }
    return failures;
}

int NactiOddeleniZXML(const XmlElement& element, TLesniCelek& unit, forest_sources::TOvr98* modul)
{
    TOddeleniMN* set = unit.GetLHC()->GetOddeleniMN();
    if (set->GetPocetPrvku() > 0)
        SaveCompartment(unit, modul);
    int failures = 0;
    Build<TOddeleni>(set, forest::plan::ElementKind::Compartment, element, "Chyba při načítání ", failures);
    return failures;
}

int NactiDilecZXML(const XmlElement& element, TLesniCelek& unit)
{
    int failures = 0;
    TOddeleni* compartment = unit.GetLHC()->AktualniOddeleniVzdy();
    Build<TDilec>(compartment ? compartment->GetDilecMN() : nullptr, forest::plan::ElementKind::SubCompartment, element,
                  "chyba při načítání dilce: ", failures);
    return failures;
}

int NactiPorostZXML(const XmlElement& element, TLesniCelek& unit)
{
    TDilec* subCompartment = unit.GetLHC()->AktualniDilecVzdy();
    int failures = 0;
    Build<TPorost>(subCompartment ? subCompartment->GetPorostMN() : nullptr, forest::plan::ElementKind::Stand, element,
                   "chyba při načítání porostu: ", failures);
    // The file names a stand's owner before the owner's kind: an owner its name brought in without a kind takes
    // the kind of the stand read whole; a stand of no kind leaves the owner's as it is.
    TPorost* stand = unit.GetLHC()->AktualniPorostVzdy();
    TCiselMevra* codeSets = unit.GetCiselMevra();
    TmajetkyMN* owners = codeSets ? codeSets->GetMajetky() : nullptr;
    if (!stand || !owners || element.Value("MAJ_NAZ").empty() || stand->GetMAJ_DRUH() == 0)
        return failures;
    const std::string code(platform::Trim(stand->GetMAJ_KOD(), " "));
    for (int i = 0; i < owners->ElementsCount(); ++i)
        if (TElement* owner = owners->Get(i);
            owner && platform::Trim(GetPropStringByName(owner, "MAJ_KOD_C"), " ") == code &&
            platform::Trim(GetPropStringByName(owner, "MAJ_DRUH_C"), " ") == "0")
            SetPropStringByName(owner, "MAJ_DRUH_C", std::to_string(stand->GetMAJ_DRUH()));
    return failures;
}

int NactiKategoriiZXML(const XmlElement& element, TLesniCelek& unit)
{
    int failures = 0;
    TPorost* stand = unit.GetLHC()->AktualniPorostVzdy();
    Build<TKategorie1>(stand ? stand->GetKategorie1MN() : nullptr, forest::plan::ElementKind::Category, element,
                       "chyba při načítání kategorie: ", failures);
    return failures;
}

int NactiSkupinuZXML(const XmlElement& element, TLesniCelek& unit)
{
    int failures = 0;
    TPorost* stand = unit.GetLHC()->AktualniPorostVzdy();
    Build<TPorostniSkupina>(stand ? stand->GetPorostniSkupinaMN() : nullptr, forest::plan::ElementKind::StandGroup,
                            element, "chyba při načítání  por.skupiny: ", failures);
    return failures;
}

int NactiBezlesiZXML(const XmlElement& element, TLesniCelek& unit)
{
    int failures = 0;
    TPorost* stand = unit.GetLHC()->AktualniPorostVzdy();
    Build<TBezlesi>(stand ? stand->GetBezlesiMN() : nullptr, forest::plan::ElementKind::NonForest, element,
                    "chyba při načítání bezlesí: ", failures);
    return failures;
}

int NactiJinyPozemekZXML(const XmlElement& element, TLesniCelek& unit)
{
    int failures = 0;
    TPorost* stand = unit.GetLHC()->AktualniPorostVzdy();
    Build<TJinyPozemek>(stand ? stand->GetJinyPozemekMN() : nullptr, forest::plan::ElementKind::OtherLand, element,
                        "chyba při načítání jiného pozemku: ", failures);
    return failures;
}

int NactiOstatniZXML(const XmlElement& element, TLesniCelek& unit)
{
    int failures = 0;
    TPorost* stand = unit.GetLHC()->AktualniPorostVzdy();
    // The loader hands the file's OP element on under the model's name, OST; the element as the file has it names
    // the area by the format's own.
    const forest::plan::PlanAttribute* designation =
        forest::plan::DesignationOf(forest::plan::ElementKind::OtherArea);
    const std::string name = element.Has(designation->property) ? element.Value(designation->property)
                                                                : element.Value(designation->xml);
    Build<TOstatni>(stand ? stand->GetOstatniMN() : nullptr, forest::plan::ElementKind::OtherArea, element,
                    "chyba při načítání ostatního pozemku: ", failures, name);
    return failures;
}

int NactiEtazZXML(const XmlElement& element, TLesniCelek& unit)
{
    int failures = 0;
    TPorostniSkupina* group = unit.GetLHC()->AktualniSkupinaVzdy();
    Build<TEtaz>(group ? group->GetEtazMN() : nullptr, forest::plan::ElementKind::Storey, element,
                 "chyba při načítání Etaze: ", failures);
    return failures;
}

int NactiDrevinuZXML(const XmlElement& element, TLesniCelek& unit)
{
    TEtaz* storey = unit.GetLHC()->AktualniEtazVzdy();
    TDrevina* tree = nullptr;
    int failures = 0;
    {
        // The file states volumes under bark, as the writer gives them; the model keeps them over bark.
        const forest::PrepocetBezKuryScope underBark(true);
        tree = Build<TDrevina>(storey ? storey->GetDrevinaMN() : nullptr, forest::plan::ElementKind::Species, element,
                               "chyba při načítání dreviny: ", failures);
    }
    if (!tree)
        return failures;
    // A species left without its table values would pass for the file's: the failure, said naming the species, is
    // counted as a refused value and the import fails as a whole.
    try
    {
        if (!tree->DopoctiTabulkoveUdaje())
            ++failures;
    }
    catch (const std::exception&)
    {
        ShowFailure("chyba při dopočítávání údajů dreviny: ", *tree);
        ++failures;
    }
    return failures;
}

int NactiZalesneniZXML(const XmlElement& element, TLesniCelek& unit)
{
    TEtaz* storey = unit.GetLHC()->AktualniEtazVzdy();
    int failures = 0;
    TZalesneni* row = Build<TZalesneni>(storey ? storey->GetZalesneniMN() : nullptr,
                                        forest::plan::ElementKind::Afforestation, element,
                                        "chyba při načítání zalesnení: ", failures);
    if (!row)
        return failures;
    // The format's own afforestation element has no share; a file that adds one under the model's name gives it.
    const bool shareGiven = element.Has("ZAL_DR_P");
    try
    {
        CompleteAfforestation(*row, *storey, shareGiven);
    }
    catch (const std::exception&)
    {
        ShowFailure("chyba při dopočítávání zalesnění: ", *row);
        ++failures;
        try
        {
            CompleteAfforestation(*row, *storey, shareGiven);
        }
        catch (const std::exception&)
        {
            // The second failure ends the element.
        }
    }
    return failures;
}

int NactiPoskozeniZXML(const XmlElement& element, TLesniCelek& unit)
{
    int failures = 0;
    TDrevina* tree = unit.GetLHC()->AktualniDrevinaVzdy();
    Build<TPoskozeni>(tree ? tree->GetPoskozeniMN() : nullptr, forest::plan::ElementKind::Damage, element,
                      "chyba při načítání poškození: ", failures);
    return failures;
}

void NactiOrganizacniUrovenZXML(const XmlElement& element, TLesniCelek& unit, int level)
{
    TCiselMevra* codeSets = unit.GetCiselMevra();
    TOrgUrMN* levels = !codeSets ? nullptr : level == 1 ? codeSets->GetOrgUr1() : codeSets->GetOrgUr2();
    const std::string code(platform::Trim(element.Value("Kod"), " "));
    if (!levels || code.empty())
        return;
    for (int i = 0; i < levels->ElementsCount(); ++i)
        if (auto* known = dynamic_cast<TKodPopis*>(levels->Get(i));
            known && platform::Trim(known->GetKod(), " ") == code)
            return;
    const std::string text = element.Value("Popis");
    levels->SetNovyPrvekVzdy(code + " - " + text);
    if (auto* added = dynamic_cast<TKodPopis*>(levels->GetAktualniPrvek()))
    {
        added->SetKod(code);
        added->SetPopis(text);
    }
}

namespace {

} // namespace

int NastavZXML(TElement& row, const std::string& property, const XmlElement& element, const std::string& attribute,
               const std::string& value)
{
    const kernel::PropertyList& properties = kernel::PropertiesOf(row.ClassType());
    const kernel::PropInfo* info = properties.At(properties.IndexOf(property));
    if (!info)
        return 0;
    try
    {
        SetPropByStringOrRaise(&row, info, value);
        return 0;
    }
    catch (const std::exception&)
    {
        platform::Notify().ShowInformation("Hodnotu \"" + value + "\" atributu \"" + attribute + "\" prvku " +
                                           element.Tag() + " jménem \"" + row.GetName() + "\" nejde načíst.");
        return 1;
    }
}

namespace {

/// The designation of a code set's row in the element, without the blanks around it.
std::string KeyIn(const XmlElement& element, forest::plan::ElementKind kind)
{
    return std::string(platform::Trim(DesignationIn(element, kind), " "));
}

/// A row of one of the unit's code sets from its element, each attribute into the property the plan's table names:
/// a designation the set already holds keeps its own row, and a row without one is left out. Answers the values
/// refused.
int NactiRadekSady(const XmlElement& element, TLesniMnozina* set, forest::plan::ElementKind kind,
                   const std::string& name)
{
    const forest::plan::PlanAttribute* key = forest::plan::DesignationOf(kind);
    const std::string value = KeyIn(element, kind);
    if (!set || !key || value.empty() || set->ExistujePrvek(key->property, value))
        return 0;
    set->SetNovyPrvekVzdy(name);
    TElement* added = set->GetAktualniPrvek();
    if (!added)
        return 0;
    int refused = 0;
    for (const forest::plan::PlanAttribute* row : forest::plan::AttributesOf(kind))
        if (!row->xml.empty() && !row->property.empty() && element.Has(row->xml))
            refused += NastavZXML(*added, row->property, element, row->xml, element.Value(row->xml));
    return refused;
}

} // namespace

int NactiHospodarskySouborZXML(const XmlElement& element, TLesniCelek& unit)
{
    TCiselMevra* codeSets = unit.GetCiselMevra();
    return NactiRadekSady(element, codeSets ? codeSets->GetCisHs() : nullptr, forest::plan::ElementKind::ManagementSet,
                          KeyIn(element, forest::plan::ElementKind::ManagementSet));
}

namespace {

/// The values a text joins with "$"; one empty value for an empty text.
std::vector<std::string> Joined(const std::string& text)
{
    std::vector<std::string> values(1);
    for (const char c : text)
        if (c == '$')
            values.emplace_back();
        else
            values.back() += c;
    return values;
}

} // namespace

int NactiMZDzXML(const XmlElement& element, TLesniCelek& unit)
{
    TCiselMevra* codeSets = unit.GetCiselMevra();
    TMZDHospSoubMN* rules = codeSets ? codeSets->GetMZDHospSoub() : nullptr;
    const std::string cislo(platform::Trim(element.Value("CISLO_HS"), " "));
    if (!rules || cislo.empty())
        return 0;
    int refused = 0;
    const std::string mzd(platform::Trim(element.Value("MZD"), " "));
    // A row joining several species or site types with "$" stands for one rule of each, as the set's rows do.
    for (const std::string& species : Joined(element.Value("DR_ZKR")))
        for (const std::string& type : Joined(element.Value("LT_SLT")))
        {
            const std::string drevina(platform::Trim(species, " "));
            const std::string typ(platform::Trim(type, " "));
            if (drevina.empty())
                continue;
            // A rule the set already holds for the species and site type keeps its own MZD.
            bool known = false;
            for (int i = 0; i < rules->ElementsCount() && !known; ++i)
                if (auto* rule = dynamic_cast<TMZDHospSoub*>(rules->Get(i)))
                    known = std::to_string(rule->GetCISLO_HS()) == cislo && rule->GetDR_ZKR() == drevina &&
                            rule->GetLT_SLT() == typ;
            if (known)
                continue;
            rules->SetNovyPrvekVzdy(cislo + " - " + mzd);
            if (auto* added = dynamic_cast<TMZDHospSoub*>(rules->GetAktualniPrvek()))
            {
                refused += NastavZXML(*added, "CISLO_HS", element, "CISLO_HS", cislo);
                refused += NastavZXML(*added, "MZD", element, "MZD", mzd);
                added->SetDR_ZKR(drevina);
                added->SetLT_SLT(typ);
            }
        }
    return refused;
}

int NactiSCHUzXML(const XmlElement& element, TLesniCelek& unit)
{
    TCiselMevra* codeSets = unit.GetCiselMevra();
    return NactiRadekSady(element, codeSets ? codeSets->GetCisSCHU() : nullptr,
                          forest::plan::ElementKind::ProtectedForest,
                          KeyIn(element, forest::plan::ElementKind::ProtectedForest) + " - " +
                              element.Value("SCHU_NAZEV"));
}

int NactiOLHzXML(const XmlElement& element, TLesniCelek& unit)
{
    TCiselMevra* codeSets = unit.GetCiselMevra();
    return NactiRadekSady(element, codeSets ? codeSets->GetOLHMN() : nullptr, forest::plan::ElementKind::Manager,
                          KeyIn(element, forest::plan::ElementKind::Manager));
}

} // namespace forestplan
