#pragma once
// The steps of a restore that writes the device one request per step (a
// parameter table, a configuration block, a product), followed as the
// requests go out and their replies come back, so that a run that ends early
// says exactly where it stopped and what it had written.
#include <cstddef>
#include <string>
#include <vector>

namespace vantor {

// Why a run ended before its command finished.
enum class RunStop {
  ConnectionLost,  // the connection failed or was closed
  NoReply,         // no reply, or no good one, in time
  Refused,         // the device refused a request
  ShortReply,      // a reply shorter than its layout
};

// How a notice names the reason in brackets: "link lost", "no reply",
// "refused", "short reply".
const char* runStopText(RunStop why);

class WriteSteps {
 public:
  // noun: one step ("table"); names: each step's own name. Steps are counted
  // from 1 ("table 4 of 7 (Comunicacao)").
  WriteSteps(std::string noun, std::vector<std::string> names);
  // Steps known by their numbers from firstNumber on, as products are from 0
  // ("product 2 (3 of 25)").
  WriteSteps(std::string noun, size_t total, size_t firstNumber);

  // The request of the next step went out (a repeat of it counts once).
  void sent() { sent_ = true; }
  // Its reply came: the step is written.
  void confirmed();
  // Every step is written; what follows them (reading them back) is under way.
  bool allConfirmed() const { return confirmed_ >= total_; }

  // A run that ended before its first write.
  static std::string beforeWriting() { return "stopped before writing anything"; }
  // The notice of a run that ends now, for `why`, once the writing began;
  // `values` names what the written steps hold ("the values from bump.txt"):
  //   "Writing stopped at table 4 of 7 (link lost): tables 1-3 hold the values from bump.txt;
  //    table 4 (Comunicacao) was sent without a reply, so it may or may not hold them;
  //    tables 5-7 were not written"
  //   "Writing stopped at product 2 (3 of 5, refused): products 0-1 hold the values from p.csv;
  //    product 2 was refused by the device; products 3-4 were not written"
  //   "All 7 tables were written with the values from bump.txt; reading them back stopped
  //    (no reply)"
  // The window keeps it on the page until the user acts; vantorctl prints it.
  std::string stopText(RunStop why, const std::string& values) const;
  // What was and was not written by a run that stops now, once the writing
  // began: "tables 1-3 written; table 4 refused by the device; tables 5-7 not
  // written"; "all 7 tables written" once every step is.
  std::string writtenText(RunStop why) const;
  // Where the run stands: "table 4 of 7 (Comunicacao)", "product 2 (3 of 25)".
  std::string whereText() const;

 private:
  std::string steps(size_t first, size_t last) const;  // "tables 1-3", "table 4"

  std::string noun_;
  std::vector<std::string> names_;
  size_t total_;
  size_t firstNumber_ = 1;
  size_t confirmed_ = 0;
  bool sent_ = false;  // the request of step confirmed_ went out
};

}  // namespace vantor
