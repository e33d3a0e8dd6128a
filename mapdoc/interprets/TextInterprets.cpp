/*
 * Puts texts and text blocks on the current device and lists element names on text-file devices.
 * Each drawing interpret picks its elements by class, does not go inside them and does the work in
 * Process. There a canvas is first given the font from FontOf and an orientation, which stay set
 * on the device afterwards; other devices skip that step and get the strings at their model
 * positions.
 */
#include "mapdoc/interprets/TextInterprets.h"

#include "device/TCanvasDevice.h"
#include "device/TPageProjection.h"
#include "graphics/TText.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/interprets/TTextBlock.h"

#include <cstdint>

namespace {

/// Texts less than this many pixels high are not drawn on a canvas.
constexpr double kSmallestTextPixels = 2.0;

/// The device's font with the text's face, colour, style and character set.
graphics::Font FontOf(TDevice& device, const TText& text)
{
    // Starting from the device's font keeps what the text does not set, such as the height, which
    // the callers replace only when the text has one.
    graphics::Font font = device.GetFont() ? *device.GetFont() : graphics::Font{};
    font.name = text.GetFontName();
    font.color = text.GetColor();
    font.style = text.GetFontStyle();
    font.charset = text.GetCharset();
    return font;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTextInterpret, TInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(TTextBlockInterpret, TInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(TTextDeviceInterpret, TInterpret);

// --- TTextInterpret ---

bool TTextInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TText::StaticClass());
}

bool TTextInterpret::QProcessBefore(TElement* element)
{
    return element && element->Is<TText>();
}

bool TTextInterpret::QGoInside(TElement*)
{
    return false;
}

void TTextInterpret::Process(TElement* element)
{
    auto* text = dynamic_cast<TText*>(element);
    TDevice* device = GetDevice();
    if (!text || !device)
        return;
    if (dynamic_cast<TCanvasDevice*>(device))
    {
        graphics::Font font = FontOf(*device, *text);
        if (text->GetHeight() != 0.0)
        {
            // Tested before rounding: a text 1.5 pixels high would round up to 2 and be drawn.
            const TPageProjection& projection = *device->GetProjection();
            // A factor of 0 counts as 0 pixels, so the text is skipped instead of dividing by 0. A
            // height of 3 at factor 2 gives 1.5 pixels and is skipped too.
            const double pixels = projection.GetFactorY() == 0.0 ? 0.0 : text->GetHeight() / projection.GetFactorY();
            // Written as a negated comparison so that a NaN also ends here.
            if (!(pixels >= kSmallestTextPixels))
                return;
            font.height = -projection.GetPageLengthVert1(text->GetHeight());
        }
        device->SetFont(font);
        device->SetTextOrientation(text->GetOrientation());
    }
    device->TextOut(text->GetMinX(), text->GetMaxY(), text->GetText());
}

// --- TTextBlockInterpret ---

bool TTextBlockInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TTextBlock::StaticClass());
}

bool TTextBlockInterpret::QProcessBefore(TElement* element)
{
    return element && element->Is<TTextBlock>();
}

bool TTextBlockInterpret::QGoInside(TElement*)
{
    return false;
}

void TTextBlockInterpret::Process(TElement* element)
{
    auto* block = dynamic_cast<TTextBlock*>(element);
    TDevice* device = GetDevice();
    if (!block || !device || block->GetLinesCount() == 0)
        return;
    if (dynamic_cast<TCanvasDevice*>(device))
    {
        graphics::Font font = FontOf(*device, *block);
        // A text height of 0 keeps the height of the device's font. Small block texts are not
        // skipped here.
        if (block->GetTextHeight() != 0.0)
            font.height = -device->GetProjection()->GetPageLengthVert1(block->GetTextHeight());
        device->SetFont(font);
        // Blocks are drawn level; without this reset they would take the orientation of the last
        // rotated text.
        device->SetTextOrientation(0.0);
    }
    double y = block->GetMaxY();
    for (int i = 0; i < block->GetLinesCount(); ++i)
    {
        // Only a line's top is tested: in a frame from 0 to 10 with LineHeight 4, lines start at
        // 10, 6 and 2, and the next, at -2, ends the loop.
        if (block->GetMinY() > y)
            break;
        device->TextOut(block->GetMinX(), y, block->GetLine(i));
        y -= block->GetLineHeight();
    }
}

// --- TTextDeviceInterpret ---

bool TTextDeviceInterpret::QProcessBefore(TElement* element)
{
    return element != nullptr;
}

void TTextDeviceInterpret::Process(TElement* element)
{
    TDevice* device = GetDevice();
    // Looked up by name on each call; while no such class is registered, nothing is listed.
    const kernel::ElementClass* textFileDevice = GetMevraClass("TTextFileDevice");
    if (!element || !device || !textFileDevice || !device->ClassType().InheritsFrom(*textFileDevice))
        return;
    device->WriteLnText("TDI: " + element->GetName());
}
