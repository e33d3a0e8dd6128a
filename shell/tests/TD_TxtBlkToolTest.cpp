/*
 * Runs the text block editing tool by its registered name and checks what OK, Cancel and an input
 * of another kind leave behind. The tool opens a modal window, so a handler set up beforehand
 * fills in the memo and presses a button while the tool is still running. The results are read
 * from the element after the tool has returned.
 */
#include "shell/TD_TxtBlkTool.h"

#include "graphics/TText.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringListElement.h"
#include "mapdoc/interprets/TTextBlock.h"
#include "shell/ShellPackage.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> LinesOf(TTextBlock& block)
{
    std::vector<std::string> lines;
    for (int i = 0; i < block.GetLinesCount(); ++i)
        lines.push_back(block.GetLine(i));
    return lines;
}

/// Runs the tool, registered by name, on `input`; `answer` handles the window when one opens.
bool RunTool(TElement* input, std::function<void(TD_txtblkForm&)> answer)
{
    Shell_Initialize();
    bool opened = false;
    // Must be set before the tool runs, because the call below returns only after the modal window
    // has closed. For the same reason the answer has to press a button that closes it.
    testsupport::WhenModalOpens([&](QWidget* modal) {
        auto* form = dynamic_cast<TD_txtblkForm*>(modal);
        // A failed assertion leaves only this lambda, so opened stays false and the caller's check
        // fails too.
        ASSERT_NE(form, nullptr);
        opened = true;
        answer(*form);
    });
    EXPECT_TRUE(CreateAndExecuteTool("TD_TxtBlkTool", input));
    return opened;
}

} // namespace

TEST(TD_TxtBlkTool, OkTakesTheMemoLinesInTheOrderTyped)
{
    testsupport::ScopedQtApplication application;
    auto block = kernel::MakeElement<TTextBlock>();
    block->SetName("Legenda");
    block->SetSorted(true);
    for (const char* line : {"buk", "dub", "smrk"})
        block->GetLines()->AddString(line);
    std::string caption;
    std::string shown;
    EXPECT_TRUE(RunTool(block.get(), [&](TD_txtblkForm& form) {
        caption = form.windowTitle().toStdString();
        shown = form.ListBox()->toPlainText().toStdString();
        // The typed order is not alphabetical, which shows that sorting was switched off before
        // the lines were stored. The final line break adds no empty fourth line.
        form.ListBox()->setPlainText("žito\nborovice\nakát\n");
        form.OkButton()->click();
    }));
    EXPECT_EQ(caption, "Legenda");
    EXPECT_EQ(shown, "buk\ndub\nsmrk");
    EXPECT_FALSE(block->GetSorted()) << "sorting would reorder what was typed";
    EXPECT_EQ(LinesOf(*block), (std::vector<std::string>{"žito", "borovice", "akát"}));
}

TEST(TD_TxtBlkTool, CancelLeavesTheLinesAndAPlainTextOpensNoWindow)
{
    testsupport::ScopedQtApplication application;
    auto block = kernel::MakeElement<TTextBlock>();
    block->GetLines()->AddString("jedna");
    EXPECT_TRUE(RunTool(block.get(), [](TD_txtblkForm& form) {
        form.ListBox()->setPlainText("jine");
        form.CancelButton()->click();
    }));
    EXPECT_EQ(LinesOf(*block), (std::vector<std::string>{"jedna"}));

    auto text = kernel::MakeElement<TText>();
    text->SetText("nadpis");
    // RunTool has already made this call once in this test, so it has to bear being repeated.
    Shell_Initialize();
    EXPECT_TRUE(CreateAndExecuteTool("TD_TxtBlkTool", text.get()));
    EXPECT_EQ(text->GetText(), "nadpis");
}
