#pragma once

#include "kernel/TTool.h"

#include <string>

/**
 * Replaces its Input by a new element of another class wherever the input is held: in every owner the new element
 * takes the input's place (its index in the owner's child list), it takes the input's name and, when both are
 * entities, the input's children; then the input is freed. Other published properties are not carried over.
 *
 * `SrcClassName` and `DstClassName` are looked up in the class registry when set (EClassNotFound with "Mevra
 * nenašel třídu " + name for an unknown one). `Result` tells how far DoIt got: "I" no input, "S" the input is no
 * instance of the source class (descendants count), "D" the exchange was tried (nothing more happens without a
 * destination class).
 *
 * The children are taken out of the input before it is freed, so children that record no owners survive too. A new
 * element that records no owners can have one holder only: it takes the input's place in the first owner, and the
 * input merely leaves the others. The new element is also the tool's Output (it belongs to the caller when the input
 * had no owners). An input that records no owners is not freed: the tool cannot see who holds it, so its holder
 * keeps it (emptied of its children).
 */
class TExchangeElementClass : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TExchangeElementClass)

    void DoIt() override;
    /// "SrcClassName" for 0, "DstClassName" for 1.
    std::string NumberToPropertyName(int number) override;

    std::string GetSrcClassName() const;
    void SetSrcClassName(const std::string& name);
    std::string GetDstClassName() const;
    void SetDstClassName(const std::string& name);

private:
    const kernel::ElementClass* m_srcClass = nullptr;
    const kernel::ElementClass* m_dstClass = nullptr;
};
