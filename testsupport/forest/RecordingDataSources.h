#pragma once

#include "forest/model/ForestDataSources.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/** Data-source services that record each call and otherwise behave as the model's own. */
class RecordingDataSources : public forest::DataSourceServices
{
public:
    TCondition* VytvorPodminku(const std::string& text) override
    {
        conditions.push_back(text);
        return forest::DataSourceServices::VytvorPodminku(text);
    }

    std::vector<std::string> conditions;
};

/** Installs RecordingDataSources for one scope and puts the previous services back. */
class ScopedDataSources
{
public:
    ScopedDataSources()
    {
        auto services = std::make_unique<RecordingDataSources>();
        m_services = services.get();
        m_previous = forest::InstallZdroje(std::move(services));
    }
    ~ScopedDataSources() { forest::InstallZdroje(std::move(m_previous)); }
    ScopedDataSources(const ScopedDataSources&) = delete;
    ScopedDataSources& operator=(const ScopedDataSources&) = delete;

    RecordingDataSources* operator->() { return m_services; }

private:
    RecordingDataSources* m_services;
    std::unique_ptr<forest::DataSourceServices> m_previous;
};

} // namespace testsupport
