/*
 * Supplies the colour and symbol of map areas from the units themselves. Two base interprets, one
 * for forest units and one for cadastral elements, read the unit's own GetBarva and GetZnacka, and
 * fall back to TGeometryAreaElementInterpret for any other object. The interprets derived from
 * them differ here just in the element class they answer. As does the type check for both bases,
 * with a one-class memory that saves repeated walks up the class chain.
 */
#include "mapmodels/MapAreaInterprets.h"

#include "kernel/TMevraClasses.h"
#include "mapmodels/Tgis_ForestUnit.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_KatastralElement.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "mapmodels/ThematicForestElements.h"

namespace {

/// The element as a T; the interprets are handed only objects of their class, but a caller may err. The class
/// record answers first: `known`, a class found earlier to descend from T, by one comparison, else a walk up the
/// class chain, which `known` then remembers; the run-time type only when the record does not name T.
template <class T> const T* As(const TElement* element, const kernel::ElementClass*& known)
{
    // Has to precede ClassType, which is called through the pointer.
    if (!element)
        return nullptr;
    const kernel::ElementClass& cls = element->ClassType();
    // The cheap comparison stands first, so a run of objects of one class walks the chain once.
    // Objects of alternating classes still get the right answer but walk it each time, as a single
    // class is remembered.
    if (&cls == known || cls.InheritsFrom(T::StaticClass()))
    {
        // The memory must serve one T alone: a class remembered for another T would pass the
        // comparison and make the cast below wrong.
        known = &cls;
        // No run-time check is needed here, because the class record has just shown that the
        // object descends from T.
        return static_cast<const T*>(element);
    }
    // Leaves `known` as it was, so an object recognised this way takes the long route at each
    // call.
    return dynamic_cast<const T*>(element);
}

} // namespace

