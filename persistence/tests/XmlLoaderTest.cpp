/*
 * Exercises XML reading and writing from two levels. Loader tests write bytes through a `Scratch`,
 * load them, and compare a one-line dump of the node tree, the error code and the messages shown
 * to the user. Parser tests skip nodes: `Events` feeds a string through source and parser into an
 * `EventLog`, and `ParseError` turns a syntax error into its text. Messages pile up in the
 * notifier of a `Scratch` from load to load, so loops that count them clear it first. Where
 * `xmllint` is installed, two further tests take libxml2's verdict and its canonical output as the
 * yardstick.
 */
#include "XmlNodeDump.h"
#include "XmlTestSupport.h"

#include "kernel/KernelPackage.h"
#include "kernel/StreamErrors.h"
#include "kernel/TMevraClasses.h"
#include "persistence/TXMLLoader.h"
#include "persistence/TXMLNode.h"
#include "persistence/TXMLSaver.h"
#include "persistence/TXMLTool.h"
#include "persistence/XmlParser.h"
#include "persistence/XmlRegistration.h"
#include "platform/TextCodec.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using xmlprobes::LoadXml;
using xmlprobes::Scratch;

namespace {

/** Records the parser's events as text lines. */
class EventLog : public persistence::XmlHandler
{
public:
    void Declaration(const std::string& text) override { events.push_back("decl " + text); }
    void ProcessingInstruction(const std::string& target, const std::string& data) override
    {
        events.push_back("pi " + target + " " + data);
    }
    void StartElement(const std::string& name) override { events.push_back("start " + name); }
    void Attribute(const std::string& name, const std::string& value) override
    {
        events.push_back("attr " + name + "=" + value);
    }
    // An empty element still gets its `EndElement`: `<b/>` is logged as "start b", "empty", "end".
    // A handler can therefore pair starts with ends without looking at the flag.
    void StartTagEnd(bool empty) override { events.push_back(empty ? "empty" : "content"); }
    void EndElement() override { events.push_back("end"); }
    // Receives a whole run of text with references already resolved. The run is delivered when it
    // ends, so an instruction standing inside it is logged before the text that surrounds it.
    void Text(const std::string& text) override { events.push_back("text " + text); }
    // Brackets an attribute value written as markup instead of in quotes. Whatever lies between
    // this event and "value end" belongs to the named attribute, not to the content of the
    // element.
    void BeginMarkupValue(const std::string& name) override { events.push_back("value " + name); }
    void EndMarkupValue() override { events.push_back("value end"); }

    // Kept in order of arrival, because the tests compare whole sequences or index into them.
    std::vector<std::string> events;
};

// Runs the parser alone and returns its event lines. A syntax error leaves as an exception and
// takes the events logged so far with it, so this suits input expected to parse; `ParseError` is
// the counterpart for the rest. A small `blockSize` makes tokens straddle block borders.
std::vector<std::string> Events(const std::string& bytes, std::size_t blockSize = 64 * 1024,
                                persistence::XmlReadOptions options = {})
{
    std::istringstream in(bytes);
    persistence::XmlSource source(in, blockSize);
    EventLog log;
    persistence::XmlParser parser(source, log, options);
    parser.Parse();
    return log.events;
}

/// The message of the syntax error a parse raises; empty when it raises none.
std::string ParseError(const std::string& bytes, persistence::XmlReadOptions options = {})
{
    // Catches `XmlSyntaxError` and nothing else. Another exception escapes and fails the calling
    // test, so it can't be mistaken for a reported fault.
    try
    {
        Events(bytes, 64 * 1024, options);
    }
    catch (const persistence::XmlSyntaxError& error)
    {
        return error.what();
    }
    return {};
}

using Lines = std::vector<std::string>;

} // namespace

