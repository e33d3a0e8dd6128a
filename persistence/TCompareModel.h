#pragma once

#include "kernel/PropInfo.h"
#include "kernel/Ref.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>
#include <unordered_set>

class TCompareClassModels;
class TCompareModel;
class TCompareNodes;
class TCompareStops;
class TStringListElement;
class TTool;

/** The result of comparing one pair of elements. */
enum TCompareStatus : std::uint8_t
{
    csOK,
    csLeftNotFound,
    csRightNotFound,
    csDifference,
    csClassNotFound,
};

inline constexpr const char* kCompareStatusIdentifiers[] = {"csOK", "csLeftNotFound", "csRightNotFound", "csDifference",
                                                            "csClassNotFound"};

constexpr kernel::EnumInfo EnumInfoOf(TCompareStatus)
{
    return kernel::EnumTable<csClassNotFound>("TCompareStatus", kCompareStatusIdentifiers);
}

/** How a comparison finds the right counterpart of a left element. */
enum TCompareType : std::uint8_t
{
    ctCompareNames,        ///< by name
    ctCompareNameAndClass, ///< by name and exact class
    ctCompareAll,          ///< by exact class and key properties, with the properties compared
};

inline constexpr const char* kCompareTypeIdentifiers[] = {"ctCompareNames", "ctCompareNameAndClass", "ctCompareAll"};

constexpr kernel::EnumInfo EnumInfoOf(TCompareType)
{
    return kernel::EnumTable<ctCompareAll>("TCompareType", kCompareTypeIdentifiers);
}

/**
 * One node of a compare tree: a left element (Model1) and its right counterpart (Model2), the node's own `Status`,
 * `GlobalStatus` (csDifference when something below it differs), the properties that differ (`ErrProps`, a child
 * "Differences" of entries property=comparison value) and the child nodes (`Nodes`).
 *
 * A compared element that records owners becomes a child of the node (the node is one of its owners, so explorers
 * see it there); one that records none is only referred to. A node never frees what it compares: freeing the
 * compare tree only detaches the compared elements, which stay with their models (and the model roots with their
 * callers), so the compare tree is freed before the models it compared. An element freed meanwhile reads as none.
 */
class TCompareNode : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TCompareNode)

    /// Detaches the compared elements, then frees the node's own children (its nodes and differences).
    void Destroy() override;

    // --- Virtual slots added by the node, in slot order ---
    virtual void SetModel2(TElement* element);
    /// A new node of the same compare model, added to Nodes.
    virtual TCompareNode* CreateChildNode();

    TCompareStatus GetStatus() const { return m_status; }
    void SetStatus(TCompareStatus status) { m_status = status; }
    TCompareStatus GetGlobalStatus() const { return m_globalStatus; }
    void SetGlobalStatus(TCompareStatus status) { m_globalStatus = status; }
    TElement* GetModel1() const { return m_model1.Get(); }
    void SetModel1(TElement* element);
    TElement* GetModel2() const { return m_model2.Get(); }
    std::string GetModel1Name() const;
    std::string GetModel2Name() const;
    /// The first differences list among the node's own children, created as "Differences" when there is none.
    TStringListElement* GetErrProps();
    /// The first node list among the node's own children, created when there is none.
    TCompareNodes* GetNodes();

    /// The compare model the node belongs to (the root itself for the root).
    TCompareModel* GetCompareRoot() const { return m_root.Get(); }
    void SetCompareRoot(TCompareModel* root) { m_root = root; }
    /// The part of the whole comparison (100 for the root) this node stands for.
    double GetShare() const { return m_share; }
    void SetShare(double share) { m_share = share; }

    /// Runs the comparison of this node and, where it goes on, of the nodes below it.
    void Compare();

protected:
    /// Stores a compared element: the old one leaves the child list, the new one joins it when it records owners.
    void Hold(kernel::Ref<TElement>& slot, TElement* element);
    /// The first own child of exactly that class that is not a compared element.
    TElement* FindOwnChild(const kernel::ElementClass& cls) const;
    kernel::Ref<TElement>& ModelSlot2() { return m_model2; }

private:
    void CompareProperties();
    /// Compares every left child with its counterpart; answers the right children matched.
    std::unordered_set<const TElement*> CompareChildren();

    TCompareStatus m_status = csOK;
    TCompareStatus m_globalStatus = csOK;
    kernel::Ref<TElement> m_model1;
    kernel::Ref<TElement> m_model2;
    kernel::Ref<TCompareModel> m_root;
    double m_share = 0;
};

/** The list of a node's child nodes, named "NODES". */
class TCompareNodes : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TCompareNodes)

    std::string GetName() const override;
};

/**
 * Compares two element trees: setting `Model2` (after `Model1`) builds the compare tree below this root and reports
 * progress through the main tool (`Comment` as its title, `DifferencesText` and the count of differences as its
 * text, 0 to 100 percent). `CompareType` says how counterparts are found, `CompareScript` holds the class models of
 * key and compared properties, `StopClasses` the classes whose elements are compared but not descended into;
 * `CompareThruDifference` lets the comparison descend below a node that differs. `Differences` counts the nodes
 * whose difference stopped the descent.
 *
 * The counterpart search indexes each right element's children once (by name; or by exact class and key texts),
 * so large models are compared without scanning the right children once per left child; the first fitting right
 * child is the counterpart. A right child that no left child matched in the same pass is reported as a node of its
 * own (csLeftNotFound), and its parent node counts as differing below. A new comparison replaces the compare tree
 * of the last one.
 */
class TCompareModel : public TCompareNode
{
public:
    QUORDA_ELEMENT_CLASS(TCompareModel)

    void Create() override;
    /// Stores the right model and runs the comparison.
    void SetModel2(TElement* element) override;

    TCompareClassModels* GetCompareScript();
    TCompareStops* GetStopClasses();
    TCompareType GetCompareType() const { return m_compareType; }
    void SetCompareType(TCompareType type) { m_compareType = type; }
    bool GetCompareThruDifference() const { return m_compareThruDifference; }
    void SetCompareThruDifference(bool value) { m_compareThruDifference = value; }
    std::int32_t GetDifferences() const { return m_differences; }
    void SetDifferences(std::int32_t value) { m_differences = value; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    const std::string& GetDifferencesText() const { return m_differencesText; }
    void SetDifferencesText(const std::string& text) { m_differencesText = text; }

    // --- What the nodes of a running comparison share ---
    double ProgressSum() const { return m_progressSum; }
    void SetProgressSum(double sum) { m_progressSum = sum; }
    /// Reports the progress sum as a percentage when it passed the last one reported, and pumps the queue.
    void ReportProgress();

private:
    TTool* ProgressTool();

    TCompareType m_compareType = ctCompareNames;
    bool m_compareThruDifference = false;
    std::int32_t m_differences = 0;
    std::string m_comment;
    std::string m_differencesText;
    double m_progressSum = 0;
    std::int32_t m_lastPercent = 0;
};
