#pragma once

#include <QString>

#include <optional>

// This process's own folder for temporary work files: made once, with a
// random name and mode 0700, under the temporary folder ($TMPDIR), so no
// other user can read, replace or pre-create what is written there. It is
// removed when the process exits normally.
namespace PrivateTemporaryFolder {

// Nothing when the folder cannot be made.
std::optional<QString> path();

} // namespace PrivateTemporaryFolder
