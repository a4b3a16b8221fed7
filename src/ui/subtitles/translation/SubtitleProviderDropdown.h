#pragma once

#include "app/ControlMetrics.h"

class Dropdown;
class SubtitleTranslationRun;

// The translation provider of a document: a dropdown over the choosable
// providers that sets the document's provider and follows it when it is
// changed elsewhere. A provider the list does not hold shows its identifier.
namespace SubtitleProviderDropdown {

Dropdown *make(SubtitleTranslationRun &translation, const ControlMetrics &metrics);

} // namespace SubtitleProviderDropdown
