/*
 * Builds a tree of compare nodes from a left and a right element tree, pair by pair. Setting the
 * right model on the root clears the last results and calls Compare, which checks the pair, lets
 * CompareChildren find counterparts and recurse, then adds nodes for right children left
 * unmatched. The nodes share the compare type, class models, difference count and progress sum
 * through their root. Reporting progress pumps the message queue in mid-recursion, so the models
 * are read again afterwards. The left model and the rules have to be set before the right model.
 */
#include "persistence/TCompareModel.h"

#include "kernel/CzechCollation.h"
#include "kernel/MessagePump.h"
#include "kernel/TStringListElement.h"
#include "kernel/TTool.h"
#include "kernel/ValueText.h"
#include "persistence/TCompareClassModel.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr const char* kDifferencesName = "Differences";
constexpr const char* kNodesName = "NODES";
constexpr const char* kCompareScriptName = "Compare Script";
constexpr const char* kStopClassesName = "STOPC";
constexpr const char* kProgressName = "Progress";
constexpr const char* kDefaultComment = "Comparing elements: ";
constexpr const char* kDefaultDifferencesText = "Difs: ";

// SetModel2 is virtual, and a member pointer to it still calls the override: writing Model2 on a
// TCompareModel runs a whole comparison, while on a plain node it only stores the element.
constexpr kernel::PropInfo kCompareNodeProperties[] = {
    kernel::Property<&TCompareNode::GetStatus, &TCompareNode::SetStatus>("Status"),
    kernel::Property<&TCompareNode::GetGlobalStatus, &TCompareNode::SetGlobalStatus>("GlobalStatus"),
    // The compared elements are children of the node where they record owners; a stored child list brings them.
    kernel::Property<&TCompareNode::GetModel1, &TCompareNode::SetModel1>("Model1").NotStored(),
    kernel::Property<&TCompareNode::GetModel2, &TCompareNode::SetModel2>("Model2").NotStored(),
    kernel::ReadOnly<&TCompareNode::GetModel1Name>("Model1Name"),
    kernel::ReadOnly<&TCompareNode::GetModel2Name>("Model2Name"),
    kernel::ReadOnly<&TCompareNode::GetErrProps>("ErrProps"),
    kernel::ReadOnly<&TCompareNode::GetNodes>("Nodes"),
};

constexpr kernel::PropInfo kCompareModelProperties[] = {
    kernel::ReadOnly<&TCompareModel::GetCompareScript>("CompareScript"),
    kernel::ReadOnly<&TCompareModel::GetStopClasses>("StopClasses"),
    kernel::Property<&TCompareModel::GetCompareType, &TCompareModel::SetCompareType>("CompareType"),
    kernel::Property<&TCompareModel::GetCompareThruDifference, &TCompareModel::SetCompareThruDifference>(
        "CompareThruDifference"),
    kernel::Property<&TCompareModel::GetDifferences, &TCompareModel::SetDifferences>("Differences"),
    kernel::Property<&TCompareModel::GetComment, &TCompareModel::SetComment>("Comment"),
    kernel::Property<&TCompareModel::GetDifferencesText, &TCompareModel::SetDifferencesText>("DifferencesText"),
};

/// Negative, zero or positive as `a` sorts before, with or after `b`, the ASCII letters compared in one case.
int CompareAsciiText(const std::string& a, const std::string& b)
{
    const std::string upperA = kernel::AsciiUpperCase(a);
    const std::string upperB = kernel::AsciiUpperCase(b);
    const std::size_t common = std::min(upperA.size(), upperB.size());
    // The first differing byte decides, and the distance is returned, not just a sign: "a" against
    // "C" gives 65 − 67 = −2. The unsigned casts make bytes above 127 sort after the ASCII letters
    // even where char is signed.
    for (std::size_t i = 0; i < common; ++i)
        if (upperA[i] != upperB[i])
            return static_cast<unsigned char>(upperA[i]) - static_cast<unsigned char>(upperB[i]);
    if (upperA.size() == upperB.size())
        return 0;
    // One text is the beginning of the other, so the shorter sorts first: "AB" against "abc" gives
    // −1.
    return upperA.size() < upperB.size() ? -1 : 1;
}

