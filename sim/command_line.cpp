/*
 * Turns the simulator's argument list into a CommandLine. parse walks the arguments once, and each
 * option accepts either "--opt=value" or "--opt value". It stops at the first bad argument with an
 * Error outcome and a message, or at "-h"/"--help" with a Help outcome. Fault modes are checked by
 * adding them to a throw-away FaultSet, but only their text is kept, in the given order. usage
 * builds the help text around FaultSet::modeHelp, so its fault list follows the mode table.
 */
#include "command_line.h"

#include "fault_set.h"

namespace rwsim {

namespace {

// Splits "--opt=value" or takes the value from the next argument.
bool takeValue(const QStringList& args, qsizetype& i, const QString& option, QString& value) {
  const QString& arg = args[i];
  // The "=" form wins. "--host=" gives an empty value and still returns true, leaving the option's
  // own check to reject it.
  if (arg.startsWith(option + QLatin1Char('='))) {
    value = arg.mid(option.size() + 1);
    return true;
  }
  // The separate form consumes the next argument by advancing i, so the caller's loop skips it. An
  // option given last, with nothing after it, fails here.
  if (arg == option && i + 1 < args.size()) {
    value = args[++i];
    return true;
  }
  return false;
}

bool isOption(const QString& arg, const QString& option) {
  // A match needs the exact name or the name plus "=", so "--hosts" is not taken as "--host" and
  // ends at the unknown-argument error.
  return arg == option || arg.startsWith(option + QLatin1Char('='));
}

CommandLine failed(QString error) {
  CommandLine result;
  result.outcome = CommandLine::Outcome::Error;
  result.error = std::move(error);
  return result;
}

}  // namespace

bool isLoopbackV4(const QHostAddress& address) {
  return address.protocol() == QAbstractSocket::IPv4Protocol &&
         address.isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8);
}

CommandLine CommandLine::parse(const QStringList& arguments) {
  CommandLine result;
  // Used only to validate fault mode names and values; its state is thrown away.
  FaultSet check;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    QString value;
    // Help is checked argument by argument, so an earlier bad argument returns its error before a
    // later --help is reached, and arguments after --help are never checked.
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      result.outcome = Outcome::Help;
      return result;
    }
    if (isOption(arg, QStringLiteral("--host"))) {
      if (!takeValue(arguments, i, QStringLiteral("--host"), value)) {
        return failed(QStringLiteral("--host needs an address, e.g. --host 127.0.0.2"));
      }
      const QHostAddress address(value);
      // isNull also catches text that is not a numeric address, such as a host name.
      if (address.isNull() || !isLoopbackV4(address)) {
        return failed(QStringLiteral("refusing host '%1': the simulator listens only on "
                                     "loopback addresses 127.0.0.0/8")
                          .arg(value));
      }
      result.host = address;
      continue;
    }
    if (isOption(arg, QStringLiteral("--tables"))) {
      if (!takeValue(arguments, i, QStringLiteral("--tables"), value) ||
          (value != QLatin1String("standard") && value != QLatin1String("full"))) {
        return failed(QStringLiteral("--tables needs 'standard' or 'full'"));
      }
      result.fullTables = value == QLatin1String("full");
      continue;
    }
    if (isOption(arg, QStringLiteral("--log-events"))) {
      bool ok = false;
      // Without a value, n is -1 and ok stays false, so a missing value and a bad one give the
      // same message.
      const int n =
          takeValue(arguments, i, QStringLiteral("--log-events"), value) ? value.toInt(&ok) : -1;
      if (!ok || n < 0 || n > 100000) {
        return failed(QStringLiteral("--log-events needs a count from 0 to 100000"));
      }
      result.logEvents = n;
      continue;
    }
    if (isOption(arg, QStringLiteral("--integrator-period"))) {
      bool ok = false;
      if (takeValue(arguments, i, QStringLiteral("--integrator-period"), value)) {
        // The value is written straight into the result. On a bad value, parse returns an error
        // result, so the stored number is never used.
        result.integratorPeriod = value.toInt(&ok);
      }
      if (!ok || result.integratorPeriod < 0 || result.integratorPeriod > 3600) {
        return failed(QStringLiteral("--integrator-period needs seconds from 0 to 3600"));
      }
      continue;
    }
    if (isOption(arg, QStringLiteral("--products"))) {
      bool number = false;
      const int n =
          takeValue(arguments, i, QStringLiteral("--products"), value) ? value.toInt(&number) : -1;
      if (!number || n < 0 || n > 500) {
        return failed(QStringLiteral("--products needs a number of products from 0 to 500"));
      }
      result.products = n;
      continue;
    }
    if (isOption(arg, QStringLiteral("--seed"))) {
      bool ok = false;
      // ok is false for a missing value and for empty, negative or out-of-range text.
      if (takeValue(arguments, i, QStringLiteral("--seed"), value)) result.seed = value.toUInt(&ok);
      if (!ok) return failed(QStringLiteral("--seed needs a number 0 .. 4294967295"));
      continue;
    }
    if (isOption(arg, QStringLiteral("--fault"))) {
      if (!takeValue(arguments, i, QStringLiteral("--fault"), value)) {
        return failed(QStringLiteral("--fault needs a mode, see --help"));
      }
      // Giving the same coded mode twice overwrites its code in check, but both texts stay in
      // faults, in order.
      if (const auto error = check.add(value.toStdString())) {
        return failed(QString::fromStdString(*error));
      }
      result.faults.push_back(value);
      continue;
    }
    // Positional arguments are not accepted.
    return failed(QStringLiteral("unknown argument '%1', see --help").arg(arg));
  }
  return result;
}

