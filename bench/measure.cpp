// Runs commands in interleaved rounds and prints, for each, the median
// wall time, the peak resident memory over all its runs, and the shortest
// and longest wall time. Standard
// output goes to a pipe that is read to the end, so no command can take a
// shortcut for /dev/null.
//
//   measure ROUNDS 'label=command arg...' ...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Command {
  std::string label;
  std::vector<std::string> argv;
  std::vector<double> seconds;
  long peakKilobytes = 0;
};

Command Parse(const std::string& text) {
  Command command;
  const std::size_t equals = text.find('=');
  command.label = text.substr(0, equals);
  std::istringstream words(text.substr(equals + 1));
  for (std::string word; words >> word;) command.argv.push_back(word);
  return command;
}

void RunOnce(Command& command) {
  int output[2];
  if (pipe(output) != 0) std::exit(2);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& word : command.argv) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(output[1]);
  char buffer[65536];
  while (read(output[0], buffer, sizeof buffer) > 0) {
  }
  close(output[0]);
  int status;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  command.seconds.push_back(elapsed.count());
  command.peakKilobytes = std::max(command.peakKilobytes, usage.ru_maxrss);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: measure ROUNDS 'label=command...' ...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  std::vector<Command> commands;
  for (int i = 2; i < argc; ++i) commands.push_back(Parse(argv[i]));
  for (Command& command : commands) RunOnce(command);  // warm the page cache
  for (Command& command : commands) command.seconds.clear();
  for (int round = 0; round < rounds; ++round)
    for (Command& command : commands) RunOnce(command);
  for (Command& command : commands) {
    std::sort(command.seconds.begin(), command.seconds.end());
    std::printf("%s\t%.6f\t%ld\t%.6f\t%.6f\n", command.label.c_str(),
                command.seconds[command.seconds.size() / 2], command.peakKilobytes, command.seconds.front(),
                command.seconds.back());
  }
}
