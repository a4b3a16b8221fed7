#pragma once

#include "services/LocalizedMessage.h"

#include <exception>

// The user-facing text of a failed probe, whatever it threw, kept to be
// written in the interface language when it is shown.
LocalizedMessage probeErrorMessage(const std::exception_ptr &error);