// The text between the two literals comes from FaultSet::modeHelp, one padded line per fault mode.
QString CommandLine::usage() {
  return QStringLiteral(
             "Usage: rw4000-sim [OPTIONS]\n"
             "\n"
             "A simulated RW4000 line controller on loopback. It listens on ports 47000\n"
             "(main), 49000, 46000, 47001 and 46990 of HOST, then prints\n"
             "'rw4000-sim listening on HOST'. SIGTERM or SIGINT ends it cleanly.\n"
             "\n"
             "Options:\n"
             "  --host ADDR              address to listen on, inside 127.0.0.0/8\n"
             "                           (default 127.0.0.1)\n"
             "  --tables SHAPE           the parameter tables: 'standard' (default), seven\n"
             "                           tables of a commissioned line, or 'full', ten\n"
             "                           tables of fifty parameters\n"
             "  --log-events N           events in the device's event log, 0 to 100000\n"
             "                           (default 5000)\n"
             "  --products N             the products the device holds at start, 0 to 500\n"
             "                           (default 25); each has a code, a description, a\n"
             "                           lot and seven numbers\n"
             "  --seed N                 the weight trace's seed (default 1); equal seeds,\n"
             "                           equal traces\n"
             "  --fault MODE             turn on a fault mode; may be given several times\n"
             "  --integrator-period S    every S seconds send a request on 49000 and a\n"
             "                           message on 46000 (default 0: only on the control\n"
             "                           line)\n"
             "  -h, --help               show this text\n"
             "\n"
             "Fault modes:\n") +
         QString::fromStdString(FaultSet::modeHelp()) +
         QStringLiteral(
             "\n"
             "Control on standard input, one command per line:\n"
             "  fault MODE     turn on a fault mode while running\n"
             "  clear          turn all fault modes off\n"
             "  integrator send CODE  send device request CODE (0 .. 499) on port 49000\n"
             "Replies to control lines go to standard error. End of input is ignored.\n"
             "\n"
             "Exit codes: 0 stopped by signal, 1 a port could not be opened, 2 bad arguments.\n");
}

}  // namespace rwsim
