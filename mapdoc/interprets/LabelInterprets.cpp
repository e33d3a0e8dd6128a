/*
 * Writes text onto a device for each element handed over: labels put together from property
 * values, or a whole formatted block. In both classes Process wraps a private Draw, turning an
 * exception into a note on the device. Draw fixes the font first and measures afterwards, because
 * text widths decide where labels and following pieces go. Sizes in sheet units pass through
 * SheetFactor to become model units before they are projected to the page.
 */
#include "mapdoc/interprets/LabelInterprets.h"

#include "device/TCanvasDevice.h"
#include "device/TPageProjection.h"
#include "kernel/PropInfo.h"
#include "mapdoc/interprets/FormatedText.h"
#include "platform/Text.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

namespace {

constexpr kernel::PropInfo kGeneralTextProperties[] = {
    kernel::Property<&TGeneralTextInterpret::GetPropText, &TGeneralTextInterpret::SetPropText>("PropText"),
    kernel::Property<&TGeneralTextInterpret::GetPropFont, &TGeneralTextInterpret::SetPropFont>("PropFont"),
    kernel::Property<&TGeneralTextInterpret::GetValFont, &TGeneralTextInterpret::SetValFont>("ValFont"),
    kernel::Property<&TGeneralTextInterpret::GetAbsSize, &TGeneralTextInterpret::SetAbsSize>("AbsSize"),
    kernel::Property<&TGeneralTextInterpret::GetDontCenter, &TGeneralTextInterpret::SetDontCenter>("DontCenter"),
};

constexpr kernel::PropInfo kFormatedBlockInterpretProperties[] = {
    kernel::Property<&TGeneralFormatedTextBlockInterpret::GetTextBlock,
                     &TGeneralFormatedTextBlockInterpret::SetTextBlock>("TextBlock")
        .NotStored(),
    kernel::Property<&TGeneralFormatedTextBlockInterpret::GetAbsSize, &TGeneralFormatedTextBlockInterpret::SetAbsSize>(
        "AbsSize"),
};

/// The items of a label list: split at the commas that lie outside single quotes.
std::vector<std::string> SplitItems(const std::string& list)
{
    // Starting with one empty item keeps `items.back()` valid and makes an empty list yield a
    // single empty item.
    std::vector<std::string> items(1);
    bool quoted = false;
    for (const char c : list)
    {
        // Quotes stay in the item, since Literal needs them to tell a literal from a name:
        // `'a,b',Name` gives `'a,b'` and `Name`. A doubled quote flips the flag twice and so
        // changes nothing.
        if (c == '\'')
            quoted = !quoted;
        if (c == ',' && !quoted)
        {
            items.emplace_back();
            continue;
        }
        items.back() += c;
    }
    return items;
}

/// A quoted literal without its quotes, doubled quotes made single; false when the item is no literal.
bool Literal(std::string_view item, std::string& text)
{
    // The size test keeps a lone quote, which is both first and last character, from passing as a
    // literal.
    if (item.size() < 2 || item.front() != '\'' || item.back() != '\'')
        return false;
    text.clear();
    const std::string_view inner = item.substr(1, item.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i)
    {
        // Copies the first quote of a pair and skips the second, so `'it''s'` becomes `it's`.
        text += inner[i];
        if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'')
            ++i;
    }
    return true;
}

/// The model points a label goes to: the reference point of each part of a several-part area geometry, or the
/// element's own point.
std::vector<TDoubleCoord> LabelPoints(TElement* element, const TGeneralXYInterpret& interpret)
{
    // A multi-area without parts gives no points, and so no label at all. An element that is not
    // such an object falls through to the interpret's own point.
    if (auto* object = dynamic_cast<TGeometryElement*>(element))
        if (auto* multi = dynamic_cast<TMultiAreaElement*>(object->GetGeometry()))
        {
            std::vector<TDoubleCoord> points;
            for (int i = 0; i < multi->ElementsCount(); ++i)
                if (TAreaElement* part = multi->GetAreaElement(i))
                    points.push_back({part->GetRefX(), part->GetRefY()});
            return points;
        }
    return {interpret.PointOf(element)};
}

