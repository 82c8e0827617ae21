// The vexplot commands: samples, render, demo and screenshots, with --help and --version. Exit
// status 0 on success, 1 when the work fails (unreadable input, invalid description, unwritable output) and
// 2 for a command line it cannot take, or for a demo window without a display.
#pragma once

namespace vex::tool {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

int RunVexplot(int Argc, char** Argv);

// The tool's answer to signals, for its main: a write past the file-size limit (SIGXFSZ) or into a
// closed pipe (SIGPIPE) fails as an error instead of ending the process, and SIGINT, SIGTERM and
// SIGHUP remove the temporary files of unfinished saves before the process ends.
void InstallSignalHandlers();

}  // namespace vex::tool
