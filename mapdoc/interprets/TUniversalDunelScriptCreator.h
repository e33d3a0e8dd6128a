#pragma once

#include "kernel/TTool.h"

class TInterpretScript;

/**
 * Builds the default interpret script: the table from element class to interpret that every window, frame, view
 * and print preview without a script of its own draws by. The script becomes the tool's Output; the tool does not
 * own it, whoever takes it does. NoRect passes to the script (a script that draws everything, visible or not).
 */
class TUniversalDunelScriptCreator : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TUniversalDunelScriptCreator)

    bool GetNoRect() const { return m_noRect; }
    void SetNoRect(bool noRect) { m_noRect = noRect; }

    /// The tool's own run, then the script.
    void DoIt() override;

private:
    bool m_noRect = false;
};

/// A new default script through the creator; the caller owns it.
TInterpretScript* CreateDefaultInterpretScript(bool noRect);
