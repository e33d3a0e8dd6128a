/*
 * Publishes the fields of a decision row by name and derives the texts that combine them. The
 * plain text fields share one accessor pair selected by an index, while the derived texts are
 * read-only and computed from the stored fields on request. The type name builds the row's key and
 * looks it up in the decision types of the code sets.
 */
#include "forest/model/DecisionRows.h"

#include "forest/codelists/ForestText.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/TCiselMevra.h"
#include "kernel/PropInfo.h"

namespace {

using R = TRadekRozhodnuti;

// The index is a template argument, so each field gets its own accessor pair. Index and published
// name are passed separately and must be kept matching by hand.
template <R::Text F> constexpr kernel::PropInfo Text(const char* name)
{
    return kernel::Property<&R::GetText<F>, &R::SetText<F>>(name);
}

constexpr kernel::PropInfo kRadekRozhodnutiProperties[] = {
    kernel::Property<&R::GetODD, &R::SetODD>("ODD"),
    kernel::Property<&R::GetDIL, &R::SetDIL>("DIL"),
    kernel::Property<&R::GetPOR, &R::SetPOR>("POR"),
    kernel::Property<&R::GetPSK, &R::SetPSK>("PSK"),
    kernel::Property<&R::GetMAJ_KOD, &R::SetMAJ_KOD>("MAJ_KOD"),
    kernel::Property<&R::GetMAJ_DRUH, &R::SetMAJ_DRUH>("MAJ_DRUH"),
    Text<R::CisJedn>("CisJedn"),
    kernel::Property<&R::GetDruhRozh, &R::SetDruhRozh>("DruhRozh"),
    kernel::Property<&R::GetTypRozh, &R::SetTypRozh>("TypRozh"),
    kernel::ReadOnly<&R::GetTypRozh_nazev>("TypRozh_nazev"),
    Text<R::Vec>("Vec"),
    Text<R::Zadatel>("Zadatel"),
    Text<R::Datum_Podani>("Datum_Podani"),
    Text<R::Datum_vydani>("Datum_vydani"),
    Text<R::Datum_Doruceni>("Datum_Doruceni"),
    Text<R::Datum_Odvolani>("Datum_Odvolani"),
    Text<R::Datum_Vyrizeni_Odvolani>("Datum_Vyrizeni_Odvolani"),
    Text<R::Datum_Pravni_moc>("Datum_Pravni_moc"),
    Text<R::Platnost_OD>("Platnost_OD"),
    Text<R::Platnost_DO>("Platnost_DO"),
    Text<R::Poznamka>("Poznamka"),
    kernel::ReadOnly<&R::GetOddDilPorPsk>("OddDilPorPsk"),
    kernel::ReadOnly<&R::GetOddDilPorPskMinus>("OddDilPorPskMinus"),
    kernel::ReadOnly<&R::GetJedinecnyTyp>("JedinecnyTyp"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRadekRozhodnuti, TObecnyLesniPrvek, kRadekRozhodnutiProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRadekRozhodnutiMN, TLesniMnozina);

std::string TRadekRozhodnuti::GetTypRozh_nazev()
{
    auto* sets = dynamic_cast<TCiselMevra*>(GetciselMevraOwnEnt());
    // The two early answers differ: "nil" when no code sets are reached, "*0" when they hold no
    // decision types.
    if (!sets)
        return "nil";
    TTypRozhodnutiMN* types = sets->GetTypRozhodnuti();
    if (!types)
        return "*0";
    return types->HodnotaDle("JedinecnyTyp", GetJedinecnyTyp(), "Popis");
}

std::string TRadekRozhodnuti::GetOddDilPorPsk() const
{
    // Compartment 12 with "A", "b" and "1" gives "  12Ab1".
    return forest::DoplnZleva(std::to_string(m_odd), 4, U' ') + m_dil + m_por + m_psk;
}

std::string TRadekRozhodnuti::GetOddDilPorPskMinus() const
{
    return forest::DoplnZleva(std::to_string(m_odd), 4, U'-') + m_dil + m_por + m_psk;
}

std::string TRadekRozhodnuti::GetJedinecnyTyp() const
{
    // The getter is used instead of the field so that an empty kind counts as "S": with type 3 the
    // key is "S3".
    return forest::BezMezer(GetDruhRozh() + std::to_string(m_typRozh));
}

void TRadekRozhodnutiMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TRadekRozhodnuti::StaticClass());
    SetPredponaName("R_ROZHOD");
}
