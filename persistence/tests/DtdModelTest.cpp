/*
 * Tests how TDTDModel reads DTD text and writes it back, the element and type models it hands out,
 * and TXSDLoad, which builds the same kind of model from an XML schema. The DTD cases mostly go
 * through ParsedDtd, which puts a text in a temporary file and has the model read it, and then
 * compare names as plain string lists. The schema cases go through LoadSchema, which runs the
 * loader and takes its output over. A second reading replaces the models, so the tests look names
 * up again after it instead of reusing pointers.
 */
#include "XmlNodeDump.h"
#include "XmlTestSupport.h"

#include "kernel/LoadingScope.h"
#include "kernel/StreamErrors.h"
#include "kernel/TSortedEntity.h"
#include "persistence/TDTDModel.h"
#include "persistence/TXMLSaver.h"
#include "persistence/TXSDLoad.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using xmlprobes::ReadBytes;
using xmlprobes::Scratch;
using xmlprobes::WriteBytes;

namespace {

using Names = std::vector<std::string>;
using namespace std::string_literals;

// Names come out in index order. A null list gives an empty result, so a comparison with {} cannot
// tell a missing list from an empty one.
Names NamesOf(const TEntity* list)
{
    Names names;
    for (int i = 0; list && i < list->ElementsCount(); ++i)
        names.push_back(list->Get(i)->GetName());
    return names;
}

// An element that was not found yields the single name "(none)", which no expected list contains,
// so a failed look-up shows as a mismatch and not as a null dereference. AttributesOf does the
// same.
Names ChildrenOf(TDTDModelElement* element)
{
    return element ? NamesOf(element->GetDTDElements()) : Names{"(none)"};
}

Names AttributesOf(TDTDModelElement* element)
{
    return element ? NamesOf(element->GetAttributes()) : Names{"(none)"};
}

/** A DTD model read from text through its template file. */
struct ParsedDtd
{
    explicit ParsedDtd(const std::string& text)
    {
        WriteBytes(path, text);
        // The setter itself reads the file, so the text has to be on disk before this call.
        model->SetTemplateDTDFileName(path);
    }

    // Gives null for an unknown name. The look-up also moves the model's current element, which
    // matters to a test that checks GetCurrentElement afterwards.
    TDTDModelElement* operator[](const std::string& name) { return model->FindElement(name); }

    // The order of these members counts: path is built from folder, and members are initialised in
    // the order they are declared, all before the constructor body uses them.
    xmlprobes::TempFolder folder;
    std::string path = folder / "model.dtd";
    kernel::ElementPtr<TDTDModel> model = kernel::MakeElement<TDTDModel>();
};

} // namespace

TEST(TDTDModel, ReadsContentListsInDtdOrder)
{
    ParsedDtd dtd("<!ELEMENT A (B, C*, D?)>\n"
                  "<!ELEMENT E EMPTY>\n"
                  "<!ELEMENT T (#PCDATA)>\n");
    EXPECT_EQ(dtd.model->GetError(), 0);
    EXPECT_EQ(ChildrenOf(dtd["A"]), (Names{"B", "C", "D"}));
    // Models stand in the order their names are first met: B, C and D, named inside A, come before
    // the declared E, and #PCDATA, met inside T, comes last.
    EXPECT_EQ(NamesOf(dtd.model->GetDTDElements()), (Names{"A", "B", "C", "D", "E", "T", "#PCDATA"}));
    EXPECT_EQ(dtd.model->GetRootElement(), dtd["A"]);
    EXPECT_TRUE(dtd["E"]->GetEmpty());
    EXPECT_TRUE(dtd["B"]->GetEmpty()) << "named in a content list but never declared";
    EXPECT_FALSE(dtd["T"]->GetEmpty()) << "an element with text is not EMPTY";
    EXPECT_FALSE(dtd["A"]->GetEmpty());
    EXPECT_EQ(dtd["A"]->FindChild("C"), dtd["C"]);
    EXPECT_EQ(dtd["A"]->FindChild("E"), nullptr);
    EXPECT_EQ(dtd["E"]->FindChild("B"), nullptr);
    // One entry for each line of the text; the line end after the last declaration adds no fourth,
    // empty one.
    EXPECT_EQ(dtd.model->GetLines().size(), 3u);
}

