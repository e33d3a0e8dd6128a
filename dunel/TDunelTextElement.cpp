/*
 * Keeps a block text's start point, style values and string behind published properties. The style
 * values sit in the element itself, while the string is passed through to the text geometry, so
 * that geometry has to be attached before a text is set. The start point is made on demand and
 * freed in Destroy.
 */
#include "dunel/TDunelTextElement.h"

#include "dunel/CheckedFields.h"
#include "graphics/TCoordinate.h"
#include "kernel/PropInfo.h"
#include "space/TGeometry.h"

namespace {

constexpr kernel::PropInfo kDunelTextElementProperties[] = {
    kernel::Property<&TDunelTextElement::GetTextAtrib, &TDunelTextElement::SetTextAtrib>("TextAtrib"),
    kernel::Property<&TDunelTextElement::GetStartPoint, &TDunelTextElement::SetStartPoint>("StartPoint"),
    kernel::Property<&TDunelTextElement::GetCodePage, &TDunelTextElement::SetCodePage>("CodePage"),
    kernel::Property<&TDunelTextElement::GetDunelFont, &TDunelTextElement::SetDunelFont>("DunelFont"),
    kernel::Property<&TDunelTextElement::GetHeight, &TDunelTextElement::SetHeight>("Height"),
    kernel::Property<&TDunelTextElement::GetWidthCoef, &TDunelTextElement::SetWidthCoef>("WidthCoef"),
    kernel::Property<&TDunelTextElement::GetDirection, &TDunelTextElement::SetDirection>("Direction"),
    kernel::Property<&TDunelTextElement::GetSlope, &TDunelTextElement::SetSlope>("Slope"),
    kernel::Property<&TDunelTextElement::GetDistance, &TDunelTextElement::SetDistance>("Distance"),
    kernel::Property<&TDunelTextElement::GetTextMode, &TDunelTextElement::SetTextMode>("TextMode"),
    kernel::Property<&TDunelTextElement::GetText, &TDunelTextElement::SetText>("Text"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDunelTextElement, TDunelElement, kDunelTextElementProperties);

TCoordinate* TDunelTextElement::GetStartPoint()
{
    // A reader never has to test for a missing point: after SetStartPoint(nullptr) the next read
    // makes a fresh one here.
    if (!m_startPoint)
        m_startPoint = kernel::NewElement<T2DCoordinate>();
    return m_startPoint;
}

void TDunelTextElement::SetStartPoint(TCoordinate* point)
{
    // Without this test, setting the point already held would free it and then keep the dangling
    // pointer.
    if (point == m_startPoint)
        return;
    kernel::Free(m_startPoint);
    m_startPoint = point;
}

void TDunelTextElement::SetDunelFont(std::int32_t font)
{
    // The check runs before the assignment, so 256 raises the error and the earlier font stays.
    m_dunelFont = dunel::CheckedByte(font);
}

void TDunelTextElement::SetTextMode(std::int32_t mode)
{
    m_textMode = dunel::CheckedByte(mode);
}

std::string TDunelTextElement::GetText() const
{
    const TGeometry* geometry = GetGeometry();
    // The kind is tested first because the static_cast itself checks nothing.
    return geometry && geometry->Is<TTextElement>() ? static_cast<const TTextElement*>(geometry)->GetText()
                                                    : std::string();
}

void TDunelTextElement::SetText(const std::string& text)
{
    TGeometry* geometry = GetGeometry();
    if (geometry && geometry->Is<TTextElement>())
        static_cast<TTextElement*>(geometry)->SetText(text);
}

char32_t TDunelTextElement::GetObjectType() const
{
    return U'T';
}

void TDunelTextElement::Destroy()
{
    // The point is no child of the element, so it is released here explicitly.
    kernel::Free(m_startPoint);
    m_startPoint = nullptr;
    TDunelElement::Destroy();
}
