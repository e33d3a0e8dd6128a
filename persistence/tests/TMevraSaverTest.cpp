/*
 * Checks the byte format that saving an element tree produces. Each test builds a small tree, and
 * most save it to a file in a temporary folder, parse that file back into class and element
 * records, and compare these with the live elements. Expected identifiers are mostly read from the
 * elements after the save, because saving is what numbers them. Other cases look at raw bytes, at
 * messages caught by a recording main tool, or at the exception for a path that cannot be created.
 */
#include "StreamProbes.h"
#include "testsupport/TempFolder.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TQuickEntity.h"
#include "kernel/TextFileLines.h"
#include "testsupport/kernel/IconvCheck.h"
#include "persistence/TStreamSaver.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace {

using probes::ParsedStream;
using probes::StoredRecord;
using probes::StoredValue;

// Each test gets its own recorder, folder and path, so neither messages nor files carry over from
// one test to the next.
class TMevraSaverTest : public ::testing::Test
{
protected:
    void SetUp() override { probes::RegisterStreamProbes(); }

    /// Saves and parses the file back.
    ParsedStream SaveAndParse(TElement* input, bool noGandalf = false)
    {
        // The save has to finish before the file is read, as the parser works on the complete
        // bytes and not on the element tree.
        probes::Save(input, m_path, noGandalf);
        return probes::ParseStream(testsupport::ReadBytes(m_path));
    }

    testsupport::ScopedRecordingMainTool m_rec;
    testsupport::TempFolder m_folder;
    // Built from m_folder during construction, so it must stay declared after it: members are
    // initialised in the order of their declaration.
    std::string m_path = m_folder / "model.mev";
};

// Stored values name their property by its position in the class's published list, not by text.
// Looking the position up here keeps the tests valid when properties are added or reordered.
int IndexOf(const kernel::ElementClass& cls, const char* property)
{
    return kernel::PropertiesOf(cls).IndexOf(property);
}

/// The value a record stores for the property, if it stores one.
std::optional<StoredValue> ValueOf(const StoredRecord& record, const kernel::ElementClass& cls, const char* property)
{
    const int index = IndexOf(cls, property);
    for (const StoredValue& value : record.values)
        if (value.index == index)
            return value;
    // An empty result means the record has no entry for the property, which is different from an
    // entry holding zero. Tests for omitted values rely on that difference.
    return std::nullopt;
}

/// The Windows-1250 bytes of a text by the C library's converter.
std::string ToCp1250(const std::string& text)
{
    // The expected bytes come from a converter separate from the saver, so a mistake in the
    // saver's own conversion cannot hide by appearing on both sides of a comparison.
    const std::optional<std::string> bytes = probes::Iconv("UTF-8", "CP1250", text);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns a string. After a failure the empty text lets the caller go on.
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or("");
}

