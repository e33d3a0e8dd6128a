/*
 * Checks how two element trees are compared and what tree of compare nodes comes out. The fixture
 * makes an empty left and right root and a compare model; a test adds children with Probe, sets
 * rules, stop classes or the compare type, and only then calls Run. The results are read from the
 * compare model, which is itself the top node, and from child nodes found with NodeNamed. Static
 * death counters show whether compared elements outlive the nodes pointing at them.
 */
#include "StreamProbes.h"

#include "kernel/TMevraClasses.h"
#include "kernel/TStringListElement.h"
#include "persistence/TCompareClassModel.h"
#include "persistence/TCompareModel.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <type_traits>

/** An element of a compared model: a code, a value, and a count of its kind's deaths. */
class TCompareProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TCompareProbe)

    void Destroy() override
    {
        // The count is static and shared with TCompareSubProbe, which inherits this override, so
        // it has to be cleared between tests.
        ++deaths;
        TOwnerEntity::Destroy();
    }

    const std::string& GetCode() const { return code; }
    void SetCode(const std::string& value) { code = value; }
    const std::string& GetValue() const { return value; }
    void SetValue(const std::string& text) { value = text; }

    std::string code;
    std::string value;
    static inline int deaths = 0;
};

/** A descendant, to tell classes apart. */
class TCompareSubProbe : public TCompareProbe
{
public:
    QUORDA_ELEMENT_CLASS(TCompareSubProbe)
};

/** A compared element that records no owners. */
class TComparePlainProbe : public TNameElement
{
public:
    QUORDA_ELEMENT_CLASS(TComparePlainProbe)

    void Destroy() override
    {
        ++deaths;
        TNameElement::Destroy();
    }

    // A counter of its own, as this class does not descend from TCompareProbe.
    static inline int deaths = 0;
};

