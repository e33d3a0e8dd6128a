/*
 * Saves XML through two writers and checks the exact bytes that reach the disk. TXMLSaver produces
 * its content from a root name or from a WriteContent override that walks a DTD model, while
 * TXMLSave writes a node tree handed to it with SetInput. The tests set up the writer, call DoIt,
 * then read GetError, the bytes of the file and, where a refusal is expected, the texts caught by
 * the notifier. Several also pass the result to xmllint and load it back, so the output is judged
 * by an outside parser as well as by the project's own reader.
 */
#include "XmlNodeDump.h"
#include "XmlTestSupport.h"

#include "kernel/TStringListElement.h"
#include "kernel/TextFileLines.h"
#include "persistence/TDTDModel.h"
#include "persistence/TXMLNode.h"
#include "persistence/TXMLSaver.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using xmlprobes::LoadXml;
using xmlprobes::ReadBytes;
using xmlprobes::Scratch;
using xmlprobes::WriteBytes;

namespace {

// Holds the five markup characters, a tab, a CR LF and a text that already looks escaped. In an
// attribute the tab and line end must become &#9;, &#13; and &#10;, because an XML reader turns
// raw ones into spaces; the final &amp; must become &amp;amp; to read back as the same five
// characters.
const std::string kSpecial = "a<b>&c\"d'e\tf\r\ng&amp;";
// Every letter here has a byte in Windows-1250 and in ISO-8859-2, so it is written as it stands.
// Tests append Ω, which has a byte in neither, to force a character reference.
const std::string kCzech = "Příliš žluťoučký kůň úpěl ďábelské ódy";

// The content models fix the order hlavicka, porost, poznamka, which the written file must follow
// to validate. Both hlavicka attributes are optional, so the test can leave datum unset and see
// how an unset value is written.
const char* const kPlanDtd = R"(<!-- a forest plan, shortened -->
<!ELEMENT plan (hlavicka, porost*, poznamka?)>
<!ATTLIST plan verze CDATA #REQUIRED>
<!ATTLIST plan nazev CDATA #IMPLIED>
<!ELEMENT hlavicka EMPTY>
<!ATTLIST hlavicka autor CDATA #IMPLIED
                   datum CDATA #IMPLIED>
<!ELEMENT porost (etaz+)>
<!ATTLIST porost kod CDATA #REQUIRED>
<!ELEMENT etaz EMPTY>
<!ATTLIST etaz cislo CDATA #REQUIRED>
<!ELEMENT poznamka (#PCDATA)>
)";

/**
 * A DTD-driven writer as the forest-plan writers are made: it writes the DTD's root and, below it, every allowed
 * child once in DTD order, with the attribute values set on the models; an element with text gets `note`.
 */
class TProbeDtdWriter : public TXMLSaver
{
public:
    QUORDA_ELEMENT_CLASS(TProbeDtdWriter)

    void WriteContent() override
    {
        // The root is made the current element before any tag is written, and the pointer is read
        // back from the model. It can be null when no DTD was read; the guard below then skips the
        // children, while both root calls still run.
        TDTDModel* dtd = GetDTD();
        dtd->SetCurrentElement(dtd->GetRootElement());
        TDTDModelElement* root = dtd->GetCurrentElement();
        WriteRootStart();
        if (root)
            WriteChildren(root);
        WriteRootEnd();
    }

    // Walks the model depth first and ends at elements without children, so the DTD must not let
    // an element contain itself. Occurrence marks are ignored: porost* and etaz+ each give exactly
    // one element, which satisfies both marks.
    void WriteChildren(TDTDModelElement* element)
    {
        TDTDElements* children = element->GetDTDElements();
        for (int i = 0; i < children->ElementsCount(); ++i)
        {
            auto* child = static_cast<TDTDModelElement*>(children->Get(i));
            // Text content appears among the children under this name. It has no tag and no
            // children of its own, so it is written as a line and the tag calls are skipped.
            if (child->GetName() == "#PCDATA")
            {
                // WriteLine gets finished XML, so the note is escaped first. The indent and line
                // end become part of the element's text: the note reads back with a line feed and
                // four spaces before it, and a line feed and two spaces after it.
                WriteLine(GetIndent() + persistence::EscapeXmlContent(note));
                continue;
            }
            // The three calls are the same for EMPTY elements. For etaz the expected output is the
            // single tag <etaz cislo="1"/>, with no separate end tag.
            WriteStartTag(child);
            WriteChildren(child);
            WriteEndTag(child);
        }
    }