TEST_F(TMevraSaverTest, WritesSignatureHeaderClassRecordElementAndEndMarker)
{
    auto element = kernel::MakeElement<TNameElement>();
    const ParsedStream stream = SaveAndParse(element.get());

    EXPECT_EQ(stream.signature, "MEV0");
    EXPECT_EQ(stream.header, (std::vector<std::string>{"Ryx", "4.0 BETA", "No comment"}));
    // Four records: the class, its element, the end marker's class and the marker itself. The
    // check is fatal because the lines below index up to 3.
    ASSERT_EQ(stream.records.size(), 4u);

    const StoredRecord& cls = stream.records[0];
    EXPECT_TRUE(cls.isClass);
    EXPECT_EQ(cls.className, "TNameElement");
    EXPECT_EQ(cls.classNumber, 0);
    // Every published property in list order, whatever its kind or stored flag.
    const kernel::PropertyList& list = kernel::PropertiesOf(TNameElement::StaticClass());
    // Fatal as well, since the loop reads cls.properties at each index of the published list.
    ASSERT_EQ(cls.properties.size(), static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
    {
        EXPECT_EQ(cls.properties[i].first, list.At(i)->name);
        EXPECT_EQ(cls.properties[i].second, list.At(i)->kind);
    }

    const StoredRecord& record = stream.records[1];
    EXPECT_FALSE(record.isClass);
    EXPECT_EQ(record.classNumber, 0);
    EXPECT_EQ(record.identifier, 0);
    EXPECT_TRUE(record.values.empty()); // an unnamed element stores no name
    EXPECT_FALSE(record.hasChildList);

    // Classes and elements are numbered by two separate counts, both from 0. The element has class
    // 0 and identifier 0; the marker adds class 1 and takes identifier 1. A class record comes
    // before the first element that uses it.
    EXPECT_EQ(stream.records[2].className, "TYouShallNotPass");
    EXPECT_EQ(stream.records[2].classNumber, 1);
    EXPECT_EQ(stream.ClassOf(stream.records[3]), "TYouShallNotPass");
    EXPECT_EQ(stream.records[3].identifier, 1);
    EXPECT_EQ(element->GetID(), 0); // the write index stays
}

TEST_F(TMevraSaverTest, NoGandalfLeavesOutTheEndMarker)
{
    auto element = kernel::MakeElement<TNameElement>();
    const ParsedStream stream = SaveAndParse(element.get(), true);
    // Without the marker both of its records go, its class as well as its element, so four records
    // become two.
    ASSERT_EQ(stream.records.size(), 2u);
    EXPECT_EQ(stream.ClassOf(stream.records[1]), "TNameElement");
}

TEST_F(TMevraSaverTest, SavingWithoutInputWritesOnlyTheListEnd)
{
    probes::Save(nullptr, m_path);
    // The raw bytes are compared: a single zero byte, with neither signature nor header in front
    // of it.
    EXPECT_EQ(testsupport::ReadBytes(m_path), std::string(1, '\0'));
}

TEST_F(TMevraSaverTest, ValuesThatAreZeroOrEmptyAreLeftOut)
{
    auto probe = kernel::MakeElement<TStreamProbe>();
    // Both are set to zero explicitly, so that whatever values a new probe starts with, neither
    // may show up in the list below.
    probe->visible = false;
    probe->level = 0;
    const ParsedStream stream = SaveAndParse(probe.get());
    const StoredRecord& record = *stream.ElementsOf("TStreamProbe").at(0);
    // The character is always written; Weight declares its default 7, so its 0 is written too.
    std::vector<int> written;
    for (const StoredValue& value : record.values)
        written.push_back(value.index);
    // Comparing whole vectors checks the order too: Letter must be stored before Weight, and
    // nothing may stand before, between or after them.
    EXPECT_EQ(written, (std::vector<int>{IndexOf(TStreamProbe::StaticClass(), "Letter"),
                                         IndexOf(TStreamProbe::StaticClass(), "Weight")}));
}

TEST_F(TMevraSaverTest, WritesEachKindWithItsTag)
{
    const std::string czech = "Příliš žluťoučký kůň úpěl ďábelské ódy";
    // One row changes one property of a new probe and gives the exact bytes expected for it. An
    // empty setter, as in char_zero, tests the untouched value.
    struct Row
    {
        const char* name;
        const char* property;
        std::function<void(TStreamProbe&)> set;
        // Literals containing zero bytes are given an explicit length, because std::string would
        // otherwise stop at the first zero. Numbers are little-endian: 300 is 0x012C and is stored
        // as 2C 01 after its tag, 100000 is 0x000186A0 and gives A0 86 01 00.
        std::string bytes; ///< the value as stored, tag first
    };
    // Integers take the narrowest signed form that holds them: −5 needs one byte, 300 two, 100000
    // four. The unsigned maximum has the bits of −1 and so shrinks to the single byte FF. Texts up
    // to 255 bytes have a one-byte length, longer ones four bytes: 256 gives 00 01 00 00. "Ωmega"
    // does not fit Windows-1250, so it stays UTF-8 with its own tag and length 6, two bytes for Ω
    // and four for the rest.
    const Row rows[] = {
        {"small_integer", "Count", [](TStreamProbe& p) { p.count = -5; }, std::string("\x02\xFB", 2)},
        {"word_integer", "Count", [](TStreamProbe& p) { p.count = 300; }, std::string("\x03\x2C\x01", 3)},
        {"long_integer", "Count", [](TStreamProbe& p) { p.count = 100000; }, std::string("\x04\xA0\x86\x01\x00", 5)},
        {"char_zero", "Letter", [](TStreamProbe&) {}, std::string("\x06\x01\x00", 3)},
        {"char_czech", "Letter", [](TStreamProbe& p) { p.letter = U'ř'; }, std::string("\x06\x01\xF8", 3)},
        {"enumeration", "Season", [](TStreamProbe& p) { p.season = ps_Winter; }, std::string("\x02\x03", 2)},
        {"boolean", "Flag", [](TStreamProbe& p) { p.flag = true; }, std::string("\x02\x01", 2)},
        {"set", "Months",
         [](TStreamProbe& p) {
             // A set is stored as an integer with one bit for each member's ordinal: bit 1 for
             // ps_Summer and bit 3 for ps_Winter give 2 + 8 = 0x0A.
             p.months = {ps_Summer, ps_Winter};
         },
         std::string("\x02\x0A", 2)},
        {"unsigned_max", "Big", [](TStreamProbe& p) { p.big = 0xFFFFFFFFu; }, std::string("\x02\xFF", 2)},
        {"float", "Ratio", [](TStreamProbe& p) { p.ratio = 1.0; },
         std::string("\x05\x00\x00\x00\x00\x00\x00\x00\x80\xFF\x3F", 11)},
        {"czech_text", "Title", [&](TStreamProbe& p) { p.title = czech; },
         std::string("\x06") + static_cast<char>(ToCp1250(czech).size()) + ToCp1250(czech)},
        {"text_255", "Title", [](TStreamProbe& p) { p.title = std::string(255, 'a'); },
         std::string("\x06\xFF") + std::string(255, 'a')},
        {"text_256", "Title", [](TStreamProbe& p) { p.title = std::string(256, 'a'); },
         std::string("\x0C\x00\x01\x00\x00", 5) + std::string(256, 'a')},
        // 400 bytes of UTF-8, 200 in Windows-1250: the converted length decides the tag.
        {"czech_text_long_in_utf8", "Title",
         [](TStreamProbe& p) {
             for (int i = 0; i < 200; ++i)
                 p.title += "ř";
         },
         std::string("\x06\xC8") + std::string(200, '\xF8')},
        {"text_outside_1250", "Title", [](TStreamProbe& p) { p.title = "Ωmega"; },
         std::string("\x14\x06\x00\x00\x00", 5) + "Ωmega"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new probe for each row keeps the value set by one row out of the next row's record.
        auto probe = kernel::MakeElement<TStreamProbe>();
        row.set(*probe);
        const ParsedStream stream = SaveAndParse(probe.get());
        const std::optional<StoredValue> value =
            ValueOf(*stream.ElementsOf("TStreamProbe").at(0), TStreamProbe::StaticClass(), row.property);
        // A missing value ends the whole test here, not just this row, so later rows are not
        // checked. The trace above names the row that failed.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->bytes, row.bytes);
    }
}

TEST_F(TMevraSaverTest, SharedChildIsWrittenOnceAndListedByBothEntities)
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    auto* first = kernel::NewElement<TOwnerEntity>();
    auto* second = kernel::NewElement<TOwnerEntity>();
    auto* shared = kernel::NewElement<TStreamProbe>();
    root->AddElement(first);
    root->AddElement(second);
    first->AddElement(shared);
    second->AddElement(shared);

    const ParsedStream stream = SaveAndParse(root.get());
    ASSERT_EQ(stream.ElementsOf("TStreamProbe").size(), 1u);
    // Read only after the save, which assigns it. Children are written before the entity holding
    // them, so the shared probe, reached first through the first entity, gets 0.
    const std::int32_t sharedId = shared->GetID();
    EXPECT_EQ(sharedId, 0);
    const auto entities = stream.ElementsOf("TOwnerEntity");
    ASSERT_EQ(entities.size(), 3u);
    EXPECT_EQ(entities[0]->children, std::vector<std::int32_t>{sharedId});
    EXPECT_EQ(entities[1]->children, std::vector<std::int32_t>{sharedId});
    EXPECT_EQ(entities[2]->identifier, root->GetID()); // the input is written last
    EXPECT_EQ(entities[2]->children, (std::vector<std::int32_t>{first->GetID(), second->GetID()}));
}

TEST_F(TMevraSaverTest, ReferenceToALaterElementCarriesItsIdentifier)
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    auto* early = kernel::NewElement<TStreamProbe>();
    auto* late = kernel::NewElement<TStreamProbe>();
    root->AddElement(early);
    root->AddElement(late);
    // The partner's record comes later in the file than this one, yet the stored reference must
    // already hold the partner's final identifier.
    early->SetPartner(late);
    early->SetLink(root.get()); // its owner, written after it

    const ParsedStream stream = SaveAndParse(root.get());
    const StoredRecord& record = *stream.ElementsOf("TStreamProbe").at(0);
    ASSERT_EQ(record.identifier, early->GetID());
    const std::optional<StoredValue> partner = ValueOf(record, TStreamProbe::StaticClass(), "Partner");
    const std::optional<StoredValue> link = ValueOf(record, TStreamProbe::StaticClass(), "Link");
    ASSERT_TRUE(partner && link);
    // One byte is enough because the tree has three elements, so the identifiers stay far below
    // 128, where the two-byte form begins.
    EXPECT_EQ(partner->bytes, std::string("\x02") + static_cast<char>(late->GetID()));
    EXPECT_EQ(link->bytes, std::string("\x02") + static_cast<char>(root->GetID()));
    EXPECT_EQ(stream.ElementsOf("TStreamProbe").size(), 2u); // not nested: each in its own place
}

