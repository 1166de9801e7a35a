#pragma once

// Entry of the application library: creates the application, shows the
// window and runs until it closes. Returns the process exit code.
int tavrixRun(int argc, char **argv);
