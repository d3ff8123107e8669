// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/endsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace hranovo {

namespace {

// Forwards three signals into a nonblocking pipe: the handler writes the signal's number as one
// byte, and take() drains the pipe. A handler gets no object, so the write end and the former
// actions live at file scope, and a write_end other than -1 means that an instance is active.
constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};
std::array<struct sigaction, kSignals.size()> previous{};

volatile std::sig_atomic_t write_end = -1;

extern "C" void note_signal(int signal_number) {
  // write may change errno, and the interrupted code may be just about to read its own.
  const int saved_errno = errno;
  const unsigned char byte = static_cast<unsigned char>(signal_number);
  // A full pipe already holds a pending wake-up, so a lost byte loses nothing.
  [[maybe_unused]] const ssize_t written = ::write(write_end, &byte, 1);
  errno = saved_errno;
}

}  // namespace

EndSignalPipe::EndSignalPipe() {
  int ends[2];
  // A second instance made while one lives stops here with read_end_ at -1, so its destructor
  // leaves the first one's handlers alone.
  if (write_end != -1 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;

  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Set before the first handler goes in, since a signal may arrive at once.
  write_end = ends[1];
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    // One ignored from the start stays ignored, as whoever started the program chose (nohup).
    if (sigaction(kSignals[i], nullptr, &previous[i]) == 0 &&
        (previous[i].sa_flags & SA_SIGINFO) == 0 && previous[i].sa_handler == SIG_IGN)
      continue;
    if (sigaction(kSignals[i], &action, &previous[i]) != 0) {
      for (std::size_t j = 0; j < i; ++j) sigaction(kSignals[j], &previous[j], nullptr);
      ::close(ends[0]);
      ::close(ends[1]);
      write_end = -1;
      return;
    }
  }
  read_end_ = ends[0];
}

EndSignalPipe::~EndSignalPipe() {
  if (read_end_ == -1) return;
  // The handlers go before the pipe closes; otherwise a late signal would write to a closed
  // descriptor.
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous[i], nullptr);
  ::close(read_end_);
  ::close(write_end);
  write_end = -1;
}

int EndSignalPipe::take() {
  unsigned char bytes[16];
  int last = 0;
  for (ssize_t count; (count = ::read(read_end_, bytes, sizeof bytes)) > 0;)
    last = bytes[count - 1];
  return last;
}

}  // namespace hranovo
