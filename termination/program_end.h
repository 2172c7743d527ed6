// The two ends of a run: the normal end and the fatal error report.
#pragma once

#include <vector>

#include "platform/dos.h"
#include "termination/call_site.h"

namespace talvex {

class ProgramEnd {
 public:
  // Notes, once at start, whether standard input and output are the console.
  explicit ProgramEnd(Dos& dos);

  // Normal end: closes every open file and exits with status 0, silently.
  [[noreturn]] void EndProgram();

  // Writes the report, closes every open file, waits for a key when both
  // standard handles are the console, and exits with status 255.
  [[noreturn]] void RaiseFatalError(int errorCode, CallSite where = CallSite::Current());

  // The critical-error handler: a hardware fault ends the run with its
  // message, whatever operation met it.
  void EndOnCriticalError(const DosStatus& status, CallSite where = CallSite::Current());

  // The check of a DOS call's result: a hardware fault ends the run as
  // above, any other failure with `errorCode`. The location is the
  // caller's, so each failing call reports its own.
  void Check(const DosStatus& status, int errorCode, CallSite where = CallSite::Current());
  // The same with the error number chosen by the status.
  void Check(const DosStatus& status, int (*errorCodeFor)(const DosStatus&),
             CallSite where = CallSite::Current());

  // The files the ends must close.
  void FileOpened(DosHandle handle);
  void FileClosed(DosHandle handle);

 private:
  void CloseOpenFiles();
  void WaitForKeyPrompt();

  Dos& dos_;
  const bool inputIsConsole_;
  const bool outputIsConsole_;
  std::vector<DosHandle> openFiles_;
  bool reporting_ = false;
};

}  // namespace talvex