/// Appends a text to a key so that no two lists of texts give the same key.
void AppendKeyPart(std::string& key, const std::string& text)
{
    // The length in front keeps the parts apart: "AB", "C" becomes "2:AB1:C" and "A", "BC" becomes
    // "1:A2:BC", where plain joining would give "ABC" for both.
    key += std::to_string(text.size());
    key += ':';
    key += text;
}

/**
 * The right children of one element, indexed once for the counterpart search of all left children: by name
 * (without regard to case, as a search by name), by exact class and name (ASCII case), or by exact class and the
 * texts of the class's key properties (ASCII case). Each key answers the first right child that has it. The index
 * is rebuilt when the right element or its child list changed (handlers run while the comparison pumps).
 */
class CounterpartIndex
{
public:
    CounterpartIndex(TCompareType type, TCompareClassModels& script) : m_type(type), m_script(script) {}

    /// The counterpart of `left` among the children of `right`; null when none. `noModel` tells that the compare
    /// script has no class model for `left` (ctCompareAll).
    TElement* Find(TEntity& right, const TElement& left, bool& noModel)
    {
        noModel = false;
        Refresh(right);
        if (m_type == ctCompareNames)
        {
            // The flag is needed because an empty map is also a valid result, for a right element
            // without children.
            if (!m_namesBuilt)
                BuildNames(right);
            return Lookup(right, m_byName, kernel::LowerCase(left.GetName()));
        }
        const kernel::ElementClass* cls = &left.ClassType();
        TCompareClassModel* model = nullptr;
        if (m_type == ctCompareAll)
        {
            model = m_script.ModelFor(cls);
            if (!model)
            {
                noModel = true;
                return nullptr;
            }
        }
        // The class index is built at the first left child of that class and reused for later
        // ones. It keeps the key names it was built with, so the left key below is put together
        // from the same properties as the right keys.
        auto found = m_byClass.find(cls);
        if (found == m_byClass.end())
            found = m_byClass.emplace(cls, BuildClass(right, *cls, model)).first;
        return Lookup(right, found->second.byKey, KeyOf(left, found->second.keyNames));
    }

private:
    struct ClassIndex
    {
        std::vector<std::string> keyNames;
        std::unordered_map<std::string, int> byKey;
    };

    void Refresh(TEntity& right)
    {
        // The maps hold child positions, which mean nothing once the list has changed, so a new
        // version number drops all of them. The right element is only compared by address here.
        if (&right == m_right && right.ChildListVersion() == m_version)
            return;
        m_right = &right;
        m_version = right.ChildListVersion();
        m_byName.clear();
        m_namesBuilt = false;
        m_byClass.clear();
    }

    void BuildNames(TEntity& right)
    {
        // Null children are skipped but still counted in i, so each stored position stays valid
        // for Get. emplace leaves an existing key alone, which makes the first child of a name
        // win.
        for (int i = 0; i < right.ElementsCount(); ++i)
            if (const TElement* child = right.Get(i))
                m_byName.emplace(kernel::LowerCase(child->GetName()), i);
        m_namesBuilt = true;
    }

    std::string KeyOf(const TElement& element, const std::vector<std::string>& keyNames) const
    {
        std::string key;
        if (m_type == ctCompareNameAndClass)
        {
            AppendKeyPart(key, kernel::AsciiUpperCase(element.GetName()));
            return key;
        }
        auto& readable = const_cast<TElement&>(element); // reading properties by name is not const in the model
        // The order of the key names is part of the key. With no key names the key is empty, and
        // the first right child of the class then answers for every left child of that class.
        for (const std::string& name : keyNames)
            AppendKeyPart(key, kernel::AsciiUpperCase(readable.GetPropertyStringByName(name)));
        return key;
    }

    ClassIndex BuildClass(TEntity& right, const kernel::ElementClass& cls, TCompareClassModel* model) const
    {
        ClassIndex index;
        if (model)
            index.keyNames = model->KeyPropertyNames();
        for (int i = 0; i < right.ElementsCount(); ++i)
        {
            const TElement* child = right.Get(i);
            // Class descriptors are compared by address, so a child of a derived class is not a
            // candidate.
            if (child && &child->ClassType() == &cls)
                index.byKey.emplace(KeyOf(*child, index.keyNames), i);
        }
        return index;
    }

