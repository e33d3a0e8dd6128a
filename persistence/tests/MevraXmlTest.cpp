/*
 * Tests the object-model XML: TMevraXMLSaver writes a tree of elements as text, and
 * TMevraXMLLoader builds the tree again. Small classes defined here publish the kinds of property
 * the format handles, and two of them fail on purpose. The tests call RegisterProbes first, since
 * a tag is turned into an element through its registered class. Scratch supplies the file path, a
 * recorder for protocol lines and a notifier whose messages are compared. Many cases depend on the
 * leak and address checks of the test build, so who frees an element after a load is part of what
 * they test.
 */
#include "XmlNodeDump.h"
#include "XmlTestSupport.h"

#include "kernel/KernelPackage.h"
#include "kernel/LoadingScope.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/StreamErrors.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TPointerElement.h"
#include "kernel/TQuickEntity.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "persistence/TMevraXMLLoader.h"
#include "persistence/TMevraXMLSaver.h"
#include "platform/Exception.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using xmlprobes::ReadBytes;
using xmlprobes::Scratch;
using xmlprobes::WriteBytes;

namespace {

/** A leaf that an entity keeps privately (not as a child), as an area keeps its hole list. */
class TXmlLeaf : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TXmlLeaf)

    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }

private:
    std::string m_title;
};

/** An entity publishing a property of every kind the object-model XML writes, and one it must not. */
class TXmlProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TXmlProbe)

    void Destroy() override
    {
        // The leaf is no child, so the base class cannot reach it and it has to be freed here.
        // Clearing the pointer keeps GetPrivate from handing out a freed leaf.
        kernel::Free(m_private);
        m_private = nullptr;
        TOwnerEntity::Destroy();
    }

    /// The private leaf is marked −2, as an area marks its hole list: outside the tree, written where it is held.
    void ResetIDs() override
    {
        TOwnerEntity::ResetIDs();
        if (m_private)
            m_private->SetID(-2);
    }

    std::int32_t GetCount() const { return m_count; }
    void SetCount(std::int32_t value) { m_count = value; }
    double GetRatio() const { return m_ratio; }
    void SetRatio(double value) { m_ratio = value; }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& value)
    {
        m_title = value;
        // Notes whether a load was running at the latest call.
        // RestoresTreesWithSharedAndReferencedElements reads this from the copy to show that the
        // loader calls setters under the loading flag.
        m_titleSetWhileLoading = kernel::IsLoadingModel();
    }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool value) { m_flag = value; }
    char32_t GetLetter() const { return m_letter; }
    void SetLetter(char32_t value) { m_letter = value; }
    TXmlProbe* GetPartner() const { return m_partner; }
    void SetPartner(TXmlProbe* value) { m_partner = value; }
    TElement* GetLink() const { return m_link; }
    void SetLink(TElement* value) { m_link = value; }
    std::int32_t GetHidden() const { return m_hidden; }
    void SetHidden(std::int32_t value) { m_hidden = value; }
    TXmlLeaf* GetPrivate() const { return m_private; }
    /// Takes the leaf over; the former one is freed.
    void SetPrivate(TXmlLeaf* leaf)
    {
        // Setting the leaf already held must do nothing, because the lines below would free it and
        // then store the dangling pointer.
        if (leaf == m_private)
            return;
        kernel::Free(m_private);
        m_private = leaf;
    }

    bool m_titleSetWhileLoading = false;

private:
    std::int32_t m_count = 0;
    double m_ratio = 0;
    std::string m_title;
    bool m_flag = false;
    char32_t m_letter = 0;
    // A plain pointer that is neither owned nor freed here, so two probes may refer to each other,
    // or one to itself, without an ownership cycle. The same goes for m_link.
    TXmlProbe* m_partner = nullptr;
    TElement* m_link = nullptr;
    // Published but marked NotStored in the table below, so it may neither appear in a file nor be
    // set from one.
    std::int32_t m_hidden = 0;
    TXmlLeaf* m_private = nullptr;
};

/** The classes of the layout example: an entity with a text and an element property, and two plain elements. */
class TXmlFoo : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TXmlFoo)

    const std::string& GetBar() const { return m_bar; }
    void SetBar(const std::string& value) { m_bar = value; }
    TElement* GetRef() const { return m_ref; }
    void SetRef(TElement* value) { m_ref = value; }

private:
    std::string m_bar;
    TElement* m_ref = nullptr;
};

/** An element whose first property cannot be read once it is told to fail. */
class TXmlFragile : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TXmlFragile)

    std::string GetFragile() const
    {
        if (m_fail)
            throw platform::Exception("not readable");
        return "fine";
    }
    void SetFragile(const std::string&) {}
    const std::string& GetAfter() const { return m_after; }
    void SetAfter(const std::string& value) { m_after = value; }

    // Off at first, so that a test can make one good save and then compare the file with what a
    // failed save leaves.
    bool m_fail = false;

private:
    std::string m_after;
};

/** A registered class whose construction fails. */
class TXmlUncreatable : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TXmlUncreatable)

    void Create() override { throw platform::Exception("no context"); }
};

// Has no properties of its own. In the layout example it is the value of Ref, while TXmlBaz is the
// child, so the two positions can be told apart in the text.
class TXmlQux : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TXmlQux)
};

class TXmlBaz : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TXmlBaz)
};

constexpr kernel::PropInfo kXmlLeafProperties[] = {
    kernel::Property<&TXmlLeaf::GetTitle, &TXmlLeaf::SetTitle>("Title"),
};

// Dump walks the properties in this order, so the strings expected in
// ReportsBadShortcutsAndKeepsReading follow the table: moving or adding a stored property means
// changing them too.
constexpr kernel::PropInfo kXmlProbeProperties[] = {
    kernel::Property<&TXmlProbe::GetCount, &TXmlProbe::SetCount>("Count"),
    kernel::Property<&TXmlProbe::GetRatio, &TXmlProbe::SetRatio>("Ratio"),
    kernel::Property<&TXmlProbe::GetTitle, &TXmlProbe::SetTitle>("Title"),
    kernel::Property<&TXmlProbe::GetFlag, &TXmlProbe::SetFlag>("Flag"),
    kernel::Property<&TXmlProbe::GetLetter, &TXmlProbe::SetLetter>("Letter"),
    kernel::Property<&TXmlProbe::GetPartner, &TXmlProbe::SetPartner>("Partner"),
    kernel::Property<&TXmlProbe::GetLink, &TXmlProbe::SetLink>("Link"),
    kernel::Property<&TXmlProbe::GetHidden, &TXmlProbe::SetHidden>("Hidden").NotStored(),
    kernel::Property<&TXmlProbe::GetPrivate, &TXmlProbe::SetPrivate>("Private"),
};

constexpr kernel::PropInfo kXmlFragileProperties[] = {
    kernel::Property<&TXmlFragile::GetFragile, &TXmlFragile::SetFragile>("Fragile"),
    kernel::Property<&TXmlFragile::GetAfter, &TXmlFragile::SetAfter>("After"),
};

constexpr kernel::PropInfo kXmlFooProperties[] = {
    kernel::Property<&TXmlFoo::GetBar, &TXmlFoo::SetBar>("Bar"),
    kernel::Property<&TXmlFoo::GetRef, &TXmlFoo::SetRef>("Ref"),
};