TEST(TXMLLoader, BuildsTheNodeTreeWithHeaderAttributesAndTexts)
{
    Scratch s;
    // Mixes spellings on purpose: extra blanks in the declaration, CRLF line ends, a DOCTYPE, and
    // values in both kinds of quotes. The header comes back with the three blanks before
    // `encoding` reduced to one, so it is rebuilt and not a byte copy of the source.
    const auto loaded = s.Load("<?xml version=\"1.0\"   encoding=\"UTF-8\"?>\r\n"
                               "<!DOCTYPE plan SYSTEM \"plan.dtd\">\r\n"
                               "<plan verze=\"2\" name=\"Polesí\" ID=\"7\" value='x'>\r\n"
                               "  <porost kod=\"1a\">Smrk</porost>\r\n"
                               "  <porost kod=\"1b\"/>\r\n"
                               "</plan>\r\n");
    ASSERT_NE(loaded.File(), nullptr);
    EXPECT_EQ(loaded.error, xml_LoadOK);
    EXPECT_EQ(loaded.File()->GetHeader(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_EQ(loaded.File()->GetName(), s.path) << "the file element is named after the file";
    // How the dump reads: attributes in braces, text in apostrophes, children in parentheses. The
    // indentation between the two `porost` elements leaves no trace in it.
    EXPECT_EQ(loaded.Tree(), "plan{verze=2,@name=Polesí,@ID=7,@value=x}(porost{kod=1a}'Smrk',porost{kod=1b})");
    EXPECT_GT(loaded.size, 100);
    EXPECT_TRUE(s.notifier->GetShown().empty());
}

TEST(TXMLLoader, ReadsTagAndAttributeSpellingsAlike)
{
    Scratch s;
    struct Case
    {
        const char* xml;
        const char* tree;
    };
    // `>` and `/>` inside quotes must not end the tag: `<a x="p/>q"><b/></a>` keeps the value
    // `p/>q` and still gets its child. The last row shows that a node holds one text: "two" takes
    // the place of "one" once `b` has been read.
    const Case cases[] = {
        {"<a/>", "a"},
        {"<a />", "a"},
        {"<a></a>", "a"},
        {"<a\r\n/>", "a"},
        {"<a x=\"1\"/>", "a{x=1}"},
        {"<a x = \"1\" />", "a{x=1}"},
        {"<a x\t=\n'1'/>", "a{x=1}"},
        {"<a x=\"p>q\"/>", "a{x=p>q}"},
        {"<a x=\"p/>q\"><b/></a>", "a{x=p/>q}(b)"},
        {"<a x='say \"hi\"'/>", "a{x=say \"hi\"}"},
        {"<a>one<b/>two<c/></a>", "a'two'(b,c)"},
    };
    for (const Case& c : cases)
    {
        const auto loaded = s.Load(c.xml);
        EXPECT_EQ(loaded.Tree(), c.tree) << c.xml;
        EXPECT_EQ(loaded.error, xml_LoadOK) << c.xml;
    }
    // The notifier isn't cleared in the loop, so this one check covers the loads of the whole
    // table.
    EXPECT_TRUE(s.notifier->GetShown().empty());
}

TEST(TXMLLoader, DecodesEntityAndCharacterReferencesInTextsAndValues)
{
    Scratch s;
    // `&#345;` and `&#x159;` name the same character, since 0x159 is 345, so the value must end in
    // two equal letters. The text holds `&lt;b&gt;`, which has to stay text and not open an
    // element.
    const auto loaded = s.Load("<a v=\"&lt;&gt;&amp;&apos;&quot;&#345;&#x159;\">&lt;b&gt; &amp; &#x10D;</a>");
    EXPECT_EQ(loaded.Tree(), "a{v=<>&'\"řř}'<b> & č'");
}

TEST(TXMLLoader, ReadsCzechTextsInEitherEncoding)
{
    Scratch s;
    const std::string czech = "Příliš žluťoučký kůň úpěl ďábelské ódy";
    const std::string body = "<a jmeno=\"" + czech + "\">" + czech + "</a>";
    const std::string expected = "a{jmeno=" + czech + "}'" + czech + "'";

    const std::string windows1250 = platform::FromUtf8(body, platform::CodePage::Windows1250);
    // Guards the table below: if the conversion changed nothing, the Windows-1250 rows would
    // repeat the UTF-8 ones and prove nothing.
    ASSERT_NE(windows1250, body);
    struct Case
    {
        std::string bytes;
        const char* what;
    };
    // Both the attribute and the text carry the Czech sentence, so a row passes only if the two
    // are decoded alike. The last two rows have neither declaration nor byte-order mark, which
    // leaves the bytes themselves to tell the encodings apart.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body, "declared UTF-8"},
        {"<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>" + windows1250, "declared Windows-1250"},
        {"<?xml version=\"1.0\" encoding=\"windows-1250\"?>" + windows1250, "the name in lower case"},
        {"\xEF\xBB\xBF" + body, "byte-order mark"},
        {body, "undeclared UTF-8"},
        {windows1250, "undeclared Windows-1250 of the older files"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.Load(c.bytes).Tree(), expected) << c.what;

    // A declaration is honoured even where the bytes happen to be valid UTF-8.
    const auto mislabelled = s.Load("<?xml version=\"1.0\" encoding=\"Windows-1250\"?><a>\xC3\xA1</a>");
    // The bytes C3 A1 are "á" in UTF-8 but the two characters "Ă" and "ˇ" in Windows-1250. Getting
    // two characters proves that the declaration outweighs the look of the bytes.
    EXPECT_EQ(mislabelled.Tree(), "a'Ăˇ'");
}

TEST(TXMLLoader, KeepsTextAsWrittenButDropsTheIndentationOfMixedContent)
{
    Scratch s;
    // Without child elements the blanks at both ends belong to the text and stay; just the CRLF
    // becomes LF.
    EXPECT_EQ(s.Load("<a>  x\r\n  y  </a>").Tree(), "a'  x\n  y  '") << "line ends are LF, as XML reads them";
    // Text before a child loses its trailing blanks, here the line end and indentation in front of
    // `<b/>`, but keeps its leading ones. The blank run after `<b/>` is dropped and does not
    // overwrite the text already held.
    EXPECT_EQ(s.Load("<a>\r\n  text\r\n  <b/>\r\n</a>").Tree(), "a'\n  text'(b)");
    // Text after a child is trimmed at both ends, so `\r\n  tail  \r\n` becomes "tail".
    EXPECT_EQ(s.Load("<a><b/>\r\n  tail  \r\n</a>").Tree(), "a'tail'(b)");
    EXPECT_EQ(s.Load("<a>x<!-- c -->y<![CDATA[<&amp;>]]>z</a>").Tree(), "a'xy<&amp;>z'")
        << "comments and CDATA sections do not split a text; CDATA is taken raw";
}

TEST(TXMLLoader, SkipsCommentsDeclarationsAndInstructions)
{
    Scratch s;
    // The entity value contains `]>` inside quotes. A reader that looked for the first `]>` would
    // end the DOCTYPE there and take the rest of the subset for content.
    const auto loaded = s.Load("<?xml version=\"1.0\"?>\n"
                               "<?xml-stylesheet href=\"a.xsl\"?>\n"
                               "<!DOCTYPE a [ <!ELEMENT a (b)> <!ENTITY x \"]>\"> ]>\n"
                               "<!-- a comment -->\n"
                               "<a><!--x--><b/><?pi data?></a>");
    EXPECT_EQ(loaded.Tree(), "a(b)");
    EXPECT_EQ(loaded.File()->GetHeader(), "<?xml version=\"1.0\"?>")
        << "only the declaration itself is the header, not an instruction whose name starts with xml";

    // Quotes in comments and instructions of an internal subset open nothing.
    const auto subset = s.Load("<!DOCTYPE a [\n<!-- it's the plan -->\n<?note \"?>\n<!ELEMENT a ANY>\n]>\n<a/>");
    EXPECT_EQ(subset.error, xml_LoadOK);
    EXPECT_EQ(subset.Tree(), "a");
}

TEST(TXMLLoader, ReportsMalformedFilesWithTheirLineAndKeepsWhatWasRead)
{
    Scratch s;
    struct Case
    {
        std::string xml;
        const char* message;
        const char* tree;
    };
    const Case cases[] = {
        {"<a>\n<b x=\"1\n\n", "CHYBA při načítání atributu \"x\"\r\nřádek č.2", "a(b)"},
        {"<a>\r\n<b x=1/>", "CHYBA při načítání atributu \"x\", nenalezen úvodní apostrof nebo uvozovka\r\nřádek č.2",
         "a(b)"},
        {"<a>\r\n<b x/>", "CHYBA při načítání atributu \"x\", nenalezen úvodní apostrof nebo uvozovka\r\nřádek č.2",
         "a(b)"},
        {"<a>\n  <b>text\n", "neočekávaný konec souboru, element \"b\" z řádku 2 není uzavřen\r\nřádek č.3",
         "a(b'text\n')"},
        {"<a>\n<b x=\"1\"", "neočekávaný konec souboru ve značce \"b\"\r\nřádek č.2", "a(b{x=1})"},
        {"<a><!-- open", "neukončený komentář\r\nřádek č.1", "a"},
        {"<a><![CDATA[x", "neukončená sekce CDATA\r\nřádek č.1", "a"},
        {"<a>\r<?pi", "neukončená instrukce \"pi\"\r\nřádek č.2", "a"},
        {"<a><>", "chybný zápis značky\r\nřádek č.1", "a"},
        {"<a></a", "neočekávaný konec souboru v koncové značce", "a"},
        {"<a>\n<b&c/>", "chybný zápis značky \"b\"\r\nřádek č.2", "a(b)"},
        {"<a>\n<b\n 1x=\"2\"/>", "chybný název atributu \"1x\"\r\nřádek č.3", "a(b)"},
        {"<a><\xC3\x97/></a>", "chybný název elementu \"×\"", "a"},
        {"<!DOCTYPE a [ <!-- ]> -->", "neukončená deklarace\r\nřádek č.1", ""},
        {"\xFF\xFE<\0a\0/\0>\0", "UTF-16", ""},
    };
    for (const Case& c : cases)
    {
        // Messages of the previous row would otherwise add to the count of one checked below.
        s.notifier->Clear();
        const auto loaded = s.Load(c.xml);
        EXPECT_EQ(loaded.error, xml_Malformed) << c.xml;
        EXPECT_EQ(loaded.Tree(), c.tree) << c.xml;
        // Must be an assertion that stops the test, because the next lines read element 0 of the
        // list.
        ASSERT_EQ(s.notifier->GetShown().size(), 1u) << c.xml;
        EXPECT_NE(s.notifier->GetShown()[0].text.find(c.message), std::string::npos)
            << c.xml << " gave " << s.notifier->GetShown()[0].text;
        EXPECT_EQ(s.notifier->GetShown()[0].kind, testsupport::RecordingNotifier::Kind::Information);
    }
}

TEST(TXMLLoader, BoundsNestingInsteadOfRunningOutOfStack)
{
    Scratch s;
    std::string deep;
    // None of the 100,000 elements is closed, so the input has a second fault at its end.
    // Expecting the message about depth shows that the reader stopped at its nesting limit and did
    // not get that far.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    const auto loaded = s.Load(deep);
    EXPECT_EQ(loaded.error, xml_Malformed);
    ASSERT_EQ(s.notifier->GetShown().size(), 1u);
    EXPECT_NE(s.notifier->GetShown()[0].text.find("příliš hluboké vnoření elementů"), std::string::npos);
}

TEST(TXMLLoader, KeepsEveryAttributeOfAnElementWithManyOfThem)
{
    Scratch s;
    // Five attributes whose names differ partly in case alone must survive in source order. A
    // lookup that ignored case would merge them or refuse the element as having duplicates.
    EXPECT_EQ(s.Load("<a x=\"1\" X=\"2\" id=\"4\" ID=\"5\" Id=\"6\"/>").Tree(), "a{x=1,X=2,@id=4,@ID=5,@Id=6}")
        << "names differing in case are different attributes";

    // Each attribute costs the same however many came before it.
    constexpr int kCount = 50000;
    std::string many = "<a";
    for (int i = 0; i < kCount; ++i)
        many += " v" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    // The repeated name is the last of the 50,000, so the duplicate check has to cover the
    // complete list and not a window of recent names.
    EXPECT_NE(s.Load(many + " v49999=\"again\"/>").error, xml_LoadOK) << "a repeated one is refused";
    many += "/>";
    const auto loaded = s.Load(many);
    ASSERT_EQ(loaded.error, xml_LoadOK);
    auto* node = static_cast<TXML_NodeElement*>(loaded.File()->Get(0));
    const TStringListElement* attributes = node->FindAttributes();
    // Stops here on null, since the checks below go through the pointer.
    ASSERT_NE(attributes, nullptr);
    // The count has to hold before index `kCount - 1` is used below.
    ASSERT_EQ(attributes->Count(), kCount);
    EXPECT_EQ(attributes->GetString(0), "0");
    EXPECT_EQ(attributes->GetNameAtIndex(kCount - 1), "v" + std::to_string(kCount - 1));
    EXPECT_EQ(attributes->GetString(kCount - 1), std::to_string(kCount - 1));
}

TEST(TXMLLoader, ReadsDamagedFilesWithoutFailingHard)
{
    // Every cut of a file and a run of fixed byte damages: the reader either reads the file or reports one fault,
    // and under the sanitizers of the test build never touches memory it should not.
    Scratch s;
    const std::string good = "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n"
                             "<!DOCTYPE plan [ <!ELEMENT plan ANY> ]>\r\n"
                             "<plan verze=\"2\" name='P\xF8\xEDli\x9A'><!-- c -->\r\n"
                             "  <porost kod=\"1a\">Smrk &amp; buk &#345;<![CDATA[<x>]]></porost>\r\n"
                             "  <?pi data?><etaz cislo = \"1\" /></plan>\r\n";
    const auto reference = s.Load(good);
    // The undamaged file must load, otherwise the cuts and damages below would vary a file that
    // was faulty from the start.
    ASSERT_EQ(reference.error, xml_LoadOK);
    // Accepts either outcome but ties the message count to it: one message for a malformed file,
    // none for a good one. The assertion inside returns from the lambda alone, so the loops go on
    // with the next input.
    const auto check = [&s](const std::string& bytes) {
        s.notifier->Clear();
        const auto loaded = s.Load(bytes);
        ASSERT_NE(loaded.File(), nullptr);
        EXPECT_TRUE(loaded.error == xml_LoadOK || loaded.error == xml_Malformed);
        EXPECT_EQ(s.notifier->GetShown().size(), loaded.error == xml_Malformed ? 1u : 0u);
    };
    // Starts at 0, which is the empty file, and ends one byte short of the complete one. Cuts
    // therefore fall inside the declaration, the DOCTYPE, tags, references and the CDATA section.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
    {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        check(good.substr(0, cut));
    }
    // Mostly characters that open, close or separate markup, plus a zero byte and 0xFF. It is an
    // array and not a string literal, so `sizeof damage` has no terminator to count and the zero
    // byte is an ordinary entry.
    const char damage[] = {'<', '>', '/', '"', '\'', '&', '=', '!', '?', '-', '[', ']', '\0', '\xFF', ' '};
    // A fixed seed makes the run repeatable: a failing round fails again with the same bytes,
    // which the trace prints.
    std::uint32_t state = 12345;
    // A linear congruential generator modulo 2^32. Its lowest bits repeat with short periods, so
    // the low eight are shifted away before the callers take a remainder.
    const auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 8; };
    for (int round = 0; round < 400; ++round)
    {
        std::string bytes = good;
        // Rounds apply one, two or three hits in turn. Two hits may fall on the same position, and
        // a hit may write the byte already there, so a round can leave the file unchanged; `check`
        // allows for that by accepting a good load.
        for (int hits = 1 + round % 3; hits > 0; --hits)
            bytes[next() % bytes.size()] = damage[next() % sizeof damage];
        SCOPED_TRACE(bytes);
        check(bytes);
    }
}

TEST(TXMLLoader, MissingFileRaisesBadStream)
{
    Scratch s;
    auto tool = kernel::MakeElement<TXMLLoad>();
    tool->SetFileName(s.folder / "none.xml");
    // A file that can't be opened is an exception, unlike malformed content, which ends in an
    // error code and a message. The output stays null, so a caller has no half-built tree to deal
    // with.
    EXPECT_THROW(tool->DoIt(), EBadStream);
    EXPECT_EQ(tool->GetOutput(), nullptr);
    // An empty name on the same tool must fail in the same way as a missing file.
    tool->SetFileName("");
    EXPECT_THROW(tool->DoIt(), EBadStream);
}

TEST(TXMLLoader, ReportsProgressForFilesOverTheThreshold)
{
    Scratch s;
    s.Load("<a/>");
    s.rec.Pump();
    EXPECT_TRUE(s.rec->ProgressCodes().empty()) << "a small file shows no progress";

    // Each `<b x="1"/>` has 10 bytes, so the file has 3 + 20,000 * 10 + 4 = 200,007 bytes. That
    // same number must come back as `maxProgress`, so progress is measured in bytes and not in
    // elements.
    std::string big = "<a>";
    for (int i = 0; i < 20000; ++i)
        big += "<b x=\"1\"/>";
    big += "</a>";
    const auto loaded = s.Load(big);
    EXPECT_EQ(loaded.error, xml_LoadOK);
    s.rec.Pump();
    const auto codes = s.rec->ProgressCodes();
    // With a start at the front and an end at the back, four codes mean at least two steps
    // reported in between. The assertion also protects `front` and `back` from an empty list.
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(codes.front(), tm_ProgressStart);
    EXPECT_EQ(codes.back(), tm_ProgressEnd);
    const auto& start = s.rec->Records().front();
    EXPECT_EQ(start.processName, "xml");
    EXPECT_EQ(start.maxProgress, static_cast<int>(big.size()));
}

namespace {

/** A reader without nodes: every element's attributes arrive as a temporary list. */
class TProbeXmlReader : public TXMLLoader
{
public:
    QUORDA_ELEMENT_CLASS(TProbeXmlReader)

    void OnElementRead(TStringListElement* list) override
    {
        // Builds strings from the list at once, because the list is temporary and must not be kept
        // past the call. The format is element name, attribute names, value of `x`: `<a x="1"
        // y="2">` gives "a:x,y:1".
        seen.push_back(list->GetName() + ":" + list->GetNamesString() + ":" + list->GetStringByName("x"));
    }
    void OnText(TElement* node, const std::string& text) override { texts.push_back(text); }

    std::vector<std::string> seen;
    std::vector<std::string> texts;
};

QUORDA_DEFINE_ELEMENT_CLASS(TProbeXmlReader, TXMLLoader);

} // namespace

TEST(TXMLLoader, BaseReaderHandsAttributesOverInTemporaryLists)
{
    Scratch s;
    xmlprobes::WriteBytes(s.path, "<a x=\"1\" y=\"2\">top<b x=\"3\">inner</b></a>");
    auto reader = kernel::MakeElement<TProbeXmlReader>();
    reader->SetFileName(s.path);
    reader->DoIt();
    kernel::ElementPtr<TElement> output(reader->GetOutput());
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->ClassName(), "TOwnerEntity");
    EXPECT_EQ(output->GetName(), "XML");
    // The outer element comes first: its attributes are handed over when its start tag is done,
    // before the content is read.
    EXPECT_EQ(reader->seen, (Lines{"a:x,y:1", "b:x:3"}));
    EXPECT_TRUE(reader->texts.empty()) << "content of elements without node has no parent to go to";
}