    // Raw text, not yet escaped; it is written for each #PCDATA child met in the walk.
    std::string note;
};

QUORDA_DEFINE_ELEMENT_CLASS(TProbeDtdWriter, TXMLSaver);

/// A writer that fails after writing more than one block, as a writer does when the model it walks is broken.
class TFailingWriter : public TXMLSaver
{
public:
    QUORDA_ELEMENT_CLASS(TFailingWriter)

    void WriteContent() override
    {
        // Each line has 17 to 20 characters before its line end, close to 200,000 in all, so the
        // failure comes well after the first output and not while everything could still sit in a
        // small buffer.
        for (int i = 0; i < 10000; ++i)
            WriteLine("<porost kod=\"" + std::to_string(i) + "\"/>");
        // The test expects this exception to leave DoIt with its type unchanged, not to be turned
        // into an error code.
        throw std::runtime_error("the model broke");
    }
};

QUORDA_DEFINE_ELEMENT_CLASS(TFailingWriter, TXMLSaver);

} // namespace

TEST(TXMLSaver, WritesTheDeclarationAndTheRootElement)
{
    Scratch s;
    auto saver = kernel::MakeElement<TXMLSaver>();
    saver->SetFileName(s.path);
    // With only a root name and no content, the root is written as one self-closed tag.
    saver->SetRootElement("koren");
    saver->DoIt();
    EXPECT_EQ(saver->GetError(), xml_SaveOK);
    EXPECT_EQ(ReadBytes(s.path), "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n<koren/>\r\n");
    const auto check = xmlprobes::XmllintWellFormed(s.path);
    EXPECT_EQ(check.status, 0) << check.output;

    // An empty name, a name with a blank and a name with markup are reported through the error
    // code, not by an exception. The declaration is written all the same, so the file exists but
    // holds no element. Each pass replaces the bad.xml of the pass before.
    for (const char* root : {"", "a b", "<a"})
    {
        auto bad = kernel::MakeElement<TXMLSaver>();
        bad->SetFileName(s.folder / "bad.xml");
        bad->SetRootElement(root);
        bad->DoIt();
        EXPECT_EQ(bad->GetError(), xml_NoRootElement) << root;
        EXPECT_EQ(ReadBytes(s.folder / "bad.xml"), "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n") << root;
    }

    // Unlike a bad root name, a file that cannot be created raises an exception. The same saver is
    // used again below, so it must still work after a DoIt that threw.
    auto broken = kernel::MakeElement<TXMLSaver>();
    broken->SetFileName(s.folder / "no-such-folder/x.xml");
    broken->SetRootElement("koren");
    EXPECT_THROW(broken->DoIt(), EFCreateError);

    // A device that takes no bytes: the failed write is raised, not reported as success.
    if (platform::FileExists("/dev/full"))
    {
        broken->SetFileName("/dev/full");
        EXPECT_THROW(broken->DoIt(), EFCreateError);
    }
}

// The file being replaced may be the only copy of a plan: a save that fails half-way must leave it as it was, with
// no half-written file or leftover beside it.
TEST(TXMLSaver, ASaveThatFailsLeavesTheOldFile)
{
    Scratch s;
    WriteBytes(s.path, "the plan saved yesterday");
    // Listed after the old file is written, so the list includes it. Any temporary file left by
    // the failed save would show up as an extra entry in the later comparison.
    const auto before = xmlprobes::FolderEntries(s.folder.Path());
    auto writer = kernel::MakeElement<TFailingWriter>();
    writer->SetFileName(s.path);
    EXPECT_THROW(writer->DoIt(), std::runtime_error);
    EXPECT_EQ(ReadBytes(s.path), "the plan saved yesterday");
    EXPECT_EQ(xmlprobes::FolderEntries(s.folder.Path()), before);

    // The same writer that succeeds replaces the file whole.
    auto saver = kernel::MakeElement<TXMLSaver>();
    saver->SetFileName(s.path);
    saver->SetRootElement("plan");
    saver->DoIt();
    EXPECT_EQ(ReadBytes(s.path), "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n<plan/>\r\n");
    EXPECT_EQ(xmlprobes::FolderEntries(s.folder.Path()), before);
}

