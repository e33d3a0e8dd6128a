#pragma once

#include "forest/codelists/ForestDialogs.h"

#include <memory>

/// The forest code's questions go to the notifier for the scope, whatever presenter another test installed.
class NotifierQuestions
{
public:
    NotifierQuestions() : m_previous(forest::InstallDialogs(std::make_unique<forest::NotifierDialogs>())) {}
    ~NotifierQuestions() { forest::InstallDialogs(std::move(m_previous)); }
    NotifierQuestions(const NotifierQuestions&) = delete;
    NotifierQuestions& operator=(const NotifierQuestions&) = delete;

private:
    std::unique_ptr<forest::ForestDialogs> m_previous;
};