TEST(XmlParser, DeliversTheSameEventsWhateverTheBlockSize)
{
    // The comment of 300 and the value of 200 characters are longer than the smallest blocks, so
    // single tokens span several of them. In the loop, `x]]]]>` is CDATA whose content `x]]`
    // touches its own terminator, and the instruction has a growing run of `?` before `?>`. Both
    // need the reader to recognise an ending that a block border may cut in two.
    std::string xml = "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n<!-- long comment ";
    xml += std::string(300, '=') + " -->\r\n<root a=\"" + std::string(200, 'v') + "\">";
    for (int i = 0; i < 50; ++i)
        xml += "<item n='" + std::to_string(i) + "'><![CDATA[x]]]]>&amp;<?p " + std::string(i, '?') + "?></item>";
    xml += "</root>";
    // The default block of 64 KB holds the complete input, so this result involves no block border
    // and serves as the measure for the others.
    const auto reference = Events(xml);
    for (std::size_t block : {64u, 65u, 67u, 100u, 4096u})
        EXPECT_EQ(Events(xml, block), reference) << block;
    EXPECT_EQ(reference[0], "decl <?xml version=\"1.0\" encoding=\"Windows-1250\"?>");
    // The comment in the prolog leaves no event, so the indexes run: declaration 0, root 1 to 3,
    // first item 4 to 6. The instruction is then 7, ahead of the text at 8 that began before it.
    EXPECT_EQ(reference[7], "pi p ");
    EXPECT_EQ(reference[8], "text x]]&") << "an instruction does not split the text around it";
}

