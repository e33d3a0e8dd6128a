#pragma once

#include "outside/interpret/TRectInterpret.h"

#include <string>

class TDevice;
class TNode;

/**
 * Shows the nodes of a line network: a red triangle 5 pixels from its centre to its corners, 3 pixels wide, over
 * each node and the number of its branches beside it, so a dangling end (1) or a pseudo-node (2) stands out.
 * Every node is drawn, visible or not; it never walks into a node.
 */
class TNodeInterpret : public TRectInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TNodeInterpret)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;

protected:
    /// The triangle over the node in `color`, then `label` at its upper right corner in a font of `fontSize`.
    void DrawNode(TDevice& device, const TNode& node, std::int32_t color, int fontSize, const std::string& label);
};

/**
 * The node editor's view of nodes: the node's name holds the state of its check as a number. Unchecked (0, or a
 * name that is no number) shows red, state 3 fuchsia and any other state lime; the branch count follows a blank,
 * with " *" for state 2 and " !" for state 3.
 */
class TNodeInterpretEx : public TNodeInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TNodeInterpretEx)

    void Process(TElement* element) override;
};