QUORDA_DEFINE_ELEMENT_CLASS(TXmlLeaf, TOwnerElement, kXmlLeafProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TXmlProbe, TOwnerEntity, kXmlProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TXmlFoo, TOwnerEntity, kXmlFooProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TXmlFragile, TElement, kXmlFragileProperties);
// This class and the two after it are given no property table and so publish nothing beyond what
// TElement does.
QUORDA_DEFINE_ELEMENT_CLASS(TXmlUncreatable, TElement);
QUORDA_DEFINE_ELEMENT_CLASS(TXmlQux, TElement);
QUORDA_DEFINE_ELEMENT_CLASS(TXmlBaz, TElement);

void RegisterProbes()
{
    // The flag lives as long as the process, so the tests may call this in any order and number,
    // and the classes are registered by the first call alone.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Kernel_Initialize();
    for (const kernel::ElementClass* cls :
         {&TXmlLeaf::StaticClass(), &TXmlProbe::StaticClass(), &TXmlFoo::StaticClass(), &TXmlQux::StaticClass(),
          &TXmlBaz::StaticClass(), &TXmlFragile::StaticClass(), &TXmlUncreatable::StaticClass()})
        RegisterMevraClass(*cls);
}

// Nothing holds the probe yet. The caller must add it to an entity or free it, or the leak check
// fails.
TXmlProbe* Probe(const std::string& name)
{
    auto* probe = kernel::NewElement<TXmlProbe>();
    probe->SetName(name);
    return probe;
}

/// An element tree in one line: class, name, stored properties (references by the name of their target) and
/// children; a shared element appears under each holder.
std::string Dump(const TElement* element, int depth = 0)
{
    if (!element)
        return "null";
    // Partners can refer to each other, as left and right do in SharedTree, and the recursion
    // would then not end. Past this depth two trees are no longer compared.
    if (depth > 20)
        return "...";
    // The property functions are given a non-const element, hence the cast; Dump itself calls no
    // setter.
    auto& e = const_cast<TElement&>(*element);
    std::string out = e.ClassName() + "[" + e.GetName() + "]{";
    const kernel::PropertyList& properties = kernel::PropertiesOf(e.ClassType());
    // Skips the first two properties, so the text starts with those of the class itself: Count for
    // TXmlProbe, Title for TXmlLeaf. The name is in the brackets already.
    for (int i = 2; i < properties.Count(); ++i)
    {
        const kernel::PropInfo& info = *properties.At(i);
        // Keeps to what a file can carry. The root of SharedTree has Hidden at 7 and its loaded
        // copy has 0, and yet both must give the same text.
        if (!info.CanRead() || !info.CanWrite() || !kernel::IsStoredProp(e, info))
            continue;
        if (info.kind == kernel::tkClass)
        {
            // A referenced element is expanded in full one level deeper, like a child, so a
            // difference inside it shows up as well; a null reference prints as nil.
            const kernel::PropValue value = kernel::ReadValue(e, info);
            const TElement* target = std::get<TElement*>(value);
            out += std::string(info.name) + "->" + (target ? Dump(target, depth + 1) : "nil") + ";";
        }
        else
            out += std::string(info.name) + "=" + GetPropString(&e, i) + ";";
    }
    out += "}";
    if (e.Is<TEntity>())
    {
        const auto& entity = static_cast<const TEntity&>(e);
        out += "(";
        for (int i = 0; i < entity.ElementsCount(); ++i)
            out += (i ? "," : "") + Dump(entity.Get(i), depth + 1);
        out += ")";
    }
    return out;
}

void SaveXml(TElement* input, const std::string& path, bool noGandalf = false)
{
    auto saver = kernel::MakeElement<TMevraXMLSaver>();
    saver->SetInput(input);
    saver->SetFileName(path);
    saver->SetNoGandalf(noGandalf);
    saver->DoIt();
    // A failed expectation is recorded but does not stop the calling test, which then goes on with
    // whatever file is there.
    EXPECT_EQ(saver->GetError(), mxml_SaveOK);
}

/** What a load gave: the output (owned here unless an Input or ContainerEntity holds it) and the error code. */
struct LoadedModel
{
    kernel::ElementPtr<TElement> output;
    int error = 0;
};

LoadedModel LoadModel(const std::string& path)
{
    auto loader = kernel::MakeElement<TMevraXMLLoader>();
    loader->SetFileName(path);
    loader->DoIt();
    // The loader is destroyed on return. With neither Input nor ContainerEntity set, the output
    // belongs to the caller, so an ElementPtr takes it over; the error code has to be copied out
    // for the same reason.
    return {kernel::ElementPtr<TElement>(loader->GetOutput()), loader->GetError()};
}

/// A root with two children that share a grandchild, references across the tree, a private leaf, a text child and
/// values with every character that needs escaping.
kernel::ElementPtr<TXmlProbe> SharedTree()
{
    // The name holds both kinds of quote, because NAME is written in single quotes while other
    // values stand in double ones.
    auto root = kernel::MakeElement<TXmlProbe>();
    root->SetName("kořen's \"root\" <&>");
    root->SetCount(-42);
    root->SetRatio(2.5);
    root->SetTitle("Příliš žluťoučký kůň Ω \"quoted\" 'apos' <tag> & amp;\r\n\ttab");
    root->SetFlag(true);
    root->SetLetter(U'ř');
    root->SetHidden(7);
    TXmlProbe* left = Probe("left");
    TXmlProbe* right = Probe("right");
    TXmlProbe* shared = Probe("shared");
    root->AddElement(left);
    root->AddElement(right);
    left->AddElement(shared);
    right->AddElement(shared);
    // The cycle puts a demand on the loader: right is written inside the tag of left, as the value
    // of Partner, and refers back to left while that tag is still open. The loader must therefore
    // know an element before it has finished reading it.
    left->SetPartner(right);
    right->SetPartner(left);
    root->SetLink(shared);
    // SetPrivate hands the leaf to the root, which frees it; the leaf must not be added as a child
    // as well.
    auto* leaf = kernel::NewElement<TXmlLeaf>();
    leaf->SetTitle("private");
    root->SetPrivate(leaf);
    root->AddElement(kernel::NewElement<TStringElement>("note", "a \"value\""));
    return root;
}

} // namespace

