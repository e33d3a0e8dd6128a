#pragma once

#include "space/TRegister.h"

#include <cstdint>
#include <string>

/**
 * One slot of a Dunel object register. The first Dunel element added names it: type letter, Cislo, ":", Druh
 * ("L15:3" for line 15 of kind 3); a slot keeps its first name.
 */
class TDunelObjectOwner : public TObjectOwner
{
public:
    QUORDA_ELEMENT_CLASS(TDunelObjectOwner)

    void AddElement(TElement* element) override;
};

/**
 * The register of one object type of a block: its slots are TDunelObjectOwner. Its attribute table is a
 * TDunelDBFTable, created read-only on the first request; it serves every element of the register, attached to
 * each element's kind table as needed.
 */
class TDunelObjectRegister : public TObjectRegister
{
public:
    QUORDA_ELEMENT_CLASS(TDunelObjectRegister)

    TDatasetElement* GetDBF() override;
    TObjectOwner* CreateObjectOwner() override;
};

/** The register of one block directory: its object registers, one per type letter, are TDunelObjectRegister. */
class TDunelBlockRegister : public TBlockRegister
{
public:
    QUORDA_ELEMENT_CLASS(TDunelBlockRegister)

    /// The child named by the letter (case ignored) when it is a Dunel object register; else a new one, named by
    /// the letter and added. A plain object register of that letter is never answered: its slots would not name
    /// themselves.
    TDunelObjectRegister* GetObjectRegister(char letter) override;
};

namespace dunel {

/// The class name by which block registers are created for Dunel blocks.
inline constexpr const char* kBlockRegisterClassName = "TDunelBlockRegister";

/**
 * The register of a block directory in the world's object model: the model's TRegister child (created and added
 * when missing), then its block register of that directory (names differing only in case are one block), created
 * as a `className` (a TDunelBlockRegister unless told) when missing. Null without a world or an object model, or
 * for an empty directory.
 */
TBlockRegister* FindBlockRegister(const std::string& blockDirectory,
                                  const std::string& className = kBlockRegisterClassName);

} // namespace dunel

/**
 * The attribute table of one object type and kind: the block directory as given, "/", the letter, the kind with at
 * least four digits, zero-padded, a minus sign in front of a negative kind ("%4.4d"), and ".DBF". The directory
 * enters unchanged, so one ending in "/" gives a doubled separator.
 */
std::string GetDBFNameForDunelObject(const std::string& blockDirectory, char letter, std::int16_t kind);