/// How many model units one sheet unit is drawn as: the device's scale for sizes fixed on paper, else the
/// nominal scale for sizes fixed in the model.
double SheetFactor(TPageProjection& projection, bool absSize)
{
    return absSize ? projection.GetScale() : projection.GetVirtualScale();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGeneralTextInterpret, TGeneralXYInterpret, kGeneralTextProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TGeneralFormatedTextBlockInterpret, TGeneralXYInterpret, kFormatedBlockInterpretProperties);

// --- TGeneralTextInterpret ---

std::string TGeneralTextInterpret::LabelOf(TElement* element) const
{
    // Blanks are trimmed around an item but kept inside quotes. With Number reading 7, `'No.',
    // Number` gives `No. 7 `; the trailing blank belongs to the label and counts when it is
    // centred.
    std::string label;
    for (const std::string& piece : SplitItems(m_propText))
    {
        const std::string_view item = platform::Trim(piece, platform::kBlanks);
        std::string text;
        if (!Literal(item, text))
            text = element->GetPropertyStringByName(std::string(item));
        label += text + " ";
    }
    return label;
}

// The catch surrounds the whole drawing, so if one part of a multi-area fails, labels already
// written stay and those for later parts are dropped.
void TGeneralTextInterpret::Process(TElement* element)
{
    try
    {
        Draw(element);
    }
    catch (const std::exception&)
    {
        // A label that cannot be made is left out; the rest of the map still draws.
        if (TDevice* device = GetDevice())
            device->NoteUndrawn();
    }
}

void TGeneralTextInterpret::Draw(TElement* element)
{
    TDevice* device = GetDevice();
    if (!element || !device)
        return;
    // Other devices skip the font and the height test, and get the label in whatever font they
    // have.
    if (dynamic_cast<TCanvasDevice*>(device))
    {
        const double height = HeightOf(element);
        // Written as a negated comparison so that NaN is turned away along with zero and negative
        // heights.
        if (!(height > 0.0))
            return;
        // A sheet height of 3 at a factor of 500 is 1500 model units, which the projection turns
        // into a page length. ValFont counts only when PropFont is empty, not when the property it
        // names reads empty.
        TPageProjection& projection = *device->GetProjection();
        graphics::Font font = device->GetFont() ? *device->GetFont() : graphics::Font{};
        font.height = -projection.GetPageLengthVert1(height * SheetFactor(projection, m_absSize));
        font.name = m_propFont.empty() ? m_valFont : element->GetPropertyStringByName(m_propFont);
        font.color = ColorOf(element);
        // Labels of one layer mostly share their font: making the platform's font again for each would cost
        // more than writing the label.
        if (!device->GetFont() || !(*device->GetFont() == font))
            device->SetFont(font);
    }
    const std::string label = LabelOf(element);
    for (TDoubleCoord point : LabelPoints(element, *this))
    {
        // Measured with the font set above, so this must come after it. The output point is moved
        // left and up by half the label: width 40 and height 10 at (100, 200) start at (80, 205).
        if (!m_dontCenter)
        {
            point.X -= device->TextModelWidth(label) / 2.0;
            point.Y += device->TextModelHeight(label) / 2.0;
        }
        device->TextOut(point.X, point.Y, label);
    }
}

// --- TGeneralFormatedTextBlockInterpret ---

void TGeneralFormatedTextBlockInterpret::Destroy()
{
    ReleaseBlock();
    TGeneralXYInterpret::Destroy();
}

void TGeneralFormatedTextBlockInterpret::ReleaseBlock()
{
    // The reference is cleared before the block is freed, so `m_block` is not left referring to a
    // dead element. A block that has an owner is left to that owner.
    TFormatedTextBlock* block = m_block.Get();
    m_block = nullptr;
    if (block && block->GetOwnersCount() == 0)
        kernel::Free(block);
}

TFormatedTextBlock* TGeneralFormatedTextBlockInterpret::GetTextBlock()
{
    if (!m_block)
        m_block = kernel::NewElement<TFormatedTextBlock>();
    return m_block.Get();
}

void TGeneralFormatedTextBlockInterpret::SetTextBlock(TFormatedTextBlock* block)
{
    // Without this test, setting the same block again could free it just before it is stored. Null
    // is accepted and only drops the present block.
    if (block == m_block.Get())
        return;
    ReleaseBlock();
    m_block = block;
}

