#pragma once

#include "outside/interpret/TInterpret.h"

/**
 * Draws the plain texts of a desktop with their top left at the frame's top left. On a canvas the character
 * height is the frame's height in pixels, and a text under 2 pixels high is not drawn at all (it would be a
 * smudge); other devices (text listings) get every text.
 */
class TTextInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TTextInterpret)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;
};

/**
 * Draws the lines of a text block from the top of its frame down, one LineHeight apart, while they start inside
 * the frame.
 */
class TTextBlockInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TTextBlockInterpret)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;
};

/**
 * Lists the elements it is handed on a text-file device, one line "TDI: " + name each; other devices get nothing.
 * The text-file device belongs to the shell, which this library does not link: it is recognised by its
 * registered class.
 */
class TTextDeviceInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TTextDeviceInterpret)

    /// Every element handed over is listed (the walker's default would list none).
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;
};
