#include "XmlNodeDump.h"
#include "XmlTestSupport.h"

#include "kernel/LoadingScope.h"
#include "kernel/TSortedEntity.h"
#include "persistence/TDTDModel.h"
#include "persistence/TXSDLoad.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using xmlprobes::ReadBytes;
using xmlprobes::Scratch;
using xmlprobes::WriteBytes;

namespace {

using Names = std::vector<std::string>;

Names NamesOf(const TEntity* list)
{
    Names names;
    for (int i = 0; list && i < list->ElementsCount(); ++i)
        names.push_back(list->Get(i)->GetName());
    return names;
}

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
        model->SetTemplateDTDFileName(path);
    }

    TDTDModelElement* operator[](const std::string& name) { return model->FindElement(name); }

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
    EXPECT_EQ(NamesOf(dtd.model->GetDTDElements()), (Names{"A", "B", "C", "D", "E", "T", "#PCDATA"}));
    EXPECT_EQ(dtd.model->GetRootElement(), dtd["A"]);
    EXPECT_TRUE(dtd["E"]->GetEmpty());
    EXPECT_TRUE(dtd["B"]->GetEmpty()) << "named in a content list but never declared";
    EXPECT_FALSE(dtd["T"]->GetEmpty()) << "an element with text is not EMPTY";
    EXPECT_FALSE(dtd["A"]->GetEmpty());
    EXPECT_EQ(dtd["A"]->FindChild("C"), dtd["C"]);
    EXPECT_EQ(dtd["A"]->FindChild("E"), nullptr);
    EXPECT_EQ(dtd["E"]->FindChild("B"), nullptr);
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
    EXPECT_EQ(AttributesOf(dtd["C"]), (Names{"t", "f", "n", "last"})) << "a repeated attribute keeps its first place";
    EXPECT_EQ(dtd.model->GetRootElement(), dtd["A"]) << "the first element named, in an ATTLIST too";
    EXPECT_TRUE(dtd["C"]->GetAttributes()->FindAttribute("f")->GetValue().empty());
    EXPECT_FALSE(dtd["A"]->GetNoAttributes());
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
    EXPECT_EQ(NamesOf(dtd.model->GetDTDElements()), (Names{"root", "a", "b", "c"}));
    EXPECT_EQ(ChildrenOf(dtd["root"]), (Names{"a", "b", "c"}));
    EXPECT_EQ(dtd.model->GetRootElement(), dtd["root"]);
}

TEST(TDTDModel, AMissingTemplateSetsErrorAndLeavesTheModelEmpty)
{
    ParsedDtd dtd("<!ELEMENT A (B)>\n");
    ASSERT_NE(dtd["A"], nullptr);
    dtd.model->SetTemplateDTDFileName(dtd.folder / "none.dtd");
    EXPECT_EQ(dtd.model->GetError(), 1);
    EXPECT_EQ(dtd.model->GetDTDElements()->ElementsCount(), 0);
    EXPECT_EQ(dtd.model->GetRootElement(), nullptr);
    EXPECT_EQ(dtd.model->GetCurrentElement(), nullptr);
    EXPECT_TRUE(dtd.model->GetLines().empty());
    EXPECT_EQ(dtd.model->GetTemplateDTDFileName(), dtd.folder / "none.dtd");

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
    dtd.model->SetTemplateDTDFileName(dtd.path);
    EXPECT_EQ(ChildrenOf(dtd["node"]), (Names{"node", "leaf"}));
}

TEST(TDTDModel, FindsElementsByExactNameAndKeepsTheCurrentOne)
{
    auto model = kernel::MakeElement<TDTDModel>();
    EXPECT_EQ(model->FindElement("a"), nullptr);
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
    EXPECT_EQ(model->SimpleType("s"), model->SimpleType("s"));
    EXPECT_EQ(model->GetXsSimpleTypes()->GetName(), "SimpleTypes");
}

TEST(TDTDModel, WritesItsLinesButNotWhileAModelIsLoaded)
{
    ParsedDtd dtd("<!ELEMENT A (B)>\n<!ELEMENT B EMPTY>\n");
    const std::string out = dtd.folder / "out.dtd";
    {
        kernel::ScopedModelLoad loading;
        dtd.model->SetDTDFileName(out);
        dtd.model->SetTemplateDTDFileName(dtd.folder / "none.dtd");
    }
    EXPECT_FALSE(platform::FileExists(out)) << "a file read from anywhere does not write files";
    EXPECT_EQ(dtd.model->GetError(), 0);
    EXPECT_EQ(ChildrenOf(dtd["A"]), (Names{"B"}));
    EXPECT_EQ(dtd.model->GetDTDFileName(), out);

    dtd.model->SetDTDFileName(out);
    EXPECT_EQ(ReadBytes(out), "<!ELEMENT A (B)>\r\n<!ELEMENT B EMPTY>\r\n");
}

