#pragma once
// The programs alert rules run: without a shell, the program and its arguments as the rule has
// them, the hit in the environment, standard input at its end. A few at once, more waiting in
// a short queue; each ended after the time limit; a failure is one line of the message log with
// its exit status and the first line it wrote on standard error.

#include <QObject>
#include <QProcess>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sv {

class AlertProgramRunner : public QObject {
  Q_OBJECT
 public:
  static constexpr std::size_t kMaxRunning = 3;
  static constexpr std::size_t kMaxWaiting = 8;

  using Log = std::function<void(const std::string&)>;
  explicit AlertProgramRunner(Log log) : log_(std::move(log)) {}
  ~AlertProgramRunner() override;

  void SetTimeLimit(std::chrono::milliseconds limit) { limit_ = limit; }
  void Run(const std::string& program, const std::vector<std::string>& arguments,
           const std::vector<std::pair<std::string, std::string>>& environment);
  std::size_t Running() const { return running_.size(); }

 private:
  struct Job {
    std::string program;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
  };
  struct Child {
    std::string program;
    QProcess process;
    QTimer limit;
    std::string errors;
    bool timedOut = false;
  };
  void Start(Job job);
  void Finished(Child* child, int code, QProcess::ExitStatus status);
  void StartWaiting();

  Log log_;
  std::chrono::milliseconds limit_{30000};
  std::vector<std::unique_ptr<Child>> running_;
  std::deque<Job> waiting_;
  bool droppedSaid_ = false;
};

}  // namespace sv
