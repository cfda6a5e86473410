#pragma once

#if defined(__unix__)
#include <signal.h>
#endif

namespace hdas {

// The temporary files that outputs are written to before they replace their names. A
// signal that ends the process must not leave one behind, and a signal handler can reach
// nothing but process-wide state: so this one list is kept for the whole process, the one
// exception to the rule that two runs share nothing. It holds the paths as pointers to
// C strings that stay where they are until they are untracked.

// Notes a temporary file that now exists; false when the list is full (the caller then
// removes the file again and writes in place).
bool track_temporary(const char* path);
// Forgets it, once it has been renamed or removed.
void untrack_temporary(const char* path);

// Blocks the signals that remove_temporaries_on_signals() handles for as long as it lives,
// so that a file is never created and left untracked.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

#if defined(__unix__)
 private:
  sigset_t saved_;
#endif
};

// For the program's entry: SIGINT, SIGTERM, SIGHUP and SIGPIPE remove every tracked
// temporary file and then end the process by the same signal (a signal that the process
// was started with ignored stays ignored). SIGXFSZ is ignored, so that a write beyond the
// file-size limit fails like a write to a full disk instead of killing the process.
void prepare_output_signals();

}  // namespace hdas
