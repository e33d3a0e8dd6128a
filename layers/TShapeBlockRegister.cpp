#include "layers/TShapeBlockRegister.h"

#include "layers/TShapeDBFTable.h"

QUORDA_DEFINE_ELEMENT_CLASS(TShapeObjectOwner, TObjectOwner);
QUORDA_DEFINE_ELEMENT_CLASS(TShapeObjectRegister, TObjectRegister);
QUORDA_DEFINE_ELEMENT_CLASS(TShapeBlockRegister, TBlockRegister);

std::string TShapeObjectOwner::GetName() const
{
    // Asking by name does not change the slot; the lookup is only declared non-const for its overrides.
    return const_cast<TShapeObjectOwner*>(this)->GetPropertyStringByName("RecNo");
}

TDatasetElement* TShapeObjectRegister::GetDBF()
{
    if (!DBFField())
    {
        auto* table = kernel::NewElement<TShapeDBFTable>();
        table->SetReadOnly(true);
        SetDBF(table);
    }
    return DBFField();
}

TObjectOwner* TShapeObjectRegister::CreateObjectOwner()
{
    return kernel::NewElement<TShapeObjectOwner>();
}

TObjectRegister* TShapeBlockRegister::GetObjectRegister(char letter)
{
    const std::string name(1, letter);
    if (TElement* found = FindElementName(name); found && found->Is<TObjectRegister>())
        return static_cast<TObjectRegister*>(found);
    auto* created = kernel::NewElement<TShapeObjectRegister>();
    created->SetName(name);
    AddElement(created);
    return created;
}
