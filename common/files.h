#pragma once

// Files as both programs handle them, one header per concern; each platform's implementation is in
// common/posix/ or common/windows/.
#include "common/atomic_file.h"
#include "common/fd.h"
#include "common/file_reader.h"
#include "common/file_state.h"
#include "common/file_writer.h"
#include "common/mapped_file.h"
#include "common/paths.h"
#include "common/signal_cleanup.h"
#include "common/test_switches.h"