TEST(TMevraXMLSaver, WritesOneElementALineInPreOrder)
{
    RegisterProbes();
    Scratch s;
    auto foo = kernel::MakeElement<TXmlFoo>();
    foo->SetName("a");
    foo->SetBar("x");
    // Ref does not own its target, so the test keeps qux alive through this pointer, and it is
    // freed here and not by foo.
    auto qux = kernel::MakeElement<TXmlQux>();
    foo->SetRef(qux.get());
    foo->AddElement(kernel::NewElement<TXmlBaz>());
    SaveXml(foo.get(), s.path);
    // Numbers are given as elements are met. foo is 0, qux gets 1 because property values are
    // written inside the holder's tag, before its closing ">", the child gets 2, and the end
    // marker takes the next free number, 3. An element without a name of its own is written
    // without NAME.
    EXPECT_EQ(ReadBytes(s.path), "  <TXmlFoo ID=\"0\" NAME='a'\r\n"
                                 "    Bar=\"x\"\r\n"
                                 "    <!-- Element property Ref -->\r\n"
                                 "    Ref=\r\n"
                                 "     <TXmlQux ID=\"1\"\r\n"
                                 "     />\r\n"
                                 "  >\r\n"
                                 "   <TXmlBaz ID=\"2\"\r\n"
                                 "   />\r\n"
                                 "  </TXmlFoo>\r\n"
                                 "  <TYouShallNotPass ID=\"3\"\r\n"
                                 "  />\r\n");
    EXPECT_EQ(foo->GetID(), 0) << "written elements keep their write index";
    EXPECT_EQ(qux->GetID(), 1);

    // With the flag set the same tree is written without the closing marker element.
    SaveXml(foo.get(), s.path, true);
    EXPECT_EQ(ReadBytes(s.path).find("TYouShallNotPass"), std::string::npos) << "NoGandalf";
}

