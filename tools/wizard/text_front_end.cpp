/*
 * Runs the dialog over a pair of streams: prints the list and a prompt, then reads lines until one
 * confirms or cancels. An answer it can't use prints a new prompt and leaves the selection alone.
 * The dialog must have been initialised, since its list and selection are shown as they stand.
 */
#include "tools/wizard/text_front_end.h"

#include <string>

namespace wizard {

namespace {

// Dropping '\r' lets input with Windows line ends work: "c\r" becomes "c". A blank line gives an
// empty string, which counts as taking the marked build.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

}  // namespace

TextOutcome RunTextWizard(MainDialog& dialog, std::istream& in, std::ostream& out) {
  if (dialog.List().empty()) out << "No build of Sarnhold can run on this machine.\n";
  for (size_t i = 0; i < dialog.List().size(); ++i) {
    const BuildListEntry& e = dialog.List()[i];
    out << (int(i) == dialog.Selection() ? "* " : "  ") << e.build << ' ' << e.name << '\n';
  }
  out << "Build (its number; an empty line takes the one marked *; c cancels): " << std::flush;
  std::string line;
  while (std::getline(in, line)) {
    const std::string word = Trim(line);
    if (word == "c" || word == "C") {
      dialog.OnCancel();
      return TextOutcome::kCancelled;
    }
    if (word.empty()) {
      // With an empty list an empty line also confirms; OnOK then has no selection and writes
      // nothing.
      if (dialog.Selection() >= 0 || dialog.List().empty()) {
        dialog.OnOK();
        return TextOutcome::kConfirmed;
      }
      out << "No build is marked. Build: " << std::flush;
      continue;
    }
    int entry = -1;
    // Takes a single digit and looks it up as a build index, not as a position in the printed
    // list. "3" picks build 3 wherever it stands; "03" is refused.
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '9') entry = dialog.EntryOfBuild(word[0] - '0');
    if (entry < 0) {
      out << "Build " << word << " is not offered. Build: " << std::flush;
      continue;
    }
    dialog.Select(entry);
    dialog.OnOK();
    return TextOutcome::kConfirmed;
  }
  out << "\nkelvane: the input ended before a build was chosen.\n"
      << std::flush;
  return TextOutcome::kEndOfInput;
}

}  // namespace wizard
