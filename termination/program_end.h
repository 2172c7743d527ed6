// The two ends of a run: the normal end and the fatal error report.
#pragma once

#include <vector>

#include "platform/dos.h"
#include "termination/call_site.h"

namespace talvex {

class ProgramEnd {
 public:
  explicit ProgramEnd(Dos& dos) : dos_(dos) {}

  // Notes, once at start, whether standard input and output are the console.
  void Start();

  // Normal end: closes every open file and exits with status 0, silently.
  [[noreturn]] void EndProgram();

  // Writes the report, closes every open file, waits for a key when both
  // standard handles are the console, and exits with status 255.
  [[noreturn]] void RaiseFatalError(
      int errorCode, CallSite where = CallSite::Current());

  // The critical-error handler: a hardware fault ends the run with its
  // message, whatever operation met it.
  void EndOnCriticalError(const DosStatus& status,
                          CallSite where = CallSite::Current());

  // The files the ends must close.
  void FileOpened(DosHandle handle);
  void FileClosed(DosHandle handle);

 private:
  void CloseOpenFiles();
  void WaitForKeyPrompt();

  Dos& dos_;
  bool inputIsConsole_ = false;
  bool outputIsConsole_ = false;
  std::vector<DosHandle> openFiles_;
};

}  // namespace talvex
