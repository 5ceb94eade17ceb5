// dialgp: converts between the dial readings of a hyperbolic radio-navigation receiver and
// geographic position. Without arguments it runs the console dialogue; with a command (fix,
// readings, calibrate, chains, --help) it converts whole lists.
#include "app/run_program.h"
#include "cli/batch_commands.h"
#include "recordio/platform.h"

int main(int argc, char** argv) {
  if (argc > 1) return dialgp::RunBatch(argc, argv);
  dialgp::ConnectPlatform(dialgp::SystemPlatform());
  dialgp::RunProgram();
}