TEST(TXMLSaver, WritesElementsAndAttributesInDtdOrderThatValidateAgainstTheDtd)
{
    Scratch s;
    const std::string dtdPath = s.folder / "plan.dtd";
    WriteBytes(dtdPath, kPlanDtd);
    auto writer = kernel::MakeElement<TProbeDtdWriter>();
    writer->SetFileName(s.path);
    // Each asterisk stands for one space, so a level is indented by two: porost gets two spaces
    // and etaz, one level deeper, gets four.
    writer->SetLevelSpaceString("**");
    TDTDModel* dtd = writer->GetDTD();
    // Setting the name reads the DTD, and the element models come from it, so this must precede
    // the FindElement calls. The assertion stops the test on a read error, before their results
    // are dereferenced.
    dtd->SetTemplateDTDFileName(dtdPath);
    ASSERT_EQ(dtd->GetError(), 0);
    dtd->FindElement("plan")->GetAttributes()->SetAttributeValue("verze", "2");
    dtd->FindElement("plan")->GetAttributes()->SetAttributeValue("nazev", kCzech + " Ω");
    // Only autor is set. The DTD also declares datum, which is therefore expected as datum="" and
    // not left out.
    dtd->FindElement("hlavicka")->GetAttributes()->SetAttributeValue("autor", kSpecial);
    dtd->FindElement("porost")->GetAttributes()->SetAttributeValue("kod", "1a");
    dtd->FindElement("etaz")->GetAttributes()->SetAttributeValue("cislo", "1");
    writer->note = "Poznámka <s> & \"citací\"";
    writer->DoIt();
    EXPECT_EQ(writer->GetError(), xml_SaveOK);

    const std::string bytes = ReadBytes(s.path);
    // The expected text is put together in UTF-8 and converted as a whole, since the file is
    // compared byte by byte in Windows-1250. Ω is U+03A9, decimal 937, hence &#937;. In the note
    // the quotes stay as they are, because only attribute values need them escaped.
    const std::string expected = platform::FromUtf8(
        "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n"
        "<plan verze=\"2\" nazev=\"" +
            kCzech +
            " &#937;\">\r\n"
            "  <hlavicka autor=\"a&lt;b&gt;&amp;c&quot;d&apos;e&#9;f&#13;&#10;g&amp;amp;\" datum=\"\"/>\r\n"
            "  <porost kod=\"1a\">\r\n"
            "    <etaz cislo=\"1\"/>\r\n"
            "  </porost>\r\n"
            "  <poznamka>\r\n"
            "    Poznámka &lt;s&gt; &amp; \"citací\"\r\n"
            "  </poznamka>\r\n"
            "</plan>\r\n",
        platform::CodePage::Windows1250);
    EXPECT_EQ(bytes, expected);

    // Validation adds what the byte comparison cannot: the DTD accepts the order of the children
    // and finds the required attributes.
    const auto valid = xmlprobes::XmllintValid(s.path, dtdPath);
    EXPECT_EQ(valid.status, 0) << valid.output;
    const auto loaded = LoadXml(s.path);
    EXPECT_EQ(loaded.Tree(),
              "plan{verze=2,nazev=" + kCzech + " Ω}(hlavicka{autor=" + kSpecial +
                  ",datum=},porost{kod=1a}(etaz{cislo=1}),poznamka'\n    Poznámka <s> & \"citací\"\n  ')")
        << "the file's CR LF reads as LF, as XML reads line ends";
}

TEST(TXMLSaver, ReportsAMissingCurrentElementModel)
{
    Scratch s;
    auto writer = kernel::MakeElement<TProbeDtdWriter>();
    writer->SetFileName(s.path);
    // No DTD was given, so WriteContent has no root model to work from. This is expected as an
    // error code, with no exception.
    writer->DoIt();
    EXPECT_EQ(writer->GetError(), xml_NoCurrentElement);
}