void TGeneralFormatedTextBlockInterpret::Process(TElement* element)
{
    try
    {
        Draw(element);
    }
    catch (const std::exception&)
    {
        // A block that cannot be written is left out; the rest of the map still draws.
        if (TDevice* device = GetDevice())
            device->NoteUndrawn();
    }
}

void TGeneralFormatedTextBlockInterpret::Draw(TElement* element)
{
    TDevice* device = GetDevice();
    // Reads the member and not GetTextBlock, so drawing does not create a block where none was
    // set.
    TFormatedTextBlock* block = m_block.Get();
    if (!element || !device || !block || !dynamic_cast<TCanvasDevice*>(device))
        return;
    // Null also when the block has only a plain character style; such a block writes nothing.
    const TParagraphStyle* style = block->GetParagraphStyle();
    if (!style)
        return;
    TPageProjection& projection = *device->GetProjection();
    // Exactly zero is the switch to pixels, so the comparison is deliberately exact. With both
    // sizes zero there is nothing to write.
    const bool pixelMode = style->GetTextHeight() == 0.0;
    if (pixelMode && style->GetTextSize() == 0)
        return;
    // One missing property name is enough to treat the point as fixed. In pixel mode a fixed point
    // already is a page position and is only rounded, 10.4 to 10, while a point read from
    // properties is in model units and has to be projected.
    const bool fixedStart = GetPropX().empty() || GetPropY().empty();
    TDoubleCoord start = PointOf(element);

    graphics::Font font = device->GetFont() ? *device->GetFont() : graphics::Font{};
    double step = 0.0;
    if (pixelMode)
    {
        font.height = -style->GetTextSize();
        step = style->GetLineSize();
        if (fixedStart)
            start = {std::nearbyint(start.X), std::nearbyint(start.Y)};
        else
        {
            const TPoint pixel = projection.GetPagePoint(start.X, start.Y);
            start = {static_cast<double>(pixel.X), static_cast<double>(pixel.Y)};
        }
    }
    else
    {
        const double factor = SheetFactor(projection, m_absSize);
        font.height = -projection.GetPageLengthVert1(style->GetTextHeight() * factor);
        step = style->GetLineHeight() * factor;
        // In sheet mode (0, 0) stands for the page's own origin, so it is exchanged for the model
        // point lying there.
        if (start.X == 0.0 && start.Y == 0.0)
            start = projection.GetModelPoint(0.0, 0.0);
    }
    // Set once from the block's style; all pieces below are written and measured in this font.
    font.name = style->GetFontName();
    font.color = style->GetTextColor();
    device->SetFont(font);

    // Writes one piece at the pen position and moves it on by the piece's width.
    double x = 0.0;
    // Moves once per paragraph, even an empty one, which thus leaves a blank line. A step of 12
    // takes pixel row 100 to 112, and a step of 5 takes model Y 200 to 195.
    double y = start.Y;
    auto write = [&](const std::string& text) {
        if (text.empty())
            return;
        if (pixelMode)
        {
            device->TextOutDevice(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), text);
            x += device->TextWidth(text);
        }
        else
        {
            device->TextOut(x, y, text);
            x += device->TextModelWidth(text);
        }
    };
    for (int i = 0; i < block->ElementsCount(); ++i)
    {
        // The block's style is a child as well, so children of other classes must be passed over;
        // the inner loop does the same for a paragraph's style.
        auto* paragraph = dynamic_cast<TParagraph*>(block->Get(i));
        if (!paragraph)
            continue;
        // Each paragraph starts again at the left edge; `write` then carries x along the line.
        x = start.X;
        write(paragraph->GetText());
        for (int j = 0; j < paragraph->ElementsCount(); ++j)
        {
            auto* text = dynamic_cast<TFormatedText*>(paragraph->Get(j));
            if (!text)
                continue;
            // The value is stored in the block's own text element, so it stays there until the
            // next element overwrites it. It must be set before the piece is written.
            if (dynamic_cast<TVariableText*>(text))
                text->SetText(element->GetPropertyStringByName(text->GetName()));
            write(text->GetText());
        }
        // Pixel rows grow downward, model Y upward.
        y += pixelMode ? step : -step;
    }
}