TEST(TMevraXMLSaver, WritesSharedElementsOnceAndShortcutsAfterwards)
{
    RegisterProbes();
    Scratch s;
    auto root = kernel::MakeElement<TXmlProbe>();
    root->SetName("root");
    TXmlProbe* left = Probe("left");
    TXmlProbe* right = Probe("right");
    TXmlProbe* shared = Probe("shared");
    root->AddElement(left);
    root->AddElement(right);
    left->AddElement(shared);
    right->AddElement(shared);
    left->SetPartner(right);
    right->SetPartner(right);
    // Traced: root is 0 and left is 1. The Partner of left brings in right as 2, and its child
    // shared becomes 3. When the children of left and then of root are written, shared and right
    // are known already and shrink to shortcuts 3 and 2.
    SaveXml(root.get(), s.path);
    const std::string text = ReadBytes(s.path);
    // left's Partner meets right first: right and its subtree are written there, three levels below left.
    EXPECT_NE(text.find("     Partner=\r\n      <TXmlProbe ID=\"2\" NAME='right'\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("        Partner=\r\n         <?SHORTCUT 2 ?>\r\n"), std::string::npos)
        << "right's reference to itself names what was written";
    EXPECT_NE(text.find("       <TXmlProbe ID=\"3\" NAME='shared'\r\n"), std::string::npos);
    EXPECT_NE(
        text.find("      </TXmlProbe>\r\n   >\r\n    <?SHORTCUT 3 ?>\r\n   </TXmlProbe>\r\n   <?SHORTCUT 2 ?>\r\n"),
        std::string::npos)
        << "shared met again under left, then right as root's child";
}

TEST(TMevraXMLLoader, RestoresTreesWithSharedAndReferencedElements)
{
    RegisterProbes();
    Scratch s;
    auto root = SharedTree();
    SaveXml(root.get(), s.path);
    // The root is 0, and its Link writes shared as 1 before Private is reached, so the leaf gets
    // 2. The −2 that ResetIDs gave it must not be mistaken for the number of an element already
    // written.
    EXPECT_NE(ReadBytes(s.path).find("    Private=\r\n     <TXmlLeaf ID=\"2\"\r\n       Title=\"private\"\r\n"),
              std::string::npos)
        << "the private leaf (−2) is written in full where it is held";

    const auto loaded = LoadModel(s.path);
    ASSERT_NE(loaded.output, nullptr);
    EXPECT_EQ(loaded.error, xml_LoadOK);
    EXPECT_TRUE(s.notifier->GetShown().empty()) << s.notifier->Texts().front();
    // Compares both trees property by property. Since Dump expands shared elements under each
    // holder, it cannot show whether they are one object, which is why the pointers are compared
    // separately below.
    EXPECT_EQ(Dump(loaded.output.get()), Dump(root.get()));

    auto* copy = static_cast<TXmlProbe*>(loaded.output.get());
    EXPECT_EQ(copy->GetHidden(), 0) << "a property that is not stored is not written";
    auto* copyLeft = static_cast<TXmlProbe*>(copy->Get(0));
    auto* copyRight = static_cast<TXmlProbe*>(copy->Get(1));
    TElement* copyShared = copyLeft->Get(0);
    EXPECT_EQ(copyRight->Get(0), copyShared) << "one element under both holders";
    // Three places refer to the element, but only left and right hold it as a child; Link adds no
    // owner.
    EXPECT_EQ(copyShared->GetOwnersCount(), 2);
    EXPECT_EQ(copy->GetLink(), copyShared) << "a reference and a child meet the same element";
    EXPECT_EQ(copyLeft->GetPartner(), copyRight);
    EXPECT_EQ(copyRight->GetPartner(), copyLeft);
    ASSERT_NE(copy->GetPrivate(), nullptr);
    EXPECT_EQ(copy->GetPrivate()->GetTitle(), "private");
    EXPECT_TRUE(copy->m_titleSetWhileLoading) << "setters run under the loading flag";
    EXPECT_FALSE(kernel::IsLoadingModel());
}

TEST(TMevraXMLLoader, HandsTopLevelElementsToInputAndEveryElementToTheContainerEntity)
{
    RegisterProbes();
    Scratch s;
    auto root = kernel::MakeElement<TXmlProbe>();
    root->AddElement(Probe("child"));
    SaveXml(root.get(), s.path);

    // Both entities are declared before the loader, so they are destroyed after it and the loader
    // does not outlive what it was given.
    auto input = kernel::MakeElement<TOwnerEntity>();
    auto container = kernel::MakeElement<TOwnerEntity>();
    auto loader = kernel::MakeElement<TMevraXMLLoader>();
    loader->SetFileName(s.path);
    loader->SetInput(input.get());
    loader->SetContainerEntity(container.get());
    loader->DoIt();
    ASSERT_EQ(input->ElementsCount(), 1) << "the end marker is taken out of Input again";
    EXPECT_EQ(loader->GetOutput(), input->Get(0));
    EXPECT_EQ(container->ElementsCount(), 2) << "the root and its child, not the marker";
    // The size is counted in bytes of the file, not in characters.
    EXPECT_EQ(loader->GetXMLSize(), static_cast<std::int32_t>(ReadBytes(s.path).size()));
    EXPECT_EQ(loader->GetContainer(), nullptr) << "the container of elements read lives only during DoIt";
}

TEST(TMevraXMLLoader, ReadsTheOlderFilesLeniently)
{
    RegisterProbes();
    Scratch s;
    // Windows-1250 without escaping, a tag without its T, an unknown tag, text, blanks around "=".
    WriteBytes(s.path, platform::FromUtf8("  <XmlProbe ID=\"0\" NAME='Lesní úsek'\r\n"
                                          "    Count = \"12\"\r\n"
                                          "    Flag=\"True\"\r\n"
                                          "    Hidden=\"5\"\r\n"
                                          "    Partner=\"1\"\r\n"
                                          "  >\r\n"
                                          "   <Neznamy ID=\"1\" a=\"b\" c='d'\r\n"
                                          "   />\r\n"
                                          "   poznámka\r\n"
                                          "  </XmlProbe>\r\n",
                                          platform::CodePage::Windows1250));
    // The elements read go to this entity, which keeps them, so no pointer in this test takes the
    // output over.
    auto input = kernel::MakeElement<TOwnerEntity>();
    auto loader = kernel::MakeElement<TMevraXMLLoader>();
    loader->SetFileName(s.path);
    loader->SetInput(input.get());
    loader->DoIt();
    ASSERT_NE(loader->GetOutput(), nullptr);
    auto* probe = dynamic_cast<TXmlProbe*>(loader->GetOutput());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->GetName(), "Lesní úsek");
    EXPECT_EQ(probe->GetCount(), 12);
    EXPECT_TRUE(probe->GetFlag());
    EXPECT_EQ(probe->GetHidden(), 0) << "only stored properties are set from a file";
    EXPECT_EQ(probe->GetPartner(), nullptr) << "a reference is never taken from a number in the text";
    ASSERT_EQ(probe->ElementsCount(), 2);
    // A tag with no matching class is not dropped: it becomes a string list named after the tag,
    // with its attributes as named strings, whichever quotes they stood in.
    auto* unknown = dynamic_cast<TStringListElement*>(probe->Get(0));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetName(), "Neznamy");
    EXPECT_EQ(unknown->GetStringByName("a"), "b");
    EXPECT_EQ(unknown->GetStringByName("c"), "d");
    // Bare text between the tags becomes a child named TEXT, without the indentation and line end
    // around it.
    auto* text = dynamic_cast<TStringElement*>(probe->Get(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetName(), "TEXT");
    EXPECT_EQ(text->GetValue(), "poznámka");
}

TEST(TMevraXMLLoader, ReportsBadShortcutsAndKeepsReading)
{
    RegisterProbes();
    Scratch s;
    WriteBytes(s.path, "  <TXmlProbe ID=\"0\" NAME='root'\r\n"
                       "  >\r\n"
                       "   <TXmlLeaf ID=\"1\"\r\n"
                       "   />\r\n"
                       "   <?SHORTCUT x ?>\r\n"
                       "   <?SHORTCUT 9 ?>\r\n"
                       "   <?SHORTCUT 0 ?>\r\n"
                       "   <TXmlProbe ID=\"2\"\r\n"
                       "     Partner=\r\n"
                       "      <?SHORTCUT 1 ?>\r\n"
                       "   />\r\n"
                       "   <TXmlProbe ID=\"3\" NAME='last'\r\n"
                       "   />\r\n"
                       "  </TXmlProbe>\r\n");
    const auto loaded = LoadModel(s.path);
    ASSERT_NE(loaded.output, nullptr);
    EXPECT_EQ(s.notifier->Texts(), (std::vector<std::string>{"SHORTCUT ERROR \r\n5", "SHORTCUT ERROR \r\n6",
                                                             "SHORTCUT ERROR \r\n7", "SHORTCUT ERROR \r\n10"}))
        << "no number, nothing read at 9, the open root itself, a leaf where a probe belongs";
    // The bad shortcuts add no children, so the root has the leaf and two probes, and the Partner
    // of the first probe stays nil. An unset Letter prints as one zero byte, which is added
    // through std::string(1, '\0') because the text of a plain literal would end there.
    EXPECT_EQ(Dump(loaded.output.get()),
              "TXmlProbe[root]{Count=0;Ratio=0;Title=;Flag=False;Letter=" + std::string(1, '\0') +
                  ";Partner->nil;Link->nil;Private->nil;}(TXmlLeaf[TXmlLeaf]{Title=;},"
                  "TXmlProbe[TXmlProbe]{Count=0;Ratio=0;Title=;Flag=False;Letter=" +
                  std::string(1, '\0') +
                  ";Partner->nil;Link->nil;Private->nil;}(),TXmlProbe[last]{Count=0;Ratio=0;"
                  "Title=;Flag=False;Letter=" +
                  std::string(1, '\0') + ";Partner->nil;Link->nil;Private->nil;}())");
}

TEST(TMevraXMLLoader, KeepsWhatAMalformedFileHeldAndSaysWhere)
{
    RegisterProbes();
    Scratch s;
    // The file stops inside the Title value on its sixth line, the number the message must give.
    WriteBytes(s.path, "  <TXmlProbe ID=\"0\" NAME='root'\r\n"
                       "  >\r\n"
                       "   <TXmlProbe ID=\"1\" NAME='child'\r\n"
                       "   />\r\n"
                       "   <TXmlProbe ID=\"2\"\r\n"
                       "     Title=\"unclosed\r\n");
    const auto loaded = LoadModel(s.path);
    EXPECT_EQ(loaded.error, xml_Malformed);
    ASSERT_EQ(s.notifier->Texts().size(), 1u);
    EXPECT_EQ(s.notifier->Texts()[0], "CHYBA při načítání atributu \"Title\"\r\nřádek č.6");
    ASSERT_NE(loaded.output, nullptr);
    // The element whose attribute broke off is kept beside the complete child, so the count is 2.
    EXPECT_EQ(static_cast<TEntity*>(loaded.output.get())->ElementsCount(), 2);

    // A file that is not there is no malformed file: it is raised as an exception and not returned
    // as an error code.
    auto missing = kernel::MakeElement<TMevraXMLLoader>();
    missing->SetFileName(s.folder / "none.xml");
    EXPECT_THROW(missing->DoIt(), EBadStream);
}

TEST(TMevraXMLLoader, ValuesThePropertiesRefuseAreSaidOnceAndTheReadingIsNotWhole)
{
    RegisterProbes();
    Scratch s;
    // A project file someone edited by hand: a word where a number belongs, twice, among values that read.
    WriteBytes(s.path, "  <TXmlProbe ID=\"0\" NAME='root'\r\n"
                       "    Count=\"7\"\r\n"
                       "  >\r\n"
                       "   <TXmlProbe ID=\"1\" NAME='vek'\r\n"
                       "     Count=\"\x9A" "edes\xE1" "t\"\r\n"
                       "     Title=\"kept\"\r\n"
                       "   />\r\n"
                       "   <TXmlProbe ID=\"2\" NAME='podil'\r\n"
                       "     Ratio=\"1,2,3\"\r\n"
                       "     Count=\"12\"\r\n"
                       "   />\r\n"
                       "  </TXmlProbe>\r\n");
    // In the text above the literal is broken off after \x9A because the next letters, e, d and e,
    // are hex digits that the escape would otherwise take in. As Windows-1250 the bytes spell
    // "šedesát".
    const auto loaded = LoadModel(s.path);
    EXPECT_EQ(loaded.error, xml_ValuesRefused);
    // The first refusal alone is spelled out, with its line, 5. The second, the Ratio of podil, is
    // counted in the total of 2, so a file with many bad values still shows one message.
    EXPECT_EQ(s.notifier->Texts(),
              std::vector<std::string>{"Soubor " + s.path +
                                       " se nenačetl celý, na řádku 5: Vlastnost Count prvku TXmlProbe \"vek\" nelze "
                                       "nastavit na hodnotu \"šedesát\"; odmítnutých hodnot celkem: 2. Prvky si "
                                       "ponechaly výchozí hodnoty místo odmítnutých."});
    ASSERT_NE(loaded.output, nullptr);
    auto* root = static_cast<TXmlProbe*>(loaded.output.get());
    EXPECT_EQ(root->GetCount(), 7);
    ASSERT_EQ(root->ElementsCount(), 2);
    auto* vek = static_cast<TXmlProbe*>(root->Get(0));
    auto* podil = static_cast<TXmlProbe*>(root->Get(1));
    EXPECT_EQ(vek->GetCount(), 0) << "the refused value leaves the property as the class made it";
    EXPECT_EQ(vek->GetTitle(), "kept") << "the rest of the element is read";
    // The text "1,2,3" is refused as a whole; no leading 1 or 1.2 is taken from it.
    EXPECT_EQ(podil->GetRatio(), 0.0);
    EXPECT_EQ(podil->GetCount(), 12);

    // A file that is also malformed keeps that as its error, and says both.
    s.notifier->Clear();
    WriteBytes(s.path, "  <TXmlProbe ID=\"0\"\r\n"
                       "    Count=\"x\"\r\n"
                       "  >\r\n"
                       "   <TXmlProbe ID=\"1\"\r\n"
                       "     Title=\"unclosed\r\n");
    const auto broken = LoadModel(s.path);
    EXPECT_EQ(broken.error, xml_Malformed);
    ASSERT_EQ(s.notifier->Texts().size(), 2u);
    // With a single refusal the sentence ends right after the value and names no total.
    EXPECT_NE(s.notifier->Texts()[1].find("na řádku 2: Vlastnost Count prvku TXmlProbe nelze nastavit na hodnotu "
                                          "\"x\"."),
              std::string::npos)
        << s.notifier->Texts()[1];
}

TEST(TMevraXMLLoader, FreesElementsNothingHolds)
{
    RegisterProbes();
    Scratch s;
    // A value the property does not take, and a second top-level tree without an Input to hold it: the leak check
    // of the test build tells whether they were freed.
    WriteBytes(s.path, "  <TXmlProbe ID=\"0\"\r\n"
                       "    Private=\r\n"
                       "     <TXmlProbe ID=\"1\"\r\n"
                       "     >\r\n"
                       "      <TXmlLeaf ID=\"2\"\r\n"
                       "      />\r\n"
                       "     </TXmlProbe>\r\n"
                       "  />\r\n"
                       "  <TXmlProbe ID=\"3\"\r\n"
                       "  >\r\n"
                       "   <TXmlLeaf ID=\"4\"\r\n"
                       "   />\r\n"
                       "  </TXmlProbe>\r\n"
                       "  <TYouShallNotPass ID=\"5\"\r\n"
                       "  />\r\n");
    const auto loaded = LoadModel(s.path);
    ASSERT_NE(loaded.output, nullptr);
    // Private takes a TXmlLeaf and the file offers a TXmlProbe. The value is refused, and element
    // 1 has to be freed together with leaf 2, which it holds as a child.
    EXPECT_EQ(static_cast<TXmlProbe*>(loaded.output.get())->GetPrivate(), nullptr);
    s.rec.Pump();
    // The refusal of element 1 goes to the protocol with the class and the property. The tree
    // under element 3 is let go without a line.
    EXPECT_EQ(s.rec->Protocol(), (std::vector<std::string>{"Loader Property Set Error: TXmlProbe Private"}));
}

TEST(TMevraXMLLoader, FreesWhatOnlyPropertiesOfFreedElementsReferTo)
{
    RegisterProbes();
    Scratch s;
    // The second and third top-level elements have no Input to hold them; the leaf only the second one's property
    // refers to, and the third refers back to the output. The leak check of the test build tells whether the leaf
    // went with its holder.
    WriteBytes(s.path, "  <TXmlProbe ID=\"0\"\r\n"
                       "  />\r\n"
                       "  <TPointerElement ID=\"1\"\r\n"
                       "    _Element=\r\n"
                       "     <TXmlLeaf ID=\"2\"\r\n"
                       "     />\r\n"
                       "  />\r\n"
                       "  <TPointerElement ID=\"3\"\r\n"
                       "    _Element=\r\n"
                       "     <?SHORTCUT 0?>\r\n"
                       "  />\r\n");
    const auto loaded = LoadModel(s.path);
    ASSERT_NE(loaded.output, nullptr);
    // Freeing element 3 must not take along the output it points to. This call reads the output
    // afterwards, so a wrongly freed one would be caught by the address check.
    EXPECT_TRUE(loaded.output->Is<TXmlProbe>());
}

TEST(TMevraXMLLoader, FreesWhatNothingClaimsInEveryContract)
{
    RegisterProbes();
    // Each file read three ways: the caller takes Output, an Input takes the top-level elements, a container entity
    // takes everything. The leak check of the test build tells whether what nothing claims was freed.
    enum Contract
    {
        // The contract decides who owns what was read, so the lambdas below expect different owner
        // counts and pointers for each value.
        kOutputOnly,
        kIntoInput,
        kIntoContainer
    };
    struct Row
    {
        const char* name;
        std::string xml;
        /// Checks the result read by one contract; null checks nothing beyond the leak check.
        void (*check)(TElement& output, Contract contract);
    };
    const Row rows[] = {
        {"extra_top_level_element_holding_the_result",
         "<TXmlProbe ID=\"0\"/>\n<TXmlProbe ID=\"1\">\n<?SHORTCUT 0?>\n</TXmlProbe>\n",
         [](TElement& output, Contract contract) {
             // Element 1 holds element 0 as a child. With Output alone, element 1 is freed and
             // element 0 is left without an owner. Otherwise it has two: element 1 and the Input
             // or container it was handed to.
             EXPECT_EQ(output.GetOwnersCount(), contract == kOutputOnly ? 0 : 2);
         }},
        {"element_referring_to_itself", "<TXmlProbe ID=\"0\"/>\n<TXmlProbe ID=\"1\" Partner=<?SHORTCUT 1?> />\n",
         nullptr},
        {"refused_value_referring_to_itself",
         "<TXmlProbe ID=\"0\" Private=<TXmlProbe ID=\"1\" Partner=<?SHORTCUT 1?> /> />\n",
         [](TElement& output, Contract) { EXPECT_EQ(static_cast<TXmlProbe&>(output).GetPrivate(), nullptr); }},
        {"value_only_a_pointer_refers_to",
         "<TOwnerEntity ID=\"0\">\n<TPointerElement ID=\"1\" _Element=<TXmlLeaf ID=\"2\"/> />\n</TOwnerEntity>\n",
         [](TElement& output, Contract contract) {
             // A TPointerElement does not hold its target. In the first two contracts nothing else
             // holds the leaf either, so it is freed and the pointer must read null instead of
             // dangling; the container keeps the leaf, and there the pointer stays.
             auto* pointer = static_cast<TPointerElement*>(static_cast<TEntity&>(output).Get(0));
             EXPECT_EQ(pointer->GetElement() != nullptr, contract == kIntoContainer);
         }},
        {"refused_value_holding_what_the_result_refers_to",
         "<TXmlProbe ID=\"0\">\n<TXmlProbe ID=\"1\" Private=<TXmlProbe ID=\"2\">\n<TXmlLeaf ID=\"3\" Title=\"list\"/>\n"
         "</TXmlProbe> />\n<TXmlProbe ID=\"4\" Link=<?SHORTCUT 3?> />\n</TXmlProbe>\n",
         [](TElement& output, Contract contract) {
             // The leaf outlives the refused value that held it; a plain reference does not own it, so it is left
             // to the caller, as the class says.
             TElement* leaf = static_cast<TXmlProbe*>(static_cast<TEntity&>(output).Get(1))->GetLink();
             // The chain behind this: probe 2 is no leaf, so the Private of probe 1 refuses it and
             // it is freed. Leaf 3 was its child, but the Link of probe 4 still refers to it, so
             // it must survive.
             ASSERT_NE(leaf, nullptr);
             EXPECT_EQ(static_cast<TXmlLeaf*>(leaf)->GetTitle(), "list");
             // In the container contract the entity holds the leaf and frees it. In the other two
             // nobody does, so the test must, or the leak check fails.
             if (contract != kIntoContainer)
             {
                 EXPECT_EQ(leaf->GetOwnersCount(), 0);
                 kernel::Free(leaf);
             }
         }},
    };
    for (const Row& row : rows)
    {
        for (const Contract contract : {kOutputOnly, kIntoInput, kIntoContainer})
        {
            SCOPED_TRACE(std::string(row.name) + " in contract " + std::to_string(contract));
            // Each round has its own folder, file and notifier, so no messages or elements carry
            // over from one contract to the next.
            Scratch s;
            WriteBytes(s.path, row.xml);
            auto input = kernel::MakeElement<TOwnerEntity>();
            auto container = kernel::MakeElement<TOwnerEntity>();
            auto loader = kernel::MakeElement<TMevraXMLLoader>();
            loader->SetFileName(s.path);
            if (contract == kIntoInput)
                loader->SetInput(input.get());
            if (contract == kIntoContainer)
                loader->SetContainerEntity(container.get());
            loader->DoIt();
            // Only in this contract is the output the caller's to free. In the others the Input or
            // the container holds it, and an ElementPtr here would free it a second time.
            kernel::ElementPtr<TElement> owned(contract == kOutputOnly ? loader->GetOutput() : nullptr);
            ASSERT_NE(loader->GetOutput(), nullptr);
            if (row.check)
                row.check(*loader->GetOutput(), contract);
            loader->SetInput(nullptr);
        }
    }
}

TEST(TMevraXMLSaver, APropertyItCannotReadFailsTheSaveAndKeepsTheFile)
{
    RegisterProbes();
    Scratch s;
    auto fragile = kernel::MakeElement<TXmlFragile>();
    fragile->SetAfter("x");
    SaveXml(fragile.get(), s.path, true);
    const std::string before = ReadBytes(s.path);
    ASSERT_NE(before.find("Fragile="), std::string::npos) << before;

    // From here on reading the property throws, while the file of the first, good save is still in
    // place.
    fragile->m_fail = true;
    auto saver = kernel::MakeElement<TMevraXMLSaver>();
    saver->SetInput(fragile.get());
    saver->SetFileName(s.path);
    saver->SetNoGandalf(true);
    saver->DoIt();
    EXPECT_EQ(saver->GetError(), mxml_SaveFailed) << "a file without the value is no save";
    const std::vector<std::string> shown = s.notifier->Texts();
    ASSERT_EQ(shown.size(), 1u);
    // The 0 on the second line is the number of the element that was being written, here the root
    // itself.
    EXPECT_TRUE(shown[0].starts_with("CHYBA při ukládání do \"" + s.path + "\"\r\n0\r\n")) << shown[0];
    EXPECT_NE(shown[0].find("Vlastnost Fragile prvku 0 nelze přečíst"), std::string::npos) << shown[0];
    // The content must be the same byte for byte, so the saver may not empty or overwrite the
    // existing file before the new text is complete.
    EXPECT_EQ(ReadBytes(s.path), before) << "the file that was there stays";
}

TEST(TMevraXMLSaver, ReportsAFileItCannotWrite)
{
    RegisterProbes();
    Scratch s;
    auto root = kernel::MakeElement<TXmlProbe>();
    TXmlProbe* child = Probe("child");
    // Longer than a block of the output, so the device refuses bytes while this element is written.
    child->SetTitle(std::string(100000, 'x'));
    root->AddElement(child);
    // The message carries the number of the element being written when the save failed. For the
    // missing folder that is -1, since no element was begun. On Linux /dev/full opens but refuses
    // writes for lack of space, and the long title makes that happen in the child, number 1.
    const struct
    {
        const char* name;
        std::string path;
        std::string shown; ///< the start of the message
    } kRows[] = {
        {"no_folder", s.folder / "missing/file.xml",
         "CHYBA při ukládání do \"" + (s.folder / "missing/file.xml") + "\"\r\n-1\r\n"},
        {"device_full", "/dev/full", "CHYBA při ukládání do \"/dev/full\"\r\n1\r\n"},
    };
    for (const auto& row : kRows)
    {
        SCOPED_TRACE(row.name);
        // Messages add up in the notifier, so without this the second row would find two of them.
        s.notifier->Clear();
        auto saver = kernel::MakeElement<TMevraXMLSaver>();
        saver->SetInput(root.get());
        saver->SetFileName(row.path);
        saver->DoIt();
        EXPECT_EQ(saver->GetError(), mxml_SaveFailed);
        const std::vector<std::string> shown = s.notifier->Texts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].starts_with(row.shown)) << shown[0];
    }
}