TEST(TDTDModel, ReadsEveryAttributeOfAnAttlist)
{
    ParsedDtd dtd("<!ATTLIST A x CDATA #IMPLIED>\n"
                  "<!ATTLIST A y CDATA #IMPLIED>\n"
                  "<!ATTLIST B x CDATA #IMPLIED y CDATA #REQUIRED>\n"
                  "<!ATTLIST C t (a|b) \"a\" f CDATA #FIXED \"1 > 0\" n NOTATION (gif) #IMPLIED\n"
                  "            last ID #REQUIRED>\n"
                  "<!ATTLIST C t CDATA #IMPLIED>\n"
                  "<!ELEMENT A (B)>\n");
    EXPECT_EQ(AttributesOf(dtd["A"]), (Names{"x", "y"}));
    EXPECT_EQ(AttributesOf(dtd["B"]), (Names{"x", "y"}));
    // The ">" inside the quoted "1 > 0" must not end the declaration, or n and last would be lost.
    // The later ATTLIST for C names t again and adds nothing.
    EXPECT_EQ(AttributesOf(dtd["C"]), (Names{"t", "f", "n", "last"})) << "a repeated attribute keeps its first place";
    EXPECT_EQ(dtd.model->GetRootElement(), dtd["A"]) << "the first element named, in an ATTLIST too";
    // The DTD fixes f to "1 > 0", but the model keeps the attribute without taking that default as
    // its value.
    EXPECT_TRUE(dtd["C"]->GetAttributes()->FindAttribute("f")->GetValue().empty());
    EXPECT_FALSE(dtd["A"]->GetNoAttributes());
}

TEST(TDTDModel, KeepsEachNameOnceInLongContentAndAttributeLists)
{
    // Long lists are searched through an index, short ones in place: repeats on both sides of the switch.
    std::string content, attlist;
    Names children, attributes;
    // A repeated c0 follows the children 3, 10, 17, 24, 31 and 38, and a repeated a1 follows the
    // attributes 5, 14, 23 and 32. None of them may lengthen the expected lists of 40.
    for (int i = 0; i < 40; ++i)
    {
        children.push_back("c" + std::to_string(i));
        attributes.push_back("a" + std::to_string(i));
        content += (i ? ", " : "") + children.back() + (i % 7 == 3 ? ", c0" : "");
        attlist += " " + attributes.back() + " CDATA #IMPLIED" + (i % 9 == 5 ? " a1 CDATA #IMPLIED" : "");
    }
    // The second declarations add to A and do not replace what it has: c39, c2 and c17 are known
    // already, so only c40 is new, and of a3, a38 and a40 only a40 is. Both lists end with 41
    // names.
    ParsedDtd dtd("<!ELEMENT A (" + content + ")>\n<!ELEMENT A ((c39 | c2 | c17)*, c40)>\n<!ATTLIST A" + attlist +
                  ">\n<!ATTLIST A a3 CDATA #IMPLIED a38 ID #IMPLIED a40 CDATA #IMPLIED>\n");
    children.push_back("c40");
    attributes.push_back("a40");
    EXPECT_EQ(ChildrenOf(dtd["A"]), children);
    EXPECT_EQ(AttributesOf(dtd["A"]), attributes);
}

TEST(TDTDModel, ReadsWholeDeclarationsAndPassesOverTheRest)
{
    ParsedDtd dtd("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<!ENTITY % common \"id CDATA #IMPLIED\">\n"
                  "<!-- <!ELEMENT ghost (a)> -->\n"
                  "  <!ELEMENT root ((a | b)+,\n"
                  "                  c?, %extra;)>\n"
                  "<!NOTATION gif SYSTEM \"image/gif\">\n"
                  "<!ELEMENT a ANY>\n");
    // Neither the commented-out ghost nor the entity, the notation or the reference %extra; leaves
    // a name here, and root is read whole although its content list runs over two lines.
    EXPECT_EQ(NamesOf(dtd.model->GetDTDElements()), (Names{"root", "a", "b", "c"}));
    EXPECT_EQ(ChildrenOf(dtd["root"]), (Names{"a", "b", "c"}));
    EXPECT_EQ(dtd.model->GetRootElement(), dtd["root"]);
}

