#include "termination/program_end.h"

#include <algorithm>

#include "termination/critical_error.h"
#include "termination/fatal_report.h"

namespace talvex {
namespace {

constexpr int kNormalExit = 0;

}  // namespace

ProgramEnd::ProgramEnd(Dos& dos)
    : dos_(dos),
      inputIsConsole_(dos.IsConsole(StandardHandle::kInput)),
      outputIsConsole_(dos.IsConsole(StandardHandle::kOutput)) {}

void ProgramEnd::EndProgram() {
  CloseOpenFiles();
  dos_.Terminate(kNormalExit);
}

void ProgramEnd::RaiseFatalError(int errorCode, CallSite where) {
  // A failure while the report is made, as out of memory in a host's
  // console, ends the run there instead of starting the report again.
  if (reporting_) dos_.Terminate(kFatalExitStatus);
  reporting_ = true;
  dos_.WriteConsole(FatalReport(errorCode, where).Bytes());
  CloseOpenFiles();
  if (inputIsConsole_ && outputIsConsole_) WaitForKeyPrompt();
  dos_.Terminate(kFatalExitStatus);
}

void ProgramEnd::EndOnCriticalError(const DosStatus& status, CallSite where) {
  if (status.critical) RaiseFatalError(CriticalErrorCode(status), where);
}

void ProgramEnd::Check(const DosStatus& status, int errorCode, CallSite where) {
  EndOnCriticalError(status, where);
  if (!status.Ok()) RaiseFatalError(errorCode, where);
}

void ProgramEnd::Check(const DosStatus& status, int (*errorCodeFor)(const DosStatus&), CallSite where) {
  if (!status.Ok()) Check(status, errorCodeFor(status), where);
}

void ProgramEnd::FileOpened(DosHandle handle) { openFiles_.push_back(handle); }

void ProgramEnd::FileClosed(DosHandle handle) { std::erase(openFiles_, handle); }

void ProgramEnd::CloseOpenFiles() {
  // Output files hold no unwritten bytes here: make.bat is closed before
  // the normal end, and a failed write drops what it could not write.
  for (DosHandle handle : openFiles_) dos_.Close(handle);
  openFiles_.clear();
}

void ProgramEnd::WaitForKeyPrompt() {
  dos_.WriteConsole("\r\nPress any key to return to system");
  dos_.WaitForKey();
  dos_.WriteConsole("\r\n");
}

}  // namespace talvex