TEST(XmlParser, BoundsNamesTextsAndValues)
{
    persistence::XmlReadOptions options;
    // Limits this small let short inputs cross them: a name of 10 against 8, texts and values of
    // 17 against 16. The two runs of 10 around a comment fail because they add up to 20.
    options.limits.maxNameLength = 8;
    options.limits.maxTextLength = 16;
    options.sourceName = "x.xml";
    EXPECT_EQ(ParseError("<abcdefghij/>", options),
              "CHYBA při načítání XML souboru \"x.xml\": příliš dlouhý název\r\nřádek č.1");
    EXPECT_NE(ParseError("<a>" + std::string(17, 't') + "</a>", options).find("příliš dlouhý text"), std::string::npos);
    EXPECT_NE(ParseError("<a>" + std::string(10, 't') + "<!--c-->" + std::string(10, 't') + "</a>", options)
                  .find("příliš dlouhý text"),
              std::string::npos)
        << "a text run is bounded as a whole";
    EXPECT_NE(ParseError("<a v=\"" + std::string(17, 'v') + "\"/>", options).find("příliš dlouhá hodnota atributu"),
              std::string::npos);
    // Exactly 16 characters pass in both places, so the limits are inclusive.
    EXPECT_EQ(ParseError("<a v=\"" + std::string(16, 'v') + "\">" + std::string(16, 't') + "</a>", options), "");
}