TEST(TXMLSaver, BuildsTheIndentationUnitFromLevelSpaceString)
{
    struct Case
    {
        const char* text;
        const char* unit;
    };
    // Commas separate the parts, an asterisk is a space and #n is the character with that decimal
    // code. So "*,#9,**" gives a space, a tab and two spaces. A # with no number, with a
    // non-number or with the control code 1 adds nothing.
    const Case cases[] = {
        {"**", "  "}, {"#9", "\t"}, {"*,#9,**", " \t  "}, {"#32,#32", "  "}, {"#", ""},
        {"#1", ""},   {"", ""},     {"#x", ""},
    };
    auto saver = kernel::MakeElement<TXMLSaver>();
    for (const Case& c : cases)
    {
        saver->SetLevelSpaceString(c.text);
        // The text is kept as it was set, even when it yields no indentation.
        EXPECT_EQ(saver->GetLevelSpaceString(), c.text);
        // Level 2 must repeat the unit twice; zero and negative levels give an empty string.
        saver->SetLevel(2);
        EXPECT_EQ(saver->GetIndent(), std::string(c.unit) + c.unit) << c.text;
        saver->SetLevel(0);
        EXPECT_EQ(saver->GetIndent(), "") << c.text;
        saver->SetLevel(-1);
        EXPECT_EQ(saver->GetIndent(), "") << c.text;
    }
}

TEST(TXMLSaver, ReplacesItsDtdModel)
{
    auto saver = kernel::MakeElement<TXMLSaver>();
    TDTDModel* first = saver->GetDTD();
    EXPECT_EQ(saver->GetDTD(), first) << "created once, on first read";
    auto* second = kernel::NewElement<TDTDModel>();
    // The saver takes ownership of the new model, so the test does not free it. From here on
    // `first` points to a freed object and must not be used.
    saver->SetDTD(second);
    EXPECT_EQ(saver->GetDTD(), second);
    EXPECT_EQ(saver->IndexOf(second), 0) << "the old model was freed";
    EXPECT_EQ(saver->ElementsCount(), 1);
}

TEST(TXMLSave, WritesANodeTreeBackSoThatItReadsTheSame)
{
    Scratch s;
    // Uses forms the writer does not keep: a comment, single quotes, indented children of the root
    // and an empty element with separate tags. The output has double quotes, a self-closed
    // prazdny, no comment and its own indentation.
    const std::string source = platform::FromUtf8("<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n"
                                                  "<!-- exported -->\r\n"
                                                  "<plan name=\"" +
                                                      kCzech +
                                                      "\" id='7' x=\"&lt;&amp;&gt;&quot;&apos;\">\r\n"
                                                      "  <porost>Smrk &amp; buk<etaz cislo=\"1\"/>\r\n"
                                                      "    <etaz cislo=\"2\">\r\nřádek 1\r\nřádek 2</etaz>\r\n"
                                                      "  </porost>\r\n"
                                                      "  <prazdny></prazdny>\r\n"
                                                      "</plan>\r\n",
                                                  platform::CodePage::Windows1250);
    WriteBytes(s.path, source);
    const auto first = LoadXml(s.path);
    ASSERT_EQ(first.error, xml_LoadOK);

    const std::string out = s.folder / "out.xml";
    auto save = kernel::MakeElement<TXMLSave>();
    // The saver gets a plain pointer while `first` goes on owning the tree, which is compared
    // again after the save.
    save->SetInput(first.output.get());
    save->SetFileName(out);
    save->DoIt();
    EXPECT_EQ(save->GetError(), xml_SaveOK);

    const std::string bytes = ReadBytes(out);
    EXPECT_EQ(bytes, platform::FromUtf8("<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n"
                                        "<plan name=\"" +
                                            kCzech +
                                            "\" id=\"7\" x=\"&lt;&amp;&gt;&quot;&apos;\">\r\n"
                                            "<porost>Smrk &amp; buk\r\n"
                                            "  <etaz cislo=\"1\"/>\r\n"
                                            // CR LF read as LF: no CR the original did not have.
                                            "  <etaz cislo=\"2\">\nřádek 1\nřádek 2</etaz>\r\n"
                                            "</porost>\r\n"
                                            "<prazdny/>\r\n"
                                            "</plan>\r\n",
                                        platform::CodePage::Windows1250));
    const auto check = xmlprobes::XmllintWellFormed(out);
    EXPECT_EQ(check.status, 0) << check.output;
    const auto second = LoadXml(out);
    // Comparing trees shows that the line ends and indents added around child elements have not
    // leaked into any text. Tree() leaves out the file element, so the header needs its own check.
    EXPECT_EQ(second.Tree(), first.Tree());
    EXPECT_EQ(second.File()->GetHeader(), first.File()->GetHeader());

    // Writing what was read back gives the same bytes: nothing drifts from one round to the next.
    save->SetInput(second.output.get());
    save->SetFileName(s.folder / "again.xml");
    save->DoIt();
    EXPECT_EQ(ReadBytes(s.folder / "again.xml"), bytes);
}