    static TElement* Lookup(TEntity& right, const std::unordered_map<std::string, int>& map, const std::string& key)
    {
        const auto found = map.find(key);
        return found == map.end() ? nullptr : right.Get(found->second);
    }

    TCompareType m_type;
    TCompareClassModels& m_script;
    const TEntity* m_right = nullptr;
    std::uint64_t m_version = 0;
    bool m_namesBuilt = false;
    std::unordered_map<std::string, int> m_byName;
    std::unordered_map<const kernel::ElementClass*, ClassIndex> m_byClass;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCompareNode, TOwnerEntity, kCompareNodeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCompareNodes, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TCompareModel, TCompareNode, kCompareModelProperties);

// --- TCompareNode ---

void TCompareNode::Destroy()
{
    // The compared elements belong to their models: they leave the child list before the node frees its children.
    for (kernel::Ref<TElement>* slot : {&m_model1, &m_model2})
    {
        // The index test covers an element that never joined the list because it records no
        // owners, and an element held in both slots, which the first pass has already removed.
        if (TElement* element = slot->Get(); element && IndexOf(element) >= 0)
            RemoveElement(element);
        slot->Reset();
    }
    TOwnerEntity::Destroy();
}

void TCompareNode::Hold(kernel::Ref<TElement>& slot, TElement* element)
{
    // The old element leaves the list without being freed, since it belongs to its model. It is
    // removed only if it could have been added by this method, that is, if it records owners.
    if (TElement* old = slot.Get(); old && kernel::RecordsOwners(*old) && IndexOf(old) >= 0)
        RemoveElement(old);
    slot = element;
    if (element && kernel::RecordsOwners(*element))
        AddElement(element);
}

void TCompareNode::SetModel1(TElement* element)
{
    Hold(m_model1, element);
}

void TCompareNode::SetModel2(TElement* element)
{
    Hold(m_model2, element);
}

std::string TCompareNode::GetModel1Name() const
{
    const TElement* element = GetModel1();
    return element ? element->GetName() : std::string();
}

std::string TCompareNode::GetModel2Name() const
{
    const TElement* element = GetModel2();
    return element ? element->GetName() : std::string();
}

TElement* TCompareNode::FindOwnChild(const kernel::ElementClass& cls) const
{
    const TElement* model1 = GetModel1();
    const TElement* model2 = GetModel2();
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* child = Get(i);
        // The compared elements are skipped because they may be of the wanted class themselves,
        // for example when two string lists are compared. Without this, results would be written
        // into a model, or a model's element freed as an old result. The exact class test also
        // keeps a TCompareStops from being taken for the compare script, whose class it derives
        // from, and makes the callers' static_cast valid.
        if (child && child != model1 && child != model2 && &child->ClassType() == &cls)
            return child;
    }
    return nullptr;
}

TStringListElement* TCompareNode::GetErrProps()
{
    if (auto* list = static_cast<TStringListElement*>(FindOwnChild(TStringListElement::StaticClass())))
        return list;
    auto* list = kernel::NewElement<TStringListElement>();
    list->SetName(kDifferencesName);
    AddElement(list);
    return list;
}

TCompareNodes* TCompareNode::GetNodes()
{
    if (auto* nodes = static_cast<TCompareNodes*>(FindOwnChild(TCompareNodes::StaticClass())))
        return nodes;
    auto* nodes = kernel::NewElement<TCompareNodes>();
    AddElement(nodes);
    return nodes;
}

TCompareNode* TCompareNode::CreateChildNode()
{
    auto* node = kernel::NewElement<TCompareNode>();
    // The root must be handed on before the node is compared: Compare returns at once without one.
    node->SetCompareRoot(GetCompareRoot());
    GetNodes()->AddElement(node);
    return node;
}

