#pragma once

#include "kernel/Ref.h"
#include "kernel/TInheritanceModel.h"

#include <string>
#include <vector>

class TStringListElement;

/**
 * The comparison rules for one class and its descendants, an item of an inheritance tree: `KeyProperties` name the
 * properties whose texts tell which right element is the counterpart of a left one, `Properties` the properties
 * compared. Both are name lists kept as children ("Key Properties", "Properties"), created when first asked for;
 * `NextKeyProperty` and `NextProperty` append a name, as scripts build the rules.
 */
class TCompareClassModel : public TInheritanceModel
{
public:
    QUORDA_ELEMENT_CLASS(TCompareClassModel)

    TStringListElement* GetKeyProperties();
    TStringListElement* GetProperties();
    void SetNextKeyProperty(const std::string& name);
    void SetNextProperty(const std::string& name);

    /// The names of the list, in order (none when the list is missing).
    std::vector<std::string> KeyPropertyNames() const;
    std::vector<std::string> PropertyNames() const;

private:
    TStringListElement* FindList(const char* name) const;
    TStringListElement* List(const char* name);
};

/**
 * A set of class models in an inheritance tree (its items are TCompareClassModels): the model for an element is the
 * most specific item whose class the element's class is or descends from; none when no item fits. The answer for
 * the last class asked is remembered until the tree is asked to forget it (a comparison starts afresh).
 */
class TCompareClassModels : public TInheritanceModelEntity
{
public:
    QUORDA_ELEMENT_CLASS(TCompareClassModels)

    const kernel::ElementClass& GetItemClass() const override;

    /// The class model for elements of `cls`; null when none fits (or `cls` is null).
    TCompareClassModel* ModelFor(const kernel::ElementClass* cls);
    /// Forgets the remembered answer.
    void ForgetLastAnswer();

private:
    const kernel::ElementClass* m_lastClass = nullptr;
    kernel::Ref<TCompareClassModel> m_lastModel;
    bool m_lastFound = false;
};

/** The classes below whose elements a comparison does not descend: a set of class models used only for lookup. */
class TCompareStops : public TCompareClassModels
{
public:
    QUORDA_ELEMENT_CLASS(TCompareStops)
};
