/*
 * Runs alert programs as child processes: Run starts one at once while a slot is free, queues it
 * when all are taken, and drops it when the queue is full too. Start connects each child's signals
 * to lambdas holding a raw pointer to it, so the child must outlive those connections. A process
 * that ended and one that never started both come to Finished, which logs a failure, frees the
 * slot and lets StartWaiting fill it in order of arrival.
 */
#include "qt/alert_program_runner.h"

#include <sys/prctl.h>

#include <csignal>

#include <QProcessEnvironment>
#include <QTimer>

#include <algorithm>

#include <fmt/format.h>

namespace sv {

namespace {

constexpr qint64 kMaxErrorBytes = 4096;

}  // namespace

AlertProgramRunner::~AlertProgramRunner() {
  // Programs still running at exit are ended, not left behind.
  for (auto& child : running_) {
    // Disconnected first, so that the kill cannot call Finished, which would erase from running_
    // while this loop walks it and start queued programs.
    QObject::disconnect(&child->process, nullptr, nullptr, nullptr);
    child->process.kill();
    child->process.waitForFinished(1000);
  }
}

void AlertProgramRunner::Run(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::pair<std::string, std::string>>& environment) {
  Job job{program, arguments, environment};
  if (running_.size() < kMaxRunning) {
    Start(std::move(job));
    return;
  }
  if (waiting_.size() >= kMaxWaiting) {
    if (!droppedSaid_) log_(fmt::format("Alert program {}: too many at once, later alerts dropped", program));
    droppedSaid_ = true;
    return;
  }
  waiting_.push_back(std::move(job));
}

void AlertProgramRunner::Start(Job job) {
  auto child = std::make_unique<Child>();
  Child* c = child.get();
  c->program = job.program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : job.environment) env.insert(QString::fromStdString(name), QString::fromStdString(value));
  QStringList args;
  for (const std::string& a : job.arguments) args << QString::fromStdString(a);
  c->process.setProcessEnvironment(env);
  c->process.setStandardInputFile(QProcess::nullDevice());
  c->process.setStandardOutputFile(QProcess::nullDevice());
  c->process.setProgram(QString::fromStdString(job.program));
  c->process.setArguments(args);
  // The program leaves with Sorvanta: the exit never waits for it, and no alert's program
  // outlives the run that started it.
  c->process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  QObject::connect(&c->process, &QProcess::readyReadStandardError, this, [c] {
    const QByteArray bytes = c->process.readAllStandardError();
    // The pipe is drained in full, but only what fits under the cap is kept: with 4000 bytes held
    // and 500 arriving, room is 96 and the other 404 are dropped.
    const auto room = std::max<qint64>(0, kMaxErrorBytes - static_cast<qint64>(c->errors.size()));
    c->errors.append(bytes.constData(), static_cast<std::size_t>(std::min<qint64>(room, bytes.size())));
  });
  QObject::connect(&c->process, &QProcess::finished, this,
                   [this, c](int code, QProcess::ExitStatus status) { Finished(c, code, status); });
  QObject::connect(&c->process, &QProcess::errorOccurred, this, [this, c](QProcess::ProcessError error) {
    // A crash also emits finished and is dealt with there; a process that failed to start never
    // does, so its slot is freed from here.
    if (error != QProcess::FailedToStart) return;
    log_(fmt::format("Alert program {} could not be started: {}", c->program, c->process.errorString().toStdString()));
    Finished(c, -1, QProcess::CrashExit);
  });
  c->limit.setSingleShot(true);
  QObject::connect(&c->limit, &QTimer::timeout, this, [c] {
    c->timedOut = true;
    c->process.kill();
  });
  c->limit.start(static_cast<int>(limit_.count()));
  // Listed before start(), because a start that fails at once may reach Finished from inside that
  // call, and Finished ignores a child it cannot find here.
  running_.push_back(std::move(child));
  c->process.start();
}

void AlertProgramRunner::Finished(Child* c, int code, QProcess::ExitStatus status) {
  const auto at = std::find_if(running_.begin(), running_.end(), [c](const auto& p) { return p.get() == c; });
  if (at == running_.end()) return;
  // Picks out the call from the errorOccurred handler, which passes -1 and has logged the reason
  // already.
  const bool startFailed = c->process.error() == QProcess::FailedToStart && c->process.state() == QProcess::NotRunning &&
                           code == -1;
  if (!startFailed) {
    std::string first = c->errors.substr(0, c->errors.find('\n'));
    if (!first.empty()) first = ": " + first;
    // Tested before the exit status, since the kill at the limit also ends the process with
    // CrashExit.
    if (c->timedOut)
      log_(fmt::format("Alert program {} ended after its limit of {} s", c->program, limit_.count() / 1000.0));
    else if (status == QProcess::CrashExit)
      log_(fmt::format("Alert program {} ended by a signal{}", c->program, first));
    else if (code != 0)
      log_(fmt::format("Alert program {} failed with exit status {}{}", c->program, code, first));
  }
  c->limit.stop();
  // The process object may still be inside its own signal: it goes once the loop is back.
  std::unique_ptr<Child> done = std::move(*at);
  running_.erase(at);
  QObject::disconnect(&done->process, nullptr, this, nullptr);
  QObject::disconnect(&done->limit, nullptr, this, nullptr);
  // The capture alone keeps the child alive until the timer fires; the body has nothing to do.
  QTimer::singleShot(0, this, [gone = std::shared_ptr<Child>(std::move(done))] {});
  StartWaiting();
}

void AlertProgramRunner::StartWaiting() {
  while (running_.size() < kMaxRunning && !waiting_.empty()) {
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    Start(std::move(job));
  }
  // With the queue empty again, a later overflow gets its own line in the log; until then one line
  // covers the whole burst.
  if (waiting_.empty()) droppedSaid_ = false;
}

}  // namespace sv
