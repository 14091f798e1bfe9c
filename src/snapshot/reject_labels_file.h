#pragma once
// The reject-label block as a snapshot keeps it: the seven texts, one a line
// as in a reject-text file, followed by the seven values, one decimal number
// (0 .. 65535) a line, in the order of GridErLb rows 1 .. 7. A file of the
// seven texts alone (as older snapshots hold it) is taken too: its values are
// unknown.
#include <optional>
#include <string>
#include <string_view>

#include "peripherals/reject_labels.h"
#include "peripherals/reject_text_file.h"

namespace vantor {

struct RejectLabelsFile {
  RejectTexts texts;
  RejectValues values;  // all unknown in a file of texts only
  bool hasValues() const { return values[0].has_value(); }
};

// The file in `content`; nothing, with the reason, when it holds neither
// seven texts nor seven texts and seven values.
std::optional<RejectLabelsFile> parseRejectLabelsFile(std::string_view content,
                                                      const std::string& name, std::string& error);
// The file's text, each line ending in CR LF; only the texts when the values
// are unknown. Nothing, with the reason, when a text cannot be kept in it.
std::optional<std::string> rejectLabelsFileText(const RejectLabelsFile& file, std::string& error);

}  // namespace vantor
