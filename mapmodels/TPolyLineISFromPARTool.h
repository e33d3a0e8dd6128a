#pragma once

#include "kernel/TTool.h"

/**
 * Answers whether a line geometry (`Input`) stays out of the parcel line layer: `Result` is false when a Dunel
 * line object carrying it lies in the layer "LIN_PAR", true otherwise (and for anything but a line).
 */
class TPolyLineISFromPARTool : public TBooleanTool
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineISFromPARTool)
public:
    void DoIt() override;
};
