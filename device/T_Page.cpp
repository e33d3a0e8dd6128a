/*
 * Keeps a page's rectangles, colour and resolution, and derives its size, a copy or a stream
 * record from them. The setters store what they are given without checks, so a rectangle too wide
 * for 32 bits is noticed only when its width is asked for. Save and Load pass the same fields
 * through the raw helpers below. Those values carry no names in the stream, so both methods must
 * keep one order.
 */
#include "device/T_Page.h"

#include "device/DeviceErrors.h"
#include "kernel/ComponentRecords.h"
#include "kernel/PropInfo.h"
#include "platform/StreamError.h"

#include <array>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr kernel::PropInfo kPageProperties[] = {
    kernel::ReadOnly<&T_Page::GetHRes>("HRes"),
    kernel::ReadOnly<&T_Page::GetVRes>("VRes"),
    kernel::ReadOnly<&T_Page::GetWidth>("Width"),
    kernel::ReadOnly<&T_Page::GetHeight>("Height"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(T_Page, TOwnerElement, kPageProperties);

namespace {

// Subtracts in 64 bits, where two 32-bit values cannot overflow. High 2147483647 and low -1 give
// 2147483648, one past the limit, so it throws; high 10 and low 30 give -20, which is returned as
// it is.
std::int32_t CheckedDifference(std::int32_t high, std::int32_t low)
{
    const std::int64_t difference = static_cast<std::int64_t>(high) - low;
    if (difference > std::numeric_limits<std::int32_t>::max() || difference < std::numeric_limits<std::int32_t>::min())
        throw EIntOverflow();
    return static_cast<std::int32_t>(difference);
}

void WriteRawInt32(kernel::ComponentWriter& writer, std::int32_t value)
{
    writer.WriteRawInt32(value);
}

std::int32_t ReadRawInt32(kernel::ComponentReader& reader)
{
    return reader.ReadRawInt32();
}

void WriteRawRect(kernel::ComponentWriter& writer, const TRect& rect)
{
    WriteRawInt32(writer, rect.Left);
    WriteRawInt32(writer, rect.Top);
    WriteRawInt32(writer, rect.Right);
    WriteRawInt32(writer, rect.Bottom);
}

TRect ReadRawRect(kernel::ComponentReader& reader)
{
    TRect rect;
    rect.Left = ReadRawInt32(reader);
    rect.Top = ReadRawInt32(reader);
    rect.Right = ReadRawInt32(reader);
    rect.Bottom = ReadRawInt32(reader);
    return rect;
}

} // namespace

void T_Page::SetRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    m_pageRect = {left, top, right, bottom};
}

void T_Page::SetRectPoints(const TPoint& topLeft, const TPoint& bottomRight)
{
    SetRect(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
}

void T_Page::SetResolution(double hRes, double vRes)
{
    m_hRes = hRes;
    m_vRes = vRes;
}

std::int32_t T_Page::GetWidth() const
{
    return CheckedDifference(m_pageRect.Right, m_pageRect.Left);
}

std::int32_t T_Page::GetHeight() const
{
    return CheckedDifference(m_pageRect.Bottom, m_pageRect.Top);
}

void T_Page::Assign(const TElement* source)
{
    // The type test has to come first, because the static_cast below checks nothing itself.
    if (!source || !source->Is<T_Page>())
        return;
    const auto& page = static_cast<const T_Page&>(*source);
    // Only these fields are copied; m_reserved keeps its value.
    m_color = page.m_color;
    m_clipRegion = page.m_clipRegion;
    m_clipOn = page.m_clipOn;
    m_centerOnClip = page.m_centerOnClip;
    m_pageRect = page.m_pageRect;
    m_hRes = page.m_hRes;
    m_vRes = page.m_vRes;
}

void T_Page::Save(kernel::ComponentWriter& writer)
{
    TOwnerElement::Save(writer);
    WriteRawInt32(writer, m_reserved);
    WriteRawInt32(writer, m_color);
    kernel::WriteRawDouble(writer, m_hRes);
    kernel::WriteRawDouble(writer, m_vRes);
    WriteRawRect(writer, m_pageRect);
    WriteRawRect(writer, m_clipRegion);
}

void T_Page::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    // Mirrors Save step by step, the base record first. Reading m_hRes before m_color would take
    // the colour's 4 bytes as half of a double and garble both.
    TOwnerElement::Load(reader, elements);
    m_reserved = ReadRawInt32(reader);
    m_color = ReadRawInt32(reader);
    m_hRes = kernel::ReadRawDouble(reader);
    m_vRes = kernel::ReadRawDouble(reader);
    m_pageRect = ReadRawRect(reader);
    m_clipRegion = ReadRawRect(reader);
}