TEST(XmlParser, ReadsMarkupValuesOnlyWhenAsked)
{
    const std::string xml = "<a p=<b x=\"1\"/> q=<?SHORTCUT 3 ?> r=\"v\"/>";
    persistence::XmlReadOptions options;
    options.markupValues = true;
    // An unquoted value may be an element or an instruction, and its events are nested between
    // "value" and "value end". The quoted `r` still arrives as a plain attribute, so both forms
    // can be mixed in one tag.
    EXPECT_EQ(Events(xml, 64 * 1024, options),
              (Lines{"start a", "value p", "start b", "attr x=1", "empty", "end", "value end", "value q",
                     "pi SHORTCUT 3 ", "value end", "attr r=v", "empty", "end"}));
    // The same input without the option is an ordinary syntax error, so XML files get no laxer
    // reading from this extension.
    EXPECT_NE(ParseError(xml).find("nenalezen úvodní apostrof nebo uvozovka"), std::string::npos);
}

TEST(TXMLTool, EscapesAndUnescapesEveryMarkupCharacter)
{
    const std::string all = "<a href=\"x\" title='y'> & </a>\t\r\n";
    auto tool = kernel::MakeElement<TXMLTool>();
    const std::string escaped = tool->EscapeText(all);
    // Tab, CR and LF become references because a reader turns the raw characters in an attribute
    // value into spaces, while `&#9;` and its kin survive.
    EXPECT_EQ(escaped, "&lt;a href=&quot;x&quot; title=&apos;y&apos;&gt; &amp; &lt;/a&gt;&#9;&#13;&#10;");
    EXPECT_EQ(tool->UnescapeText(escaped), all);
    // Names are matched without regard to case here, whereas the parser refuses `&AMP;`.
    // Unescaping is a single pass: `&amp;amp;` gives `&amp;` and not `&`.
    EXPECT_EQ(tool->UnescapeText("&LT;&Quot;&amp;amp;"), "<\"&amp;");
    // Element content needs less escaping: quotes, LF and tab stay. CR still becomes a reference,
    // since a raw one would be read back as a line end. A character XML forbids, here 0x01, is
    // replaced by U+FFFD (EF BF BD).
    EXPECT_EQ(persistence::EscapeXmlContent("a\"'<\r\n\tb\x01"), "a\"'&lt;&#13;\n\tb\xEF\xBF\xBD");
    EXPECT_EQ(persistence::EscapeXml("\xEF\xBF\xBE|\xEF\xBF\xBF|\xEF\xBF\xBD"),
              "\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD")
        << "U+FFFE and U+FFFF are no XML characters";
    EXPECT_EQ(tool->NumberToPropertyName(0), "FileName");
    EXPECT_EQ(tool->NumberToPropertyName(3), "Comment");
}

