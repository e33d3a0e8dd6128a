/*
 * Keeps an ordered list of named colours, lets property writes append to it, and builds the global
 * system palette. Both append commands end in AddColorName, which creates the entry;
 * SetNextRGBColor first parses its text into three components and a name. Reads and writes by
 * index go through ColorAt, which filters out children that are not colours.
 * InitSystemColorPalette replaces the global palette, and Destroy clears the global when that
 * palette goes away by another route.
 */
#include "graphics/TColorPalette.h"

#include "graphics/ColorNumbers.h"
#include "kernel/CaughtError.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "kernel/TSuperList.h"
#include "platform/Exceptions.h"

#include <charconv>
#include <utility>

namespace {

constexpr kernel::PropInfo kRGBColorProperties[] = {
    kernel::Property<&TRGB_Color::GetPublishedR, &TRGB_Color::SetPublishedR>("R")
        .StoredIf<&TRGB_Color::StoreComponents>(),
    kernel::Property<&TRGB_Color::GetPublishedG, &TRGB_Color::SetPublishedG>("G")
        .StoredIf<&TRGB_Color::StoreComponents>(),
    kernel::Property<&TRGB_Color::GetPublishedB, &TRGB_Color::SetPublishedB>("B")
        .StoredIf<&TRGB_Color::StoreComponents>(),
    kernel::Property<&TRGB_Color::GetComment, &TRGB_Color::SetComment>("Comment"),
};

// Writing these properties acts as a command: each assignment appends an entry, so writing the
// same value twice gives two entries.
constexpr kernel::PropInfo kColorPaletteProperties[] = {
    kernel::WriteOnly<&TColorPalette::SetNextRGBColor>("NextRGBColor"),
    kernel::WriteOnly<&TColorPalette::SetNextColor>("NextColor"),
};

// A colour component of a command text: empty means 0; otherwise a decimal integer (with an optional sign) that
// must lie in 0..255.
int ParseComponent(const std::string& part)
{
    if (part.empty())
        return 0;
    const char* first = part.data();
    const char* last = first + part.size();
    // std::from_chars accepts a minus sign but no plus sign, so a plus is skipped by hand. A lone
    // "+" then leaves an empty range and fails as a conversion error.
    if (*first == '+')
        ++first;
    long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Malformed text is tested before range: "12a" stops short of the end and raises
    // EConvertError, while "300" and a number too long for long long raise ERangeError. The
    // overflow needs its error code tested, because value then stays 0.
    if (first == last || end != last || error == std::errc::invalid_argument)
        throw EConvertError(part);
    if (error == std::errc::result_out_of_range || value < 0 || value > 255)
        throw ERangeError();
    return static_cast<int>(value);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRGB_Color, TIntegerElement, kRGBColorProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TColorPalette, TOwnerEntity, kColorPaletteProperties);

TColorPalette* SystemColorPalette = nullptr;
std::string PaletFile;

// --- TRGB_Color ---

namespace {

std::int32_t CheckedColor(std::int32_t value)
{
    // The component setters pass through here as well, since they read the two components they
    // keep. Setting R on a negative value therefore throws before SetValue and leaves the value as
    // it was.
    if (value < 0)
        throw ERangeError();
    return value;
}

} // namespace

std::uint8_t TRGB_Color::GetR() const
{
    return static_cast<std::uint8_t>(graphics::RedOf(CheckedColor(GetValue())));
}

std::uint8_t TRGB_Color::GetG() const
{
    return static_cast<std::uint8_t>(graphics::GreenOf(CheckedColor(GetValue())));
}

std::uint8_t TRGB_Color::GetB() const
{
    return static_cast<std::uint8_t>(graphics::BlueOf(CheckedColor(GetValue())));
}

void TRGB_Color::SetR(std::uint8_t r)
{
    SetValue(graphics::RgbColor(r, GetG(), GetB()));
}

void TRGB_Color::SetG(std::uint8_t g)
{
    SetValue(graphics::RgbColor(GetR(), g, GetB()));
}

void TRGB_Color::SetB(std::uint8_t b)
{
    SetValue(graphics::RgbColor(GetR(), GetG(), b));
}

TTypeElement* TRGB_Color::SelfCopy() const
{
    // The cast relies on the inherited copy creating an object of this class. The comment is a
    // field of this class, so it is carried over here.
    auto* copy = static_cast<TRGB_Color*>(TIntegerElement::SelfCopy());
    copy->m_comment = m_comment;
    return copy;
}

// --- TColorPalette ---

void TColorPalette::Destroy()
{
    // The global is cleared before the inherited teardown starts, so code running during it cannot
    // reach this palette through the global. Destroying another palette leaves the global alone.
    if (SystemColorPalette == this)
        SystemColorPalette = nullptr;
    TOwnerEntity::Destroy();
}

void TColorPalette::AddColorName(std::int32_t color, const std::string& name)
{
    AddElement(kernel::NewElement<TRGB_Color>(name, color));
}

TRGB_Color* TColorPalette::ColorAt(int index) const
{
    if (index < 0 || index >= ElementsCount())
        return nullptr;
    TElement* entry = Get(index);
    return entry && entry->Is<TRGB_Color>() ? static_cast<TRGB_Color*>(entry) : nullptr;
}

std::int32_t TColorPalette::GetColor(int index) const
{
    // ColorAt answers null both for a bad index and for a child of another class. Checking the
    // range first separates the two: the former throws, the latter reads as 0.
    if (index < 0 || index >= ElementsCount())
        throw EListError(index);
    const TRGB_Color* entry = ColorAt(index);
    return entry ? entry->GetValue() : 0;
}

void TColorPalette::PutColor(int index, std::int32_t color)
{
    if (index < 0 || index >= ElementsCount())
        throw EListError(index);
    if (TRGB_Color* entry = ColorAt(index))
        entry->SetValue(color);
}

void TColorPalette::SetNextColor(std::int32_t color)
{
    AddColorName(color, "Color " + std::to_string(ElementsCount()));
}

void TColorPalette::SetNextRGBColor(const std::string& text)
{
    int components[3] = {0, 0, 0};
    std::string name;
    std::string part;
    std::string rest = text;
    bool more = true;
    for (int i = 0; i < 3 && more; ++i)
    {
        // The call writes its remainder into rest, so the input is moved to a separate string
        // first.
        const std::string source = std::move(rest);
        more = kernel::StringAsTwoParams(source, ',', part, rest);
        components[i] = ParseComponent(part);
    }
    // A separator after the third component means a name follows, and it may contain commas
    // itself. "255,128" ends the loop after two parts, giving components 255, 128, 0 and the name
    // "Color".
    if (more)
        name = rest;
    AddColorName(graphics::RgbColor(components[0], components[1], components[2]), name.empty() ? "Color" : name);
}

// --- The system palette ---

void InitSystemColorPalette()
{
    if (TColorPalette* old = SystemColorPalette)
    {
        // Cleared first, so that a failure in Free cannot leave the global pointing to a partly
        // destroyed palette.
        SystemColorPalette = nullptr;
        try
        {
            kernel::Free(old);
        }
        catch (...)
        {
            // A broken old palette must not keep the program from getting a fresh one; the protocol says why it
            // could not be freed.
            kernel::ProtocolCaughtError("Starou paletu barev nelze uvolnit");
        }
    }
    auto* palette = kernel::NewElement<TColorPalette>();
    for (std::int32_t color : OrigColorTab)
        palette->SetNextColor(color);
    // Published only once filled, so the global stays null if adding a colour throws.
    SystemColorPalette = palette;
}