void TCompareNode::Compare()
{
    TCompareModel* root = GetCompareRoot();
    if (!root)
        return;
    // Only the node's own status is reset here. The global status is only ever raised by a
    // comparison, so a repeated one relies on SetModel2 of the root to clear it.
    m_status = csOK;
    TElement* left = GetModel1();
    TElement* right = GetModel2();
    if (!left)
    {
        // The progress sum stays as it is: nodes for unmatched right children are made without a
        // share, since the shares are divided among the left children.
        m_status = csLeftNotFound;
        if (right)
            SetName(right->GetName());
        return;
    }
    SetName(left->GetName());
    // The sum this node must leave behind, fixed before any child adds to it. Each way out below
    // sets it, so skipped children and rounding in the divided shares cannot make the total drift.
    const double target = root->ProgressSum() + m_share;
    if (!right)
    {
        m_status = csRightNotFound;
        root->SetProgressSum(target);
        return;
    }
    if (root->GetCompareType() == ctCompareAll)
        CompareProperties();
    if (m_status != csOK && !root->GetCompareThruDifference())
    {
        // A class without a class model counts here as well, because CompareProperties reports it
        // as a status other than csOK. A missing counterpart has returned earlier and is not
        // counted.
        root->SetDifferences(root->GetDifferences() + 1);
        root->SetProgressSum(target);
        return;
    }
    const auto* entity = dynamic_cast<const TEntity*>(left);
    // The stop test comes after the properties were compared, so an element of a stop class still
    // gets its own status. ModelFor also accepts descendants of a listed class.
    if (root->GetStopClasses()->ModelFor(&left->ClassType()) || !entity || entity->ElementsCount() == 0)
    {
        root->SetProgressSum(target);
        return;
    }
    const std::unordered_set<const TElement*> matched = CompareChildren();
    root->SetProgressSum(target);
    root->ReportProgress();

    // The right children no left child was matched with stand alone. The compare tree, not the owner lists, tells
    // which they are: elements that record no owners have none to ask.
    auto* rightEntity = dynamic_cast<TEntity*>(GetModel2());
    if (!rightEntity)
        return;
    // The children are gathered first, so the right list is not walked while nodes are created and
    // take hold of its elements. The matched set serves only for address tests and its pointers
    // are never followed.
    std::vector<TElement*> unmatched;
    for (int i = 0; i < rightEntity->ElementsCount(); ++i)
        if (TElement* child = rightEntity->Get(i); child && !matched.contains(child))
            unmatched.push_back(child);
    for (TElement* child : unmatched)
    {
        TCompareNode* node = CreateChildNode();
        node->SetModel2(child);
        node->Compare();
        m_globalStatus = csDifference;
    }
}

std::unordered_set<const TElement*> TCompareNode::CompareChildren()
{
    std::unordered_set<const TElement*> matched;
    TCompareModel* root = GetCompareRoot();
    CounterpartIndex index(root->GetCompareType(), *root->GetCompareScript());
    // The count is taken once because it also divides the share: a node with share 100 and 4 left
    // children gives each 25, and one of those with 5 children gives each of them 5.
    const auto* left = dynamic_cast<const TEntity*>(GetModel1());
    const int count = left ? left->ElementsCount() : 0;
    // The models are read afresh after each child: the comparison pumps the queue, and handlers may change them.
    for (int i = 0; i < count; ++i)
    {
        left = dynamic_cast<const TEntity*>(GetModel1());
        if (!left || i >= left->ElementsCount())
            break;
        TElement* child = left->Get(i);
        if (!child)
            continue;
        TCompareNode* node = CreateChildNode();
        node->SetShare(m_share / count);
        node->SetModel1(child);
        TElement* counterpart = nullptr;
        if (auto* right = dynamic_cast<TEntity*>(GetModel2()))
        {
            bool noModel = false;
            counterpart = index.Find(*right, *child, noModel);
            // The status goes to this node, not to the child's node, which ends as csRightNotFound
            // because it gets no counterpart. It is set after the check in Compare, so it does not
            // raise the difference count.
            if (noModel)
                m_status = csClassNotFound;
        }
        node->SetModel2(counterpart);
        // Several left children with the same key share one counterpart, and the set holds it
        // once. In the opposite case, one left "A" against two right ones, the second right "A"
        // stays unmatched and gets a node of its own.
        if (counterpart)
            matched.insert(counterpart);
        node->Compare();
        // Looking at both statuses carries a difference upwards: each level marks its parent once
        // its own comparison returns, until the root is reached.
        if (node->GetStatus() != csOK || node->GetGlobalStatus() != csOK)
            m_globalStatus = csDifference;
    }
    return matched;
}

