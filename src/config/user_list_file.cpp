/*
 * Reads and writes the ten accounts as text, one tab-separated line per user. parseUserList checks
 * line endings, the line count and each line's fields, and collects every problem into one error.
 * It only overwrites the caller's accounts when all lines pass. readUserList loads a file and
 * parses it. parseUserListKept also accepts lines of login and name without a password, and
 * userListText writes either form.
 */
#include "config/user_list_file.h"

#include <algorithm>
#include <vector>

#include "base/file_bytes.h"
#include "base/text_format.h"
#include "base/text_lines.h"

namespace vantor {

namespace {

struct FieldRule {
  const char* what;
  size_t maxChars;
};
// The order matches both the fields of a line and the members of UserAccount.
constexpr FieldRule kFields[] = {{"login", UserAccount::kLoginMax},
                                 {"password", UserAccount::kPasswordMax},
                                 {"name", UserAccount::kNameMax}};

}  // namespace

bool parseUserList(std::string_view all, const std::string& name, UserAccounts& accounts,
                   std::string& error) {
  if (const std::string problem = lineEndProblem(all, '\t'); !problem.empty()) {
    error = name + ": " + problem;
    return false;
  }
  const std::vector<std::string_view> lines = splitTextLines(all, kUserCount);
  // Too many or too few lines fail before any field is checked.
  if (lines.size() != kUserCount) {
    error = lines.size() > kUserCount
                ? format("%s has more than %zu lines; a user list has exactly %zu", name.c_str(),
                         kUserCount, kUserCount)
                : format("%s has %zu lines; a user list has exactly %zu", name.c_str(),
                         lines.size(), kUserCount);
    return false;
  }
  UserAccounts read;
  std::vector<std::string> problems;
  for (size_t i = 0; i < kUserCount; ++i) {
    std::string_view rest = lines[i];
    std::vector<std::string_view> fields;
    // Every tab ends a field, so "a\tb\tc\td" yields four fields and is refused.
    for (size_t tab = rest.find('\t'); tab != std::string_view::npos; tab = rest.find('\t')) {
      fields.push_back(rest.substr(0, tab));
      rest.remove_prefix(tab + 1);
    }
    fields.push_back(rest);
    if (fields.size() != std::size(kFields)) {
      problems.push_back(format("%s line %zu: %zu fields; login, password and name are three",
                                name.c_str(), i + 1, fields.size()));
      // The remaining lines are still checked, so one error lists the problems of every line.
      continue;
    }
    for (size_t f = 0; f < fields.size(); ++f) {
      // A field that is both too long and holds a zero byte is reported only for its length.
      if (fields[f].size() > kFields[f].maxChars)
        problems.push_back(format("%s line %zu: %s of %zu characters; at most %zu", name.c_str(),
                                  i + 1, kFields[f].what, fields[f].size(), kFields[f].maxChars));
      else if (fields[f].find('\0') != std::string_view::npos)
        problems.push_back(
            format("%s line %zu: %s holds a zero byte", name.c_str(), i + 1, kFields[f].what));
    }
    read[i] = {std::string(fields[0]), std::string(fields[1]), std::string(fields[2])};
  }
  if (!problems.empty()) {
    error.clear();
    // Problems are joined with newlines, so two bad lines give a two-line error.
    for (const std::string& p : problems) error += (error.empty() ? "" : "\n") + p;
    return false;
  }
  // On any failure the accounts stay as they were.
  accounts = read;
  return true;
}

bool readUserList(const std::string& path, UserAccounts& accounts, std::string& error) {
  const std::optional<Bytes> bytes = readFileBytes(path, kUserListLimit, error);
  if (!bytes) return false;
  return parseUserList(asText(*bytes), path, accounts, error);
}

std::optional<UserList> parseUserListKept(std::string_view content, const std::string& name,
                                          std::string& error) {
  const std::vector<std::string_view> lines = splitTextLines(content, kUserCount);
  // Only exactly ten lines, each with exactly one tab, count as the passwordless form. Any other
  // text goes through the three-field rules, and its errors come from those rules.
  bool twoFields = lines.size() == kUserCount;
  for (std::string_view line : lines)
    twoFields = twoFields && std::count(line.begin(), line.end(), '\t') == 1;
  UserList list;
  list.passwords = !twoFields;
  if (!twoFields) {
    if (!parseUserList(content, name, list.accounts, error)) return std::nullopt;
    return list;
  }
  // "login\tname" read as "login\t\tname": an empty password.
  std::string withEmpty;
  for (std::string_view line : lines) {
    const size_t tab = line.find('\t');
    // "ab\tBob" becomes "ab\t\tBob\n".
    withEmpty.append(line.substr(0, tab)).append("\t\t").append(line.substr(tab + 1)).append("\n");
  }
  if (!parseUserList(withEmpty, name, list.accounts, error)) return std::nullopt;
  return list;
}

std::string userListText(const UserAccounts& accounts, bool passwords) {
  std::string text;
  for (const UserAccount& a : accounts)
    text += a.login + "\t" + (passwords ? a.password + "\t" : "") + a.name + "\r\n";
  return text;
}

}  // namespace vantor
