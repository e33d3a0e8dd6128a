#include "XmlNodeDump.h"
#include "XmlTestSupport.h"

#include "kernel/KernelPackage.h"
#include "kernel/LoadingScope.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/StreamErrors.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "persistence/TMevraXMLLoader.h"
#include "persistence/TMevraXMLSaver.h"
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
    QUORDA_ELEMENT_CLASS(TXmlLeaf)

    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }

private:
    std::string m_title;
};

/** An entity publishing a property of every kind the object-model XML writes, and one it must not. */
class TXmlProbe : public TOwnerEntity
{
    QUORDA_ELEMENT_CLASS(TXmlProbe)

    void Destroy() override
    {
        kernel::Free(m_private);
        m_private = nullptr;
        TOwnerEntity::Destroy();
    }

    std::int32_t GetCount() const { return m_count; }
    void SetCount(std::int32_t value) { m_count = value; }
    double GetRatio() const { return m_ratio; }
    void SetRatio(double value) { m_ratio = value; }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& value)
    {
        m_title = value;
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
    TXmlProbe* m_partner = nullptr;
    TElement* m_link = nullptr;
    std::int32_t m_hidden = 0;
    TXmlLeaf* m_private = nullptr;
};

/** The classes of the layout example: an entity with a text and an element property, and two plain elements. */
class TXmlFoo : public TOwnerEntity
{
    QUORDA_ELEMENT_CLASS(TXmlFoo)

    const std::string& GetBar() const { return m_bar; }
    void SetBar(const std::string& value) { m_bar = value; }
    TElement* GetRef() const { return m_ref; }
    void SetRef(TElement* value) { m_ref = value; }

private:
    std::string m_bar;
    TElement* m_ref = nullptr;
};

class TXmlQux : public TElement
{
    QUORDA_ELEMENT_CLASS(TXmlQux)
};

class TXmlBaz : public TElement
{
    QUORDA_ELEMENT_CLASS(TXmlBaz)
};

constexpr kernel::PropInfo kXmlLeafProperties[] = {
    kernel::Property<&TXmlLeaf::GetTitle, &TXmlLeaf::SetTitle>("Title"),
};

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

constexpr kernel::PropInfo kXmlFooProperties[] = {
    kernel::Property<&TXmlFoo::GetBar, &TXmlFoo::SetBar>("Bar"),
    kernel::Property<&TXmlFoo::GetRef, &TXmlFoo::SetRef>("Ref"),
};

QUORDA_DEFINE_ELEMENT_CLASS(TXmlLeaf, TOwnerElement, kXmlLeafProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TXmlProbe, TOwnerEntity, kXmlProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TXmlFoo, TOwnerEntity, kXmlFooProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TXmlQux, TElement);
QUORDA_DEFINE_ELEMENT_CLASS(TXmlBaz, TElement);

void RegisterProbes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Kernel_Initialize();
    for (const kernel::ElementClass* cls : {&TXmlLeaf::StaticClass(), &TXmlProbe::StaticClass(),
                                            &TXmlFoo::StaticClass(), &TXmlQux::StaticClass(), &TXmlBaz::StaticClass()})
        RegisterMevraClass(*cls);
}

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
    if (depth > 20)
        return "...";
    auto& e = const_cast<TElement&>(*element);
    std::string out = e.ClassName() + "[" + e.GetName() + "]{";
    const kernel::PropertyList& properties = kernel::PropertiesOf(e.ClassType());
    for (int i = 2; i < properties.Count(); ++i)
    {
        const kernel::PropInfo& info = *properties.At(i);
        if (!info.CanRead() || !info.CanWrite() || !kernel::IsStoredProp(e, info))
            continue;
        if (info.kind == kernel::tkClass)
        {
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
    return {kernel::ElementPtr<TElement>(loader->GetOutput()), loader->GetError()};
}

} // namespace

TEST(TMevraXMLSaver, WritesOneElementALineInPreOrder)
{
    RegisterProbes();
    Scratch s;
    auto foo = kernel::MakeElement<TXmlFoo>();
    foo->SetName("a");
    foo->SetBar("x");
    auto qux = kernel::MakeElement<TXmlQux>();
    foo->SetRef(qux.get());
    foo->AddElement(kernel::NewElement<TXmlBaz>());
    SaveXml(foo.get(), s.path);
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
    left->SetPartner(right);
    right->SetPartner(left);
    root->SetLink(shared);
    auto* leaf = kernel::NewElement<TXmlLeaf>();
    leaf->SetTitle("private");
    root->SetPrivate(leaf);
    root->AddElement(kernel::NewElement<TStringElement>("note", "a \"value\""));
    SaveXml(root.get(), s.path);

    const auto loaded = LoadModel(s.path);
    ASSERT_NE(loaded.output, nullptr);
    EXPECT_EQ(loaded.error, xml_LoadOK);
    EXPECT_TRUE(s.notifier->GetShown().empty()) << s.notifier->Texts().front();
    EXPECT_EQ(Dump(loaded.output.get()), Dump(root.get()));

    auto* copy = static_cast<TXmlProbe*>(loaded.output.get());
    EXPECT_EQ(copy->GetHidden(), 0) << "a property that is not stored is not written";
    auto* copyLeft = static_cast<TXmlProbe*>(copy->Get(0));
    auto* copyRight = static_cast<TXmlProbe*>(copy->Get(1));
    TElement* copyShared = copyLeft->Get(0);
    EXPECT_EQ(copyRight->Get(0), copyShared) << "one element under both holders";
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
    auto* unknown = dynamic_cast<TStringListElement*>(probe->Get(0));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetName(), "Neznamy");
    EXPECT_EQ(unknown->GetStringByName("a"), "b");
    EXPECT_EQ(unknown->GetStringByName("c"), "d");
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
    EXPECT_EQ(s.notifier->Texts(),
              (std::vector<std::string>{"SHORTCUT ERROR \r\nřádek č.5", "SHORTCUT ERROR \r\nřádek č.6",
                                        "SHORTCUT ERROR \r\nřádek č.7", "SHORTCUT ERROR \r\nřádek č.10"}))
        << "no number, nothing read at 9, the open root itself, a leaf where a probe belongs";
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
    EXPECT_EQ(static_cast<TEntity*>(loaded.output.get())->ElementsCount(), 2);

    auto missing = kernel::MakeElement<TMevraXMLLoader>();
    missing->SetFileName(s.folder / "none.xml");
    EXPECT_THROW(missing->DoIt(), EBadStream);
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
    EXPECT_EQ(static_cast<TXmlProbe*>(loaded.output.get())->GetPrivate(), nullptr);
    s.rec.Pump();
    EXPECT_EQ(s.rec->Protocol(), (std::vector<std::string>{"Loader Property Set Error: TXmlProbe Private"}));
}