TEST(TMevraXMLSaver, WritesValuesThatAnXmlReaderDecodesUnchanged)
{
    RegisterProbes();
    Scratch s;
    // Without element-valued properties the file is a run of XML elements and instructions: given a declaration
    // of its code page and a root, a strict reader must take it and see every value as it was in the model.
    auto root = kernel::MakeElement<TXmlProbe>();
    // Ω has no place in Windows-1250, and an XML parser turns a raw tab in an attribute into a
    // blank, so both come back unchanged only if they are written as character references.
    const std::string name = "kořen's \"root\" <&> Ω\t";
    // The literal "&#65;" must come back as these five characters and not as the letter A, so the
    // ampersand itself has to be escaped. The lone \r tests a line end that a parser would
    // otherwise normalise.
    const std::string title = "Příliš žluťoučký kůň Ω \"quoted\" 'apos' <tag> & amp; &#65;\r\n\ttab\rend";
    root->SetName(name);
    root->SetTitle(title);
    root->SetLetter(U'&');
    TXmlProbe* left = Probe("left");
    TXmlProbe* right = Probe("right");
    TXmlProbe* shared = Probe("shared");
    root->AddElement(left);
    root->AddElement(right);
    left->AddElement(shared);
    right->AddElement(shared);
    SaveXml(root.get(), s.path);
    const std::string wrapped = s.folder / "wrapped.xml";
    // The saver writes neither a declaration nor a single root around its elements, and a strict
    // parser needs both. The declared code page has to be the one the saver wrote in, or the Czech
    // letters would be misread.
    WriteBytes(wrapped,
               "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n<dump>\n" + ReadBytes(s.path) + "</dump>\n");

    const auto check = xmlprobes::XmllintWellFormed(wrapped);
    ASSERT_EQ(check.status, 0) << check.output;
    // The last path checks the shortcut: root is 0, left 1 and shared 2, written under left, so
    // right, the second child, holds just a processing instruction with the text "2 ", the blank
    // before "?>" included.
    const struct
    {
        const char* path;
        std::string value;
    } kValues[] = {
        {"/dump/TXmlProbe/@NAME", name},
        {"/dump/TXmlProbe/@Title", title},
        {"/dump/TXmlProbe/@Letter", "&"},
        {"/dump/TXmlProbe/TXmlProbe[2]/processing-instruction('SHORTCUT')", "2 "},
    };
    for (const auto& row : kValues)
    {
        SCOPED_TRACE(row.path);
        // The string() call makes xmllint print the decoded value and not the attribute as it
        // stands in the file, so escapes are resolved by a parser other than the loader under
        // test.
        const auto read = xmlprobes::Run("xmllint --xpath \"string(" + std::string(row.path) + ")\" '" + wrapped + "'");
        EXPECT_EQ(read.status, 0) << read.output;
        EXPECT_EQ(read.output, row.value + "\n");
    }
}

