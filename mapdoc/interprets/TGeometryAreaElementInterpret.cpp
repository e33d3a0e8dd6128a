#include "mapdoc/interprets/TGeometryAreaElementInterpret.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "graphics/TCoordinate.h"
#include "kernel/PropInfo.h"
#include "outside/symbol/AreaFill.h"
#include "outside/symbol/TPlosneZnacky.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"

#include <algorithm>
#include <cstdint>
#include <exception>

namespace {

constexpr kernel::PropInfo kGeometryAreaProperties[] = {
    kernel::Property<&TGeometryAreaElementInterpret::GetUseColor, &TGeometryAreaElementInterpret::SetUseColor>(
        "UseColor"),
    kernel::Property<&TGeometryAreaElementInterpret::GetUseSymbol, &TGeometryAreaElementInterpret::SetUseSymbol>(
        "UseSymbol"),
    kernel::Property<&TGeometryAreaElementInterpret::GetColor, &TGeometryAreaElementInterpret::SetColor>("Color"),
    kernel::Property<&TGeometryAreaElementInterpret::GetSymbol, &TGeometryAreaElementInterpret::SetSymbol>("Symbol"),
};

bool IsExactly(const TElement* element, const kernel::ElementClass& cls)
{
    return element && &element->ClassType() == &cls;
}

/// The element as a T, or null: the class record answers first (its own class, then a walk up the class chain),
/// the run-time type only for an element whose record does not name T, so the casts of every drawn object stay
/// cheap.
template <class T> T* As(TElement* element)
{
    if (element && (&element->ClassType() == &T::StaticClass() || element->Is<T>()))
        return static_cast<T*>(element);
    return dynamic_cast<T*>(element);
}

/// Asks the processor to bring `bytes` from `address` into its cache, every line they touch (an object rarely
/// starts a line, and its last fields may lie on the line after); a hint that reads nothing.
void FetchAhead(const void* address, int bytes)
{
    constexpr int kMostBytes = 512; // the fields a drawing reads lie near the start of an object
    constexpr std::uintptr_t kLine = 64;
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t end = start + static_cast<std::uintptr_t>(std::clamp(bytes, 1, kMostBytes));
    for (std::uintptr_t line = start & ~(kLine - 1); line < end; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGeometryAreaElementInterpret, TRectInterpret, kGeometryAreaProperties);

bool mapdoc::IsLargeEnough(const TDevice& device, const TRectEntity& extent, double pixels)
{
    const TPageProjection* projection = device.GetProjection();
    return projection && extent.GetMaxLength() >= projection->GetModelLength(pixels);
}

TGeometryAreaElementInterpret::TGeometryAreaElementInterpret() = default;

TGeometryAreaElementInterpret::~TGeometryAreaElementInterpret() = default;

const kernel::ElementClass& TGeometryAreaElementInterpret::GetElementClass() const
{
    return TGeometryElement::StaticClass();
}

std::int32_t TGeometryAreaElementInterpret::GetElementColor(TElement*) const
{
    return 10;
}

std::int32_t TGeometryAreaElementInterpret::GetElementSymbol(TElement*) const
{
    return 1;
}

bool TGeometryAreaElementInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return &cls == &TAreaCollection::StaticClass() || &cls == &GetElementClass();
}

bool TGeometryAreaElementInterpret::QGoInside(TElement* element)
{
    // The objects drawn, nearly every element met, answer by their own class before the walk up the class chain.
    if (!element || IsExactly(element, GetElementClass()) || !element->Is<TEntity>())
        return false;
    return !EnteredByCaller(element);
}

bool TGeometryAreaElementInterpret::QProcessBefore(TElement* element)
{
    m_admitted = {};
    if (!element)
        return false;
    try
    {
        const kernel::ElementClass& cls = element->ClassType();
        if (&cls == &TAreaCollection::StaticClass())
        {
            const auto& collection = static_cast<const TAreaCollection&>(*element);
            m_useColor = collection.GetUseColor();
            m_color = collection.GetColor();
            m_useSymbol = collection.GetUseSymbol();
            m_symbol = collection.GetSymbol();
            m_aheadList = &collection;
            m_aheadSlot = 0;
            return false;
        }
        if (&cls != &GetElementClass())
            return false;
        LookAhead(element);
        TGeometry* geometry = static_cast<TGeometryElement*>(element)->GetGeometry();
        TDevice* device = GetDevice();
        if (!geometry || !device || !mapdoc::IsLargeEnough(*device, *geometry) || !IsInView(*geometry))
            return false;
        m_admitted = {element, device, geometry};
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void TGeometryAreaElementInterpret::Process(TElement* element)
{
    // Right after QProcessBefore let the object through, nothing has run that could change what it found.
    const Admitted admitted = element && element == m_admitted.element ? m_admitted : Admitted{};
    m_admitted = {};
    auto* object = admitted.element ? static_cast<TGeometryElement*>(element) : As<TGeometryElement>(element);
    TDevice* device = admitted.element ? admitted.device : GetDevice();
    if (!object || !device)
        return;
    TGeometry* geometry = admitted.element ? admitted.geometry : object->GetGeometry();
    if (!geometry)
        return;
    const std::int32_t colorNumber = GetElementColor(element);
    const std::int32_t symbol = GetElementSymbol(element);
    if (IsExactly(geometry, TMultiAreaElement::StaticClass()))
    {
        for (int i = 0; i < geometry->ElementsCount(); ++i)
            if (auto* part = As<TAreaElement>(geometry->Get(i)))
                DrawPart(*device, *part, colorNumber, symbol, false);
    }
    else if (auto* area = As<TAreaElement>(geometry))
        DrawPart(*device, *area, colorNumber, symbol, geometry == admitted.geometry);
}

void TGeometryAreaElementInterpret::DrawPart(TDevice& device, TAreaElement& part, std::int32_t colorNumber,
                                             std::int32_t symbol, bool inView)
{
    if (!inView && !IsInView(part))
        return;
    try
    {
        symbol::AreaLook look;
        look.useColor = m_useColor;
        look.color = m_color;
        look.symbol = m_useSymbol ? m_symbol : symbol;
        look.colorNumber = colorNumber;
        symbol::DrawAreaByLook(device, m_hatches.get(), part, look);
    }
    catch (const std::exception&)
    {
        device.NoteUndrawn();
        platform::Notify().Beep();
    }
}

void TGeometryAreaElementInterpret::LookAhead(const TElement* element)
{
    if (!m_aheadList)
        return;
    // Objects of other classes, handed to other interprets, or empty slots may lie between two drawn objects.
    constexpr int kSlotsSearched = 8;
    const TEntity& list = *m_aheadList;
    int slot = m_aheadSlot;
    while (slot < m_aheadSlot + kSlotsSearched && list.ListedChild(slot) != element)
        ++slot;
    if (slot == m_aheadSlot + kSlotsSearched)
    {
        m_aheadList = nullptr; // walked out of order: no more hints for this collection
        return;
    }
    m_aheadSlot = slot + 1;
    const kernel::ElementClass& drawn = GetElementClass();
    // Each stage reads only what the stage before fetched one object earlier: the object, its geometry, the
    // geometry's extent (whose size and place decide whether the object is drawn), the extent's corners and the
    // geometry's vertices.
    if (const TElement* object = list.ListedChild(slot + 4))
        FetchAhead(object, drawn.instanceSize);
    const auto geometryOf = [&](int at) -> const TGeometry* {
        const TElement* object = list.ListedChild(at);
        return object && &object->ClassType() == &drawn ? static_cast<const TGeometryElement*>(object)->GetGeometry()
                                                        : nullptr;
    };
    if (const TGeometry* geometry = geometryOf(slot + 3))
        FetchAhead(geometry, TAreaElement::StaticClass().instanceSize);
    if (const TGeometry* geometry = geometryOf(slot + 2))
        geometry->PrefetchExtent();
    const TGeometry* geometry = geometryOf(slot + 1);
    if (!geometry || &geometry->ClassType() != &TAreaElement::StaticClass())
        return;
    geometry->PrefetchExtentCorners();
    constexpr int kVerticesFetched = 64;
    for (int i = 0; i < kVerticesFetched; ++i)
    {
        const TElement* vertex = geometry->ListedChild(i);
        if (!vertex)
            break;
        FetchAhead(vertex, T2DCoordinate::StaticClass().instanceSize);
    }
}

void TGeometryAreaElementInterpret::Reset(TDevice* device)
{
    m_aheadList = nullptr;
    m_admitted = {};
    TRectInterpret::Reset(device);
    m_hatches = symbol::LoadAreaHatches(device);
}

void TGeometryAreaElementInterpret::Close()
{
    m_aheadList = nullptr;
    m_admitted = {};
    m_hatches.reset();
    TRectInterpret::Close();
}

bool TGeometryAreaElementInterpret::CanUniGoInside(TElement* element)
{
    return IsExactly(element, TAreaCollection::StaticClass()) && IsInView(static_cast<TRectEntity&>(*element));
}

void TGeometryAreaElementInterpret::LoadAllHatchSymbols()
{
    if (m_hatches)
        m_hatches->PridejVsechnyZnacky();
}
