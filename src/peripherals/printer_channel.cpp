/*
 * Runs the raw TCP channel of the printer page. The socket's events go to the nested Events
 * listener, which writes to Memo5 and stops a running send. PrSendClick starts TimPr, and each
 * tick writes the next chunk of the zero-terminated label until its zero byte is reached. The
 * timer's enabled state is the only sending flag, so both stop and the tick test it.
 */
#include "peripherals/printer_channel.h"

#include "base/text_format.h"
#include "peripherals/memo_text.h"

namespace vantor {

const char* const kRateItems[kRateCount] = {"9600\t",  "14400\t", "19200\t", "38400\t",
                                            "56000\t", "57600\t", "115200"};

int timPrIntervalMs(int rateIndex) {
  if (rateIndex < 0) rateIndex = 0;
  if (rateIndex >= kRateCount) rateIndex = kRateCount - 1;
  // Index 2 (19200) gives 1050 − 320 = 730 ms. An index out of range is clamped to 0 or 6 first.
  return 1050 - 160 * rateIndex;
}

class PrinterChannel::Events final : public SocketListener {
 public:
  explicit Events(PrinterChannel& c) : c_(c) {}
  void socketConnected() override {
    c_.memo5_.append("Connect Pr");
    c_.changed();
  }
  void socketDisconnected() override {
    c_.memo5_.append("Disconnect Pr");
    c_.stop("Send Pr stopped: the printer disconnected");
    c_.changed();
  }
  void socketRead(ByteView bytes) override {
    appendMemoText(c_.memo5_, asText(bytes));
    c_.changed();
  }
  // A close by the printer is a disconnect, told by the event that follows.
  void socketClosedByPeer(const std::string&) override {}
  void socketError(const std::string& why) override {
    c_.lanPrint_->close();
    c_.stop("Send Pr stopped: the printer connection failed");
    c_.shell_.alert(format("Printer port %u: %s", kPrinterPort, why.c_str()));
  }

 private:
  PrinterChannel& c_;
};

PrinterChannel::PrinterChannel(Shell& shell, Seams& seams, const LabelBuffer& label,
                               BoundedLog& memo5)
    : shell_(shell),
      label_(label),
      memo5_(memo5),
      lanPrint_(seams.makeSocket()),
      timPr_(seams.makeTimer()),
      events_(std::make_unique<Events>(*this)) {
  lanPrint_->setListener(events_.get());
  timPr_->setCallback([this] { TimPrTimer(); });
  timPr_->setInterval(timPrIntervalMs(0));
}

// Cleared here because events_ is destroyed before lanPrint_, and the socket must not call a freed
// listener in between.
PrinterChannel::~PrinterChannel() { lanPrint_->setListener(nullptr); }

void PrinterChannel::Button2Click(const std::string& host) {
  lanPrint_->open(host, kPrinterPort);
  shell_.log("Connect Pr");
}

void PrinterChannel::PrDiscClick() {
  lanPrint_->close();
  shell_.log("Disconnect Pr");
}

void PrinterChannel::stop(const char* why) {
  // Returns early so that Memo5 gets a stop reason only when a send was running.
  if (!timPr_->enabled()) return;
  timPr_->setEnabled(false);
  memo5_.append(why);
}

void PrinterChannel::PrSendClick(int rateIndex) {
  if (!lanPrint_->connected()) {
    memo5_.append("Send Pr: the printer is not connected (Conn)");
    changed();
    return;
  }
  timPr_->setInterval(timPrIntervalMs(rateIndex));
  timPr_->setEnabled(true);
  sendPos_ = 0;
  // The first chunk goes out at once rather than one period later.
  TimPrTimer();
  memo5_.append("Send Pr");
  changed();
}

void PrinterChannel::TimPrTimer() {
  if (!timPr_->enabled()) return;
  size_t n = 0;
  while (n < kRawChunk && label_.at(sendPos_ + n) != 0) ++n;
  if (n > 0) lanPrint_->write(label_.span(sendPos_, n));
  sendPos_ += n;
  if (label_.at(sendPos_) == 0) {
    timPr_->setEnabled(false);
    memo5_.append("Send Pr ok");
  }
  changed();
}

}  // namespace vantor
