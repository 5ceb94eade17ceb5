// dialgp: converts between the dial readings of a hyperbolic radio-navigation receiver and
// geographic position.
#include "app/run_program.h"
#include "recordio/platform.h"

int main() {
  dialgp::ConnectPlatform(dialgp::SystemPlatform());
  dialgp::RunProgram();
}
