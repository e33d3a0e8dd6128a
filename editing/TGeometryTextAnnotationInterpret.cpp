/*
 * Draws annotation labels on a device: a halo, the letters over it, then the leader lines to the
 * label's anchors. QProcessBefore drops labels that don't touch the region being drawn, QGoInside
 * keeps the traversal out of a label's children, and Process draws the label together with its
 * leaders. A label that can't be drawn is counted in one of two counters, which Reset clears and
 * Close reports and clears again, so the counts belong to one pass between the two.
 */
#include "editing/TGeometryTextAnnotationInterpret.h"

#include "device/TDevice.h"
#include "editing/GeometryAnnotation.h"
#include "graphics/ColorNumbers.h"
#include "outside/symbol/TBGIFont.h"

#include <exception>
#include <string>

namespace {

constexpr const char* kFontError = "Annotation Text interpret - FontError !";
constexpr const char* kLostCollection = "Annotation Text interpret - Lost collection !";

/// The halo's width for letters of a height: a rim of about a tenth of it on each side.
constexpr double kHaloPerHeight = 0.2;

/// White around dark letters, black around light ones: the letters then read on a fill of any brightness, where
/// their own colour alone is lost on a fill like it (white labels on the white stand groups).
graphics::Color HaloColour(graphics::Color letters)
{
    // The weights add up to 1000, so the result stays within 0 to 255. Pure red gives 299 * 255 /
    // 1000 = 76 and a white halo, pure green gives 149 and a black one.
    const int brightness =
        (299 * graphics::RedOf(letters) + 587 * graphics::GreenOf(letters) + 114 * graphics::BlueOf(letters)) / 1000;
    return brightness < 128 ? graphics::clWhite : graphics::clBlack;
}

bool IsLabel(const TElement* element)
{
    // Compares the exact class, so an element of a derived class is not taken for a label; the
    // static casts below rely on this test.
    return element && &element->ClassType() == &TGeometryTextAnnotation::StaticClass();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGeometryTextAnnotationInterpret, TInterpretDunelTextu);

bool TGeometryTextAnnotationInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return &cls == &TGeometryTextAnnotation::StaticClass();
}

bool TGeometryTextAnnotationInterpret::QProcessBefore(TElement* element)
{
    if (!IsLabel(element))
        return false;
    const auto* label = static_cast<const TGeometryTextAnnotation*>(element);
    return label->IsOverRegion(GetMinX(), GetMinY(), GetMaxX(), GetMaxY());
}

bool TGeometryTextAnnotationInterpret::QGoInside(TElement* element)
{
    // A label's leaders are its children and Process draws them itself; other elements follow the
    // base class's rule.
    return !IsLabel(element) && TInterpretDunelTextu::QGoInside(element);
}

void TGeometryTextAnnotationInterpret::Reset(TDevice* device)
{
    m_fontErrors = 0;
    m_lostCollections = 0;
    TInterpretDunelTextu::Reset(device);
}

void TGeometryTextAnnotationInterpret::Close()
{
    // A single skipped label was already reported by ReportSkipped, so a total is posted only from
    // two up, and it includes that first one.
    if (m_fontErrors > 1)
        PostTextMsg(tm_Protocol,
                    std::string(kFontError) + " Nevykresleno popisů: " + std::to_string(m_fontErrors));
    if (m_lostCollections > 1)
        PostTextMsg(tm_Protocol,
                    std::string(kLostCollection) + " Nevykresleno popisů: " + std::to_string(m_lostCollections));
    m_fontErrors = 0;
    m_lostCollections = 0;
    TInterpretDunelTextu::Close();
}

void TGeometryTextAnnotationInterpret::ReportSkipped(const char* text, std::int32_t& count)
{
    // Only the first skip posts at once; later ones just raise the count, so a layer full of
    // labels doesn't flood the protocol.
    if (count++ == 0)
        PostTextMsg(tm_Protocol, text);
}

void TGeometryTextAnnotationInterpret::Process(TElement* element)
{
    if (!IsLabel(element))
        return;
    auto& label = static_cast<TGeometryTextAnnotation&>(*element);
    TBGIFont* font = Font();
    TBGIText* text = TextRecord();
    TDevice* device = GetDevice();
    if (!font || !text || !device)
        return;
    if (font->GetFontError())
    {
        // Hidden labels would not be drawn anyway, so they don't count as skipped.
        if (label.GetVisible())
            ReportSkipped(kFontError, m_fontErrors);
        return;
    }
    if (!label.GetVisible())
        return;
    TGeometryAnnotationCollection* layer = label.GetCollection();
    if (!layer)
    {
        ReportSkipped(kLostCollection, m_lostCollections);
        return;
    }
    // The leader lines take the label's colour in a solid pen; the letters' fill leaves the pen clear.
    graphics::Pen pen;
    if (const graphics::Pen* current = device->GetPen())
        pen = *current;
    pen.style = graphics::PenStyle::psSolid;
    try
    {
        annotation::PrepareText(label, *font, *text);
        graphics::Color color = 0;
        if (GetUseColor())
        {
            // A colour forced on the interpreter replaces the label's own, for letters, halo
            // choice and leaders alike.
            color = GetColor();
            text->textAtrib.Exclude(TTextAtribFlag::taAtr3);
        }
        else
            color = DejBarvicku(text->barva);
        font->DrawHalo(HaloColour(color), text->height * kHaloPerHeight);
        font->Draw(color);
        pen.color = color;
    }
    catch (const std::exception&)
    {
    }
    // Such a layer shows its texts without leader lines.
    if (layer->GetNoGeometry())
        return;
    device->SetPen(pen);
    for (int i = 0; i < label.ElementsCount(); ++i)
    {
        TElement* child = label.Get(i);
        if (!child || &child->ClassType() != &TAnnotationAbscissa::StaticClass())
            continue;
        const auto* leader = static_cast<const TAnnotationAbscissa*>(child);
        device->MoveTo(leader->GetX1(), leader->GetY1());
        device->LineTo(leader->GetX2(), leader->GetY2());
    }
}
