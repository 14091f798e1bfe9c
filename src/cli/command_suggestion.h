#pragma once
// What vantorctl says of a word given where a command was expected: the
// command it was most likely meant to be.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace vantor {

// The edits (a letter added, taken away, changed, or two neighbours swapped)
// that turn one word into the other.
size_t editDistance(std::string_view a, std::string_view b);

// "unknown command 'stauts'; did you mean 'status'?" when `word` is one or two
// edits away from one of `commands` (a short word: one edit), else
// "unknown command 'frobnicate'". `prefix` goes before both names ("label ").
std::string unknownCommandText(const std::string& prefix, const std::string& word,
                               const std::vector<std::string>& commands);

// After a parse of `app` failed: the text above when a word the parse left
// over stands where the deepest command given expects one of its commands;
// nothing when the failure is another one.
std::optional<std::string> unknownCommandMessage(const CLI::App& app);

}  // namespace vantor
