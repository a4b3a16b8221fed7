#pragma once

// The offline translation provider: in this process over llama.cpp, or as a
// translate job of the sibling application when the user chose it. Installed
// once at launch, before any document translates.
void installOfflineTranslation();
