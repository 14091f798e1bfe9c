/*
 * Sets up the device to stand in for the integrator. prepare loads the optional label, sets
 * recOpen, mobOpen and the answer selector, and prints every traffic line. connected starts the
 * status poll that keeps the main link checked, and an optional timer that ends the run.
 */
#include "cli/integrator_command.h"

#include <CLI/CLI.hpp>
#include <QDateTime>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "base/printable_text.h"

namespace vantor {

void IntegratorCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* cmd = app.add_subcommand(
      "integrator",
      "Stand in for the plant's integrator on the device's ports 49000 and 46000: answer the "
      "device's requests and log every message received and sent, one line each.");
  auto answer = std::make_shared<int>(1);
  auto seconds = std::make_shared<double>(0);
  cmd->add_option("--answer", *answer, "the answer selector (SelReg); 0 refuses every request")
      ->check(CLI::Range(0, 2000))
      ->capture_default_str();
  cmd->add_option("--seconds", *seconds, "end after this many seconds (default: run until stopped)")
      ->check(CLI::Range(0.0, 86400.0));
  auto label = std::make_shared<std::string>();
  cmd->add_option("--label", *label,
                  "a label file to send when the device asks for it (its request 82)");
  cmd->callback([&chosen, answer, seconds, label] {
    chosen = std::make_unique<IntegratorCommand>(*answer, *seconds, *label);
  });
}

void IntegratorCommand::prepare(CtlSession& session) {
  Device& d = session.device();
  // A label that fails to load ends the run with kExitFile and the printer's last memo5 line,
  // before any connection.
  if (!label_.empty() && !d.labelPrinter.SetPrintClick(label_)) {
    session.fail(kExitFile, d.labelPrinter.controls.memo5.back());
    return;
  }
  d.connection.controls.recOpen = true;
  d.connection.controls.mobOpen = true;
  d.integrator.controls.selReg = answer_;
  // Each line carries the local time to the millisecond, the port, the direction and the printable
  // text. It is flushed at once so a pipe sees it immediately.
  trafficId_ = d.integrator.onTraffic.connect([](const IntegratorTraffic& t) {
    const QByteArray stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
    std::printf("%s %u %s %s\n", stamp.constData(), t.port, t.sent ? ">" : "<",
                printableText(t.text).c_str());
    std::fflush(stdout);
  });
}

void IntegratorCommand::connected(CtlSession& session) {
  // The status poll keeps the main link checked (and the session's deadline fresh).
  session.device().connection.SelAutoClick(PollMode::Deb);
  // A value of 0 means run until stopped. Otherwise the time is rounded up to whole milliseconds:
  // 1.0005 s gives 1001 ms. The lambda holds session by reference.
  if (seconds_ > 0)
    QTimer::singleShot(static_cast<int>(std::ceil(seconds_ * 1000)), Qt::PreciseTimer,
                       [&session] { session.finish(kExitOk); });
}

}  // namespace vantor
