#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <string>
#include <vector>

namespace testsupport {

// How a program run to its end ended, with all it printed.
struct ProgramRun {
  bool exitedNormally = false;  // false: killed by a signal (an abort), or never finished
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Starts the demo's service program `program` with `arguments` in `environment` and reads the first
// line it prints, the address it serves on; empty when it prints none within `boundSeconds`. It
// serves until its input ends.
inline std::string startForAddress(QProcess& service, const char* program, const QStringList& arguments,
                                   const QProcessEnvironment& environment, double boundSeconds) {
  service.setProcessEnvironment(environment);
  service.start(program, arguments);
  const int boundMs = static_cast<int>(boundSeconds * 1000);
  if (!service.waitForStarted(boundMs)) return "";
  while (!service.canReadLine() && service.waitForReadyRead(boundMs)) {
  }
  return service.readLine().trimmed().toStdString();
}

// Runs `program` with `arguments` in `environment`, its input closed at once (the demo's service
// serves until its input ends), and waits at most `boundSeconds` for its end; one that is not done
// by then is killed and reads as never finished.
inline ProgramRun runProgram(const char* program, const std::vector<std::string>& arguments,
                             const QProcessEnvironment& environment, double boundSeconds) {
  QStringList list;
  for (const auto& argument : arguments) list << QString::fromStdString(argument);
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, list);
  process.closeWriteChannel();
  ProgramRun result;
  if (!process.waitForFinished(static_cast<int>(boundSeconds * 1000))) {
    process.kill();
    process.waitForFinished();
    return result;
  }
  result.exitedNormally = process.exitStatus() == QProcess::NormalExit;
  result.exitCode = process.exitCode();
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

}  // namespace testsupport