TEST(TXMLSave, WritesTheBytesTheHeaderDeclares)
{
    Scratch s;
    struct Case
    {
        std::string header;
        std::string firstLine;
        platform::CodePage bytes;
    };
    // A header without an encoding means UTF-8, and ISO-8859-2 is kept. ISO-8859-1 and the unknown
    // name e are both rewritten to UTF-8, so the declaration still matches the bytes; the quote
    // style of the header stays.
    const Case cases[] = {
        {"", "", platform::CodePage::Utf8},
        {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\"?>", platform::CodePage::Utf8},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
         platform::CodePage::Utf8},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>",
         platform::CodePage::Iso8859_2},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
         platform::CodePage::Utf8},
        {"<?xml version=\"1.0\" encoding='e'?>", "<?xml version=\"1.0\" encoding='UTF-8'?>", platform::CodePage::Utf8},
    };
    for (const Case& c : cases)
    {
        auto file = kernel::MakeElement<TXML_FileElement>();
        file->SetHeader(c.header);
        auto* node = kernel::NewElement<TXML_NodeElement>();
        node->SetName("a");
        // The blanks around the equals sign belong to the input text only; the file has
        // jmeno="...".
        node->AddNextAttribute("jmeno = \"" + kCzech + " Ω\"");
        node->SetText("ř");
        file->AddElement(node);

        auto save = kernel::MakeElement<TXMLSave>();
        save->SetInput(file.get());
        save->SetFileName(s.path);
        save->DoIt();
        // An empty header still gives its line end, so that file starts with a blank line, which
        // XML allows when there is no declaration. Ω is written directly in UTF-8 and as &#937; in
        // ISO-8859-2.
        const std::string expected =
            c.firstLine + "\r\n" +
            platform::FromUtf8("<a jmeno=\"" + kCzech + (c.bytes == platform::CodePage::Utf8 ? " Ω" : " &#937;") +
                                   "\">ř</a>\r\n",
                               c.bytes);
        EXPECT_EQ(ReadBytes(s.path), expected) << c.header;
        const auto check = xmlprobes::XmllintWellFormed(s.path);
        EXPECT_EQ(check.status, 0) << c.header << check.output;
        EXPECT_EQ(LoadXml(s.path).Tree(), "a{jmeno=" + kCzech + " Ω}'ř'") << c.header;
    }
}

TEST(TXMLSave, RefusesInputThatIsNoNodeTreeAndAnEmptyFileName)
{
    Scratch s;
    auto save = kernel::MakeElement<TXMLSave>();
    save->SetFileName(s.path);
    // Three refusals in turn: no input at all, a bare node in place of a file element, and a
    // proper file element with an empty file name. The notifier collects one text for each, in
    // this order.
    save->DoIt();
    auto node = kernel::MakeElement<TXML_NodeElement>();
    save->SetInput(node.get());
    save->DoIt();
    auto file = kernel::MakeElement<TXML_FileElement>();
    save->SetInput(file.get());
    save->SetFileName("");
    save->DoIt();
    EXPECT_EQ(save->GetError(), xml_NotWritten);
    EXPECT_EQ(s.notifier->Texts(),
              (std::vector<std::string>{"xml input is not valid XML element!", "xml input is not valid XML element!",
                                        "xml FileName err!: \"\""}));
    // The first two runs had this path set, so a refused input must not even create the file.
    EXPECT_FALSE(platform::FileExists(s.path));
}