// The second name is the parent class. The two bases hang on TGeometryAreaElementInterpret, and
// the others on one of these two, whose colour and symbol methods they inherit.
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_ForestUnitInterpret, TGeometryAreaElementInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_KatastralElementInterpret, TGeometryAreaElementInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_LSInterpret, Tgis_ForestUnitInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_OddeleniInterpret, Tgis_ForestUnitInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_PorostInterpret, Tgis_ForestUnitInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_PorostniSkupinaInterpret, Tgis_ForestUnitInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(TSRFPlochaInterpret, Tgis_ForestUnitInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(TTezPlochaInterpret, Tgis_ForestUnitInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_UserAreaElementInterpret, Tgis_ForestUnitInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_LTInterpret, Tgis_ForestUnitInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_KatastrInterpret, Tgis_KatastralElementInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_SkupinaParcelInterpret, Tgis_KatastralElementInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_ParcelaInterpret, Tgis_KatastralElementInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_ParcelaCastInterpret, Tgis_KatastralElementInterpret);

// The general answer for forest units; each interpret derived from this one overrides it with its
// own class.
const kernel::ElementClass& Tgis_ForestUnitInterpret::GetElementClass() const
{
    return Tgis_ForestUnit::StaticClass();
}

std::int32_t Tgis_ForestUnitInterpret::GetElementColor(TElement* element) const
{
    // A null element also gives a null unit, and is then left to the inherited method. The method
    // is const yet updates m_numberedClass through the reference, so that member has to stay
    // mutable.
    const auto* unit = As<Tgis_ForestUnit>(element, m_numberedClass);
    return unit ? unit->GetBarva() : TGeometryAreaElementInterpret::GetElementColor(element);
}

std::int32_t Tgis_ForestUnitInterpret::GetElementSymbol(TElement* element) const
{
    // Shares its remembered class with GetElementColor: asking for the colour and then the symbol
    // of one unit costs a single walk at most.
    const auto* unit = As<Tgis_ForestUnit>(element, m_numberedClass);
    return unit ? unit->GetZnacka() : TGeometryAreaElementInterpret::GetElementSymbol(element);
}

const kernel::ElementClass& Tgis_KatastralElementInterpret::GetElementClass() const
{
    return Tgis_KatastralElement::StaticClass();
}

std::int32_t Tgis_KatastralElementInterpret::GetElementColor(TElement* element) const
{
    // Same path as for forest units, but checked against Tgis_KatastralElement. A forest unit that
    // is no cadastral element would get the inherited colour here.
    const auto* unit = As<Tgis_KatastralElement>(element, m_numberedClass);
    return unit ? unit->GetBarva() : TGeometryAreaElementInterpret::GetElementColor(element);
}

std::int32_t Tgis_KatastralElementInterpret::GetElementSymbol(TElement* element) const
{
    // Must keep the same T as GetElementColor above, since both use one m_numberedClass.
    const auto* unit = As<Tgis_KatastralElement>(element, m_numberedClass);
    return unit ? unit->GetZnacka() : TGeometryAreaElementInterpret::GetElementSymbol(element);
}

// From here on, each override narrows the class an interpret answers for; colour and symbol still
// go through the base, which checks for the general unit and not for this narrower class.
const kernel::ElementClass& Tgis_LSInterpret::GetElementClass() const
{
    return Tgis_LS::StaticClass();
}

const kernel::ElementClass& Tgis_OddeleniInterpret::GetElementClass() const
{
    return Tgis_Oddeleni::StaticClass();
}

const kernel::ElementClass& Tgis_PorostInterpret::GetElementClass() const
{
    return Tgis_Porost::StaticClass();
}

const kernel::ElementClass& Tgis_PorostniSkupinaInterpret::GetElementClass() const
{
    return Tgis_PorostniSkupina::StaticClass();
}

const kernel::ElementClass& TSRFPlochaInterpret::GetElementClass() const
{
    return TSRFPlocha::StaticClass();
}

const kernel::ElementClass& TTezPlochaInterpret::GetElementClass() const
{
    // The element class is spelt with TEZ in capitals, unlike its interpret.
    return TTEZPlocha::StaticClass();
}

const kernel::ElementClass& Tgis_UserAreaElementInterpret::GetElementClass() const
{
    return Tgis_UserAreaElement::StaticClass();
}

const kernel::ElementClass& Tgis_LTInterpret::GetElementClass() const
{
    return Tgis_LT::StaticClass();
}

// The cadastral interprets start here, with Tgis_KatastralElementInterpret as their base.
const kernel::ElementClass& Tgis_KatastrInterpret::GetElementClass() const
{
    return Tgis_Katastr::StaticClass();
}

const kernel::ElementClass& Tgis_SkupinaParcelInterpret::GetElementClass() const
{
    return Tgis_SkupinaParcel::StaticClass();
}

const kernel::ElementClass& Tgis_ParcelaInterpret::GetElementClass() const
{
    return Tgis_Parcela::StaticClass();
}

const kernel::ElementClass& Tgis_ParcelaCastInterpret::GetElementClass() const
{
    return Tgis_ParcelaCast::StaticClass();
}

// Registers the interprets of concrete units; the two general bases are left out. A new interpret
// needs its class definition above as well as a line here.
void RegisterMapAreaInterprets()
{
    RegisterMevraClass(Tgis_LSInterpret::StaticClass());
    RegisterMevraClass(Tgis_OddeleniInterpret::StaticClass());
    RegisterMevraClass(Tgis_PorostInterpret::StaticClass());
    RegisterMevraClass(Tgis_PorostniSkupinaInterpret::StaticClass());
    RegisterMevraClass(TSRFPlochaInterpret::StaticClass());
    RegisterMevraClass(TTezPlochaInterpret::StaticClass());
    RegisterMevraClass(Tgis_UserAreaElementInterpret::StaticClass());
    RegisterMevraClass(Tgis_LTInterpret::StaticClass());
    RegisterMevraClass(Tgis_KatastrInterpret::StaticClass());
    RegisterMevraClass(Tgis_SkupinaParcelInterpret::StaticClass());
    RegisterMevraClass(Tgis_ParcelaInterpret::StaticClass());
    RegisterMevraClass(Tgis_ParcelaCastInterpret::StaticClass());
}
