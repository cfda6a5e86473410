#include "output/temporary_files.h"

#include <array>
#include <atomic>
#if defined(__unix__)
#include <pthread.h>
#include <unistd.h>
#endif

namespace hdas {

#if defined(__unix__)
namespace {

// A run has at most three temporary files at once (the listing, the relocation table and
// one further output); the room is for runs that share a process, as tests do.
constexpr std::size_t TrackedMost = 64;
std::array<std::atomic<const char*>, TrackedMost> tracked{};
static_assert(std::atomic<const char*>::is_always_lock_free,
              "the signal handler reads the list without a lock");

constexpr std::array<int, 4> HandledSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

sigset_t handled_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : HandledSignals) sigaddset(&set, s);
  return set;
}

// Only async-signal-safe calls: unlink, signal, raise. The signal stays blocked while the
// handler runs, so the raised one ends the process as soon as the handler returns.
extern "C" void remove_temporaries_and_end(int signal_number) {
  for (const std::atomic<const char*>& slot : tracked) {
    if (const char* path = slot.load(); path != nullptr) ::unlink(path);
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

bool track_temporary(const char* path) {
  for (std::atomic<const char*>& slot : tracked) {
    const char* expected = nullptr;
    if (slot.compare_exchange_strong(expected, path)) return true;
  }
  return false;
}

void untrack_temporary(const char* path) {
  for (std::atomic<const char*>& slot : tracked) {
    const char* expected = path;
    if (slot.compare_exchange_strong(expected, nullptr)) return;
  }
}

SignalsHeld::SignalsHeld() {
  const sigset_t set = handled_set();
  pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

SignalsHeld::~SignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

void prepare_output_signals() {
  struct sigaction action {};
  action.sa_handler = remove_temporaries_and_end;
  action.sa_mask = handled_set();
  for (const int s : HandledSignals) {
    struct sigaction previous {};
    if (sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

#else

bool track_temporary(const char*) {
  return true;
}
void untrack_temporary(const char*) {}
SignalsHeld::SignalsHeld() = default;
SignalsHeld::~SignalsHeld() = default;
void prepare_output_signals() {}

#endif

}  // namespace hdas