namespace {

// These published names are the texts that tests hand to Rules as keys and compared properties.
constexpr kernel::PropInfo kCompareProbeProperties[] = {
    kernel::Property<&TCompareProbe::GetCode, &TCompareProbe::SetCode>("Code"),
    kernel::Property<&TCompareProbe::GetValue, &TCompareProbe::SetValue>("Value"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCompareProbe, TOwnerEntity, kCompareProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCompareSubProbe, TCompareProbe);
QUORDA_DEFINE_ELEMENT_CLASS(TComparePlainProbe, TNameElement);

namespace {

// Makes a named element and adds it to `owner`. Without an owner the caller has to hold the
// result, as SetUp does with ElementPtr. Returning the new element lets calls be nested to build a
// branch.
template <class T = TCompareProbe>
T* Probe(TEntity* owner, const std::string& name, const std::string& code = "", const std::string& value = "")
{
    auto* probe = kernel::NewElement<T>();
    probe->SetName(name);
    // Decided at compile time, since TComparePlainProbe has no code or value to assign. For such a
    // class both arguments are ignored.
    if constexpr (std::is_base_of_v<TCompareProbe, T>)
    {
        probe->code = code;
        probe->value = value;
    }
    if (owner)
        owner->AddElement(probe);
    return probe;
}

/// The child node of `node` that compares elements of that name.
TCompareNode* NodeNamed(TCompareNode* node, const std::string& name)
{
    // Null comes back for a null node, a missing name or an element that is no compare node, so a
    // test should check the result before using it where a node may be missing.
    return node ? dynamic_cast<TCompareNode*>(node->GetNodes()->FindElementName(name)) : nullptr;
}

/// Named after the class, so the suite is; the compare model itself is ::TCompareModel here.
class TCompareModel : public ::testing::Test
{
protected:
    // Tests that loop over cases call this again for a fresh start. The compare model is replaced
    // first, so the old nodes go before the models they point to.
    void SetUp() override
    {
        probes::RegisterStreamProbes(
            {&TCompareProbe::StaticClass(), &TCompareSubProbe::StaticClass(), &TComparePlainProbe::StaticClass()});
        TCompareProbe::deaths = 0;
        TComparePlainProbe::deaths = 0;
        m_compare.reset(kernel::NewElement<::TCompareModel>());
        m_left.reset(Probe(nullptr, "ROOT"));
        m_right.reset(Probe(nullptr, "ROOT"));
    }

    // Setting the models is what runs the comparison; there is no separate start call. Rules,
    // compare type and stop classes therefore have to be in place beforehand, and calling Run
    // again with the same roots compares anew.
    void Run()
    {
        m_compare->SetModel1(m_left.get());
        m_compare->SetModel2(m_right.get());
    }

    /// A class model for `className` in the compare script with key and compared properties.
    void Rules(const std::string& className, std::initializer_list<const char*> keys,
               std::initializer_list<const char*> properties)
    {
        TCompareClassModels* script = m_compare->GetCompareScript();
        script->SetNewClassName(className);
        // SetNewClassName leaves the item for that class as the actual one, so it must come before
        // this line.
        auto* model = dynamic_cast<TCompareClassModel*>(script->GetActualItem());
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(model, nullptr);
        for (const char* key : keys)
            model->SetNextKeyProperty(key);
        for (const char* property : properties)
            model->SetNextProperty(property);
    }

    testsupport::ScopedRecordingMainTool m_rec;
    kernel::ElementPtr<TCompareProbe> m_left;
    kernel::ElementPtr<TCompareProbe> m_right;
    // Declared after both models so that it is destroyed before them.
    kernel::ElementPtr<::TCompareModel> m_compare;
};

TEST_F(TCompareModel, IdenticalTreesByNamesAreOKEverywhere)
{
    for (TCompareProbe* root : {m_left.get(), m_right.get()})
    {
        TCompareProbe* a = Probe(root, "A");
        Probe(a, "A1");
        Probe(a, "A2");
        Probe(root, "B");
    }
    Run();

    EXPECT_EQ(m_compare->GetStatus(), csOK);
    EXPECT_EQ(m_compare->GetGlobalStatus(), csOK);
    EXPECT_EQ(m_compare->GetDifferences(), 0);
    // Only direct children are counted: A and B. A1 and A2 belong to the node of A.
    ASSERT_EQ(m_compare->GetNodes()->ElementsCount(), 2);
    TCompareNode* a = NodeNamed(m_compare.get(), "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetModel1(), m_left->Get(0));
    EXPECT_EQ(a->GetModel2(), m_right->Get(0));
    EXPECT_EQ(a->GetModel2Name(), "A");
    EXPECT_EQ(a->GetNodes()->ElementsCount(), 2);
    EXPECT_EQ(NodeNamed(a, "A2")->GetStatus(), csOK);
    EXPECT_EQ(m_compare->GetComment(), "Comparing elements: ");
    EXPECT_EQ(m_compare->GetDifferencesText(), "Difs: ");
}

TEST_F(TCompareModel, UnmatchedElementsOnEitherSideGetTheirOwnNodes)
{
    Probe(m_left.get(), "BOTH");
    Probe(m_left.get(), "LEFT ONLY");
    Probe(m_right.get(), "both");
    Probe(m_right.get(), "RIGHT ONLY");
    Run();

    EXPECT_EQ(NodeNamed(m_compare.get(), "BOTH")->GetStatus(), csOK) << "names without regard to case";
    EXPECT_EQ(NodeNamed(m_compare.get(), "LEFT ONLY")->GetStatus(), csRightNotFound);
    TCompareNode* right = NodeNamed(m_compare.get(), "RIGHT ONLY");
    ASSERT_NE(right, nullptr);
    // The node of an element found only on the right takes its name from that element, and its
    // left side stays null.
    EXPECT_EQ(right->GetStatus(), csLeftNotFound);
    EXPECT_EQ(right->GetModel1(), nullptr);
    EXPECT_EQ(m_compare->GetGlobalStatus(), csDifference);
    // Four children give three nodes, because BOTH and both share one.
    EXPECT_EQ(m_compare->GetNodes()->ElementsCount(), 3);
}

TEST_F(TCompareModel, ADifferingPropertyStopsTheDescentUnlessComparingThroughDifferences)
{
    for (const bool through : {false, true})
    {
        SCOPED_TRACE(through ? "through" : "stop");
        // Each pass needs new trees and a new compare model, or the children and rules of the
        // first would still be there.
        SetUp();
        Rules("TCompareProbe", {"Code"}, {"Value"});
        m_compare->SetCompareType(ctCompareAll);
        m_compare->SetCompareThruDifference(through);
        // X and Y differ in name but share the key K1 apart from letter case. Their values differ,
        // and so do those of the BELOW children, which only the pass through differences reaches.
        Probe(Probe(m_left.get(), "X", "K1", "apple"), "BELOW", "B", "1");
        Probe(Probe(m_right.get(), "Y", "k1", "APPLE pie"), "BELOW", "B", "2");
        // The roots must agree, or the comparison would stop at them before reaching X.
        m_left->value = m_right->value = "same";
        Run();

        TCompareNode* node = NodeNamed(m_compare.get(), "X");
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetModel2Name(), "Y") << "found by key, in other letter case";
        EXPECT_EQ(node->GetStatus(), csDifference);
        // Ignoring case, "apple" is the beginning of "APPLE pie" and sorts first. A plain byte
        // comparison would put 'a' (97) after 'A' (65) and give the other sign.
        EXPECT_LT(node->GetErrProps()->GetIntegerByName("Value"), 0) << "the left text sorts first";
        EXPECT_EQ(m_compare->GetGlobalStatus(), csDifference);
        // The count is 1 when X stops the descent and 0 when the comparison goes on, although X
        // and BELOW both differ then. The global status tells of the difference in either case.
        EXPECT_EQ(m_compare->GetDifferences(), through ? 0 : 1);
        EXPECT_EQ(node->GetNodes()->ElementsCount(), through ? 1 : 0);
        if (through)
        {
            EXPECT_EQ(NodeNamed(node, "BELOW")->GetStatus(), csDifference);
        }
    }
}

TEST_F(TCompareModel, CompareAllNeedsAClassModel)
{
    Rules("TCompareProbe", {"Code"}, {});
    m_compare->SetCompareType(ctCompareAll);
    Probe(m_left.get(), "PLAIN", "1");
    Probe<TComparePlainProbe>(m_left.get(), "UNRULED");
    Probe(m_right.get(), "PLAIN", "1");
    Run();

    // The class without a model shows in the status of the top node; the node of UNRULED itself
    // only says that the right side has no counterpart.
    EXPECT_EQ(m_compare->GetStatus(), csClassNotFound);
    EXPECT_EQ(NodeNamed(m_compare.get(), "PLAIN")->GetStatus(), csOK) << "an empty Properties list";
    EXPECT_EQ(NodeNamed(m_compare.get(), "UNRULED")->GetStatus(), csRightNotFound);
}

// Names and keys differ only in letter case, so the class decides. TCompareSubProbe descends from
// the left class, and a test for mere descent would accept it. In the last row key "c" fits "C",
// yet the other class leaves the left element without a counterpart.
TEST_F(TCompareModel, CounterpartsByKeyOrByNameAndClassAreOfExactlyTheLeftClass)
{
    struct Row
    {
        const char* name;
        TCompareType type;
        bool subclassOnTheRight;
        TCompareStatus expected;
    };
    const Row rows[] = {
        {"names_any_class", ctCompareNames, true, csOK},
        {"name_and_class_same", ctCompareNameAndClass, false, csOK},
        {"name_and_class_other", ctCompareNameAndClass, true, csRightNotFound},
        {"keys_same_class", ctCompareAll, false, csOK},
        {"keys_other_class", ctCompareAll, true, csRightNotFound},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SetUp();
        Rules("TCompareProbe", {"Code"}, {});
        m_compare->SetCompareType(row.type);
        Probe(m_left.get(), "Item", "c");
        if (row.subclassOnTheRight)
            Probe<TCompareSubProbe>(m_right.get(), "ITEM", "C");
        else
            Probe(m_right.get(), "ITEM", "C");
        Run();
        EXPECT_EQ(NodeNamed(m_compare.get(), "Item")->GetStatus(), row.expected);
    }
}

TEST_F(TCompareModel, TheFirstFittingRightChildIsTheCounterpart)
{
    // Both right children fit without regard to case. The first one wins by position, even though
    // the second matches letter for letter.
    Probe(m_left.get(), "TWIN");
    TCompareProbe* first = Probe(m_right.get(), "twin");
    Probe(m_right.get(), "TWIN");
    Run();

    EXPECT_EQ(NodeNamed(m_compare.get(), "TWIN")->GetModel2(), first);
    EXPECT_EQ(m_compare->GetNodes()->ElementsCount(), 2) << "the second twin stands alone";
}

TEST_F(TCompareModel, StopClassesAreComparedButNotDescendedInto)
{
    m_compare->GetStopClasses()->SetNewClassName("TCompareSubProbe");
    for (TCompareProbe* root : {m_left.get(), m_right.get()})
    {
        Probe(Probe<TCompareSubProbe>(root, "STOP"), "HIDDEN");
        Probe(Probe(root, "GO"), "SEEN");
    }
    // Get(0) is STOP, the first child added. EXTRA exists only on the right, so any descent into
    // STOP would leave nodes below it and break the count of 0.
    Probe(dynamic_cast<TEntity*>(m_right->Get(0)), "EXTRA");
    Run();

    TCompareNode* stop = NodeNamed(m_compare.get(), "STOP");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->GetStatus(), csOK);
    EXPECT_EQ(stop->GetNodes()->ElementsCount(), 0);
    EXPECT_EQ(NodeNamed(m_compare.get(), "GO")->GetNodes()->ElementsCount(), 1);
}

TEST_F(TCompareModel, ProgressRunsToAHundredThroughTheMainTool)
{
    for (TCompareProbe* root : {m_left.get(), m_right.get()})
        for (const char* name : {"A", "B", "C"})
            Probe(Probe(root, name), "CHILD");
    // Drops what was recorded while the trees were built, so only the comparison's own messages
    // are checked.
    m_rec->Clear();
    Run();
    m_rec.Pump();

    std::vector<std::int32_t> positions;
    const TRecordingMainTool::Record* start = nullptr;
    for (const auto& record : m_rec->Records())
    {
        if (record.code == 10)
            start = &record;
        if (record.code == 11)
            positions.push_back(record.progress);
    }
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->processName, "Comparing elements: ");
    EXPECT_EQ(start->maxProgress, 100);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), 100);
    // Equal neighbours are allowed; only a step back fails.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(m_rec->ProgressCodes().back(), 13);
}