TEST(TXMLTool, TellsXmlNamesFromOtherTexts)
{
    // U+FFFD is a legal name character, so a name containing it passes although the escaping
    // functions use it as a replacement.
    for (const char* name : {"a", "_x", "xsd:element", "plán-1.2", "Ω", "a\xEF\xBF\xBD"})
        EXPECT_TRUE(persistence::IsXmlName(name)) << name;
    // `×` and `÷` sit among the accented Latin letters but are excluded from XML names, so a plain
    // range check would let them through. `a\xC3` ends in the middle of a UTF-8 sequence and
    // `\x80` is a continuation byte without a start.
    for (const char* name : {"", "1a", "-a", ".a", "a b", "a&b", "a=b", "×", "a÷", "a\xC3", "\x80", "a\x01"})
        EXPECT_FALSE(persistence::IsXmlName(name)) << name;
}

TEST(TXMLLoader, IsCreatedByNameOnceRegistered)
{
    Kernel_Initialize();
    // Registers only if the name is still unknown, so the test works alone as well as after one
    // that has registered the classes in the same process.
    if (!GetMevraClass("TXMLLoad"))
        RegisterXmlClasses();
    for (const char* name :
         {"TXML_NodeElement", "TXML_FileElement", "TXMLLoader", "TXMLLoad", "XSDLoad", "TXMLSaver", "XMLSave"})
    {
        kernel::ElementPtr<TElement> element(CreateElementByName(name));
        EXPECT_NE(element, nullptr) << name;
    }
    EXPECT_EQ(GetMevraClass("TDTDModel"), nullptr) << "the DTD model classes are not created by name";
    EXPECT_EQ(GetMevraClass("TMevraXMLLoader"), nullptr);
}

namespace {

/// The "billion laughs": ten entities, each ten references to the one before.
std::string EntityBomb()
{
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol0 \"lol\">\n";
    // The expanded size grows tenfold per step: `lol0` has 3 bytes, `lol1` 30, and `lol9` would
    // have 3,000,000,000. The reader has to refuse while expanding, long before it holds such a
    // text.
    for (int i = 1; i < 10; ++i)
    {
        xml += " <!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            xml += "&lol" + std::to_string(i - 1) + ";";
        xml += "\">\n";
    }
    return xml + "]>\n<lolz>&lol9;</lolz>\n";
}

/// An entity of 10,000 bytes used twenty times: twenty times the file, which libxml2 reads.
std::string LargeEntityUsedOften()
{
    // Expands to 200,000 characters from a file of about 10 KB. It marks the other side of the
    // size rule: growth of this order must still be accepted.
    std::string xml = "<!DOCTYPE a [<!ENTITY x \"" + std::string(10000, 'x') + "\">]><a>";
    for (int i = 0; i < 20; ++i)
        xml += "&x;";
    return xml + "</a>";
}

} // namespace

