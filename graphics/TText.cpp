/*
 * Holds a text with its font attributes in a rectangle entity's frame and carries them through
 * streaming and envelope copies. The height has no field here: updating, loading and copying all
 * hand it to SetHeight.
 */
#include "graphics/TText.h"

#include "kernel/PropInfo.h"
#include "kernel/UnsignedProperty.h"
#include "platform/ComponentStream.h"

namespace {

// After the rectangle entity's; all stored. The height is the rectangle entity's Height.
constexpr kernel::PropInfo kTextProperties[] = {
    kernel::Property<&TText::GetText, &TText::SetText>("Text"),
    kernel::Property<&TText::GetOrientation, &TText::SetOrientation>("Orientation"),
    kernel::Property<&TText::GetColor, &TText::SetColor>("Color"),
    kernel::Property<&TText::GetFontName, &TText::SetFontName>("FontName"),
    kernel::Property<&TText::GetFontStyle, &TText::SetFontStyle>("FontStyle"),
    kernel::UnsignedProperty<&TText::GetCharset, &TText::SetCharset>("Charset"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TText, TRectEntity, kTextProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TTextBlok, TText);

void TText::SetFont(const graphics::Font& font)
{
    m_fontName = font.name;
    m_color = font.color;
    m_fontStyle = font.style;
    m_charset = font.charset;
}

void TText::Update()
{
    // Uses the bounds, not GetHeight, so the 0.00001 read for an exact 0 is not fed back.
    SetHeight(GetMaxY() - GetMinY());
}

void TText::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    // The base part comes first and the fields follow in Save's order; the height is applied last,
    // on top of the extent already loaded.
    TRectEntity::Load(reader, elements);
    SetText(reader.ReadString());
    m_orientation = reader.ReadFloat();
    SetHeight(reader.ReadFloat());
}

void TText::Save(kernel::ComponentWriter& writer)
{
    TRectEntity::Save(writer);
    writer.WriteString(m_text);
    writer.WriteFloat(m_orientation);
    writer.WriteFloat(GetHeight());
}

TElement* TText::CreateEnvelope()
{
    TElement* envelope = TRectEntity::CreateEnvelope();
    // The base makes the object, so its type is checked before text fields are written; a null or
    // another kind of element is returned as it came.
    if (auto* text = dynamic_cast<TText*>(envelope))
    {
        text->m_text = m_text;
        text->m_fontName = m_fontName;
        text->m_fontStyle = m_fontStyle;
        text->m_charset = m_charset;
        text->m_color = m_color;
        text->m_orientation = m_orientation;
        text->SetHeight(GetHeight());
    }
    return envelope;
}
