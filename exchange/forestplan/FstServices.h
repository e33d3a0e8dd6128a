#pragma once

#include "forest/sources/SourceServices.h"

#include <memory>
#include <string>
#include <vector>

namespace forestplan {

/**
 * The data-source services with the readers of the forest-plan exchange standard: the forest unit reads FST
 * folders and their code lists through them. Everything else is answered as the forest data sources answer it.
 */
class SluzbyStandardu : public forest_sources::TableSetSourceServices
{
public:
    using forest_sources::TableSetSourceServices::TableSetSourceServices;

    std::vector<std::string> SloupceSouboruStandardu(const std::string& file) override;
    std::unique_ptr<forest::StandardFileReader> OtevriCiselnikStandardu(const std::string& file) override;
    std::unique_ptr<forest::StandardDataReader> OtevriDataStandardu(const std::string& file) override;
    std::unique_ptr<forest::StandardRowImport> VytvorImportStandardu(TLesniCelek& unit) override;
    /**
     * Asks for the folder of the standard files, starting from the last one chosen (IS_HUL of zoz.ini in the
     * user's configuration folder, the home folder when none or gone); a chosen folder is remembered there.
     * kNicSeNevybralo when the dialog was cancelled.
     */
    std::string VyberAdresarISHUL() override;
};

} // namespace forestplan
