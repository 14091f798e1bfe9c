/*
 * Finds a near-miss command name for a word CLI11 left over. unknownCommandMessage walks down the
 * parsed subcommands to the deepest one and collects that one's named subcommands. It then hands
 * the first leftover non-option word to unknownCommandText, which picks the closest name by
 * editDistance within one or two edits.
 */
#include "cli/command_suggestion.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace vantor {

// Adjacent swaps count as one edit: 'ab' to 'ba' is 1, and 'kitten' to 'sitting' is 3.
size_t editDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: two back for a swap of neighbours.
  std::vector<size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    before.swap(last);
    last.swap(row);
  }
  return last[b.size()];
}

std::string unknownCommandText(const std::string& prefix, const std::string& word,
                               const std::vector<std::string>& commands) {
  // 'stat' (4 letters) may be 1 edit off; 'stauts' may be 2.
  const size_t allowed = word.size() <= 4 ? 1 : 2;
  const std::string* best = nullptr;
  // Starting one above the allowance means only names within it can win. The strict < keeps the
  // first of equally close names, in the order given.
  size_t bestDistance = allowed + 1;
  for (const std::string& command : commands) {
    const size_t d = editDistance(word, command);
    if (d < bestDistance) {
      bestDistance = d;
      best = &command;
    }
  }
  std::string text = "unknown command '" + prefix + word + "'";
  if (best) text += "; did you mean '" + prefix + *best + "'?";
  return text;
}

std::optional<std::string> unknownCommandMessage(const CLI::App& app) {
  // The deepest command given, and the words before it.
  const CLI::App* deepest = &app;
  std::string prefix;
  for (;;) {
    const std::vector<const CLI::App*> given = deepest->get_subcommands(
        [](const CLI::App* sub) { return sub->parsed() && !sub->get_name().empty(); });
    if (given.empty()) break;
    deepest = given.front();
    prefix += deepest->get_name() + " ";
  }
  std::vector<std::string> commands;
  for (const CLI::App* sub :
       deepest->get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); }))
    commands.push_back(sub->get_name());
  if (commands.empty()) return std::nullopt;
  for (const std::string& word : app.remaining(true)) {
    if (word.empty() || word[0] == '-') continue;
    // A known name among the leftovers means the parse failed for another reason.
    if (std::find(commands.begin(), commands.end(), word) != commands.end()) return std::nullopt;
    return unknownCommandText(prefix, word, commands);
  }
  return std::nullopt;
}

}  // namespace vantor