void TCompareNode::CompareProperties()
{
    TCompareModel* root = GetCompareRoot();
    TElement* left = GetModel1();
    TElement* right = GetModel2();
    TCompareClassModel* model = root->GetCompareScript()->ModelFor(&left->ClassType());
    if (!model)
    {
        m_status = csClassNotFound;
        return;
    }
    for (const std::string& name : model->PropertyNames())
    {
        // Compare calls this only with both elements present. Properties are compared as texts
        // without regard to ASCII case, so "True" and "TRUE" are equal.
        const int result = CompareAsciiText(left->GetPropertyStringByName(name), right->GetPropertyStringByName(name));
        if (result != 0)
        {
            m_status = csDifference;
            // The first difference ends the search, so a comparison adds at most one entry here,
            // such as the property name with "-2". The order of the names in the class model
            // decides which one is reported.
            GetErrProps()->AddNameString(name, std::to_string(result));
            return;
        }
    }
    m_status = csOK;
}

// --- TCompareNodes ---

std::string TCompareNodes::GetName() const
{
    return kNodesName;
}

// --- TCompareModel ---

void TCompareModel::Create()
{
    TCompareNode::Create();
    // The root is its own compare root, which lets Compare treat it like any other node and
    // CreateChildNode pass it down.
    SetCompareRoot(this);
}

TCompareClassModels* TCompareModel::GetCompareScript()
{
    if (auto* script = static_cast<TCompareClassModels*>(FindOwnChild(TCompareClassModels::StaticClass())))
        return script;
    auto* script = kernel::NewElement<TCompareClassModels>();
    script->SetName(kCompareScriptName);
    AddElement(script);
    return script;
}

TCompareStops* TCompareModel::GetStopClasses()
{
    if (auto* stops = static_cast<TCompareStops*>(FindOwnChild(TCompareStops::StaticClass())))
        return stops;
    auto* stops = kernel::NewElement<TCompareStops>();
    stops->SetName(kStopClassesName);
    AddElement(stops);
    return stops;
}

TTool* TCompareModel::ProgressTool()
{
    if (auto* tool = static_cast<TTool*>(FindOwnChild(TTool::StaticClass())))
        return tool;
    auto* tool = kernel::NewElement<TTool>();
    tool->SetName(kProgressName);
    AddElement(tool);
    return tool;
}

void TCompareModel::ReportProgress()
{
    const auto percent = static_cast<std::int32_t>(std::nearbyint(m_progressSum));
    // Only a higher whole percentage is reported, which limits the pumping to about a hundred
    // times per comparison however many nodes there are. A sum of 33.3 after 33 was shown does
    // nothing.
    if (percent <= m_lastPercent)
        return;
    // Noted before the queue is pumped, so a nested call with the same percentage returns at once.
    m_lastPercent = percent;
    TTool* tool = ProgressTool();
    tool->SetProgressText(m_differencesText + " " + std::to_string(m_differences));
    tool->SetProgress(percent);
    kernel::PumpMessages();
}

void TCompareModel::SetModel2(TElement* element)
{
    // The nodes add to these values as they go, so they must be back at zero before Compare
    // starts.
    m_progressSum = 0;
    m_lastPercent = 0;
    m_differences = 0;
    Hold(ModelSlot2(), element);
    SetShare(100);
    if (m_comment.empty())
        m_comment = kDefaultComment;
    if (m_differencesText.empty())
        m_differencesText = kDefaultDifferencesText;
    // A new comparison replaces the results of the last one.
    if (TElement* nodes = FindOwnChild(TCompareNodes::StaticClass()))
        FreeElement(nodes);
    // GetErrProps would otherwise find the old list and append to it. The same lookup passes over
    // a compared element that is itself a string list, so that one is not freed.
    if (TElement* differences = FindOwnChild(TStringListElement::StaticClass()))
        FreeElement(differences);
    SetGlobalStatus(csOK);
    // The class models may have been edited since the last comparison, and a remembered answer
    // would hide the change.
    GetCompareScript()->ForgetLastAnswer();
    GetStopClasses()->ForgetLastAnswer();

    TTool* tool = ProgressTool();
    tool->StartProgress(m_comment, 0, dynamic_cast<TEntity*>(GetModel1()) ? 100 : 0);
    Compare();
    tool->EndProgress();
    kernel::PumpMessages();
}
