// SPDX-License-Identifier: GPL-3.0-or-later
#include "endsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The pipe's write end, or -1 while no instance holds a pipe. It lies outside the class because
// the handler is given nothing but a signal number, and its type lets the handler read it whole at
// any moment.
volatile std::sig_atomic_t write_end = -1;

extern "C" void note_signal(int signal_number) {
  // write() may change errno, and the handler can interrupt code that has yet to look at the errno
  // of its own last call.
  const int saved_errno = errno;
  const unsigned char byte = static_cast<unsigned char>(signal_number);
  // A full pipe already holds a pending wake-up, so a lost byte loses nothing.
  [[maybe_unused]] const ssize_t written = write(write_end, &byte, 1);
  errno = saved_errno;
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
  int ends[2];
  if (write_end != -1 || pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  read_end_ = ends[0];
  write_end = ends[1];

  notifier_ = std::make_unique<QSocketNotifier>(read_end_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &EndSignals::drain);

  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    // One ignored from the start stays ignored, as whoever started the program chose (nohup).
    if (sigaction(kSignals[i], nullptr, &previous_[i]) == 0 &&
        (previous_[i].sa_flags & SA_SIGINFO) == 0 && previous_[i].sa_handler == SIG_IGN)
      continue;
    if (sigaction(kSignals[i], &action, &previous_[i]) != 0) {
      for (std::size_t j = 0; j < i; ++j) sigaction(kSignals[j], &previous_[j], nullptr);
      return;
    }
  }
  installed_ = true;
}

EndSignals::~EndSignals() {
  // The former actions come back before the pipe closes, so that the handler cannot write to a
  // closed descriptor. The notifier goes next, before the descriptor it watches.
  if (installed_) {
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      sigaction(kSignals[i], &previous_[i], nullptr);
  }
  notifier_.reset();
  if (read_end_ != -1) {
    close(read_end_);
    close(write_end);
    write_end = -1;
  }
}

void EndSignals::drain() {
  // Signals that came together are one request to end: the last one names it.
  unsigned char bytes[16];
  int last = 0;
  // Reads until the pipe is empty, when read() gives -1. SIGHUP followed by SIGTERM leaves two
  // bytes, and SIGTERM is sent on.
  for (ssize_t count; (count = read(read_end_, bytes, sizeof bytes)) > 0;) last = bytes[count - 1];
  if (last != 0) emit received(last);
}
