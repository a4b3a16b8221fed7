#pragma once

#include <functional>
#include <memory>

class SubtitleState;

// How the application makes each file's subtitle document: its own batching
// translator (so one file's remembered translations never answer another's)
// over the standard provider adapters, its own DeepL document service, and
// the one keyring credential store every document shares.
std::function<std::shared_ptr<SubtitleState>()> makeSubtitleDocuments();
