#include "space/TGeometryElement.h"

#include "kernel/CzechCollation.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "platform/MessageQueue.h"
#include "platform/Services.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometry.h"

namespace {

// The extent properties (MinX, MinY, Width, Height, AbsRefX, AbsRefY) are the rectangle entity's: they reach the
// geometry through the GetRect and GetRefCoordinate overrides.
constexpr kernel::PropInfo kGeometryElementProperties[] = {
    kernel::ReadOnly<&TGeometryElement::GetSpaceID>("SpaceID"),
    kernel::Property<&TGeometryElement::GetGroup, &TGeometryElement::SetGroup>("Group"),
    kernel::Property<&TGeometryElement::GetGeometry, &TGeometryElement::SetGeometry>("Geometry"),
    kernel::WriteOnly<&TGeometryElement::AddGeometry>("NextGeometry"),
    kernel::ReadOnly<&TGeometryElement::GetNoGeometry>("NoGeometry"),
    kernel::ReadOnly<&TGeometryElement::GetMultiElement>("MultiElement"),
    kernel::Property<&TGeometryElement::GetAngle, &TGeometryElement::SetAngle>("Angle"),
    kernel::Property<&TGeometryElement::GetGIndex, &TGeometryElement::SetGIndex>("GIndex"),
};

constexpr kernel::PropInfo kPropertyGeometryElementProperties[] = {
    kernel::Property<&TPropertyGeometryElement::GetProperties, &TPropertyGeometryElement::SetProperties>("Properties"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGeometryElement, TRectEntity, kGeometryElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPropertyGeometryElement, TGeometryElement, kPropertyGeometryElementProperties);

// --- Geometry ---

TGeometry* TGeometryElement::GetGeometry() const
{
    // Checked again after any change of the child list: the cached child may have left by any path. A geometry
    // set explicitly stays the answer while the list still holds it.
    if (m_geometryVersion != ChildListVersion())
    {
        if (!m_geometry || IndexOf(m_geometry) < 0)
            m_geometry = FindElementClass<TGeometry>();
        m_geometryVersion = ChildListVersion();
    }
    return m_geometry;
}

void TGeometryElement::SetGeometry(TGeometry* geometry)
{
    TGeometry* old = GetGeometry();
    if (old == geometry)
        return;
    if (old)
    {
        m_geometry = nullptr;
        FreeElement(old);
    }
    if (!geometry)
        return;
    // The object's own extent and reference point, not those of a further geometry child.
    TRectEntity::SetRect(nullptr);
    TRectEntity::SetRefCoordinate(nullptr);
    AddElement(geometry);
    m_geometry = geometry;
    m_geometryVersion = ChildListVersion();
}

double TGeometryElement::GetAngle() const
{
    const TGeometry* geometry = GetGeometry();
    return geometry ? geometry->GetAngle() : 0.0;
}

void TGeometryElement::SetAngle(double angle)
{
    if (TGeometry* geometry = GetGeometry())
        geometry->SetAngle(angle);
}

std::int32_t TGeometryElement::GetGIndex() const
{
    const TGeometry* geometry = GetGeometry();
    return geometry ? geometry->GetGIndex() : 0;
}

void TGeometryElement::SetGIndex(std::int32_t index)
{
    if (TGeometry* geometry = GetGeometry())
        geometry->SetGIndex(index);
}

// --- Virtual slots ---

std::int32_t TGeometryElement::GetSpaceID() const
{
    return -1;
}

std::int32_t TGeometryElement::GetGroup() const
{
    return -1;
}

void TGeometryElement::SetGroup(std::int32_t)
{
}

bool TGeometryElement::GetMultiElement() const
{
    return false;
}

const kernel::ElementClass* TGeometryElement::GetMultiElementClass() const
{
    return nullptr;
}

void TGeometryElement::on_tm_DivideGeometry(TMevraMessage*& msg, bool&)
{
    if (!msg)
        return;
    TElement* data = msg->GetData();
    TGeometry* geometry = GetGeometry();
    if (!geometry || msg->GetSender() != geometry || !data || !data->Is<TGeometry>())
        return;
    // Nobody would adopt a copy of an object without owners.
    if (NoOwners())
        return;
    auto* piece = static_cast<TGeometry*>(data);
    TElement* created = CreateElementCopy(this);
    if (!created)
        return;
    // The copy is of this object's class. It briefly holds the old geometry too, which it only detaches.
    auto* copy = static_cast<TGeometryElement*>(created);
    copy->SetGeometry(piece);
    AfterCopy(copy);
    PostMsgToOwners(tm_DivideGeometry, copy, false);
    // The owners adopt the copy now, before the tool that cut the geometry goes on; a handler may free it too.
    const kernel::Alive copyAlive(copy);
    kernel::PumpMessages();
    // A copy no owner took would leak. Dropped only when no message may still point at it; the piece stays with
    // its other holders.
    if (copyAlive && copy->NoOwners() && platform::Queue().PendingCount() == 0)
    {
        copy->RemoveElement(piece);
        kernel::Free(copy);
    }
}

void TGeometryElement::AfterCopy(TGeometryElement*)
{
}

void TGeometryElement::AddGeometry(TGeometry* geometry)
{
    TGeometry* current = GetGeometry();
    if (!geometry || geometry == current)
        return;
    const kernel::ElementClass* multiClass = GetMultiElementClass();
    if (!current || !GetMultiElement() || !multiClass || !multiClass->InheritsFrom(TGeometry::StaticClass()))
    {
        SetGeometry(geometry);
        return;
    }
    if (&current->ClassType() != multiClass)
    {
        TElement* created = multiClass->CreateInstance();
        if (!created)
            return;
        auto* whole = static_cast<TGeometry*>(created);
        whole->AddAndUpdateRect(current);
        whole->SetAbsRefX(current->GetRefX());
        whole->SetAbsRefY(current->GetRefY());
        // The old geometry, now also held by the whole, is only detached from this object.
        SetGeometry(whole);
        current = whole;
    }
    if (&geometry->ClassType() == multiClass)
    {
        // Its parts join this object's geometry; the added geometry itself is neither adopted nor freed.
        for (int i = 0; i < geometry->ElementsCount(); ++i)
            current->AddAndUpdateRect(geometry->Get(i));
    }
    else
        current->AddAndUpdateRect(geometry);
}

TGeometry* TGeometryElement::GetSimpleGeometryByXY(double x, double y, double tolerance)
{
    TGeometry* geometry = GetGeometry();
    return geometry ? geometry->GetSimpleGeometryByXY(x, y, tolerance) : nullptr;
}

// --- Overrides ---

void TGeometryElement::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    TRectEntity::HandleMessage(msg, handled);
    if (!handled && msg && msg->GetMessage() == tm_DivideGeometry)
        on_tm_DivideGeometry(msg, handled);
}

TElement* TGeometryElement::FindElementName(const std::string& name) const
{
    if (kernel::SameText(name, "GEOMETRY"))
        return GetGeometry();
    return TRectEntity::FindElementName(name);
}

TRectangle* TGeometryElement::GetRect() const
{
    const TGeometry* geometry = GetGeometry();
    return geometry ? geometry->GetRect() : TRectEntity::GetRect();
}

void TGeometryElement::SetRect(TRectangle* rect)
{
    if (TGeometry* geometry = GetGeometry())
        geometry->SetRect(rect);
    else
        TRectEntity::SetRect(rect);
}

T2DCoordinate* TGeometryElement::GetRefCoordinate() const
{
    const TGeometry* geometry = GetGeometry();
    return geometry ? geometry->GetRefCoordinate() : TRectEntity::GetRefCoordinate();
}

void TGeometryElement::SetRefCoordinate(T2DCoordinate* coordinate)
{
    if (TGeometry* geometry = GetGeometry())
        geometry->SetRefCoordinate(coordinate);
    else
        TRectEntity::SetRefCoordinate(coordinate);
}

bool TGeometryElement::IsOverRegionEx(double x1, double y1, double x2, double y2)
{
    TGeometry* geometry = GetGeometry();
    return geometry ? geometry->IsOverRegionEx(x1, y1, x2, y2) : TRectEntity::IsOverRegionEx(x1, y1, x2, y2);
}

bool TGeometryElement::IsHit(const TCoordinate* coordinate, double tolerance)
{
    TGeometry* geometry = GetGeometry();
    return geometry && geometry->IsHit(coordinate, tolerance);
}

bool TGeometryElement::IsHitByXY(double x, double y, double tolerance)
{
    TGeometry* geometry = GetGeometry();
    return geometry && geometry->IsHitByXY(x, y, tolerance);
}

void TGeometryElement::Update()
{
    if (!GetGeometry())
        TRectEntity::Update();
}

void TGeometryElement::ExtentChanged()
{
    if (TGeometry* geometry = GetGeometry())
        geometry->MarkEdited();
}

// --- TPropertyGeometryElement ---

TDynamicProperties* TPropertyGeometryElement::GetProperties() const
{
    if (m_propertiesVersion != ChildListVersion())
    {
        if (!m_properties || IndexOf(m_properties) < 0)
            m_properties = FindElementClass<TDynamicProperties>();
        m_propertiesVersion = ChildListVersion();
    }
    return m_properties;
}

void TPropertyGeometryElement::SetProperties(TDynamicProperties* properties)
{
    TElement* field = GetProperties();
    if (field == properties)
        return;
    ExchangeFieldElement(field, properties);
    m_properties = properties;
    // Without a new set the next look-up searches the children again.
    if (properties)
        m_propertiesVersion = ChildListVersion();
}

bool TPropertyGeometryElement::HasPropertyByName(const std::string& name)
{
    if (TGeometryElement::HasPropertyByName(name))
        return true;
    TDynamicProperties* properties = GetProperties();
    return properties && properties->HasPropertyByName(name);
}

std::string TPropertyGeometryElement::GetPropertyStringByName(const std::string& name)
{
    std::string text = TGeometryElement::GetPropertyStringByName(name);
    if (!text.empty())
        return text;
    TDynamicProperties* properties = GetProperties();
    return properties ? properties->GetPropertyStringByName(name) : std::string();
}

void TPropertyGeometryElement::SetPropertyStringByName(const std::string& name, const std::string& text)
{
    if (GetPropIndex(this, name) >= 0)
        TGeometryElement::SetPropertyStringByName(name, text);
    else if (TDynamicProperties* properties = GetProperties())
        properties->SetPropertyStringByName(name, text);
}

void TPropertyGeometryElement::AfterCopy(TGeometryElement* copy)
{
    TGeometryElement::AfterCopy(copy);
    TDynamicProperties* properties = GetProperties();
    if (!properties || !copy || !copy->Is<TPropertyGeometryElement>())
        return;
    static_cast<TPropertyGeometryElement*>(copy)->SetProperties(properties->MakeSelfCopy());
}
