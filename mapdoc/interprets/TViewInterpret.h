#pragma once

#include "outside/interpret/TInterpret.h"

class TInterpretScript;
class TUniversalInterpret;
class TView;

/**
 * Draws the model of a view on a desktop. The device is clipped to the view, and its projection switched to the
 * view's for as long as the model is drawn: the view's centre at the middle of the view on the page, the view's
 * scale times the desktop's, the view's rotation and nominal scale. The model is drawn by a universal interpret of
 * the view interpret's own (its script the default one unless another is given), made on first use and owned as
 * part of the chain.
 *
 * Whatever happens while the model is drawn, the page's clip rectangle and flags and the projection's centre,
 * scale, angle and nominal scale are what they were before; a failure still reaches the caller. A view that lies
 * outside what the device shows draws nothing.
 */
class TViewInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TViewInterpret)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    /// Other entities are entered; views and texts are drawn whole, elements that are no entities hold nothing.
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;

    /// The universal interpret that draws the models; made on first read.
    TUniversalInterpret* GetInterpret();
    /// The universal interpret's script; the default script is built for it first when it has none.
    TInterpretScript* GetInterpretScript();
    /// Hands the script to the universal interpret; null is ignored (as is anything but a script written to the
    /// published property).
    void SetInterpretScript(TInterpretScript* script);

private:
    void DrawModel(TView& view);

    kernel::Ref<TUniversalInterpret> m_interpret; ///< one of the chain
};
