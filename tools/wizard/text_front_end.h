#pragma once
// The wizard on a terminal, for machines without a display: the offered builds one per line
// ("N name", N the build index, the preselection marked with *), then a line of input: a build
// index confirms that build, an empty line the marked one, "c" cancels.

#include <istream>
#include <ostream>

#include "tools/wizard/main_dialog.h"

namespace wizard {

enum class TextOutcome { kConfirmed,
                         kCancelled,
                         kEndOfInput };

// Runs the initialised dialog; on confirmation OnOK has run, on cancel OnCancel.
TextOutcome RunTextWizard(MainDialog& dialog, std::istream& in, std::ostream& out);

}  // namespace wizard
