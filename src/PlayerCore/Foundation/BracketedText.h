#pragma once
// BracketedText: a text without its bracketed parts, as the lookups' title and name keys want it.

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace quarl::text {

// An opening and a closing bracket ("(" and ")", "【" and "】").
using BracketPair = std::pair<std::string_view, std::string_view>;

// `input` without every part from an opening bracket to the next closing one of its pair, the
// brackets included; the pairs are taken in order, each until no closed part of it is left. An
// opening bracket that no closing one follows stays.
std::string withoutBracketed(std::string input, std::span<const BracketPair> pairs);

} // namespace quarl::text
