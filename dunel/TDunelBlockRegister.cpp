/*
 * Keeps the elements of a Dunel block findable by number and gives the readers one shared place to
 * look for them. A block register holds one object register per type letter, and each of those
 * creates the slots that name themselves from their first Dunel element. FindBlockRegister is the
 * entry from the world's object model, and it creates whatever level is still absent on the way
 * down.
 */
#include "dunel/TDunelBlockRegister.h"

#include "dunel/TDunelDBFTable.h"
#include "dunel/TDunelElement.h"
#include "kernel/CzechCollation.h"
#include "kernel/TWorld.h"

#include <cstdio>

QUORDA_DEFINE_ELEMENT_CLASS(TDunelObjectOwner, TObjectOwner);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelObjectRegister, TObjectRegister);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelBlockRegister, TBlockRegister);

void TDunelObjectOwner::AddElement(TElement* element)
{
    TObjectOwner::AddElement(element);
    // The element has been added by now whatever its type; only the naming is skipped for other
    // elements.
    if (StoreName() || !element || !element->Is<TDunelElement>())
        return;
    const auto* dunel = static_cast<const TDunelElement*>(element);
    std::string name(1, static_cast<char>(dunel->GetObjectType()));
    name += std::to_string(dunel->GetCislo()) + ":" + std::to_string(dunel->GetDruh());
    SetName(name);
}

TDatasetElement* TDunelObjectRegister::GetDBF()
{
    if (!DBFField())
    {
        auto* table = kernel::NewElement<TDunelDBFTable>();
        table->SetReadOnly(true);
        SetDBF(table);
    }
    return DBFField();
}

TObjectOwner* TDunelObjectRegister::CreateObjectOwner()
{
    return kernel::NewElement<TDunelObjectOwner>();
}

TDunelObjectRegister* TDunelBlockRegister::GetObjectRegister(char letter)
{
    const std::string name(1, letter);
    // Case is ignored, so 'p' and 'P' lead to the same register.
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* child = Get(i);
        if (child && child->Is<TDunelObjectRegister>() && kernel::SameText(child->GetName(), name))
            return static_cast<TDunelObjectRegister*>(child);
    }
    auto* created = kernel::NewElement<TDunelObjectRegister>();
    created->SetName(name);
    AddElement(created);
    return created;
}

TBlockRegister* dunel::FindBlockRegister(const std::string& blockDirectory, const std::string& className)
{
    if (!World || blockDirectory.empty())
        return nullptr;
    TObjectModel* model = World->GetObjectModel();
    if (!model)
        return nullptr;
    auto* attributeRegister = model->FindElementClass<TRegister>();
    // Added to the model once, so later calls find the same register and share its blocks.
    if (!attributeRegister)
    {
        attributeRegister = kernel::NewElement<TRegister>();
        model->AddElement(attributeRegister);
    }
    return attributeRegister->GetAndCreateBlockRegister(blockDirectory, className);
}

std::string GetDBFNameForDunelObject(const std::string& blockDirectory, char letter, std::int16_t kind)
{
    // The longest result is "-32768", six characters and the terminator, so 16 bytes suffice. Kind
    // 3 gives "0003" and kind -3 gives "-0003".
    char digits[16];
    std::snprintf(digits, sizeof digits, "%4.4d", static_cast<int>(kind));
    return blockDirectory + "/" + letter + digits + ".DBF";
}