TEST_F(TMevraSaverTest, OutsideElementIsWrittenInFullOnceThenByIdentifier)
{
    // This probe is never added to the root; it can be reached only through the two links. That is
    // what makes the saver nest its record inside a property value.
    auto outside = kernel::MakeElement<TStreamProbe>();
    outside->SetTitle("outside");
    auto root = kernel::MakeElement<TOwnerEntity>();
    auto* first = kernel::NewElement<TStreamProbe>();
    auto* second = kernel::NewElement<TStreamProbe>();
    root->AddElement(first);
    root->AddElement(second);
    first->SetLink(outside.get());
    second->SetLink(outside.get());

    const ParsedStream stream = SaveAndParse(root.get());
    const auto probes = stream.ElementsOf("TStreamProbe");
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes[0]->identifier, first->GetID());
    // The nested record sits between those of its two users, so the second user moves to position
    // 2 although it is the root's second child.
    EXPECT_EQ(probes[1]->depth, 1); // nested in the first one's Link
    EXPECT_EQ(probes[1]->identifier, outside->GetID());
    const std::optional<StoredValue> firstLink = ValueOf(*probes[0], TStreamProbe::StaticClass(), "Link");
    ASSERT_TRUE(firstLink);
    EXPECT_EQ(firstLink->bytes, std::string("\x02\xFE", 2)); // −2: the records follow
    EXPECT_EQ(firstLink->nestedRecords, 1);
    const std::optional<StoredValue> secondLink = ValueOf(*probes[2], TStreamProbe::StaticClass(), "Link");
    ASSERT_TRUE(secondLink);
    EXPECT_EQ(secondLink->bytes, std::string("\x02") + static_cast<char>(outside->GetID()));
}