TEST(TXMLSave, WritesHostileTextsAndValuesAsWellFormedXml)
{
    Scratch s;
    // Mixes text that only looks like markup with characters XML forbids: U+0001, U+001F, U+FFFE,
    // U+FFFF and a lone byte C3, which is broken UTF-8. The typed &#1; is plain text here and must
    // survive, which it does once its ampersand is escaped.
    const std::string hostile = "]]> -- <!-- &#1; \x01\x1F \xEF\xBF\xBE\xEF\xBF\xBF \xC3 ?> Ω";
    auto file = kernel::MakeElement<TXML_FileElement>();
    file->SetHeader("<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>");
    auto* node = kernel::NewElement<TXML_NodeElement>();
    node->SetName("a");
    // Name and value are added separately, so the value is not parsed as an attribute text and
    // arrives unchanged.
    node->GetAttributes()->AddNameString("v", hostile);
    node->SetText(hostile);
    file->AddElement(node);
    auto save = kernel::MakeElement<TXMLSave>();
    save->SetInput(file.get());
    save->SetFileName(s.path);
    save->DoIt();
    const auto check = xmlprobes::XmllintWellFormed(s.path);
    EXPECT_EQ(check.status, 0) << check.output;
    // Each of the five unusable items becomes one U+FFFD; everything else, Ω included, reads back
    // unchanged.
    const std::string lost = "]]> -- <!-- &#1; \uFFFD\uFFFD \uFFFD\uFFFD \uFFFD ?> Ω";
    EXPECT_EQ(LoadXml(s.path).Tree(), "a{v=" + lost + "}'" + lost + "'")
        << "only what XML cannot carry at all is replaced";
}

