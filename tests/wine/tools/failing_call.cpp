// failing_call: talvex.exe's whole run, with one call of the Windows
// host's table failing. TALVEX_FAIL names it: "ReadFile 3 5" fails the
// third ReadFile with error 5. Once it has failed a call it writes the
// file TALVEX_FAILED names, so that a sweep knows when N has passed the
// run's last call of that kind.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "driver/build_driver.h"
#include "platform/host.h"
#include "platform/win32/system_calls.h"
#include "termination/program_end.h"

namespace {

using talvex::win32::sys::SystemCalls;

int failAt = 0, calls = 0;
DWORD error = 0;

template <auto Entry, class Call>
struct Failing;

template <auto Entry, class Result, class... Arguments>
struct Failing<Entry, Result(WINAPI*)(Arguments...)> {
  static inline Result(WINAPI* real)(Arguments...) = nullptr;
  static inline Result failure{};

  static Result WINAPI Call(Arguments... arguments) {
    if (++calls != failAt) return real(arguments...);
    if (const char* failed = std::getenv("TALVEX_FAILED"))
      if (std::FILE* record = std::fopen(failed, "w")) std::fclose(record);
    SetLastError(error);
    return failure;
  }
};

template <auto Entry, class Result>
void Fail(Result failure) {
  using Wrapped = Failing<Entry, std::remove_reference_t<decltype(talvex::win32::sys::calls.*Entry)>>;
  Wrapped::real = talvex::win32::sys::calls.*Entry;
  Wrapped::failure = failure;
  talvex::win32::sys::calls.*Entry = &Wrapped::Call;
}

// The kinds a sweep fails, each as the call reports a failure.
void Arm(const std::string& call) {
  if (call == "CreateFileW") Fail<&SystemCalls::CreateFileW>(INVALID_HANDLE_VALUE);
  if (call == "FindFirstFileW") Fail<&SystemCalls::FindFirstFileW>(INVALID_HANDLE_VALUE);
  if (call == "ReadFile") Fail<&SystemCalls::ReadFile>(FALSE);
  if (call == "GetFileInformationByHandle") Fail<&SystemCalls::GetFileInformationByHandle>(FALSE);
  if (call == "LockFileEx") Fail<&SystemCalls::LockFileEx>(FALSE);
  if (call == "WriteFile") Fail<&SystemCalls::WriteFile>(FALSE);
  if (call == "CreateProcessA") Fail<&SystemCalls::CreateProcessA>(FALSE);
  if (call == "WaitForSingleObject") Fail<&SystemCalls::WaitForSingleObject>(WAIT_FAILED);
  if (call == "GetStdHandle") Fail<&SystemCalls::GetStdHandle>(INVALID_HANDLE_VALUE);
  if (call == "GetConsoleMode") Fail<&SystemCalls::GetConsoleMode>(FALSE);
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* plan = std::getenv("TALVEX_FAIL")) {
    std::istringstream words(plan);
    std::string call;
    words >> call >> failAt >> error;
    Arm(call);
  }
  talvex::Dos& dos = talvex::HostDos(argc, argv);
  talvex::ProgramEnd end(dos);
  talvex::Program program{dos, end};
  talvex::RunBuildDriver(program);
}
