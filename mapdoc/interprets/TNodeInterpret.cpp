/*
 * Draws a marker and a branch count over each node of a line network. QProcessBefore lets only
 * nodes through, and Process picks a colour, font size and label and hands them to DrawNode, which
 * does all the drawing. The Ex class inherits the filters and the drawing and replaces only
 * Process, taking colour and label from the number kept in the node's name.
 */
#include "mapdoc/interprets/TNodeInterpret.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "kernel/ValueText.h"
#include "linenet/TNode.h"

#include <cstdint>
#include <string>

namespace {

// Red sits in the lowest byte and blue in the highest of the three.
constexpr graphics::Color kRed = 0x0000FF;
constexpr graphics::Color kFuchsia = 0xFF00FF;
constexpr graphics::Color kLime = 0x00FF00;
/// From the node to the triangle's corners, in pixels.
constexpr double kTrianglePixels = 5.0;
constexpr std::int32_t kTrianglePenWidth = 3;

/// The check state the node editor keeps in a node's name; 0 when the name is no number.
std::int32_t StateOf(const TNode& node)
{
    std::int32_t state = 0;
    // A failed conversion returns 0 outright, so nothing depends on what it may have left in
    // state.
    if (!kernel::TryStrToLongInt(node.GetName(), state))
        return 0;
    return state;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TNodeInterpret, TRectInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(TNodeInterpretEx, TNodeInterpret);

bool TNodeInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TNode::StaticClass());
}

bool TNodeInterpret::QProcessBefore(TElement* element)
{
    return element && element->Is<TNode>();
}

bool TNodeInterpret::QGoInside(TElement*)
{
    return false;
}

void TNodeInterpret::Process(TElement* element)
{
    auto* node = dynamic_cast<TNode*>(element);
    TDevice* device = GetDevice();
    if (!node || !device)
        return;
    DrawNode(*device, *node, kRed, 8, std::to_string(node->GetBranchCount()));
}

void TNodeInterpret::DrawNode(TDevice& device, const TNode& node, std::int32_t color, int fontSize,
                              const std::string& label)
{
    device.SetPen({color, kTrianglePenWidth, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
    // Converting pixels to model units keeps the triangle the same size on screen at any scale. If
    // 5 pixels are 2 units, a node at (10, 20) gets the corners (8, 18), (10, 22) and (12, 18),
    // and its label starts at (12, 22).
    const double d = device.GetProjection()->GetModelLength(kTrianglePixels);
    const double x = node.GetX();
    const double y = node.GetY();
    device.MoveTo(x - d, y - d);
    device.LineTo(x, y + d);
    device.LineTo(x + d, y - d);
    device.LineTo(x - d, y - d);
    // Starts from a copy of the device's font so that only the size changes; a default font serves
    // when the device has none.
    graphics::Font font = device.GetFont() ? *device.GetFont() : graphics::Font{};
    font.SetSize(fontSize);
    device.SetFont(font);
    device.TextOut(x + d, y + d, label);
}

void TNodeInterpretEx::Process(TElement* element)
{
    auto* node = dynamic_cast<TNode*>(element);
    TDevice* device = GetDevice();
    if (!node || !device)
        return;
    const std::int32_t state = StateOf(*node);
    // A node named "2" with 3 branches shows lime with " 3 *", one named "3" fuchsia with " 3 !",
    // and one named "1" lime with a plain " 3".
    const graphics::Color color = state == 0 ? kRed : state == 3 ? kFuchsia : kLime;
    std::string label = " " + std::to_string(node->GetBranchCount());
    if (state == 2)
        label += " *";
    else if (state == 3)
        label += " !";
    DrawNode(*device, *node, color, 10, label);
}