TEST(TDTDModel, ReadsOnPastMalformedDeclarations)
{
    struct Row
    {
        const char* name;
        std::string text;
        Names models;
        Names childrenOfA;
    };
    // Bytes that are no UTF-8 read as Windows-1250, control characters and all.
    const std::string odd = platform::ToUtf8("B\0\xFF\x01"s, platform::CodePage::Windows1250);
    // The group is nested 100000 deep, because a reader that called itself once for each
    // parenthesis could run out of stack.
    const std::string deep = "<!ELEMENT A " + std::string(100000, '(') + "B" + std::string(100000, ')') + ">";
    // An unfinished declaration keeps what it had named, and the next "<!" starts a new one: in
    // the first row A keeps B and C, and D (E) is still read. Markup inside a quoted entity value
    // or an unclosed comment makes no models.
    const Row rows[] = {
        {"content_list_without_close", "<!ELEMENT A (B, C\n<!ELEMENT D (E)>\n", {"A", "B", "C", "D", "E"}, {"B", "C"}},
        {"attlist_value_without_close", "<!ATTLIST A x CDATA \"open\n<!ELEMENT D (E)>\n", {"A", "D", "E"}, {}},
        {"entity_holding_markup", "<!ENTITY e \"<!ELEMENT X (Y)>\">\n<!ELEMENT A (B)>\n", {"A", "B"}, {"B"}},
        {"declaration_cut_at_end", "<!ELEMENT A (B, C", {"A", "B", "C"}, {"B", "C"}},
        {"comment_without_close", "<!ELEMENT A (B)>\n<!-- <!ELEMENT C (D)>\n", {"A", "B"}, {"B"}},
        {"keywords_alone", "<!ELEMENT\n<!ATTLIST>\n<!>\n<!ELEMENT %p; (Q)>\n<!", {}, {}},
        {"deeply_nested_groups", deep, {"A", "B"}, {"B"}},
        {"bytes_that_are_no_text", "<!ELEMENT A (B\0\xFF\x01, C)>\xC3"s, {"A", odd, "C"}, {odd, "C"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ParsedDtd dtd(row.text);
        EXPECT_EQ(dtd.model->GetError(), 0);
        EXPECT_EQ(NamesOf(dtd.model->GetDTDElements()), row.models);
        // The row keywords_alone yields no models, so there is no A to ask, and ChildrenOf would
        // answer "(none)" instead of an empty list.
        if (!row.models.empty())
        {
            EXPECT_EQ(ChildrenOf(dtd["A"]), row.childrenOfA);
        }
    }
    // The quote left open after x must not swallow the next ATTLIST, so y still reaches A.
    ParsedDtd attributes("<!ATTLIST A x CDATA \"open\n<!ATTLIST A y CDATA #IMPLIED>\n");
    EXPECT_EQ(AttributesOf(attributes["A"]), (Names{"x", "y"}));
}

TEST(TDTDModel, WritesItsTextBackInTheEncodingItWasReadIn)
{
    // The DTD names its encoding itself, and the documents that follow it are checked against it: written in
    // another code page, it would no longer read as what it declares.
    const std::string czech = "<!-- Příliš žluťoučký kůň -->";
    struct Row
    {
        const char* name;
        std::string bytes;
    };
    // The three rows differ in how the encoding is known: by a UTF-8 declaration, by a byte order
    // mark alone, and by a windows-1250 declaration whose text FromUtf8 turns into matching bytes.
    const Row rows[] = {
        {"utf8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + czech + "\r\n<!ELEMENT plán (#PCDATA)>\r\n"},
        {"utf8_with_mark", "\xEF\xBB\xBF" + czech + "\r\n<!ELEMENT plán (#PCDATA)>\r\n"},
        {"windows1250", platform::FromUtf8("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n" + czech +
                                               "\r\n<!ELEMENT plán (#PCDATA)>\r\n",
                                           platform::CodePage::Windows1250)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ParsedDtd dtd(row.bytes);
        ASSERT_NE(dtd["plán"], nullptr);
        const std::string out = dtd.folder / "out.dtd";
        // Setting this name is what writes the file, so out can be read right after the call.
        dtd.model->SetDTDFileName(out);
        // Compared byte by byte: the byte order mark, the line ends and the Czech comment, which
        // makes no model, must all come back, so text built from the element models alone would
        // not pass.
        EXPECT_EQ(ReadBytes(out), row.bytes);

        const std::string document = dtd.folder / "plan.xml";
        WriteBytes(document, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plán>kůň</plán>\n");
        // xmllint serves as an independent judge: if the bytes of the DTD did not match its
        // encoding, its plán would not be the plán of this UTF-8 document.
        const auto valid = xmlprobes::XmllintValid(document, out);
        EXPECT_EQ(valid.status, 0) << valid.output;
    }
}

TEST(TDTDModel, FreesModelsHeldInManyPlaces)
{
    // "#PCDATA" and "leaf" are allowed in every element, and every element in "all": the model is freed, and
    // cleared by a second reading, without leaks (the test build's leak check) and without a pass per holder.
    std::string text = "<!ELEMENT all (";
    for (int i = 0; i < 100; ++i)
        text += (i ? "|e" : "e") + std::to_string(i);
    text += ")*>\n";
    for (int i = 0; i < 100; ++i)
        text += "<!ELEMENT e" + std::to_string(i) + " (#PCDATA | leaf | all)*>\n";
    text += "<!ELEMENT leaf (all?)>\n";
    ParsedDtd dtd(text);
    // The elements e0 to e99 make 100, and all, leaf and #PCDATA bring the count to 103, however
    // many lists hold them.
    EXPECT_EQ(dtd.model->GetDTDElements()->ElementsCount(), 103);
    EXPECT_EQ(ChildrenOf(dtd["e7"]), (Names{"#PCDATA", "leaf", "all"}));
    EXPECT_EQ(dtd["all"]->GetDTDElements()->ElementsCount(), 100);
    dtd.model->SetTemplateDTDFileName(dtd.path);
    EXPECT_EQ(ChildrenOf(dtd["leaf"]), (Names{"all"}));
    EXPECT_EQ(dtd.model->GetRootElement(), dtd["all"]);
}

TEST(TDTDModel, AMissingTemplateSetsErrorAndLeavesTheModelEmpty)
{
    ParsedDtd dtd("<!ELEMENT A (B)>\n");
    ASSERT_NE(dtd["A"], nullptr);
    // A failed reading clears the model instead of keeping A and B, so models of the old file
    // cannot pass for those of the new name.
    dtd.model->SetTemplateDTDFileName(dtd.folder / "none.dtd");
    EXPECT_EQ(dtd.model->GetError(), 1);
    EXPECT_EQ(dtd.model->GetDTDElements()->ElementsCount(), 0);
    EXPECT_EQ(dtd.model->GetRootElement(), nullptr);
    EXPECT_EQ(dtd.model->GetCurrentElement(), nullptr);
    EXPECT_TRUE(dtd.model->GetLines().empty());
    EXPECT_EQ(dtd.model->GetTemplateDTDFileName(), dtd.folder / "none.dtd");

    // The error does not stick: the next reading that succeeds sets it back to 0 and fills the
    // model again.
    dtd.model->SetTemplateDTDFileName(dtd.path);
    EXPECT_EQ(dtd.model->GetError(), 0);
    EXPECT_EQ(ChildrenOf(dtd["A"]), (Names{"B"}));
}

TEST(TDTDModel, FreesRecursiveModels)
{
    // Each element model owns its list of allowed children, which holds the element itself: without the model
    // breaking such cycles, the leak check of the test build fails.
    ParsedDtd dtd("<!ELEMENT node (node*, leaf)>\n<!ELEMENT leaf (node?)>\n");
    EXPECT_EQ(dtd["node"]->FindChild("node"), dtd["node"]);
    EXPECT_EQ(dtd["leaf"]->FindChild("node"), dtd["node"]);
    // Reading again has to take the cycle apart and build it anew, so this covers the clearing as
    // well as the final release.
    dtd.model->SetTemplateDTDFileName(dtd.path);
    EXPECT_EQ(ChildrenOf(dtd["node"]), (Names{"node", "leaf"}));
}

TEST(TDTDModel, FindsElementsByExactNameAndKeepsTheCurrentOne)
{
    auto model = kernel::MakeElement<TDTDModel>();
    EXPECT_EQ(model->FindElement("a"), nullptr);
    // Creating a model makes it the current element, and the first one created becomes the root as
    // well.
    TDTDModelElement* a = model->FindOrCreateElement("a");
    EXPECT_EQ(model->GetRootElement(), a);
    EXPECT_EQ(model->GetCurrentElement(), a);
    TDTDModelElement* b = model->FindOrCreateElement("b");
    EXPECT_EQ(model->GetRootElement(), a) << "the root stays";
    EXPECT_EQ(model->GetCurrentElement(), b);
    EXPECT_EQ(model->FindElement("A"), nullptr) << "XML names are case-sensitive";
    EXPECT_EQ(model->GetCurrentElement(), nullptr) << "a failed look-up leaves no current element";
    EXPECT_EQ(model->FindElement("a"), a);
    EXPECT_EQ(model->GetCurrentElement(), a);
    model->SetCurrentElement(b);
    EXPECT_EQ(model->GetCurrentElement(), b);
    Txs_Type* type = model->FindOrCreateType("a");
    EXPECT_NE(type, static_cast<TDTDModelElement*>(a)) << "types and elements have names of their own";
    EXPECT_EQ(model->FindOrCreateType("a"), type);
    EXPECT_EQ(model->FindElement("a"), a);
    // Two calls with one name must meet the same entry, whichever of them runs first.
    EXPECT_EQ(model->SimpleType("s"), model->SimpleType("s"));
    EXPECT_EQ(model->GetXsSimpleTypes()->GetName(), "SimpleTypes");
}

TEST(TDTDModel, WritesItsLinesButNotWhileAModelIsLoaded)
{
    ParsedDtd dtd("<!ELEMENT A (B)>\n<!ELEMENT B EMPTY>\n");
    const std::string out = dtd.folder / "out.dtd";
    {
        // While this scope lives, both setters below just store their names: nothing is written to
        // out, and the missing none.dtd is not looked for, so the error stays 0 and A keeps its
        // children.
        kernel::ScopedModelLoad loading;
        dtd.model->SetDTDFileName(out);
        dtd.model->SetTemplateDTDFileName(dtd.folder / "none.dtd");
    }
    EXPECT_FALSE(platform::FileExists(out)) << "a file read from anywhere does not write files";
    EXPECT_EQ(dtd.model->GetError(), 0);
    EXPECT_EQ(ChildrenOf(dtd["A"]), (Names{"B"}));
    EXPECT_EQ(dtd.model->GetDTDFileName(), out);

    // The model already holds this very name from the scope above. Setting it again must still
    // write, so the setter may not skip a name that is unchanged.
    dtd.model->SetDTDFileName(out);
    // The lines were read with "\n" and are written with "\r\n".
    EXPECT_EQ(ReadBytes(out), "<!ELEMENT A (B)>\r\n<!ELEMENT B EMPTY>\r\n");
}

TEST(TDTDModelElement, TakesListsFromItsType)
{
    auto model = kernel::MakeElement<TDTDModel>();
    TDTDModelElement* element = model->FindOrCreateElement("e");
    Txs_Type* type = model->FindOrCreateType("T");
    // The attribute and the child are put on the type alone. The element stays empty until it is
    // given that type, and then answers with the type's lists.
    type->GetAttributes()->AddAttribute("x", "1");
    type->GetDTDElements()->AddElement(model->FindOrCreateElement("child"));
    EXPECT_TRUE(element->GetEmpty());
    EXPECT_TRUE(element->GetNoAttributes());

    element->SetXsType(type);
    EXPECT_EQ(element->GetXsType(), type);
    EXPECT_EQ(element->IndexOf(type), 0) << "the type is held as a child";
    EXPECT_FALSE(element->GetEmpty());
    EXPECT_FALSE(element->GetNoAttributes());
    EXPECT_EQ(AttributesOf(element), (Names{"x"}));
    EXPECT_NE(element->FindChild("child"), nullptr);
    EXPECT_TRUE(element->HasChild("child"));
    // The element has no attributes of its own, so clearing through it reaches the list of the
    // type and turns the "1" of x into an empty value.
    element->ClearAttributeValues();
    EXPECT_EQ(type->GetAttributes()->FindAttribute("x")->GetValue(), "");

    type->SetXsType(static_cast<Txs_Type*>(nullptr));
    // U takes T as its type, so T taking U would close a loop that a search along the types could
    // not leave. The second call is ignored and T stays without a type.
    auto* loop = model->FindOrCreateType("U");
    loop->SetXsType(type);
    type->SetXsType(loop);
    EXPECT_EQ(type->GetXsType(), nullptr) << "a loop of types is refused";

    // Taking the type away also removes it from the element's children, and with it go the lists
    // the element had been answering with.
    element->SetXsType(nullptr);
    EXPECT_EQ(element->IndexOf(type), -1);
    EXPECT_TRUE(element->GetEmpty());
}

TEST(TDTDModelElement, ListsAndFacetsBehaveAsTheModelNeeds)
{
    auto list = kernel::MakeElement<TDTDElements>();
    // The name follows the content: "EMPTY" without entries and "ELEMENTS" with one. The name set
    // in between has no effect.
    EXPECT_EQ(list->GetName(), "EMPTY");
    list->SetName("other");
    list->AddElement(kernel::NewElement<TDTDModelElement>());
    EXPECT_EQ(list->GetName(), "ELEMENTS");

    auto attributes = kernel::MakeElement<Txs_Attributes>();
    attributes->AddAttribute("a", "1");
    // An entry of a foreign class takes up index 1, so GetAttribute has to check the class as well
    // as the range; it gives null in both cases.
    attributes->AddElement(kernel::NewElement<TDTDModelElement>());
    EXPECT_EQ(attributes->GetAttribute(0)->GetName(), "a");
    EXPECT_EQ(attributes->GetAttribute(1), nullptr) << "an entry that is no attribute";
    EXPECT_EQ(attributes->GetAttribute(5), nullptr);
    attributes->SetAttributeValue("a", "2");
    // An unknown name is passed over and not added, as the look-up of "missing" below confirms.
    attributes->SetAttributeValue("missing", "3");
    EXPECT_EQ(attributes->FindAttribute("a")->GetValue(), "2");
    EXPECT_EQ(attributes->FindAttribute("missing"), nullptr);

    auto attribute = kernel::MakeElement<Txs_Attribute>();
    Txs_Restriction* restriction = attribute->GetRestriction();
    // The restriction is made on first request and kept, so callers may ask again instead of
    // storing the pointer.
    EXPECT_EQ(attribute->GetRestriction(), restriction);
    EXPECT_EQ(restriction->GetEnumeration(), nullptr);
    restriction->AddEnumeration("LHP");
    restriction->AddEnumeration("LHO");
    // The values were added as LHP, LHO and come back sorted, so the order of a schema's
    // enumeration is not preserved.
    EXPECT_EQ(NamesOf(restriction->GetEnumeration()), (Names{"LHO", "LHP"}));
}

namespace {

// The order of the declarations is deliberate: LHPType stands before any element, and both Porost
// and DruhType are used before they are declared, so the loader must accept names ahead of their
// definition.
const char* const kSchema = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:tns="urn:lhp" targetNamespace="urn:lhp">
  <xs:complexType name="LHPType">
    <xs:sequence>
      <xs:element ref="tns:Porost" maxOccurs="unbounded"/>
      <xs:element name="Poznamka" type="xs:string" minOccurs="0"/>
    </xs:sequence>
    <xs:attribute name="verze" type="xs:string" use="required"/>
    <xs:attribute name="druh" type="tns:DruhType"/>
  </xs:complexType>
  <xs:element name="LHP" type="tns:LHPType"/>
  <xs:element name="Porost">
    <xs:complexType>
      <xs:attribute name="kod">
        <xs:simpleType>
          <xs:restriction base="xs:string">
            <xs:maxLength value="6"/>
            <xs:pattern value="[0-9]+[a-z]?"/>
          </xs:restriction>
        </xs:simpleType>
      </xs:attribute>
    </xs:complexType>
  </xs:element>
  <xs:simpleType name="DruhType">
    <xs:restriction base="xs:string">
      <xs:enumeration value="LHP"/>
      <xs:enumeration value="LHO"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:attribute name="global" type="xs:string"/>
</xs:schema>
)";

// The model returned outlives the loader, which goes at the end of this function together with the
// node tree it holds. The Scratch comes from the caller, so that its messages and progress records
// can still be examined afterwards.
kernel::ElementPtr<TDTDModel> LoadSchema(Scratch& s, const std::string& text, int* error = nullptr)
{
    WriteBytes(s.path, text);
    auto loader = kernel::MakeElement<TXSDLoad>();
    loader->SetFileName(s.path);
    loader->SetComment("schema");
    loader->DoIt();
    if (error)
        *error = loader->GetError();
    EXPECT_NE(loader->FindElementClass<TXML_FileElement>(), nullptr) << "the schema's node tree stays with the tool";
    return kernel::ElementPtr<TDTDModel>(static_cast<TDTDModel*>(loader->GetOutput()));
}

} // namespace

TEST(TXSDLoad, TurnsASchemaIntoADtdModel)
{
    Scratch s;
    int error = -1;
    const auto model = LoadSchema(s, kSchema, &error);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(error, 0);
    TDTDModelElement* lhp = model->FindElement("LHP");
    ASSERT_NE(lhp, nullptr);
    EXPECT_EQ(model->GetRootElement(), lhp) << "the first element model, not the type declared before it";
    ASSERT_NE(lhp->GetXsType(), nullptr);
    EXPECT_EQ(lhp->GetXsType()->GetName(), "LHPType");
    // Porost is written as ref="tns:Porost"; the prefix is dropped, so it meets the element
    // declared later under its plain name.
    EXPECT_EQ(ChildrenOf(lhp), (Names{"Porost", "Poznamka"})) << "children and attributes come from the type";
    EXPECT_EQ(AttributesOf(lhp), (Names{"verze", "druh"}));
    EXPECT_EQ(model->FindElement("Poznamka")->GetXsType(), nullptr) << "a built-in type is no complex type";

    TDTDModelElement* porost = model->FindElement("Porost");
    EXPECT_EQ(AttributesOf(porost), (Names{"kod"}));
    // The simple type of kod is declared inside the attribute, so its facets are found on the
    // attribute's own restriction. The druh attribute names a shared type instead and is followed
    // through GetXsAType.
    Txs_Restriction* kod = porost->GetAttributes()->FindAttribute("kod")->GetRestriction();
    EXPECT_EQ(kod->GetBase(), "xs:string");
    EXPECT_EQ(kod->GetMaxLength(), 6);
    EXPECT_EQ(kod->GetPattern(), "[0-9]+[a-z]?");

    Txs_AttributeType* druh = lhp->GetAttributes()->FindAttribute("druh")->GetXsAType();
    ASSERT_NE(druh, nullptr);
    EXPECT_EQ(druh, model->SimpleType("DruhType"));
    EXPECT_EQ(druh->GetRestriction()->GetBase(), "xs:string");
    EXPECT_EQ(NamesOf(druh->GetRestriction()->GetEnumeration()), (Names{"LHO", "LHP"}));
    EXPECT_EQ(model->FindElement("global"), nullptr) << "a top-level attribute has no element to go to";

    s.rec.Pump();
    EXPECT_EQ(s.rec->ProgressCodes().front(), tm_ProgressStart);
    // The comment set on the loader in LoadSchema reappears as the process name of the first
    // progress record.
    EXPECT_EQ(s.rec->Records().front().processName, "schema");
    EXPECT_EQ(s.rec->ProgressCodes().back(), tm_ProgressEnd);
}

TEST(TXSDLoad, RecognisesOnlyPrefixedSchemaNames)
{
    Scratch s;
    // Without a prefix none of the tags counts as a schema tag. The loader still hands out a
    // model, an empty one, and not null.
    const auto model = LoadSchema(s, "<schema><element name=\"a\"><complexType/></element></schema>");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetDTDElements()->ElementsCount(), 0);
    EXPECT_EQ(model->GetRootElement(), nullptr);
}

TEST(TXSDLoad, KeepsWhatABrokenSchemaHeld)
{
    Scratch s;
    int error = 0;
    // The text ends inside the name of b. The complete element a stays in the model, the code says
    // malformed, and the user is told once.
    const auto model = LoadSchema(s, "<xs:schema><xs:element name=\"a\"/><xs:element name=\"b", &error);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(error, xml_Malformed);
    EXPECT_NE(model->FindElement("a"), nullptr);
    EXPECT_EQ(s.notifier->GetShown().size(), 1u);
}

TEST(TXSDLoad, KeepsElementsAndTypesApartAndFollowsRecursiveTypes)
{
    // An element and its type often share a name; a type may hold an element of its own type. Attribute names of
    // the schema are matched without regard to case.
    Scratch s;
    const auto model = LoadSchema(s, R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element NAME="Uzel" Type="Uzel"/>
  <xs:complexType name="Uzel">
    <xs:sequence>
      <xs:element name="Uzel" type="Uzel" minOccurs="0"/>
      <xs:element REF="List"/>
    </xs:sequence>
    <xs:attribute Name="id" TYPE="xs:ID"/>
  </xs:complexType>
  <xs:element name="List"/>
</xs:schema>
)");
    ASSERT_NE(model, nullptr);
    TDTDModelElement* node = model->FindElement("Uzel");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(model->GetRootElement(), node);
    Txs_Type* type = node->GetXsType();
    ASSERT_NE(type, nullptr);
    EXPECT_NE(static_cast<TDTDModelElement*>(type), node);
    EXPECT_EQ(node->Effective(), type);
    EXPECT_EQ(ChildrenOf(node), (Names{"Uzel", "List"}));
    // The Uzel inside the type and the top-level Uzel are one model, so following children leads
    // back to the same element and the recursion in the schema needs no endless copies.
    EXPECT_EQ(node->FindChild("Uzel"), node);
    EXPECT_EQ(node->FindChild("Uzel")->FindChild("List"), model->FindElement("List"));
    EXPECT_EQ(AttributesOf(node), (Names{"id"}));
    // Two entries named Uzel are right: the element and the type of that name stand side by side
    // in one list. List comes after them, named by REF before its own declaration.
    EXPECT_EQ(NamesOf(model->GetDTDElements()), (Names{"Uzel", "Uzel", "List"}));
}

TEST(TXSDLoad, AMissingSchemaRaisesAndEndsTheProgress)
{
    Scratch s;
    auto loader = kernel::MakeElement<TXSDLoad>();
    loader->SetFileName(s.folder / "none.xsd");
    EXPECT_THROW(loader->DoIt(), EBadStream);
    EXPECT_EQ(loader->GetOutput(), nullptr);
    s.rec.Pump();
    // Calling back() on an empty vector is undefined, so an empty record must stop the test here.
    ASSERT_FALSE(s.rec->ProgressCodes().empty());
    EXPECT_EQ(s.rec->ProgressCodes().back(), tm_ProgressEnd);
}

TEST(TXML_NodeElement, NextAttributeSetsEachAttributeOnceAsTheReaderDoes)
{
    // A repeated name replaces the value, so the node still writes as XML; ID, VALUE and NAME are kept with "@"
    // as the reader keeps them, so scripts find them under one name however the node was made.
    Scratch s;
    auto file = kernel::MakeElement<TXML_FileElement>();
    auto* node = kernel::NewElement<TXML_NodeElement>();
    node->SetName("porost");
    // The file element holds the node from here on, so the raw pointer needs no release of its
    // own.
    file->AddElement(node);
    // Traced: kod=1 is set, name="A" loses its quotes and becomes @name, kod='2' replaces the 1 in
    // its old place, Id becomes @Id, and @value already has its mark and gets no second one.
    for (const char* text : {"kod=1", "name=\"A\"", "kod='2'", "Id=7", "@value=x"})
        node->SetPropertyStringByName("NextAttribute", text);
    EXPECT_EQ(xmlprobes::Dump(node), "porost{kod=2,@name=A,@Id=7,@value=x}");

    auto save = kernel::MakeElement<TXMLSave>();
    save->SetInput(file.get());
    save->SetFileName(s.path);
    save->DoIt();
    const auto check = xmlprobes::XmllintWellFormed(s.path);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(xmlprobes::LoadXml(s.path).Tree(), "porost{kod=2,@name=A,@Id=7,@value=x}");
}
