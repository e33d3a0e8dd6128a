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

/// The installed services (those of the model alone until others are installed).
SluzbyZdroju& Zdroje();
/// Installs services and returns the previous ones (null when they were the model's own); null puts those back.
std::unique_ptr<SluzbyZdroju> InstallZdroje(std::unique_ptr<SluzbyZdroju> services);

/// Zdroje().VytvorPodminku.
TCondition* VytvorPodminku(const std::string& text);

} // namespace forest