TEST_F(TMevraSaverTest, UnknownClassIsRegisteredWithAProtocolLine)
{
    // Saving registers the class for the whole process, so this holds only as long as nothing
    // earlier in the same run has saved or registered a TLateProbe.
    ASSERT_EQ(GetMevraClass("TLateProbe"), nullptr);
    auto late = kernel::MakeElement<TLateProbe>();
    SaveAndParse(late.get());
    m_rec.Pump();
    EXPECT_EQ(m_rec->Protocol(), std::vector<std::string>{"TLateProbe - Unknown class !"});
    EXPECT_EQ(GetMevraClass("TLateProbe"), &TLateProbe::StaticClass());
}

TEST_F(TMevraSaverTest, FailingGettersDoNotStopTheSave)
{
    auto probe = kernel::MakeElement<TActionProbe>();
    // The text is not empty on purpose: empty values are left out anyway, and then the missing
    // entry below would not show that the getter failed.
    probe->fragile = "kept?";
    probe->breakGetters = true;
    const ParsedStream stream = SaveAndParse(probe.get());
    m_rec.Pump();
    const StoredRecord& record = *stream.ElementsOf("TActionProbe").at(0);
    EXPECT_FALSE(ValueOf(record, TActionProbe::StaticClass(), "Broken"));
    EXPECT_FALSE(ValueOf(record, TActionProbe::StaticClass(), "Fragile"));
    const std::optional<StoredValue> shaky = ValueOf(record, TActionProbe::StaticClass(), "Shaky");
    ASSERT_TRUE(shaky);
    EXPECT_EQ(shaky->bytes, std::string("\x02\xFF", 2)); // a reference that cannot be read is written as none
    // Only the number of messages is checked, neither their text nor which properties they are
    // about.
    EXPECT_EQ(m_rec->Protocol().size(), 2u);
}