TEST_F(TCompareModel, FreeingTheCompareTreeLeavesBothModelsWhole)
{
    for (TCompareProbe* root : {m_left.get(), m_right.get()})
    {
        Probe(Probe(root, "A"), "A1");
        // This class records no owners, so its survival can be seen only from its death counter
        // and its parent's child count.
        Probe<TComparePlainProbe>(root, "PLAIN");
    }
    Run();
    TCompareNode* plain = NodeNamed(m_compare.get(), "PLAIN");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetModel2(), m_right->Get(1));
    auto* a = dynamic_cast<TCompareProbe*>(m_left->Get(0));
    EXPECT_EQ(a->GetOwnersCount(), 2) << "its model and its compare node";

    // Frees the compare tree while both models are still held, so any death counted below would
    // come from the nodes.
    m_compare.reset();
    EXPECT_EQ(TCompareProbe::deaths, 0);
    EXPECT_EQ(TComparePlainProbe::deaths, 0);
    EXPECT_EQ(a->GetOwnersCount(), 1);
    // The root is held by an ElementPtr, which does not count as an owner.
    EXPECT_EQ(m_left->GetOwnersCount(), 0);
    EXPECT_EQ(m_left->ElementsCount(), 2);
    EXPECT_EQ(m_right->ElementsCount(), 2);
}

TEST_F(TCompareModel, ANewComparisonReplacesTheLastCompareTree)
{
    Probe(m_left.get(), "A");
    Probe(m_right.get(), "B");
    Run();
    EXPECT_EQ(m_compare->GetGlobalStatus(), csDifference);
    // The first run gave two nodes, A and B, each without a counterpart. After the rename they
    // pair up, and a count of 1 shows that the old nodes are gone.
    m_right->Get(0)->SetName("A");
    Run();
    EXPECT_EQ(m_compare->GetGlobalStatus(), csOK);
    EXPECT_EQ(m_compare->GetNodes()->ElementsCount(), 1);
}

TEST_F(TCompareModel, AModelThatIsNoEntityIsComparedAlone)
{
    // Made without an owner, so the local pointer holds it. With a null right model the top node
    // still takes the left element's name.
    kernel::ElementPtr<TComparePlainProbe> left(Probe<TComparePlainProbe>(nullptr, "ONE"));
    m_compare->SetModel1(left.get());
    m_compare->SetModel2(nullptr);
    EXPECT_EQ(m_compare->GetStatus(), csRightNotFound);
    EXPECT_EQ(m_compare->GetName(), "ONE");
}

} // namespace
