/*
 * Tests a tool that replaces an element by a new one of another class, keeping its name, its
 * children and its places in its owners. Each test builds a small ownership tree, sets the source
 * class, the destination class and the input, runs DoIt, and then reads the result letter, the
 * output and the tree. Two probe classes count their own deaths in static counters, which shows
 * exactly what was freed. One probe records its owners and the other does not, and the tool has to
 * treat them differently, because it can find an element's places only through recorded owners.
 */
#include "StreamProbes.h"

#include "kernel/TMevraClasses.h"
#include "kernel/TQuickEntity.h"
#include "persistence/TExchangeElementClass.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

/** An entity that counts how many of its kind died, to see what the exchange freed. */
class TExchangeDyingProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TExchangeDyingProbe)

    void Destroy() override
    {
        ++deaths;
        TOwnerEntity::Destroy();
    }

    // Shared by all instances and kept between tests, so SetUp must set it back to zero.
    static inline int deaths = 0;
};

/** The same for an element that records no owners. */
class TExchangePlainDyingProbe : public TNameElement
{
public:
    QUORDA_ELEMENT_CLASS(TExchangePlainDyingProbe)

    void Destroy() override
    {
        ++deaths;
        TNameElement::Destroy();
    }

    // A counter of its own, since neither probe class descends from the other and the tests check
    // the two kinds separately.
    static inline int deaths = 0;
};

QUORDA_DEFINE_ELEMENT_CLASS(TExchangeDyingProbe, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TExchangePlainDyingProbe, TNameElement);

namespace {

/// Named after the class, so the suite is; the tool itself is ::TExchangeElementClass here.
class TExchangeElementClass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tool finds classes by name and raises on an unknown one, so the two probes of this
        // test are handed over for registration before any name is set.
        probes::RegisterStreamProbes({&TExchangeDyingProbe::StaticClass(), &TExchangePlainDyingProbe::StaticClass()});
        TExchangeDyingProbe::deaths = 0;
        TExchangePlainDyingProbe::deaths = 0;
        m_tool.reset(kernel::NewElement<::TExchangeElementClass>());
    }

    // Returns the element, so that creating, naming and adding fit in one call.
    TElement* Named(TElement* element, const std::string& name)
    {
        element->SetName(name);
        return element;
    }

    // Declared before the tool so that it is destroyed after it.
    testsupport::ScopedRecordingMainTool m_rec;
    kernel::ElementPtr<::TExchangeElementClass> m_tool;
};

TEST_F(TExchangeElementClass, ReplacesTheInputInEveryOwnerAtItsIndex)
{
    kernel::ElementPtr<TOwnerEntity> first(kernel::NewElement<TOwnerEntity>());
    kernel::ElementPtr<TOwnerEntity> second(kernel::NewElement<TOwnerEntity>());
    // A plain pointer, because the owners hold the input from AddElement on. DoIt frees it, so the
    // test must not touch it afterwards.
    auto* input = kernel::NewElement<TExchangeDyingProbe>();
    input->SetName("STAND");
    first->AddElement(Named(kernel::NewElement<TOwnerEntity>(), "A"));
    first->AddElement(input);
    first->AddElement(Named(kernel::NewElement<TOwnerEntity>(), "B"));
    second->AddElement(input);
    second->AddElement(Named(kernel::NewElement<TOwnerEntity>(), "C"));

    m_tool->SetSrcClassName("TExchangeDyingProbe");
    m_tool->SetDstClassName("TStreamProbe");
    m_tool->SetInput(input);
    m_tool->DoIt();

    // D is the last stage, but it is also the result when no destination class is set, so the
    // checks below have to prove the exchange itself.
    EXPECT_EQ(m_tool->GetResult(), "D");
    EXPECT_EQ(TExchangeDyingProbe::deaths, 1);
    auto* replacement = dynamic_cast<TStreamProbe*>(first->Get(1));
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->GetName(), "STAND");
    EXPECT_EQ(second->Get(0), replacement);
    // Unchanged counts of 3 and 2 show that the new element took the old places and was not
    // appended beside them.
    EXPECT_EQ(first->ElementsCount(), 3);
    EXPECT_EQ(second->ElementsCount(), 2);
    EXPECT_EQ(first->Get(2)->GetName(), "B");
    EXPECT_EQ(replacement->GetOwnersCount(), 2);
    EXPECT_EQ(m_tool->GetOutput(), replacement);
}

// The children must be owned by the new element before the input dies, or the input would take
// them with it. The shared child also belongs to the outer owner and must end with two owners, not
// three.
TEST_F(TExchangeElementClass, ChildrenSurviveOwnedByTheNewElement)
{
    kernel::ElementPtr<TOwnerEntity> owner(kernel::NewElement<TOwnerEntity>());
    auto* input = kernel::NewElement<TExchangeDyingProbe>();
    owner->AddElement(input);
    auto* recording = kernel::NewElement<TExchangeDyingProbe>();
    auto* plain = kernel::NewElement<TExchangePlainDyingProbe>();
    auto* shared = kernel::NewElement<TExchangeDyingProbe>();
    input->AddElement(recording);
    input->AddElement(plain);
    input->AddElement(shared);
    owner->AddElement(shared);

    m_tool->SetSrcClassName("TOwnerEntity"); // descendants count
    m_tool->SetDstClassName("TStreamProbe");
    m_tool->SetInput(input);
    m_tool->DoIt();

    EXPECT_EQ(TExchangeDyingProbe::deaths, 1) << "only the input";
    EXPECT_EQ(TExchangePlainDyingProbe::deaths, 0);
    auto* replacement = dynamic_cast<TStreamProbe*>(owner->Get(0));
    ASSERT_NE(replacement, nullptr);
    ASSERT_EQ(replacement->ElementsCount(), 3);
    EXPECT_EQ(replacement->Get(0), recording);
    EXPECT_EQ(replacement->Get(1), plain);
    EXPECT_EQ(replacement->Get(2), shared);
    EXPECT_TRUE(recording->IsMyOwner(replacement));
    // One owner means that the dead input was removed from the child's list when the replacement
    // was added.
    EXPECT_EQ(recording->GetOwnersCount(), 1);
    EXPECT_EQ(shared->GetOwnersCount(), 2);

    // Releasing the tree frees the replacement and with it the children. The counter goes from 1
    // to 3 through recording and shared, which dies once despite its two owners, and plain brings
    // the other counter to 1.
    owner.reset();
    EXPECT_EQ(TExchangeDyingProbe::deaths, 3);
    EXPECT_EQ(TExchangePlainDyingProbe::deaths, 1);
}

