#pragma once

#include <memory>
#include <string>

class TCondition;

/**
 * What the forest model calls upward, in the libraries above it: the data sources of forest/sources/ and the
 * standard-file readers of the exchange library install their services here at start. The model itself sits
 * below them and cannot call them directly. Each entry has the behaviour of the program without those libraries
 * (a test, a tool that links the model alone); the libraries override the entries they serve.
 */
namespace forest {

class SluzbyZdroju
{
public:
    virtual ~SluzbyZdroju() = default;

    /// Compiles a condition text with the script package's condition compiler; the caller frees the result.
    /// Null for a text without any condition; a text that does not compile raises EConditionError.
    virtual TCondition* VytvorPodminku(const std::string& text);
};

/**
 * The name look-ups of an enterprise database that a forest unit was loaded from: the data source that reads such
 * a unit hands one to the unit's code sets, which otherwise take names from their own sets. Each answers the name
 * of a code, or the code between two "-" when the database has none.
 */
class NazvyPodniku
{
public:
    virtual ~NazvyPodniku() = default;

    virtual std::string NazevKatastru(const std::string& kod) = 0;
    virtual std::string NazevMajetku(const std::string& kodMajetku, const std::string& druhMajetku) = 0;
    virtual std::string NazevOLH(const std::string& kod) = 0;
    virtual std::string NazevOrgUrovne(const std::string& uroven, const std::string& kod) = 0;
};

/// The installed services (those of the model alone until others are installed).
SluzbyZdroju& Zdroje();
/// Installs services and returns the previous ones (null when they were the model's own); null puts those back.
std::unique_ptr<SluzbyZdroju> InstallZdroje(std::unique_ptr<SluzbyZdroju> services);

/// Zdroje().VytvorPodminku.
TCondition* VytvorPodminku(const std::string& text);

} // namespace forest
