/*
 * Ties a layer to the interpret that draws it and keeps the two in step on colour.
 * SetInterpretName goes through SetInterpret, which drops the previous interpret, settles who
 * frees the new one and hands it the stored colour settings. Later changes are forwarded by
 * property name, so an interpret without such a property is left alone.
 */
#include "outside/interpret/TInterpretLayer.h"

#include "kernel/PropInfo.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"
#include "outside/interpret/InterpretByName.h"
#include "outside/interpret/TInterpret.h"

namespace {

constexpr kernel::PropInfo kInterpretLayerProperties[] = {
    kernel::Property<&TInterpretLayer::GetSource, &TInterpretLayer::SetSource>("Source"),
    kernel::Property<&TInterpretLayer::GetLayerType, &TInterpretLayer::SetLayerType>("LayerType"),
    kernel::Property<&TInterpretLayer::GetTransparency, &TInterpretLayer::SetTransparency>("Transparency"),
    kernel::Property<&TInterpretLayer::GetColor, &TInterpretLayer::SetColor>("Color"),
    kernel::Property<&TInterpretLayer::GetUseColor, &TInterpretLayer::SetUseColor>("UseColor"),
    kernel::Property<&TInterpretLayer::GetAsText, &TInterpretLayer::SetAsText>("AsText"),
    kernel::Property<&TInterpretLayer::GetSwitchedOff, &TInterpretLayer::SetSwitchedOff>("SwitchedOff"),
    kernel::Property<&TInterpretLayer::GetInterpretName, &TInterpretLayer::SetInterpretName>("InterpretName"),
    kernel::ReadOnly<&TInterpretLayer::GetLayClassName>("LayClassName"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TInterpretLayer, TRectEntity, kInterpretLayerProperties);

void TInterpretLayer::Destroy()
{
    DropInterpret();
    TRectEntity::Destroy();
}

void TInterpretLayer::DropInterpret()
{
    TInterpret* previous = m_interpret.Get();
    const bool owned = m_ownsInterpret;
    // Both fields are cleared before the free, so anything that reaches the layer during the
    // interpret's destruction finds it already detached and cannot free it twice.
    m_interpret = nullptr;
    m_ownsInterpret = false;
    if (previous && owned)
        kernel::Free(previous);
}

void TInterpretLayer::SetInterpret(TInterpret* interpret)
{
    // Setting the same interpret again must stop here: DropInterpret would free an owned one that
    // is about to be stored.
    if (interpret == m_interpret.Get())
        return;
    DropInterpret();
    if (!interpret)
        return;
    m_interpret = interpret;
    // An interpret nobody owns becomes the layer's to free; one with an owner is only referenced
    // and outlives DropInterpret.
    m_ownsInterpret = interpret->NoOwners();
    // The layer's colour settings reach a new interpret as they reach the old one.
    if (m_useColor)
        SetUseColor(true);
    // Colour 0 is not passed on, so the new interpret then keeps its own Color.
    if (m_color != 0)
        SetColor(m_color);
}

void TInterpretLayer::SetInterpretName(const std::string& className)
{
    SetInterpret(interpret::NewOfClass(className));
}

std::string TInterpretLayer::GetInterpretName() const
{
    return interpret::ClassNameOf(GetInterpret());
}

void TInterpretLayer::SetAsText(bool asText)
{
    m_asText = asText;
}

std::string TInterpretLayer::GetLayClassName() const
{
    TElement* data = ElementsCount() > 0 ? Get(0) : nullptr;
    if (!data)
        return {};
    auto* entity = dynamic_cast<TEntity*>(data);
    // The first child speaks for a container: one whose first child is a TRoad answers "TRoad", an
    // empty one its own class name.
    TElement* first = entity && entity->ElementsCount() > 0 ? entity->Get(0) : nullptr;
    return (first ? first : data)->ClassType().name;
}

void TInterpretLayer::SetUseColor(bool value)
{
    // Stored even without an interpret, so that SetInterpret can hand it on later.
    m_useColor = value;
    if (TInterpret* interpret = GetInterpret(); interpret && interpret->HasPropertyByName("UseColor"))
        interpret->SetPropertyBooleanByName("UseColor", value);
}

void TInterpretLayer::SetColor(std::int32_t color)
{
    m_color = color;
    if (TInterpret* interpret = GetInterpret(); interpret && interpret->HasPropertyByName("Color"))
        interpret->SetPropertyLongIntByName("Color", color);
}