TEST(TDTDModelElement, TakesListsFromItsType)
{
    auto model = kernel::MakeElement<TDTDModel>();
    TDTDModelElement* element = model->FindOrCreateElement("e");
    Txs_Type* type = model->FindOrCreateType("T");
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
    element->ClearAttributeValues();
    EXPECT_EQ(type->GetAttributes()->FindAttribute("x")->GetValue(), "");

    type->SetXsType(static_cast<Txs_Type*>(nullptr));
    auto* loop = model->FindOrCreateType("U");
    loop->SetXsType(type);
    type->SetXsType(loop);
    EXPECT_EQ(type->GetXsType(), nullptr) << "a loop of types is refused";

    element->SetXsType(nullptr);
    EXPECT_EQ(element->IndexOf(type), -1);
    EXPECT_TRUE(element->GetEmpty());
}

TEST(TDTDModelElement, ListsAndFacetsBehaveAsTheModelNeeds)
{
    auto list = kernel::MakeElement<TDTDElements>();
    EXPECT_EQ(list->GetName(), "EMPTY");
    list->SetName("other");
    list->AddElement(kernel::NewElement<TDTDModelElement>());
    EXPECT_EQ(list->GetName(), "ELEMENTS");

    auto attributes = kernel::MakeElement<Txs_Attributes>();
    attributes->AddAttribute("a", "1");
    attributes->AddElement(kernel::NewElement<TDTDModelElement>());
    EXPECT_EQ(attributes->GetAttribute(0)->GetName(), "a");
    EXPECT_EQ(attributes->GetAttribute(1), nullptr) << "an entry that is no attribute";
    EXPECT_EQ(attributes->GetAttribute(5), nullptr);
    attributes->SetAttributeValue("a", "2");
    attributes->SetAttributeValue("missing", "3");
    EXPECT_EQ(attributes->FindAttribute("a")->GetValue(), "2");
    EXPECT_EQ(attributes->FindAttribute("missing"), nullptr);

    auto attribute = kernel::MakeElement<Txs_Attribute>();
    Txs_Restriction* restriction = attribute->GetRestriction();
    EXPECT_EQ(attribute->GetRestriction(), restriction);
    EXPECT_EQ(restriction->GetEnumeration(), nullptr);
    restriction->AddEnumeration("LHP");
    restriction->AddEnumeration("LHO");
    EXPECT_EQ(NamesOf(restriction->GetEnumeration()), (Names{"LHO", "LHP"}));
}

namespace {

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
    EXPECT_EQ(ChildrenOf(lhp), (Names{"Porost", "Poznamka"})) << "children and attributes come from the type";
    EXPECT_EQ(AttributesOf(lhp), (Names{"verze", "druh"}));
    EXPECT_EQ(model->FindElement("Poznamka")->GetXsType(), nullptr) << "a built-in type is no complex type";

    TDTDModelElement* porost = model->FindElement("Porost");
    EXPECT_EQ(AttributesOf(porost), (Names{"kod"}));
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
    EXPECT_EQ(s.rec->Records().front().processName, "schema");
    EXPECT_EQ(s.rec->ProgressCodes().back(), tm_ProgressEnd);
}

TEST(TXSDLoad, RecognisesOnlyPrefixedSchemaNames)
{
    Scratch s;
    const auto model = LoadSchema(s, "<schema><element name=\"a\"><complexType/></element></schema>");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetDTDElements()->ElementsCount(), 0);
    EXPECT_EQ(model->GetRootElement(), nullptr);
}

TEST(TXSDLoad, KeepsWhatABrokenSchemaHeld)
{
    Scratch s;
    int error = 0;
    const auto model = LoadSchema(s, "<xs:schema><xs:element name=\"a\"/><xs:element name=\"b", &error);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(error, xml_Malformed);
    EXPECT_NE(model->FindElement("a"), nullptr);
    EXPECT_EQ(s.notifier->GetShown().size(), 1u);
}