TEST(TXMLLoader, AcceptsWhatLibxml2AcceptsAndRefusesWhatItRefuses)
{
    // Without the tool there is no verdict to compare with, so the test is skipped and not failed.
    if (xmlprobes::Run("command -v xmllint").status != 0)
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    Scratch s;
    // The second letter, "ř", is the byte 0xF8 in Windows-1250, which is what the row declared as
    // UTF-8 expects to see named in its message.
    const std::string czech1250 = platform::FromUtf8("Příliš žluťoučký", platform::CodePage::Windows1250);
    struct Case
    {
        const char* name;
        std::string xml;
        bool wellFormed;    ///< libxml2's verdict, checked by xmllint below
        const char* result; ///< the tree read, or a part of the message of the refusal; nullptr: not compared
    };
    // Some results follow from the order of XML's steps. In `entity_with_markup`, `&#60;` becomes
    // `<` when the entity is declared, so `<c/>` is an element once `&f;` is used. In
    // `attribute_whitespace`, CRLF first becomes one LF and then one space, while characters given
    // by reference keep their identity. An undeclared entity is an error in a document without
    // external DTD, but stays as text where such a DTD might have declared it. External entities
    // stay as text in content and are refused in attribute values.
    const Case cases[] = {
        // Well-formedness faults.
        {"end_tag_mismatch", "<a><b></c></a>", false, "koncová značka \"c\" neodpovídá počáteční značce \"b\""},
        {"duplicate_attribute", "<a x=\"1\" x=\"2\"/>", false, "atribut \"x\" je ve značce \"a\" dvakrát"},
        {"bare_ampersand", "<a>R&D</a>", false, "znak \"&\" nezačíná odkaz"},
        {"lone_ampersand", "<a>R & D</a>", false, "znak \"&\" nezačíná odkaz"},
        {"ampersand_in_value", "<a v=\"R&D\"/>", false, "znak \"&\" nezačíná odkaz"},
        {"less_than_in_value", "<a x=\"a<b\"/>", false, "znak \"<\" v hodnotě atributu"},
        {"second_root", "<a/><b/>", false, "druhý kořenový element"},
        {"text_after_root", "<a/>x", false, "text mimo kořenový element"},
        {"text_before_root", "x<a/>", false, "text mimo kořenový element"},
        {"stray_end_tag", "</s><a/>", false, "koncová značka bez počáteční značky"},
        {"forbidden_character_reference", "<a>&#1;</a>", false, "odkaz na znak, který XML nedovoluje"},
        {"surrogate_reference", "<a v=\"&#xD800;\"/>", false, "odkaz na znak, který XML nedovoluje"},
        {"forbidden_raw_character", "<a>\x01</a>", false, "znak 0x01, který XML nedovoluje"},
        {"unclosed_element", "<a>\n<b>", false, "element \"b\" z řádku 2 není uzavřen"},
        {"empty_file", "", false, "soubor neobsahuje kořenový element"},
        {"comment_only", "<!-- c -->", false, "soubor neobsahuje kořenový element"},
        {"double_hyphen_in_comment", "<a><!-- x -- y --></a>", false, "komentář nesmí obsahovat \"--\""},
        {"third_hyphen_ending_a_comment", "<a><!-- x ---></a>", false, "komentář nesmí obsahovat \"--\""},
        {"cdata_end_in_text", "<a>x]]>y</a>", false, "text nesmí obsahovat \"]]>\""},
        {"declaration_not_first", "<a/><?xml version=\"1.0\"?>", false, "deklarace XML smí být jen na začátku"},
        {"blank_before_declaration", " <?xml version=\"1.0\"?><a/>", false, "deklarace XML smí být jen na začátku"},
        {"attributes_not_apart", "<a x=\"1\"y=\"2\"/>", false, "nejsou odděleny mezerou"},
        {"doctype_inside_root", "<a><!DOCTYPE a></a>", false, "deklarace na tomto místě není dovolena"},
        {"comment_in_start_tag", "<a <!-- c --> x=\"1\"/>", false, "chybný zápis značky \"a\""},
        {"utf8_declared_windows_1250_written", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>" + czech1250 + "</a>",
         false, "bajt 0xF8 není platný znak kódování UTF-8\r\nřádek č.2"},
        // Entities.
        {"predefined_names_are_exact", "<a>&AMP;</a>", false, "nedeklarovaná entita \"AMP\""},
        {"undeclared_entity", "<a>&nbsp;</a>", false, "nedeklarovaná entita \"nbsp\""},
        {"undeclared_entity_with_external_dtd", "<!DOCTYPE a SYSTEM \"none.dtd\"><a v=\"&nbsp;\">&nbsp;</a>", true,
         "a{v=&nbsp;}'&nbsp;'"},
        {"internal_entity", "<!DOCTYPE a [<!ENTITY f \"Firma &amp; syn\">]><a v=\"&f;\">&f; s.r.o.</a>", true,
         "a{v=Firma & syn}'Firma & syn s.r.o.'"},
        {"entity_with_markup", "<!DOCTYPE a [<!ENTITY f \"<b>x</b>&#60;c/>\">]><a>&f;</a>", true, "a(b'x',c)"},
        {"entity_within_entity", "<!DOCTYPE a [<!ENTITY g \"ř\"><!ENTITY f \"[&g;&g;]\">]><a>&f;</a>", true, "a'[řř]'"},
        {"entity_with_markup_in_value", "<!DOCTYPE a [<!ENTITY f \"<b/>\">]><a v=\"&f;\"/>", false,
         "znak \"<\" v entitě \"f\""},
        {"entity_loop", "<!DOCTYPE a [<!ENTITY f \"x&g;\"><!ENTITY g \"&f;\">]><a>&f;</a>", false,
         "odkazuje sama na sebe"},
        {"entity_bomb", EntityBomb(), false, "překračuje povolenou velikost"},
        {"large_entity_used_often", LargeEntityUsedOften(), true, nullptr},
        {"external_entity_never_fetched", "<!DOCTYPE a [<!ENTITY f SYSTEM \"/etc/hostname\">]><a>&f;</a>", true,
         "a'&f;'"},
        {"external_entity_in_value", "<!DOCTYPE a [<!ENTITY f SYSTEM \"x.txt\">]><a v=\"&f;\"/>", false,
         "odkaz na vnější entitu \"f\" v hodnotě atributu"},
        // What XML reads otherwise than it stands.
        {"crlf_and_cr_line_ends", "<a>\r\n x\ry\r</a>", true, "a'\n x\ny\n'"},
        {"attribute_whitespace", "<a x=\"1\t2\r\n3\r4\n5&#9;6&#13;7&#10;8\"/>", true, "a{x=1 2 3 4 5\t6\r7\n8}"},
        {"text_around_an_instruction", "<a>před<?pi x?>po</a>", true, "a'předpo'"},
        {"text_around_a_comment", "<a>před<!-- c -->po</a>", true, "a'předpo'"},
        {"greater_than_in_text", "<a>a>b</a>", true, "a'a>b'"},
        {"doctype_with_subset", "<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a v CDATA #IMPLIED>]><a v='1'/>", true,
         "a{v=1}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s.notifier->Clear();
        const auto loaded = s.Load(c.xml);
        // Must follow the load, which puts the bytes of the row at `s.path`; both readers then
        // judge the same file.
        const auto libxml2 = xmlprobes::XmllintWellFormed(s.path);
        // Checks the table itself: `wellFormed` has to agree with the installed libxml2 before it
        // says anything about the loader.
        EXPECT_EQ(libxml2.status == 0, c.wellFormed) << "libxml2 said: " << libxml2.output;
        EXPECT_EQ(loaded.error == xml_LoadOK, c.wellFormed);
        if (!c.wellFormed)
        {
            ASSERT_EQ(s.notifier->GetShown().size(), 1u);
            const std::string& message = s.notifier->GetShown()[0].text;
            // Needs a non-null `result`, so a refused row must name a part of its message. Null is
            // reserved for well-formed rows whose tree is too long to spell out.
            EXPECT_NE(message.find(c.result), std::string::npos) << message;
            EXPECT_NE(message.find(s.path), std::string::npos) << "the message names the file: " << message;
        }
        else if (c.result)
        {
            EXPECT_EQ(loaded.Tree(), c.result);
        }
    }
}

TEST(TXMLLoader, KeepsAnEntityItDoesNotReadAsTextWithAWarning)
{
    Scratch s;
    // The external DTD is what makes `&nbsp;` acceptable, as it could hold the declaration. `e` is
    // declared, but its content lies in another file, so its reference stays as written too.
    const auto loaded = s.Load("<!DOCTYPE a SYSTEM \"plan.dtd\" [<!ENTITY e SYSTEM \"e.txt\">]>\n"
                               "<a>&nbsp;&nbsp;&e;</a>");
    EXPECT_EQ(loaded.error, xml_LoadOK);
    EXPECT_EQ(loaded.Tree(), "a'&nbsp;&nbsp;&e;'");
    s.rec.Pump();
    const auto protocol = s.rec->Protocol();
    // Three references but two entities: the second `&nbsp;` adds nothing. Warnings come in the
    // order in which the entities are first met.
    ASSERT_EQ(protocol.size(), 2u) << "one warning per entity, not per reference";
    EXPECT_NE(protocol[0].find("Nedeklarovaná entita \"nbsp\""), std::string::npos) << protocol[0];
    EXPECT_NE(protocol[1].find("Vnější entita \"e\""), std::string::npos) << protocol[1];
}

TEST(TXMLLoader, GivesBackTheTreeOfALibxml2WrittenWindows1250File)
{
    if (xmlprobes::Run("command -v xmllint").status != 0)
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    Scratch s;
    // Comments, instructions, CDATA with a split "]]>", both quote kinds, Czech text, deep nesting.
    std::string source =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- plán -->\n<?xml-stylesheet href=\"a.xsl\"?>\n"
        "<DATAISLH verze=\"2\" nazev='Polesí \"Na Skále\"' poznamka=\"it's\">"
        "<LHC kod=\"1\">Lesní <!-- c -->hospodářský<?pi x?> celek</LHC>"
        "<ODD><![CDATA[<kód> & ]]]]><![CDATA[>]]>ř</ODD>";
    for (int i = 0; i < 200; ++i)
        source += "<D n=\"" + std::to_string(i) + "\">";
    source += "Smrk ztepilý";
    for (int i = 0; i < 200; ++i)
        source += "</D>";
    source += "<PSK plocha=\"3.5\"/></DATAISLH>\n";
    const std::string utf8 = (s.folder / "source.xml");
    const std::string written = (s.folder / "libxml2.xml");
    const std::string ours = (s.folder / "ours.xml");
    xmlprobes::WriteBytes(utf8, source);
    const auto encode = xmlprobes::Run("xmllint --encode Windows-1250 --output '" + written + "' '" + utf8 + "'");
    ASSERT_EQ(encode.status, 0) << encode.output;
    // Makes sure the file to be loaded really declares Windows-1250; otherwise the test would pass
    // without touching that encoding.
    ASSERT_NE(xmlprobes::ReadBytes(written).find("encoding=\"Windows-1250\""), std::string::npos);

    const auto loaded = xmlprobes::LoadXml(written);
    ASSERT_EQ(loaded.error, xml_LoadOK);
    auto save = kernel::MakeElement<TXMLSave>();
    // Passes a plain pointer while `loaded` keeps the tree, so `loaded` has to live until `DoIt`
    // has finished.
    save->SetInput(loaded.output.get());
    save->SetFileName(ours);
    save->DoIt();
    ASSERT_EQ(save->GetError(), xml_SaveOK);

    // The tree as libxml2 reads it: canonical, without indentation, comments and instructions (which a node tree
    // does not hold).
    const auto canonical = [](const std::string& path) {
        const auto result = xmlprobes::Run("xmllint --noblanks --c14n '" + path + "'");
        // A non-fatal check, because the fatal kind returns without a value and the lambda has to
        // return a string.
        EXPECT_EQ(result.status, 0) << result.output;
        std::string text;
        // Canonical output writes `<` in texts and values as `&lt;`, so `<?` and `<!--` can only
        // begin real markup. The jumps land on the closing `>`, and the increment of the loop
        // steps past it.
        for (std::size_t i = 0; i < result.output.size(); ++i)
        {
            if (result.output.compare(i, 2, "<?") == 0)
                i = result.output.find("?>", i) + 1;
            else if (result.output.compare(i, 4, "<!--") == 0)
                i = result.output.find("-->", i) + 2;
            else
                text += result.output[i];
        }
        // Whitespace between tags is indentation (our writer's or none); libxml2 keeps long runs of it even with
        // --noblanks, so it goes here.
        std::string tree;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == '>')
            {
                // In `<a>\n  <b>` the `>` is at 2 and the next non-blank, `<`, at 6; `i` is set to
                // 5 so that the loop continues at 6 and the blanks are gone. If something other
                // than `<` follows, the blanks belong to a text and are copied.
                const std::size_t next = text.find_first_not_of(" \t\n", i + 1);
                if (next != std::string::npos && text[next] == '<')
                {
                    tree += '>';
                    i = next - 1;
                    continue;
                }
            }
            tree += text[i];
        }
        // Cuts off what stands before the first tag or after the last, such as a final line end.
        const std::size_t first = tree.find('<');
        return first == std::string::npos ? tree : tree.substr(first, tree.find_last_of('>') + 1 - first);
    };
    const std::string expected = canonical(written);
    // These two checks look for known content in the expected string. Without them, two equally
    // empty or mutilated results would compare equal below.
    EXPECT_NE(expected.find("Lesní hospodářský celek"), std::string::npos) << expected;
    EXPECT_NE(expected.find("&lt;kód&gt; &amp; ]]&gt;ř"), std::string::npos) << expected;
    EXPECT_EQ(canonical(ours), expected);
}
