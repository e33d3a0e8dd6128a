#pragma once

#include "kernel/TStringListElement.h"
#include "kernel/TTool.h"

#include <string>

/**
 * One level of a grouping criterion: a property list (entries named by properties of the grouped element, "-"
 * negating a value) that also says which class the groups of this level have (`OwnerClassName`, empty = the tool's
 * group class) and, when `SocketClassName` is set, the class and name of the sub-entity (the socket) made inside
 * each new group to receive the element.
 */
class TPropsAndClass : public TPropertyList
{
public:
    QUORDA_ELEMENT_CLASS(TPropsAndClass)

    const std::string& GetOwnerClassName() const { return m_ownerClassName; }
    void SetOwnerClassName(const std::string& name) { m_ownerClassName = name; }
    const std::string& GetSocketName() const { return m_socketName; }
    void SetSocketName(const std::string& name) { m_socketName = name; }
    const std::string& GetSocketClassName() const { return m_socketClassName; }
    void SetSocketClassName(const std::string& name) { m_socketClassName = name; }

private:
    std::string m_ownerClassName;
    std::string m_socketName;
    std::string m_socketClassName;
};

/**
 * Files its input element into a tree of group entities under its output: elements whose criterion properties
 * read the same values land in the same group, named after those values joined by the list's delimiter ("___"
 * when that gives nothing). The criterion is one property list (one level) or an entity whose property-list
 * children are the levels, outermost first. Run once per element; the groups accumulate under the same output.
 *
 * After filing, each assignment "target=source" copies the input's property `source` as text into the group's
 * property `target` (a failing one is skipped, the rest run). Unless `DoItEmpty`, the input is then added to its
 * group, and rectangle entities on the way up (the group and its owners that are rectangle entities) grow by it.
 *
 * Ownership: the criterion is a child of the tool and goes with it; the assignment list is the tool's own. The
 * output is a reference as every tool's: when DoIt has to make one (a TOwnerEntity), the caller owns it.
 * Group classes that are not registered entity classes give TOwnerEntity groups; a socket class that is not a
 * registered, constructible entity class gives no group at that level, and the element stays unfiled.
 */
class TGroupper : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TGroupper)

    /// The criterion; null when none was set or it is no longer a child of the tool.
    TEntity* GetCriterion() const;
    /// Frees the current criterion (or detaches it when others still own it), keeps `criterion` and adds it as a
    /// child. The tool itself is refused.
    void SetCriterion(TEntity* criterion);
    /// The name of the group class; empty when none has been set yet.
    std::string GetOwnerClass() const;
    /// The registered class of that name; none when it is not registered.
    void SetOwnerClass(const std::string& name);
    /// Appends an assignment "target=source" to the list; texts without "=" are ignored.
    void SetNextAssigment(const std::string& text);
    bool GetDoItEmpty() const { return m_doItEmpty; }
    void SetDoItEmpty(bool value) { m_doItEmpty = value; }

    /// The assignments, names the group's properties and values the input's; null before the first one.
    TStringListElement* GetAssignments() const { return m_assignments; }

    void DoIt() override;
    /// Frees the assignment list, then the tool.
    void Destroy() override;

private:
    /// The entity of `entity` that receives the element at this level, made when missing; null when none can be.
    TEntity* DoGroup(TEntity* entity, TPropertyList& level, TElement* input);
    /// Copies the assigned properties from the input into the target.
    void CopyAssignments(TElement* input, TEntity* target);

    TEntity* m_criterion = nullptr;
    const kernel::ElementClass* m_ownerClass = nullptr;
    TStringListElement* m_assignments = nullptr;
    bool m_doItEmpty = false;
};
