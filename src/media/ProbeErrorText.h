#pragma once

#include <QString>

#include <exception>

// The user-facing text of a failed probe, whatever it threw.
QString probeErrorDescription(const std::exception_ptr &error);
