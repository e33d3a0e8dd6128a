#include "StreamProbes.h"
#include "testsupport/TempFolder.h"

#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"
#include "kernel/TextFileLines.h"
#include "persistence/TStreamSaver.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A writer that looks at its instance view at every step of a record: the view must show the element whose
/// record is being written, also after a nested record was written inside one of its values.
class TViewCheckingSaver : public TStreamSaver
{
public:
    QUORDA_ELEMENT_CLASS(TViewCheckingSaver)

    void WriteElementHead() override
    {
        Note("head");
        TStreamSaver::WriteElementHead();
    }
    void WriteChildren(bool hasChildren) override
    {
        Note("children");
        TStreamSaver::WriteChildren(hasChildren);
    }

    struct Look
    {
        std::string step;
        std::string element; ///< the current element's name
        std::string shown;   ///< the name of the element the view shows, "?" for none
        std::string viewName;
    };
    std::vector<Look> looks;

private:
    void Note(const char* step)
    {
        const TMevraInstance* view = GetInstanceView();
        const TElement* shown = view ? view->GetInstance() : nullptr;
        looks.push_back({step, GetCurrentElement()->GetName(), shown ? shown->GetName() : std::string("?"),
                         view ? view->GetName() : std::string()});
    }
};

QUORDA_DEFINE_ELEMENT_CLASS(TViewCheckingSaver, TStreamSaver);

class TMevraSaverWalk : public ::testing::Test
{
protected:
    void SetUp() override { probes::RegisterStreamProbes(); }

    testsupport::ScopedRecordingMainTool m_rec;
    testsupport::TempFolder m_folder;
    std::string m_path = m_folder / "model.mev";
};

TEST_F(TMevraSaverWalk, InstanceViewShowsTheElementBeingWrittenAtEveryStep)
{
    // Records of alternating classes; the first probe's Link is an element outside the tree, written nested in
    // that value, so the probe's child list comes after another record was written.
    auto outside = kernel::MakeElement<TStreamProbe>();
    outside->SetName("outside");
    auto root = kernel::MakeElement<TStreamProbe>();
    root->SetName("root");
    for (int i = 0; i < 3; ++i)
    {
        auto* probe = kernel::NewElement<TStreamProbe>();
        probe->SetName("probe " + std::to_string(i));
        if (i == 0)
            probe->SetLink(outside.get());
        root->AddElement(probe);
        root->AddElement(kernel::NewElement<TStringElement>("text " + std::to_string(i), "value"));
    }

    kernel::ElementPtr<TViewCheckingSaver> saver(kernel::NewElement<TViewCheckingSaver>());
    saver->SetInput(root.get());
    saver->SetFileName(m_path);
    saver->DoIt();

    std::vector<std::string> heads;
    for (const TViewCheckingSaver::Look& look : saver->looks)
    {
        EXPECT_EQ(look.shown, look.element) << look.step;
        if (look.step == "head")
            heads.push_back(look.element);
    }
    // The nested record comes inside probe 0's values: the view follows it there and comes back.
    ASSERT_GE(heads.size(), 3u);
    EXPECT_EQ(heads[0], "probe 0");
    EXPECT_EQ(heads[1], "outside");
    bool stringShown = false;
    for (const TViewCheckingSaver::Look& look : saver->looks)
        stringShown = stringShown || look.viewName == "TStringElement";
    EXPECT_TRUE(stringShown); // the view is named after the class of the element it shows
    ASSERT_NE(saver->GetInstanceView(), nullptr);
    EXPECT_EQ(saver->GetInstanceView()->GetInstance(), nullptr);
}

TEST_F(TMevraSaverWalk, NotInsideListsTheChildrenLeftOutWithTheVisitMarkOfTheSave)
{
    auto root = kernel::MakeElement<TStreamProbe>();
    std::vector<TElement*> children;
    for (int i = 0; i < 3; ++i)
    {
        children.push_back(kernel::NewElement<TStreamProbe>());
        root->AddElement(children.back());
        children.back()->SetID(100 + i); // as an earlier save of a larger tree left them
    }

    kernel::ElementPtr<TSave> saver(kernel::NewElement<TSave>());
    saver->SetInput(root.get());
    saver->SetFileName(m_path);
    saver->SetNotInside(true);
    saver->DoIt();

    const probes::ParsedStream stream = probes::ParseStream(testsupport::ReadBytes(m_path));
    const auto records = stream.ElementsOf("TStreamProbe");
    ASSERT_EQ(records.size(), 1u); // the input alone
    const std::int32_t mark = GetBaseID();
    EXPECT_LT(mark, -2);
    EXPECT_EQ(records[0]->children, std::vector<std::int32_t>(3, mark));
    for (const TElement* child : children)
        EXPECT_EQ(child->GetID(), mark);
}

TEST_F(TMevraSaverWalk, AnEntityHoldingItsAncestorListsItWithItsPlaceInTheTree)
{
    // root → plain, outer; outer → inner plain, loop; loop → outer. The walk cannot write outer inside its own
    // subtree, so loop's child list names it by its place among the elements of the tree in the order the walk
    // enters them (root 0, plain 1, outer 2, ...), negative, which readers skip; two records come before it.
    auto root = kernel::MakeElement<TStreamProbe>();
    auto* outer = kernel::NewElement<TStreamProbe>();
    auto* loop = kernel::NewElement<TStreamProbe>();
    root->AddElement(kernel::NewElement<TPlainProbe>());
    root->AddElement(outer);
    outer->AddElement(kernel::NewElement<TPlainProbe>());
    outer->AddElement(loop);
    loop->AddElement(outer);

    probes::Save(root.get(), m_path);
    const probes::ParsedStream stream = probes::ParseStream(testsupport::ReadBytes(m_path));
    const auto records = stream.ElementsOf("TStreamProbe");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->identifier, 2); // loop, after the two plain probes
    EXPECT_EQ(records[0]->children, std::vector<std::int32_t>{-40002});
    EXPECT_EQ(records[1]->identifier, outer->GetID());
    EXPECT_EQ(records[1]->children, (std::vector<std::int32_t>{1, 2}));
    loop->RemoveElement(outer); // the tree can be freed again
}

} // namespace