TEST(TMevraXMLLoader, ReadsAnElementReferencedTwiceAsOneElement)
{
    RegisterProbes();
    Scratch s;
    auto root = kernel::MakeElement<TXmlProbe>();
    root->SetName("root");
    TXmlProbe* left = Probe("left");
    root->AddElement(left);
    auto outside = kernel::MakeElement<TXmlProbe>();
    outside->SetName("outside");
    // No entity holds outside, it is just referred to. Link is written with the properties of
    // root, so outside gets number 1, ahead of left with 2, and the Partner of left then names it
    // by shortcut.
    root->SetLink(outside.get());
    left->SetPartner(outside.get());
    SaveXml(root.get(), s.path);
    const std::string text = ReadBytes(s.path);
    EXPECT_NE(text.find("    Link=\r\n     <TXmlProbe ID=\"1\" NAME='outside'\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("     Partner=\r\n      <?SHORTCUT 1 ?>\r\n"), std::string::npos) << text;

    // The identifiers the last save left behind must not turn a full element into a shortcut the next time.
    SaveXml(root.get(), s.folder / "again.xml");
    EXPECT_EQ(ReadBytes(s.folder / "again.xml"), text);

    auto input = kernel::MakeElement<TOwnerEntity>();
    auto loader = kernel::MakeElement<TMevraXMLLoader>();
    loader->SetFileName(s.path);
    loader->SetInput(input.get());
    loader->DoIt();
    // Elements read as property values must be kept apart from top-level ones: outside was written
    // in full within the tag of root, yet Input gets the root alone.
    ASSERT_EQ(input->ElementsCount(), 1) << "the referenced element is no top-level element";
    auto* copy = static_cast<TXmlProbe*>(input->Get(0));
    ASSERT_EQ(copy->ElementsCount(), 1);
    auto* copyLeft = static_cast<TXmlProbe*>(copy->Get(0));
    ASSERT_NE(copy->GetLink(), nullptr);
    EXPECT_EQ(copy->GetLink()->GetName(), "outside");
    EXPECT_EQ(copyLeft->GetPartner(), copy->GetLink());
    // Nothing holds the referenced element: it is the caller's, as the original was.
    kernel::Free(copy->GetLink());
}

TEST(TMevraXMLLoader, TakesOneValuePerPropertyFromAFile)
{
    RegisterProbes();
    Scratch s;
    // A second value must not reach a setter again: one that takes over the element it is given frees the one it
    // held, which the loader still lists and would hand to the ContainerEntity.
    WriteBytes(s.path, "  <TXmlProbe ID=\"0\" NAME='first'\r\n"
                       "    Name=\"second\"\r\n"
                       "    Title=\"first\"\r\n"
                       "    Title=\"second\"\r\n"
                       "    Private=\r\n"
                       "     <TXmlLeaf ID=\"1\"\r\n"
                       "       Title=\"first\"\r\n"
                       "     />\r\n"
                       "    Private=\r\n"
                       "     <TXmlLeaf ID=\"2\"\r\n"
                       "       Title=\"second\"\r\n"
                       "     />\r\n"
                       "    Private=\r\n"
                       "     <?SHORTCUT 2 ?>\r\n"
                       "  />\r\n");
    // A list that holds without owning lets the test see all the elements read, the refused one
    // included, and then decide itself what is freed.
    auto container = kernel::MakeElement<TQuickEntity>();
    auto loader = kernel::MakeElement<TMevraXMLLoader>();
    loader->SetFileName(s.path);
    loader->SetContainerEntity(container.get());
    loader->DoIt();
    // The container does not own the output, so this pointer frees it, and the probe's Destroy
    // takes the accepted leaf with it.
    kernel::ElementPtr<TXmlProbe> probe(static_cast<TXmlProbe*>(loader->GetOutput()));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->GetName(), "first");
    EXPECT_EQ(probe->GetTitle(), "first");
    ASSERT_NE(probe->GetPrivate(), nullptr);
    EXPECT_EQ(probe->GetPrivate()->GetTitle(), "first");
    EXPECT_EQ(s.notifier->Texts(), (std::vector<std::string>{"SHORTCUT ERROR \r\n14"}));
    s.rec.Pump();
    EXPECT_EQ(s.rec->Protocol(), (std::vector<std::string>{"Loader Property Set Error: TXmlProbe Name",
                                                           "Loader Property Set Error: TXmlProbe Title",
                                                           "Loader Property Set Error: TXmlProbe Private"}));
    // The quick list holds without owning: the refused leaf is freed here, the kept one goes with the probe.
    ASSERT_EQ(container->ElementsCount(), 3);
    // The container has the probe, the accepted leaf and the refused leaf, in the order of the
    // file, so index 2 is the refused one.
    TElement* refused = container->Get(2);
    EXPECT_NE(refused, probe->GetPrivate());
    // Cleared before the leaf is freed, so the list is not left with a pointer to a freed element.
    container->Clear();
    kernel::Free(refused);
}

TEST(TMevraXMLLoader, SurvivesTheFileCutAtEveryByte)
{
    RegisterProbes();
    Scratch s;
    // References point back only: an element met first as a reference ahead of its place in the tree would, cut off
    // before that place, be held by nothing but the reference, and the loader leaves such an element to the caller
    // (it cannot tell whether the property owns it).
    auto root = kernel::MakeElement<TXmlProbe>();
    root->SetName("kořen's \"root\" <&>");
    root->SetTitle("Příliš žluťoučký kůň Ω \"quoted\" <tag> & amp;\r\n\ttab");
    TXmlProbe* left = Probe("left");
    TXmlProbe* right = Probe("right");
    TXmlProbe* shared = Probe("shared");
    root->AddElement(left);
    root->AddElement(right);
    left->AddElement(shared);
    right->AddElement(shared);
    // Both references look back: left is complete in the file before right refers to it, and
    // shared, a child of left, refers to it after its opening tag.
    right->SetPartner(left);
    shared->SetLink(left);
    auto* leaf = kernel::NewElement<TXmlLeaf>();
    leaf->SetTitle("private");
    right->SetPrivate(leaf);
    root->AddElement(kernel::NewElement<TStringElement>("note", "a \"value\""));
    // The tree is saved once and then cut in memory, so each round reads a true prefix of the same
    // bytes.
    SaveXml(root.get(), s.path);
    const std::string whole = ReadBytes(s.path);
    // Every cut must end in a model (possibly empty) and at most one message; the test build's address and leak
    // checks tell whether any element was freed twice or left behind.
    for (std::size_t length = 0; length < whole.size(); ++length)
    {
        // Names the length of the cut in a failure, which is what is needed to repeat that single
        // case.
        SCOPED_TRACE(length);
        s.notifier->Clear();
        WriteBytes(s.path, whole.substr(0, length));
        const auto loaded = LoadModel(s.path);
        const std::size_t shown = s.notifier->Texts().size();
        // Not every cut is an error. At length 0, for instance, the file is empty, which loads as
        // xml_LoadOK without an output, and then no message may appear.
        if (loaded.error == xml_LoadOK)
            EXPECT_EQ(shown, 0u) << s.notifier->Texts().front();
        else
        {
            EXPECT_EQ(loaded.error, xml_Malformed);
            EXPECT_EQ(shown, 1u);
        }
    }
}

TEST(TMevraXMLLoader, ReportsHostileFilesAndKeepsWhatWasRead)
{
    RegisterProbes();
    Scratch s;
    std::string deep;
    // Opens 100000 elements without closing one. The loader must stop with an error before its
    // nesting exhausts the stack, and must still hand out the outermost element.
    for (int i = 0; i < 100000; ++i)
        deep += "<TXmlProbe\r\n>\r\n";
    std::string deepValues = "<TXmlFoo\r\n";
    // The same depth reached through property values, each standing inside the tag of the one
    // before, which is a nesting of tags not yet closed and not of children.
    for (int i = 0; i < 100000; ++i)
        deepValues += " Ref=\r\n<TXmlFoo\r\n";
    struct Row
    {
        const char* name;
        std::string bytes;
        int error;
        const char* output; ///< the class of the output, or "" for none
        const char* shown;  ///< the start of the one message shown, or "" for none
    };
    // The rows fix how much survives a fault. An overlong tag leaves no output, because no element
    // was made yet, while an overlong attribute leaves the element it stood in. A comment where
    // the value of Ref belongs is passed over and Bar is still read, so that file loads without an
    // error. A shortcut number too large to hold counts as a bad shortcut and not as a malformed
    // file.
    const Row kRows[] = {
        {"deep_nesting", deep, xml_Malformed, "TXmlProbe", "CHYBA při načítání XML souboru"},
        {"deep_values", deepValues, xml_Malformed, "TXmlFoo", "CHYBA při načítání XML souboru"},
        {"huge_tag", "<" + std::string(100000, 'A') + "/>", xml_Malformed, "", "CHYBA při načítání XML souboru"},
        {"huge_attribute", "<TXmlProbe " + std::string(100000, 'A') + "=\"1\"/>", xml_Malformed, "TXmlProbe",
         "CHYBA při načítání XML souboru"},
        {"value_missing_at_end", "<TXmlFoo\r\n Ref=\r\n", xml_Malformed, "TXmlFoo",
         "CHYBA při načítání atributu \"Ref\""},
        {"value_is_an_end_tag", "<TXmlFoo\r\n Ref=\r\n </TXmlFoo>\r\n", xml_Malformed, "TXmlFoo",
         "CHYBA při načítání XML souboru"},
        {"value_is_a_comment", "<TXmlFoo\r\n Ref=\r\n <!-- x -->\r\n Bar=\"b\"\r\n/>", xml_LoadOK, "TXmlFoo", ""},
        {"shortcut_too_big", "<TXmlProbe>\r\n<?SHORTCUT 99999999999999999999999 ?>\r\n</TXmlProbe>", xml_LoadOK,
         "TXmlProbe", "SHORTCUT ERROR \r\n2"},
        {"shortcut_negative", "<TXmlProbe>\r\n<?SHORTCUT -1 ?>\r\n</TXmlProbe>", xml_LoadOK, "TXmlProbe",
         "SHORTCUT ERROR \r\n2"},
        {"shortcut_without_parent", "<TXmlProbe/>\r\n<?SHORTCUT 0 ?>\r\n", xml_LoadOK, "TXmlProbe",
         "SHORTCUT ERROR \r\n2"},
        {"shortcut_unclosed", "<TXmlProbe>\r\n<?SHORTCUT 0", xml_Malformed, "TXmlProbe",
         "CHYBA při načítání XML souboru"},
        {"bytes_without_character", "<TXmlProbe Title=\"\x81\x83\x88\x90\x98\" NAME='\x81'/>", xml_LoadOK, "TXmlProbe",
         ""},
        {"class_that_cannot_be_made", "<TXmlUncreatable a=\"b\"/>", xml_LoadOK, "TStringListElement", ""},
        {"end_marker_only", "<TYouShallNotPass/>", xml_LoadOK, "", ""},
        {"empty", "", xml_LoadOK, "", ""},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        s.notifier->Clear();
        WriteBytes(s.path, row.bytes);
        const auto loaded = LoadModel(s.path);
        EXPECT_EQ(loaded.error, row.error);
        // The class name is compared even where the load failed, so a row proves both the error
        // and what was kept; a null output reads as "".
        EXPECT_EQ(loaded.output ? loaded.output->ClassName() : "", row.output);
        const std::vector<std::string> shown = s.notifier->Texts();
        // An empty string stands for no message at all, so these rows also prove that the loader
        // stays silent.
        if (*row.shown)
        {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown[0].starts_with(row.shown)) << shown[0];
        }
        else
            EXPECT_TRUE(shown.empty()) << shown.front();
    }
    s.rec.Pump();
    // Of all the rows, one alone reaches the protocol: the class whose Create throws. Its
    // exception text is logged, and the element is kept as a TStringListElement, as for an unknown
    // tag.
    EXPECT_EQ(s.rec->Protocol(), (std::vector<std::string>{"Loader Error: TXmlUncreatable no context"}));
}

