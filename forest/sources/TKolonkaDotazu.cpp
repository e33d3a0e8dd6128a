/*
 * Implements one column record of a query and the list that holds such columns, and offers two
 * free functions that compile and test a condition. Both classes publish their accessors through
 * property tables, so a value written by property name passes through the setter and is normalised
 * there. The value kind is kept as a position in kDruhy and goes in and out as its name. A
 * condition made by VytvorPodminku is handed to SplnujePodminku, which binds a view to it and then
 * evaluates it.
 */
#include "forest/sources/TKolonkaDotazu.h"

#include "forest/codelists/ForestText.h"
#include "forest/model/ForestDataSources.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "outside/zarvo/TCondCreator.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

// The kinds by number, as the columns name them.
constexpr const char* kDruhy[] = {"Unknown", "Integer", "Char",   "Enumeration", "Float",   "String",
                                  "Set",     "Class",   "Method", "WChar",       "LString", "WString",
                                  "Variant", "Array",   "Record", "Interface",   "Int64",   "DynArray"};

constexpr kernel::PropInfo kKolonkaDotazuProperties[] = {
    kernel::Property<&TKolonkaDotazu::GetKolonka, &TKolonkaDotazu::SetKolonka>("Kolonka"),
    kernel::Property<&TKolonkaDotazu::GetObjekt, &TKolonkaDotazu::SetObjekt>("Objekt"),
    kernel::Property<&TKolonkaDotazu::GetPodminka, &TKolonkaDotazu::SetPodminka>("Podminka"),
    kernel::Property<&TKolonkaDotazu::GetExportovat, &TKolonkaDotazu::SetExportovat>("Exportovat"),
    kernel::Property<&TKolonkaDotazu::GetTypeKind_nazev, &TKolonkaDotazu::SetTypeKind_nazev>("TypeKind_nazev"),
    kernel::Property<&TKolonkaDotazu::GetDelkaFtString, &TKolonkaDotazu::SetDelkaFtString>("DelkaFtString"),
};

constexpr kernel::PropInfo kKolonkaDotazuMNProperties[] = {
    kernel::Property<&TKolonkaDotazuMN::GetNazev, &TKolonkaDotazuMN::SetNazev>("Nazev"),
    kernel::Property<&TKolonkaDotazuMN::GetOdkudPochazi, &TKolonkaDotazuMN::SetOdkudPochazi>("OdkudPochazi"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TKolonkaDotazu, TObecnyLesniPrvek, kKolonkaDotazuProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TKolonkaDotazuMN, TLesniMnozina, kKolonkaDotazuMNProperties);

void TKolonkaDotazu::SetExportovat(const std::string& text)
{
    const std::string value = kernel::BezVnejsichMezer(text);
    // Only the first character after trimming decides, so " ano" and "Ahoj" both store "ANO",
    // while "1" stores "NE". The cast keeps toupper defined for bytes above 127.
    m_exportovat = !value.empty() && std::toupper(static_cast<unsigned char>(value[0])) == 'A' ? "ANO" : "NE";
}

std::string TKolonkaDotazu::GetTypeKind_nazev() const
{
    // The number is a position in kDruhy, so reordering that table would change what stored
    // numbers read as: 4 reads "Float", 18 reads empty.
    return m_typeKind >= 0 && m_typeKind < static_cast<std::int32_t>(std::size(kDruhy)) ? kDruhy[m_typeKind] : "";
}

void TKolonkaDotazu::SetTypeKind_nazev(const std::string& name)
{
    const auto found =
        std::find_if(std::begin(kDruhy), std::end(kDruhy), [&](const char* kind) { return name == kind; });
    if (found != std::end(kDruhy))
        m_typeKind = static_cast<std::int32_t>(found - std::begin(kDruhy));
}

void TKolonkaDotazuMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TKolonkaDotazu::StaticClass());
    SetPredponaName("KOL_DOT");
}

namespace forest_sources {

TCondition* VytvorPodminku(const std::string& text)
{
    return forest::VytvorPodminku(text);
}

bool SplnujePodminku(TElement& pohled, TCondition* podminka)
{
    if (!podminka)
        return true;
    // Object 0 is bound anew on each call, so one compiled condition can test many views in turn.
    podminka->SetObject(0, &pohled);
    return podminka->Evaluate();
}

} // namespace forest_sources
