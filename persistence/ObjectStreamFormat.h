#pragma once

#include "kernel/PropInfo.h"

#include <cstdint>
#include <string_view>

/**
 * The fixed parts of the object-model stream ("MEV0"), shared by its writer and reader.
 *
 * The stream is a signature, three header texts and one list of records in the tagged values of the component
 * stream (platform/ComponentStream.h): class records (integer −1, the class name, the class number, then a list
 * of property names and kinds) and element records (class number, identifier, a list of property index and value
 * pairs, then 0 or 1 and a list of child identifiers). A reference value is −1 (none), an identifier, or −2
 * followed by a nested list of records whose last element record is the element referred to.
 */
namespace persistence {

inline constexpr std::string_view kMevraSignature = "MEV0";
inline constexpr std::string_view kComponentSignature = "TPF0";
inline constexpr const char* kApplicationTag = "Ryx";
inline constexpr const char* kVersionText = "4.0 BETA";
inline constexpr const char* kNoComment = "No comment";

/// The first integer of a class record (an element record starts with its class number, 0 or more).
inline constexpr std::int32_t kClassRecordMark = -1;
inline constexpr std::int32_t kNilReference = -1;
inline constexpr std::int32_t kNestedReference = -2;
/// The child-list flag: no children follow, or a list of child identifiers follows.
inline constexpr std::int32_t kNoChildren = 0;
inline constexpr std::int32_t kHasChildren = 1;

// Bounds a reader applies to what a file claims, far above anything a real model holds, so a broken or hostile
// file cannot make the reader build huge tables or recurse without end.
inline constexpr int kMaxNesting = 64;                  ///< nested record lists inside one another
inline constexpr int kMaxClassRecords = 65536;          ///< class records in one file
inline constexpr int kMaxClassProperties = 4096;        ///< properties listed by one class record
inline constexpr int kMaxPropertyDescriptors = 1 << 20; ///< properties listed by all class records of a file

/// The short and the long string kind.
constexpr bool IsStringKind(int kind)
{
    return kind == kernel::tkString || kind == kernel::tkLString;
}

/// The kinds whose values the stream writes as integers.
constexpr bool IsIntegerKind(int kind)
{
    return kind == kernel::tkInteger || kind == kernel::tkEnumeration || kind == kernel::tkSet;
}

} // namespace persistence