TEST(TMevraXMLLoader, ReadsCzechTextsInEitherEncoding)
{
    RegisterProbes();
    Scratch s;
    const std::string title = "Příliš žluťoučký kůň úpěl ďábelské ódy";
    const std::string element = "<TXmlProbe Title=\"" + title + "\"/>\r\n";
    // One element in four byte forms that must give the same title. Without a mark or declaration
    // the bytes are read as Windows-1250, as the saver writes them; a byte order mark or a
    // declaration says otherwise or confirms it.
    const struct
    {
        const char* name;
        std::string bytes;
    } kRows[] = {
        {"windows_1250_undeclared", platform::FromUtf8(element, platform::CodePage::Windows1250)},
        {"utf8_byte_order_mark", "\xEF\xBB\xBF" + element},
        {"utf8_declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + element},
        {"windows_1250_declared", "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n" +
                                      platform::FromUtf8(element, platform::CodePage::Windows1250)},
    };
    for (const auto& row : kRows)
    {
        SCOPED_TRACE(row.name);
        WriteBytes(s.path, row.bytes);
        const auto loaded = LoadModel(s.path);
        ASSERT_NE(loaded.output, nullptr);
        EXPECT_EQ(static_cast<TXmlProbe*>(loaded.output.get())->GetTitle(), title);
    }
}
