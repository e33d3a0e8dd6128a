#pragma once

#include "space/TRegister.h"

class TShapeDBFTable;

/**
 * The register slot of one shapefile record. Its name is the record number of the element it holds (the
 * "RecNo" property asked of the slot, which answers from its first element); empty while it holds none.
 */
class TShapeObjectOwner : public TObjectOwner
{
public:
    QUORDA_ELEMENT_CLASS(TShapeObjectOwner)

    std::string GetName() const override;
};

/**
 * The object register of one shape kind of a shapefile: its slots are `TShapeObjectOwner`s and its attribute
 * table is a `TShapeDBFTable`, created read-only on first request and owned by the register.
 */
class TShapeObjectRegister : public TObjectRegister
{
public:
    QUORDA_ELEMENT_CLASS(TShapeObjectRegister)

    TDatasetElement* GetDBF() override;
    TObjectOwner* CreateObjectOwner() override;
};

/** The block register of one shapefile (named by its path): its object registers are `TShapeObjectRegister`s. */
class TShapeBlockRegister : public TBlockRegister
{
public:
    QUORDA_ELEMENT_CLASS(TShapeBlockRegister)

    /// The child named by the one-letter text (case ignored) when it is an object register; else a new
    /// `TShapeObjectRegister` of that name, added.
    TObjectRegister* GetObjectRegister(char letter) override;
};