TEST_F(TMevraSaverTest, EntityHoldingItsAncestorIsWrittenOnceAndLast)
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    auto* child = kernel::NewElement<TOwnerEntity>();
    root->AddElement(child);
    child->AddElement(root.get());

    const ParsedStream stream = SaveAndParse(root.get(), true);
    const auto entities = stream.ElementsOf("TOwnerEntity");
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[1]->identifier, root->GetID());
    // The child could not list the root it holds (the root's record comes after it).
    ASSERT_EQ(entities[0]->children.size(), 1u);
    // The child's list keeps an entry for the root, but with a negative number in place of an
    // identifier. The count stays 1, so the entry is marked and not dropped.
    EXPECT_LT(entities[0]->children[0], 0);
    m_rec.Pump();
    EXPECT_EQ(m_rec->Protocol().size(), 1u);
    // Breaks the ring before the root is destroyed at the end of the test, so the child no longer
    // holds an element that is going away.
    child->RemoveElement(root.get());
}

TEST_F(TMevraSaverTest, ProgressOnlyAboveFiveHundredElements)
{
    // The two counts stand on either side of the limit. The root is not counted: with 500 children
    // there are 501 elements in all and still no progress, and with 501 children the message says
    // 501.
    for (const int count : {500, 501})
    {
        SCOPED_TRACE(count);
        // A recorder for each round, so the records of the first save cannot be mistaken for those
        // of the second.
        testsupport::ScopedRecordingMainTool rec;
        auto root = kernel::MakeElement<TOwnerEntity>();
        for (int i = 0; i < count; ++i)
            root->AddElement(kernel::NewElement<TOwnerEntity>());
        probes::Save(root.get(), m_path);
        rec.Pump();
        std::vector<std::string> started;
        for (const TRecordingMainTool::Record& record : rec->Records())
            if (record.code == 10)
                started.push_back(record.processName);
        if (count == 500)
            EXPECT_TRUE(started.empty());
        else
            EXPECT_EQ(started,
                      std::vector<std::string>{"Ukládání modelu do souboru " + m_path + " -celkem 501 Elementů"});
    }
}