TEST_F(TExchangeElementClass, ResultTellsHowFarItGot)
{
    kernel::ElementPtr<TOwnerEntity> owner(kernel::NewElement<TOwnerEntity>());
    auto* input = kernel::NewElement<TExchangeDyingProbe>();
    owner->AddElement(input);

    m_tool->DoIt();
    EXPECT_EQ(m_tool->GetResult(), "I");

    m_tool->SetInput(input);
    m_tool->DoIt();
    EXPECT_EQ(m_tool->GetResult(), "S") << "no source class";

    m_tool->SetSrcClassName("TStreamProbe");
    m_tool->DoIt();
    EXPECT_EQ(m_tool->GetResult(), "S") << "another class";

    m_tool->SetSrcClassName("TExchangeDyingProbe");
    m_tool->DoIt();
    EXPECT_EQ(m_tool->GetResult(), "D") << "no destination class";
    EXPECT_EQ(owner->Get(0), input);
    EXPECT_EQ(TExchangeDyingProbe::deaths, 0);
}

TEST_F(TExchangeElementClass, UnknownClassNamesRaise)
{
    for (const bool source : {true, false})
    {
        SCOPED_TRACE(source ? "SrcClassName" : "DstClassName");
        try
        {
            if (source)
                m_tool->SetSrcClassName("TNoSuchClass");
            else
                m_tool->SetDstClassName("TNoSuchClass");
            // FAIL returns from the test, so it is reached only when the setter accepted the
            // unknown name.
            FAIL() << "no exception";
        }
        catch (const EClassNotFound& error)
        {
            EXPECT_STREQ(error.what(), "Mevra nenašel třídu TNoSuchClass");
        }
    }
    // The lookup ignores case, and the getter returns the spelling of the class that was found,
    // not the text that was passed in.
    m_tool->SetDstClassName("tstreamprobe");
    EXPECT_EQ(m_tool->GetDstClassName(), "TStreamProbe");
    EXPECT_EQ(m_tool->NumberToPropertyName(0), "SrcClassName");
    EXPECT_EQ(m_tool->NumberToPropertyName(1), "DstClassName");
}

// D is reported and a replacement is made, but the input stays alive and keeps its place in the
// holder.
TEST_F(TExchangeElementClass, AnInputThatRecordsNoOwnersStaysWithItsHolder)
{
    // Its holder cannot be found from the element: freeing it would leave the holder a dangling child.
    kernel::ElementPtr<TEntity> holder(kernel::NewElement<TEntity>());
    auto* input = kernel::NewElement<TExchangePlainDyingProbe>();
    input->SetName("PLAIN");
    holder->AddElement(input);

    m_tool->SetSrcClassName("TExchangePlainDyingProbe");
    m_tool->SetDstClassName("TStreamProbe");
    m_tool->SetInput(input);
    m_tool->DoIt();

    EXPECT_EQ(m_tool->GetResult(), "D");
    EXPECT_EQ(TExchangePlainDyingProbe::deaths, 0);
    EXPECT_EQ(holder->Get(0), input);
    // The replacement was put into no owner, so the test takes it over and releases it.
    kernel::ElementPtr<TElement> replacement(m_tool->GetOutput());
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->GetName(), "PLAIN");
}

// An element without an owner list cannot have two owners, since the death of one would leave the
// other with a dangling child. The first owner therefore gets the replacement and the second loses
// its entry.
TEST_F(TExchangeElementClass, ANewElementThatRecordsNoOwnersTakesOnlyTheFirstPlace)
{
    kernel::ElementPtr<TOwnerEntity> first(kernel::NewElement<TOwnerEntity>());
    kernel::ElementPtr<TOwnerEntity> second(kernel::NewElement<TOwnerEntity>());
    auto* input = kernel::NewElement<TExchangeDyingProbe>();
    first->AddElement(input);
    second->AddElement(input);

    m_tool->SetSrcClassName("TExchangeDyingProbe");
    m_tool->SetDstClassName("TExchangePlainDyingProbe");
    m_tool->SetInput(input);
    m_tool->DoIt();

    EXPECT_EQ(TExchangeDyingProbe::deaths, 1);
    EXPECT_NE(dynamic_cast<TExchangePlainDyingProbe*>(first->Get(0)), nullptr);
    EXPECT_EQ(second->ElementsCount(), 0);
    first.reset();
    second.reset();
    // One death after both owners are released shows that the replacement was neither leaked nor
    // freed twice.
    EXPECT_EQ(TExchangePlainDyingProbe::deaths, 1);
}

} // namespace