TEST(TXMLSave, RefusesATreeThatWouldGiveNoWellFormedFile)
{
    Scratch s;
    struct Case
    {
        const char* name;
        std::string header;
        std::string element;
        std::vector<std::string> attributes;
        int depth;
        const char* fault; ///< empty when the tree is written
    };
    const std::string windows1250 = "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>";
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // Names cannot hold character references, so Ω is refused as a name in Windows-1250 although
    // it is fine as a value there. The names id and @id clash because the leading @ is not
    // written. Depths 256 and 257 sit on either side of the nesting limit.
    const Case cases[] = {
        {"czech_names", windows1250, "porost_č", {"plocha_ř=1"}, 1, ""},
        {"greek_in_utf8", utf8, "Ω", {"α=1"}, 1, ""},
        {"at_the_depth_xmllint_takes", utf8, "a", {}, 256, ""},
        {"blank_in_name", windows1250, "a b", {}, 1, "chybný název elementu \"a b\""},
        {"markup_in_attribute_name", windows1250, "a", {"x\"y=1"}, 1, "chybný název atributu \"x\"y\" elementu \"a\""},
        {"greek_in_windows_1250", windows1250, "Ω", {}, 1, "chybný název elementu \"Ω\""},
        {"same_written_name", utf8, "a", {"id=1", "@id=2"}, 1, "atribut \"id\" elementu \"a\" je dvakrát"},
        {"no_declaration", "<a>", "a", {}, 1, "chybná hlavička \"<a>\""},
        {"deeper_than_xmllint_takes", utf8, "a", {}, 257, "příliš hluboké vnoření elementů"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The scratch folder and notifier are shared by all cases, so texts from the previous case
        // must be cleared first.
        s.notifier->Clear();
        // A file that was there stays, also when the fault lies deep in the tree, found while writing.
        xmlprobes::WriteBytes(s.path, "<old/>");
        auto file = kernel::MakeElement<TXML_FileElement>();
        file->SetHeader(c.header);
        TEntity* parent = file.get();
        // Builds a single chain of nodes. Only the last one gets the name under test and the
        // others are called a, so with depth 1 the top node is itself the leaf. The cast after the
        // loop relies on a depth of at least 1.
        for (int level = 0; level < c.depth; ++level)
        {
            auto* node = kernel::NewElement<TXML_NodeElement>();
            node->SetName(level + 1 == c.depth ? c.element : "a");
            parent->AddElement(node);
            parent = node;
        }
        auto* leaf = static_cast<TXML_NodeElement*>(parent);
        // Splits at the first equals sign, so x"y=1 gives the name x"y and the value 1. Each text
        // in the table must contain one.
        for (const std::string& attribute : c.attributes)
            leaf->GetAttributes()->AddNameString(attribute.substr(0, attribute.find('=')),
                                                 attribute.substr(attribute.find('=') + 1));
        auto save = kernel::MakeElement<TXMLSave>();
        save->SetInput(file.get());
        save->SetFileName(s.path);
        save->DoIt();
        if (*c.fault)
        {
            EXPECT_EQ(save->GetError(), xml_NotWritten) << "a save that does not save says so";
            // The notifier gets one text: the general message, a CR LF, then the particular fault.
            EXPECT_EQ(s.notifier->Texts(),
                      std::vector<std::string>{"xml input is not valid XML element!\r\n" + std::string(c.fault)});
            EXPECT_EQ(xmlprobes::ReadBytes(s.path), "<old/>");
            continue;
        }
        EXPECT_TRUE(s.notifier->Texts().empty());
        EXPECT_EQ(save->GetError(), xml_SaveOK);
        const auto check = xmlprobes::XmllintWellFormed(s.path);
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_EQ(LoadXml(s.path).error, xml_LoadOK);
    }
}

TEST(TXML_NodeElement, TakesAttributesFromNameValueTexts)
{
    auto node = kernel::MakeElement<TXML_NodeElement>();
    EXPECT_TRUE(node->GetNoAttributes());
    EXPECT_EQ(node->FindAttributes(), nullptr) << "asking NoAttributes creates no list";
    // Blanks around name and value are dropped, and a doubled quote inside a quoted value stands
    // for one. A name alone gets an empty value, a text without a name is ignored, and an unclosed
    // quote stays as part of the value.
    for (const char* text : {"a=1", " b = \"x \"\"y\"\" z\" ", "c='it''s'", "d", "=lost", "e=\"unclosed"})
        node->SetPropertyStringByName("NextAttribute", text);
    const TStringListElement* attributes = node->FindAttributes();
    ASSERT_NE(attributes, nullptr);
    // The node was given no name, so the dump starts with its class name.
    EXPECT_EQ(xmlprobes::Dump(node.get()), "TXML_NodeElement{a=1,b=x \"y\" z,c=it's,d=,e=\"unclosed}");
    EXPECT_FALSE(node->GetNoAttributes());
    // Setting the property to true drops the whole list, so `attributes` must not be used after
    // this.
    node->SetPropertyStringByName("NoAttributes", "True");
    EXPECT_EQ(node->FindAttributes(), nullptr);
    EXPECT_TRUE(node->GetPropertyBooleanByName("NoAttributes"));
}

// Node trees are edited by scripts, which can make a node hold one of its ancestors; the writer must end (writing
// the ancestor once, where it stands first) and give a well-formed file.
TEST(TXMLSave, WritesANodeThatHoldsItsAncestorOnce)
{
    Scratch s;
    auto file = kernel::MakeElement<TXML_FileElement>();
    file->SetHeader("<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>");
    auto* plan = kernel::NewElement<TXML_NodeElement>();
    plan->SetName("plan");
    auto* porost = kernel::NewElement<TXML_NodeElement>();
    porost->SetName("porost");
    auto* etaz = kernel::NewElement<TXML_NodeElement>();
    etaz->SetName("etaz");
    file->AddElement(plan);
    plan->AddElement(porost);
    porost->AddElement(etaz);
    // Closes the loop plan, porost, plan. A walk that did not notice an ancestor would go round it
    // without end.
    porost->AddElement(plan);

    auto save = kernel::MakeElement<TXMLSave>();
    save->SetInput(file.get());
    save->SetFileName(s.path);
    save->DoIt();
    EXPECT_EQ(save->GetError(), xml_SaveOK);
    // The second plan, below etaz, leaves no trace, and the save still counts as successful.
    EXPECT_EQ(ReadBytes(s.path), "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n"
                                 "<plan>\r\n"
                                 "<porost>\r\n"
                                 "  <etaz/>\r\n"
                                 "</porost>\r\n"
                                 "</plan>\r\n");
    const auto check = xmlprobes::XmllintWellFormed(s.path);
    EXPECT_EQ(check.status, 0) << check.output;
    porost->RemoveElement(plan); // the cycle is broken before the tree is freed
}
