// The chain and secondaries that a batch command's options name, checked in the datum's file
// before any row of the list is read, for every face of the batch commands.
#pragma once

#include <string>

#include "cli/command_line.h"
#include "stations/chain_catalog.h"

namespace dialgp {

// False, with `message`, when the options name a chain or secondaries the file does not have.
bool CheckOptionsChain(const BatchOptions& options, ChainCatalog& catalog, std::string& message);

}  // namespace dialgp