TEST_F(TMevraSaverTest, SameTreeSavedTwiceGivesTheSameBytes)
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    auto* probe = kernel::NewElement<TStreamProbe>();
    root->AddElement(probe);
    // A reference to itself and one to its owner cover both a record that is being written and one
    // still to come.
    probe->SetPartner(probe);
    probe->SetLink(root.get());
    probe->SetTitle("a");
    probes::Save(root.get(), m_path);
    const std::string first = testsupport::ReadBytes(m_path);
    // The first save has left identifiers on the elements. The second must number from the start
    // again and replace the file, not append to it; either slip would change the bytes.
    probes::Save(root.get(), m_path);
    EXPECT_EQ(testsupport::ReadBytes(m_path), first);
}

TEST_F(TMevraSaverTest, UnwritableFileRaisesEFCreateError)
{
    auto element = kernel::MakeElement<TNameElement>();
    EXPECT_THROW(probes::Save(element.get(), m_folder / "missing-folder/model.mev"), EFCreateError);
    // A model of megabytes goes to the file while it is written: the error comes as well, and no file is left.
    auto root = kernel::MakeElement<TOwnerEntity>();
    // 3000 titles of 1000 bytes make about 3 MB, compared with the single unnamed element above,
    // so the error is checked for a small and a large save.
    for (int i = 0; i < 3000; ++i)
    {
        auto* probe = kernel::NewElement<TStreamProbe>();
        probe->SetTitle(std::string(1000, 'x'));
        root->AddElement(probe);
    }
    EXPECT_THROW(probes::Save(root.get(), m_folder / "missing-folder/model.mev"), EFCreateError);
    // Checks the folder itself: the saver must not create missing folders on the way to its file.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "missing-folder"));
}

TEST_F(TMevraSaverTest, ReferencesToLaterRecordsAreFilledInAcrossMegabytesOfRecords)
{
    // Records of a kilobyte each, so the file is several megabytes and leaves memory in pieces; the first record
    // refers to the last element and to the root, and one in the middle to the one after it.
    auto root = kernel::MakeElement<TOwnerEntity>();
    std::vector<TStreamProbe*> probes;
    for (int i = 0; i < 3000; ++i)
    {
        probes.push_back(kernel::NewElement<TStreamProbe>());
        probes.back()->SetTitle(std::string(1000, static_cast<char>('a' + i % 26)));
        root->AddElement(probes.back());
    }
    probes.front()->SetPartner(probes.back());
    probes.front()->SetLink(root.get());
    probes[1500]->SetPartner(probes[1501]);

    const ParsedStream stream = SaveAndParse(root.get());
    const auto records = stream.ElementsOf("TStreamProbe");
    ASSERT_EQ(records.size(), probes.size());
    // Builds the bytes expected for a reference: up to 127 a tag and one byte, above that another
    // tag and two bytes, low byte first. Identifier 2999 is 0x0BB7 and gives 03 B7 0B. Two bytes
    // are enough, as the tree has only 3001 elements.
    auto reference = [](TElement* element) {
        const std::int32_t id = element->GetID();
        // A negative identifier would fall into the one-byte branch and yield bytes that look
        // valid, so it is reported first.
        EXPECT_GE(id, 0);
        std::string bytes = id <= 127 ? std::string("\x02") : std::string("\x03");
        for (int i = 0; i < (id <= 127 ? 1 : 2); ++i)
            bytes += static_cast<char>((id >> (8 * i)) & 0xFF);
        return bytes;
    };
    const std::optional<StoredValue> partner = ValueOf(*records.front(), TStreamProbe::StaticClass(), "Partner");
    const std::optional<StoredValue> link = ValueOf(*records.front(), TStreamProbe::StaticClass(), "Link");
    const std::optional<StoredValue> middle = ValueOf(*records[1500], TStreamProbe::StaticClass(), "Partner");
    ASSERT_TRUE(partner && link && middle);
    EXPECT_EQ(partner->bytes, reference(probes.back()));
    EXPECT_EQ(link->bytes, reference(root.get()));
    EXPECT_EQ(middle->bytes, reference(probes[1501]));
    // The last record is checked as well, which shows that the parser stayed in step through all
    // the records before it.
    EXPECT_EQ(records.back()->identifier, probes.back()->GetID());
}

} // namespace
