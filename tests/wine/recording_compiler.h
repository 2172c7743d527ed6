// The stand-in RC of the Wine tests, an RC.BAT for Wine's cmd: it records
// the arguments it receives in args.txt in the directory it runs in.
#pragma once

namespace talvex::testing {

inline constexpr char kRecordingCompiler[] = "@echo off\r\necho %*> args.txt\r\n";

}  // namespace talvex::testing
