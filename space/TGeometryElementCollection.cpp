/*
 * Defines a collection element with four kinds and keeps it complete when a member is divided.
 * HandleMessage hands a tm_DivideGeometry that the inherited handling left open to the virtual
 * on_tm_DivideGeometry, which takes the message's Data in as a further child.
 */
#include "space/TGeometryElementCollection.h"

#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "space/TGeometry.h"

namespace {

constexpr kernel::PropInfo kGeometryElementCollectionProperties[] = {
    kernel::Property<&TGeometryElementCollection::GetColor, &TGeometryElementCollection::SetColor>("Color"),
    kernel::Property<&TGeometryElementCollection::GetUseColor, &TGeometryElementCollection::SetUseColor>("UseColor"),
    kernel::Property<&TGeometryElementCollection::GetSymbol, &TGeometryElementCollection::SetSymbol>("Symbol"),
    kernel::Property<&TGeometryElementCollection::GetUseSymbol, &TGeometryElementCollection::SetUseSymbol>("UseSymbol"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGeometryElementCollection, TRectEntity, kGeometryElementCollectionProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPointCollection, TGeometryElementCollection);
QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineCollection, TGeometryElementCollection);
QUORDA_DEFINE_ELEMENT_CLASS(TAreaCollection, TGeometryElementCollection);
QUORDA_DEFINE_ELEMENT_CLASS(TTextCollection, TGeometryElementCollection);

void TGeometryElementCollection::on_tm_DivideGeometry(TMevraMessage*& msg, bool&)
{
    // A null message and a message without Data both end as null here and change nothing.
    TElement* data = msg ? msg->GetData() : nullptr;
    if (data && data->Is<TRectEntity>())
        AddElement(data);
}

void TGeometryElementCollection::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // The inherited handling gets both arguments by reference and may change them, so both are
    // tested again before the code is read.
    TRectEntity::HandleMessage(msg, handled);
    if (!handled && msg && msg->GetMessage() == tm_DivideGeometry)
        on_tm_DivideGeometry(msg, handled);
}
