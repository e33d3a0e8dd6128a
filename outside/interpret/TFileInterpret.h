#pragma once

#include "outside/interpret/TInterpret.h"

/**
 * The base of the interprets that draw an element standing for a file (a picture): such an element is drawn whole
 * from its file, so the walk never enters it.
 */
class TFileInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TFileInterpret)

    /// False: what a file element holds is drawn from its file, not walked.
    bool QGoInside(TElement* element) override;
};
