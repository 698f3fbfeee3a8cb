// The `holdrun` executable's commands.
#pragma once

namespace hr::app {

/// Parses the command line and runs the chosen command; returns the process exit code
/// (2 for bad flags or files).
int Main(int argc, char** argv);

}  // namespace hr::app
