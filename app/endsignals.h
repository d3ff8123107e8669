// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <memory>

// Turns SIGTERM, SIGHUP and SIGINT (the end of the session, the terminal closing, Ctrl+C) into
// one signal received() on the GUI thread, so that the program can save before it ends. The
// handler only writes a byte into a pipe, which is async-signal-safe; the event loop reads it.
// One instance at a time; while it lives the process no longer ends at once on these signals.
// A signal that the process inherited as ignored (nohup, for SIGHUP) is left ignored.
class EndSignals : public QObject {
  Q_OBJECT
 public:
  static constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

  explicit EndSignals(QObject* parent = nullptr);
  // Gives the signals their former actions back.
  ~EndSignals() override;

  // False when the pipe or a handler could not be set up; the signals then keep their actions.
  bool installed() const { return installed_; }

 signals:
  void received(int signal_number);

 private:
  void drain();

  int read_end_ = -1;
  bool installed_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::array<struct sigaction, kSignals.size()> previous_{};
};
