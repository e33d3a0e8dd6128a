#pragma once

#include "forest/codelists/ForestDialogs.h"
#include "forest/forms/QtForestDialogs.h"

#include <memory>

/** Installs the Qt presenter of the forest dialogs for one scope; answers given for all are forgotten at both ends. */
class ScopedQtForestDialogs
{
public:
    ScopedQtForestDialogs()
    {
        auto dialogs = std::make_unique<forest_forms::QtForestDialogs>();
        m_dialogs = dialogs.get();
        m_previous = forest::InstallDialogs(std::move(dialogs));
        forest::ZapomenOdpovediProVsechny();
    }
    ~ScopedQtForestDialogs()
    {
        forest::InstallDialogs(std::move(m_previous));
        forest::ZapomenOdpovediProVsechny();
    }
    ScopedQtForestDialogs(const ScopedQtForestDialogs&) = delete;
    ScopedQtForestDialogs& operator=(const ScopedQtForestDialogs&) = delete;

    forest_forms::QtForestDialogs* operator->() { return m_dialogs; }

private:
    forest_forms::QtForestDialogs* m_dialogs;
    std::unique_ptr<forest::ForestDialogs> m_previous;
};
