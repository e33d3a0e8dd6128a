// Complex texts of a DGN drawing read as temporary texts: a text node (or a plain text) takes the lines of the
// complex text elements that follow it, joined by line breaks, in their order, however many there are.
#include "exchange/cadastral/TDGNImport.h"

#include "exchange/cadastral/TtmpText.h"
#include "exchange/cadastral/tests/CadastralFixture.h"
#include "testsupport/cadastral/DgnFiles.h"

#include <string>
#include <vector>

namespace {

using cadastraltest::DgnWriter;

class DgnComplexText : public cadastraltest::CadastralFixture
{
protected:
    /// The texts of the level, in their order, as the temporary-text import made them.
    std::vector<std::string> TextsOf(const std::string& bytes, int level)
    {
        auto reader = kernel::MakeElement<TDGNImport>();
        reader->SetFileName(WriteFile("texts.dgn", bytes));
        reader->SetAsTMPText(true);
        reader->DoIt();
        mainTool.Pump();
        std::vector<std::string> texts;
        auto* entity =
            dynamic_cast<TEntity*>(reader->GetLevels()->FindElementName("Level " + std::to_string(level)));
        for (int i = 0; entity && i < entity->ElementsCount(); ++i)
            if (auto* text = dynamic_cast<TtmpText*>(entity->Get(i)))
            {
                // The name a text is found by is its text (a node no line joined keeps the class's name).
                if (!text->GetText().empty())
                {
                    EXPECT_EQ(text->GetName(), text->GetText());
                }
                texts.push_back(text->GetText());
            }
        return texts;
    }
};

TEST_F(DgnComplexText, ComponentsJoinTheTextBeforeThemInOrder)
{
    struct Row
    {
        const char* name;
        void (*write)(DgnWriter&);
        std::vector<std::string> texts;
    };
    const Row rows[] = {
        {"node_with_three_lines",
         [](DgnWriter& f) {
             f.TextNode(3, 1, 1);
             f.Text(3, "a", 1, 1, 1, 2000, 0, true);
             f.Text(3, "b", 1, 1, 1, 2000, 0, true);
             f.Text(3, "c", 1, 1, 1, 2000, 0, true);
         },
         {"a\r\nb\r\nc"}},
        {"plain_text_then_lines", [](DgnWriter& f) {
             f.Text(3, "x", 1, 1);
             f.Text(3, "y", 1, 1, 1, 2000, 0, true);
             f.Text(3, "z", 1, 1, 1, 2000, 0, true);
         },
         {"x\r\ny\r\nz"}},
        {"each_node_keeps_its_own_lines",
         [](DgnWriter& f) {
             f.TextNode(3, 1, 1);
             f.Text(3, "1", 1, 1, 1, 2000, 0, true);
             f.Text(3, "2", 1, 1, 1, 2000, 0, true);
             f.TextNode(3, 5, 5);
             f.Text(3, "3", 5, 5, 1, 2000, 0, true);
             f.Text(3, "samostatn\xFD", 9, 9); // Windows-1250 in the drawing
         },
         {"1\r\n2", "3", "samostatný"}},
        {"empty_first_line_gives_no_break",
         [](DgnWriter& f) {
             f.TextNode(3, 1, 1);
             f.Text(3, "", 1, 1, 1, 2000, 0, true);
             f.Text(3, "b", 1, 1, 1, 2000, 0, true);
         },
         {"b"}},
        {"node_without_lines_stays_empty", [](DgnWriter& f) { f.TextNode(3, 1, 1); }, {""}},
        {"component_without_a_text_before_starts_one",
         [](DgnWriter& f) {
             f.Text(3, "q", 1, 1, 1, 2000, 0, true);
             f.Text(3, "r", 1, 1, 1, 2000, 0, true);
         },
         {"q\r\nr"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DgnWriter file;
        row.write(file);
        EXPECT_EQ(TextsOf(file.Data(), 3), row.texts);
    }
}

TEST_F(DgnComplexText, ALongChainKeepsEveryLineInItsPlace)
{
    DgnWriter file;
    file.TextNode(4, 10, 10);
    std::string expected;
    for (int i = 0; i < 3000; ++i)
    {
        const std::string line = "radek " + std::to_string(i);
        file.Text(4, line, 10, 10, 1, 2000, 0, true);
        expected += (i ? "\r\n" : "") + line;
    }
    // A text after the chain starts a text of its own and leaves the joined one whole.
    file.Text(4, "konec", 20, 20);
    EXPECT_EQ(TextsOf(file.Data(), 4), (std::vector<std::string>{expected, "konec"}));
}

} // namespace
