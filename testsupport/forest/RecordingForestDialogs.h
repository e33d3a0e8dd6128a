#pragma once

#include "forest/codelists/ForestDialogs.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

/**
 * A dialog presenter that keeps every box shown and answers from scripts given in advance. A question without a
 * scripted button gets "Ne" and an input box without a scripted answer "Storno"; both are counted as unscripted,
 * so a test can tell that the code asked something it did not expect.
 */
class RecordingForestDialogs : public forest::ForestDialogs
{
public:
    /// A copy of a question box as it was shown.
    using Question = forest::TdotazF1;
    /// The answer to an input box: the button and the texts the user leaves in the edit lines.
    struct Input
    {
        bool apply = false;
        std::optional<std::string> edit1;
        std::optional<std::string> edit2;
    };
    /// What the progress window showed, in order: "show", "max=M progress=P" at each change, "close".
    std::vector<std::string> progress;

    void ScriptButton(forest::TlacitkoDotazu button) { m_buttons.push_back(button); }
    void ScriptInput(Input input) { m_inputs.push_back(std::move(input)); }

    const std::vector<Question>& Questions() const { return m_questions; }
    const std::vector<std::string>& InputCaptions() const { return m_inputCaptions; }
    int Unscripted() const { return m_unscripted; }

    forest::TlacitkoDotazu UkazDotaz(const forest::TdotazF1& box) override;
    bool UkazZadani(forest::TFdotazZad& box) override;
    void UkazPrubeh(forest::TF_gaugeForm& window) override;
    void ZmenPrubeh(const forest::TF_gaugeForm& window) override;
    void ZavriPrubeh(const forest::TF_gaugeForm& window) override;
    /// Keeps the label and the table of the window and returns at once.
    void UkazTabulku(forest::TTabulkaForm& form) override { m_tables.push_back({form.label1, form.table}); }

    /// The table windows shown, in order: their label and their table.
    struct ShownTable
    {
        std::string label1;
        platform::db::Table* table = nullptr;
    };
    const std::vector<ShownTable>& Tables() const { return m_tables; }

private:
    std::vector<ShownTable> m_tables;
    std::deque<forest::TlacitkoDotazu> m_buttons;
    std::deque<Input> m_inputs;
    std::vector<Question> m_questions;
    std::vector<std::string> m_inputCaptions;
    int m_unscripted = 0;
};

/**
 * Installs a RecordingForestDialogs for one scope and puts the previous presenter back. Answers given for all are
 * forgotten at both ends, so no case inherits one from another.
 */
class ScopedForestDialogs
{
public:
    ScopedForestDialogs();
    ~ScopedForestDialogs();
    ScopedForestDialogs(const ScopedForestDialogs&) = delete;
    ScopedForestDialogs& operator=(const ScopedForestDialogs&) = delete;

    RecordingForestDialogs& operator*() { return *m_dialogs; }
    RecordingForestDialogs* operator->() { return m_dialogs; }

private:
    RecordingForestDialogs* m_dialogs;
    std::unique_ptr<forest::ForestDialogs> m_previous;
};

} // namespace testsupport
